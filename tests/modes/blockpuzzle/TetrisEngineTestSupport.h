#pragma once
// The block-puzzle engine with the shapes and boards of assets/ui/blockpuzzle, a recording
// screen in the screen's slot and a recording shell. Frames run with a fixed step of 1/60 s.
//
//   Start(Pic3());                       // a run past the tutorial, opened and dealt
//   SetBoard({"########", ...});         // x rows from the top, '#' occupied
//   engine->Step();
#include "modes/blockpuzzle/Tetris.h"
#include "modes/blockpuzzle/TetrisBlock.h"
#include "modes/blockpuzzle/TetrisCell.h"
#include "modes/blockpuzzle/TetrisScene.h"

#include "data/Pic.h"
#include "modes/diamond/GameNeighbours.h"

#include "engine/core/Engine.h"
#include "engine/core/Preferences.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/input/Screen.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glintwork::testing {

// The screen as the engine sees it: real containers (the engine finds blocks by name), the
// picture's total of cells, and every call recorded.
class FakeTetrisScene : public glint::Component, public ITetrisScene {
public:
    // Must stay above zero, since the percentage divides by it. A test lowers it to bring
    // completion within reach.
    int total = 1000;
    int revealed = 0;
    std::vector<std::string> busy;  // "busy/block/global" per SetBusy
    // savesTracked counts the saves made with track set, so it is part of saves and not in
    // addition to it.
    int saves = 0, savesTracked = 0, fails = 0, successes = 0, tutorials = 0;
    // Held until the test runs it; a later fail replaces it.
    std::function<void()> pendingFailEnd;

    // Has to run before a picture is opened, because blocks, strips and pieces are created inside
    // these containers. At 960 units for 8 cells, one cell is 120 wide.
    void Build() {
        auto make = [&](const char* name) {
            glint::GameObject* g = glint::CreateUIObject(name, gameObject());
            auto* rt = glint::RectTransform::Of(g);
            rt->SetSizeDelta({960, 960});
            return rt;
        };
        board = make("board");
        cellContainer = make("cellContainer");
        tempCellContainer = make("tempCellContainer");
        partsContainer = make("partsContainer");
    }

    void SetBusy(bool b, bool block, bool global) override {
        isBusy = b;
        // A bool becomes "1" or "0" here, so SetBusy(false, true, false) is noted as "010".
        busy.push_back(std::to_string(b) + std::to_string(block) + std::to_string(global));
    }
    bool IsBusy() const override { return isBusy; }
    // Runs the action at once instead of after an animation, and not at all for a picture that has
    // ended, which is how such a picture opens without the step that follows.
    void UpdateUI(const std::shared_ptr<Pic>& pic, bool, std::function<void()> action) override {
        if (action && !pic->IsTetrisEnd())
            action();
    }
    bool UpdateProgress(int delta) override {
        // Capped at the total, so a clear worth more than what is left still ends exactly at
        // completion.
        revealed = std::min(total, revealed + delta);
        return revealed >= total;
    }
    // Looks ahead without changing revealed, so the engine can ask before the cells are counted
    // up.
    bool CheckSuccess(int delta) const override { return revealed + delta >= total; }
    int GetDisplayProgressPercentage() const override { return revealed * 100 / total; }
    void SaveSate(bool track) override {
        ++saves;
        savesTracked += track ? 1 : 0;
        // Clearing the flag marks the run as saved; without it a second quit would save again. The
        // check covers a call made while no Tetris exists.
        if (Tetris::instance)
            Tetris::instance->IsChanged = false;
    }
    TetrisBlock* AddBlock(int x, int y, int colorIndex, bool, const std::string& prefix) override {
        // The name is what the tests search by: an empty prefix with x 7 and y 0 gives "7-0",
        // while another prefix keeps temporary blocks apart from board blocks.
        auto* b = Block(prefix + std::to_string(x) + "-" + std::to_string(y), cellContainer);
        b->Init(nullptr, 1.f);
        (void)colorIndex;
        return b;
    }
    TetrisBlock* AddBlock(int, int, const std::shared_ptr<glint::Sprite>&, glint::RectTransform* container,
                          float) override {
        return Block("x", container);
    }
    // Goes into its own container, so a preview is not mistaken for a block on the board.
    TetrisBlock* AddTempBlock(int, int, int) override { return Block("preview", tempCellContainer); }
    // Anchored at the layer's top left, as the screen's own strips are.
    glint::RectTransform* AddStrip(bool horizontal, glint::Color) override {
        auto* rt = glint::RectTransform::Of(
            glint::CreateUIObject(horizontal ? "stripH" : "stripV", tempCellContainer->gameObject()));
        rt->SetAnchors({0.f, 1.f}, {0.f, 1.f});
        // One line of the board: the full 960 along it and one cell of 120 across.
        rt->SetSizeDelta(horizontal ? glint::Vector2{960.f, 120.f} : glint::Vector2{120.f, 960.f});
        // The middle of the 960 layer measured from its top left corner, with y negative
        // downwards.
        rt->SetAnchoredPosition({480.f, -480.f});
        return rt;
    }
    std::shared_ptr<glint::Sprite> GetBlockSprite(int) override { return nullptr; }
    void ShowComboBgEffect() override {}
    // Ends at once, unlike ShowFail, so whatever the engine does after the success page happens
    // within the same call.
    void ShowSuccess(bool, std::function<void()> endAction) override {
        ++successes;
        if (endAction)
            endAction();
    }
    void ShowFail(const TetrisStates*, std::function<void()> onEndShow) override {
        ++fails;
        pendingFailEnd = std::move(onEndShow);
    }
    void ShowTutorial(int) override { ++tutorials; }
    void OnBackClick() override {}
    void Dispose(bool) override {}

