/*
 * Lets a test play the draw-puzzle controller without a window, and read back what it asked of its
 * surroundings. SetUp registers the two fakes before it creates the controller, then gives the
 * page a pointer back to the controller, so a toggle on the page changes the controller's mode.
 * Play must come first in a test: it builds the board and moves it into the controller, and Zoom,
 * Drag and State all rely on that. After a drag the test compares the lists and counters in the
 * fakes, and the state texture, with what it expects.
 */
#pragma once
// A draw-puzzle controller on a board set up by hand (DrawPuzzleBoardTestSupport.h), with a
// recording page in the page's slot and a recording shell. Without the diamond world there is no
// board transform or camera: zooms end at once and cells are handed to the rules directly.
//
//   Open(Board7(), 6, 0);             // the board, then the controller takes it
//   Zoom({0, 0});
//   Drag({{3, 3}, {2, 3}, {2, 2}});
#include "DrawPuzzleBoardTestSupport.h"

#include "modes/drawpuzzle/DrawPuzzle.h"
#include "modes/drawpuzzle/DrawPuzzleInput.h"
#include "modes/drawpuzzle/DrawPuzzlePage.h"
#include "modes/drawpuzzle/DrawPuzzlePlay.h"

#include "data/AppPaths.h"
#include "data/Dao.h"
#include "data/Pic.h"
#include "modes/diamond/GameNeighbours.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace glintwork::testing {

// Lists keep the arguments in call order, so a test can check both how often something was asked
// for and in what sequence; plain counters serve where there is nothing to tell calls apart.
class FakePage : public IDrawPuzzlePage {
public:
    // Set by the test to the controller whose mode the toggles drive, as the page's handlers do.
    DrawPuzzle* puzzle = nullptr;
    // A test that writes these directly leaves the controller's mode alone. SetEraserOn and
    // SetHintOn change both flag and mode.
    bool eraserOn = false, hintOn = false;
    std::vector<bool> uiShare;
    int hintStates = 0, tapRegionsShown = 0, tapRegionsHidden = 0, toolsUsed = 0, tutorialCancels = 0;
    int stops = 0;
    std::vector<Points> autoHints;
    std::vector<std::pair<int, int>> indicators;  // cells drawn, required
    std::vector<Connect> hiddenIndicators;
    std::vector<bool> arrow, zoomOut;
    std::vector<int> contents;
    // Held back instead of run, so the test decides when the content change is over by calling it.
    // A second UpdateContent replaces an action that was not run yet.
    std::function<void()> pendingContent;
    std::vector<int> slides, hiddenSlides;
    int handsHidden = 0;
    std::vector<std::string> hintTexts;
    std::vector<bool> toolsInteractable;
    // Returned for whatever index is asked, so it has to be set before a tutorial is opened.
    std::shared_ptr<glint::Texture2D> tutorialTexture;
    bool closeButtonShown = false;

    void StopAnimateTool() override { ++stops; }
    // Only a hint that comes with a path leaves a record; the path is copied because the pointer
    // need not outlive the call. Eraser animations and a null path are dropped.
    void AnimateTool(bool isEraser, const std::vector<glint::Vector2Int>* path) override {
        if (!isEraser && path)
            autoHints.push_back(*path);
    }
    void UpdateUI(bool isShare) override { uiShare.push_back(isShare); }
    void UpdateHintState() override { ++hintStates; }
    void ShowTapRegion() override { ++tapRegionsShown; }
    void HideTapRegion() override { ++tapRegionsHidden; }
    void MoveIndicator(glint::Vector2, int num, int max) override { indicators.emplace_back(num, max); }
    void HideIndicator(Connect arrowConnect) override { hiddenIndicators.push_back(arrowConnect); }
    void DidUseTool() override { ++toolsUsed; }
    void CancelTutorialAnimate() override { ++tutorialCancels; }
    void UpdateContent(int index, std::function<void()> doneAction) override {
        contents.push_back(index);
        pendingContent = std::move(doneAction);
    }
    // Both overloads add to the same list, so a test sees the index but not which form was used.
    void AnimateSlide(Point, Point, int index) override { slides.push_back(index); }
    void AnimateSlide(const std::vector<Point>&, int index) override { slides.push_back(index); }
    void SetToolsInteractable(bool b) override { toolsInteractable.push_back(b); }
    void SetArrowShown(bool shown) override { arrow.push_back(shown); }
    void SetZoomOutButtonShown(bool shown) override { zoomOut.push_back(shown); }
    bool IsEraserOn() const override { return eraserOn; }
    // Switching off goes to NORMAL whatever the other toggle says: the two flags do not clear each
    // other, and the mode follows the latest call.
    void SetEraserOn(bool on) override {
        eraserOn = on;
        if (puzzle)
            puzzle->SetMode(on ? DrawPuzzle::Mode::ERASER : DrawPuzzle::Mode::NORMAL);
    }
    bool IsHintOn() const override { return hintOn; }
    void SetHintOn(bool on) override {
        hintOn = on;
        if (puzzle)
            puzzle->SetMode(on ? DrawPuzzle::Mode::AUTO : DrawPuzzle::Mode::NORMAL);
    }
    std::shared_ptr<glint::Texture2D> TutorialTexture(int) const override { return tutorialTexture; }
    void HideTutorialHand() override { ++handsHidden; }
    void HideSlideHint(int index) override { hiddenSlides.push_back(index); }
    bool IsTutorialCloseButtonShown() const override { return closeButtonShown; }
    void ShowHintText(const std::string& key) override { hintTexts.push_back(key); }
};