    bool isBusy = false;

private:
    TetrisBlock* Block(const std::string& name, glint::RectTransform* parent) {
        glint::GameObject* g = glint::CreateUIObject(name, parent->gameObject());
        // The Image is added first, so it is already on the object when TetrisBlock joins it.
        g->AddComponent<glint::Image>();
        return g->AddComponent<TetrisBlock>();
    }
};

// Keeps a record of touch blocking and ignores the other requests. The settings all answer false,
// so sound, music and vibration count as switched off.
class RecordingShell : public IGameShell {
public:
    // One entry for each call in order, so the last one is the state the shell was left in.
    std::vector<bool> blockTouch;
    void ShowHome() override {}
    void ShowGame(const std::shared_ptr<Pic>&) override {}
    void HideLoading() override {}
    void SetBlockTouch(bool shown) override { blockTouch.push_back(shown); }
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
};

class TetrisEngineTest : public ::testing::Test {
public:
    void SetUp() override {
        namespace fs = std::filesystem;
        // The process id separates test runs going on at the same time, and the counter separates
        // the tests within one process, so no test reads another's preferences.
        static int counter = 0;
        dir = fs::temp_directory_path() /
              ("glint-tetris-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::create_directories(dir);
        prefs = std::make_unique<glint::Preferences>((dir / "prefs.json").string());
        engine = std::make_unique<glint::Engine>();
        engine->UseFakeClock(1 / 60.0);
        engine->SetPreferences(prefs.get());
        glint::Screen::SetSize(540, 960);
        GameNeighbours::shell.Set(shell);
        // Past the tutorial unless a test goes back to it.
        prefs->SetInt(Tetris::KEY_LAST_TUTORIAL_STEP, 3);
        screen = glint::CreateUIObject("Screen")->AddComponent<FakeTetrisScene>();
        screen->Build();
        // Filled before the Tetris component is created, so the engine has a screen from the
        // start.
        ITetrisScene::current.Set(screen);
        tetris = glint::GameObject::Create("Tetris")->AddComponent<Tetris>();
        // This count and the drop time below are static and outlive a test. A leftover drop time
        // could refuse the first drop of the next test as too early.
        Tetris::SetFlyBackBlockCount(0);
        TetrisCell::lastPlaceTime = 0;
    }
    void TearDown() override {
        // Objects go first, while screen, shell and preferences can still be reached. The engine
        // holds a plain pointer to the preferences, so it has to go before them.
        engine->DestroyAll();
        ITetrisScene::current.Reset();
        GameNeighbours::shell.Reset();
        engine.reset();
        prefs.reset();
        // With an error code, remove_all reports a failure instead of throwing out of the
        // teardown.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    static std::shared_ptr<Pic> NewPic() {
        auto p = std::make_shared<Pic>();
        p->Name.Set(std::string("tetris_test"));
        p->Width.Set(16);
        p->Height.Set(16);
        p->IsTetris.Set(true);
        return p;
    }

    // Opens pic and runs the opening animation to its deal.
    void Start(std::shared_ptr<Pic> p) {
        pic = std::move(p);
        // ASSERT_TRUE needs a function returning void, so Start cannot hand back a result.
        ASSERT_TRUE(tetris->InitGame(pic));
        Run(1.5f);
    }
    // Turns seconds into frames, with 0.5 added to round to the nearest: 0.5 s gives 30 frames and
    // 2.5 s gives 150.
    void Run(float seconds) { engine->Run(int(seconds * 60.f + 0.5f)); }

    // rows[x][y]: '#' occupied. Board blocks are redrawn to match.
    void SetBoard(const std::vector<std::string>& rows) {
        // The old blocks must be gone before new ones with the same names are added, or a search
        // by name could find a stale one.
        Clear(screen->cellContainer);
        auto& s = tetris->rules.states;
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y) {
                s[size_t(x)][size_t(y)] = false;
                // The step bytes store the rows from the bottom up: cell (7, 0) is byte 0 and cell
                // (0, 7) is byte 63. State and byte are both wiped first, so an empty cell keeps
                // nothing from the previous board.
                tetris->rules.stepBytes[size_t((7 - x) * 8 + y)] = 0;
                if (rows[size_t(x)][size_t(y)] == '#')
                    tetris->AddBlock(x, y, 0, false, false);
            }
    }
    // Expects five strings of five characters; '#' marks an occupied cell and anything else an
    // empty one.
    static Tetris::ShapeRef MakeShape(const std::vector<std::string>& rows) {
        Tetris::Shape g{};
        for (size_t i = 0; i < 5; ++i)
            for (size_t j = 0; j < 5; ++j)
                g[i][j] = rows[i][j] == '#';
        return std::make_shared<const Tetris::Shape>(g);
    }
    // Replaces the tray with these pieces (as a deal would have made them).
    std::vector<TetrisCell*> SetTray(const std::vector<Tetris::ShapeRef>& shapes) {
        Clear(screen->partsContainer);
        // The engine's shape list and the pieces on screen are filled in the same order, so both
        // describe one tray.
        tetris->rules.currentShapes = shapes;
        std::vector<TetrisCell*> out;
        for (const auto& s : shapes) {
            TetrisCell* c = TetrisCell::Create(screen->partsContainer->gameObject());
            c->Init(TetrisRules::AllColors()[0], s, 0);
            // The pointers do not own the pieces; the next SetTray or deal makes them stale.
            out.push_back(c);
        }
        return out;
    }
    static void Clear(glint::RectTransform* container) {
        // Collects the children first, because destroying them changes the list that the loop
        // walks.
        std::vector<glint::GameObject*> children;
        for (const auto& child : container->gameObject()->children())
            children.push_back(child.get());
        glint::GameObject::DestroyImmediate(children);
    }
    int TrayCount() const { return int(tetris->TrayPieces().size()); }

    std::filesystem::path dir;
    std::unique_ptr<glint::Preferences> prefs;
    std::unique_ptr<glint::Engine> engine;
    std::shared_ptr<RecordingShell> shell = std::make_shared<RecordingShell>();
    // This and tetris belong to the engine's objects and must not be used after TearDown.
    FakeTetrisScene* screen = nullptr;
    Tetris* tetris = nullptr;
    std::shared_ptr<Pic> pic;
};

}  // namespace glintwork::testing