// Records home, loading and toast calls and ignores the other requests. Every setting reads as
// off, so sound and vibration are not asked for on the strength of a setting.
class FakeShell : public IGameShell {
public:
    int loadingHidden = 0, homes = 0;
    std::vector<std::string> toasts;
    void ShowHome() override { ++homes; }
    void ShowGame(const std::shared_ptr<Pic>&) override {}
    void HideLoading() override { ++loadingHidden; }
    void SetBlockTouch(bool) override {}
    void ApplyCanvasMatch() override {}
    void RestoreCanvasMatch() override {}
    void ShowMessage(const std::string&) override {}
    void ShowShop(const std::string&) override {}
    bool SoundOn() const override { return false; }
    bool MusicOn() const override { return false; }
    bool VibrateOn() const override { return false; }
    bool PenOn() const override { return false; }
    bool ThumbOn() const override { return false; }
    bool WatermarkOn() const override { return false; }
    void RemoveBonusPic(const std::shared_ptr<Pic>&) override {}
    void ShowToast(const std::string& text, float) override { toasts.push_back(text); }
};

class ControllerTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        // Pictures are written through the catalogue: one of its own per test.
        dir =
            std::filesystem::temp_directory_path() / ("glint-drawpuzzle-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The process id keeps parallel runs apart, but an id can come round again, so leftovers
        // are cleared first.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // Set before Dao is created, so that the catalogue cannot start on another folder.
        AppPaths::SetDataFolder(dir.string());
        glint::GameObject::Create("Services")->AddComponent<Dao>();
        DrawPuzzleNeighbours::page.Set(page);
        GameNeighbours::shell.Set(shell);
        puzzle = glint::GameObject::Create("Controller")->AddComponent<DrawPuzzle>();
        page->puzzle = puzzle;
        engine.Run(1);
    }
    void TearDown() override {
        GameNeighbours::shell.Reset();
        BoardTest::TearDown();
        // The overload with an error code does not throw, so a file that cannot be deleted does
        // not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // The board built by BoardTest::Open handed to the controller, zoomed out.
    void Play(const Fixture& f, int initActiveNums, int newNumStep) {
        Open(f, initActiveNums, newNumStep);
        // Taken before the move, which leaves the fixture's own pointer null. From here on the
        // controller owns the board, and b is good only as long as the controller keeps this one.
        b = board.get();
        puzzle->board = std::move(board);
        puzzle->boardSize = {f.width, f.height};
        puzzle->gridSize = f.grid;
        puzzle->currentArea = DrawPuzzle::invalidValue;
        puzzle->pic = pic;
    }
    // Writes the area into controller and board alike, without going through the controller's own
    // zoom; the two must agree for the cells of a drag to be judged against the right area.
    void Zoom(Point area) {
        puzzle->currentArea = area;
        b->UpdateCurrentArea(area, -1.f);
    }
    // One drag: a pan event per cell, then the end.
    void Drag(const Points& cells, bool end = true) {
        // With end false the drag stays open, so a test can look at the unfinished path or go on
        // with a second call.
        for (Point c : cells)
            DrawPuzzlePlay::PanAt(*puzzle, c);
        if (end)
            puzzle->OnPanEnd();
    }
    int State(Point p) const { return Texel(b->stateTex, p); }

    std::filesystem::path dir;
    std::shared_ptr<FakePage> page = std::make_shared<FakePage>();
    std::shared_ptr<FakeShell> shell = std::make_shared<FakeShell>();
    std::shared_ptr<Pic> pic = std::make_shared<Pic>();
    // Not owned here: the component belongs to its game object.
    DrawPuzzle* puzzle = nullptr;
    DrawPuzzleBoard* b = nullptr;
};

}  // namespace glintwork::testing
