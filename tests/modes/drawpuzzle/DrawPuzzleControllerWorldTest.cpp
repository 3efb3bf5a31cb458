// The controller in the new style's world, driven by screen points as the touch handler hands them
// on: the tutorial puzzles, the zoom's pose, cells under the finger and back, and the tools
// tutorial through the eraser and the hint to its finished view.
#include "DrawPuzzleControllerTestSupport.h"

#include "modes/drawpuzzle/DrawPuzzleWorld.h"

#include "modes/diamond/Game.h"
#include "modes/diamond/GameScreen.h"
#include "shell/ShellNeighbours.h"

#include "core/DevSwitch.h"

#include "engine/core/FileUtil.h"
#include "engine/render/Camera.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/input/Input.h"
#include "engine/ui/input/Screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace glintwork::testing {
namespace {

// Gives null if the file is missing or does not decode. Point filtering and clamping keep a sample
// at one pixel's exact colour, with no blending between neighbours or across the border.
std::shared_ptr<glint::Texture2D> TutorialPicture(int index) {
    const auto bytes = glint::ReadBinaryFile(
        std::string(GLINT_ASSETS_DIR) + "/ImageAssets/drawpuzzle/tutorial/tutorial_" + std::to_string(index) + ".png");
    if (!bytes)
        return nullptr;
    auto t = glint::Texture2D::FromPng(bytes->data(), bytes->size(), nullptr, glint::TextureFormat::RGBA32);
    if (t) {
        t->SetFilterMode(glint::FilterMode::Point);
        t->SetWrapMode(glint::TextureWrapMode::Clamp);
    }
    return t;
}

// Reads one byte per texel, row after row: on a texture 15 wide, cell (5, 8) is byte 5 + 8 * 15 =
// 125. The cell must lie inside the texture, as nothing is checked.
int Texel(const std::shared_ptr<glint::Texture2D>& t, Point p) {
    return t->GetRawTextureData()[size_t(p.x + p.y * t->width())];
}

// Unlike ControllerTest, this one has a camera and a board transform, so cells go through screen
// points and zooms take time. Time moves only when the engine is stepped.
struct DrawPuzzleInWorld : ::testing::Test {
    glint::Engine engine;
    glint::Preferences prefs;
    Game* game = nullptr;
    DrawPuzzle* puzzle = nullptr;
    std::shared_ptr<FakePage> page = std::make_shared<FakePage>();

    void SetUp() override {
        engine.UseFakeClock(1 / 60.0);
        engine.SetPreferences(&prefs);
        game = BuildGameWorld(glint::GameObject::Create("World"));
        ASSERT_TRUE(game && game->cam);
        puzzle = BuildDrawPuzzleWorld(game);
        ASSERT_TRUE(puzzle);
        page->puzzle = puzzle;
        // In place before the first step, so the controller's first frame already finds the page.
        DrawPuzzleNeighbours::page.Set(page);
        engine.Step();
    }
    void TearDown() override {
        // Objects go first, while the page is still registered; the slots are shared by the whole
        // process and are emptied afterwards for the next test.
        engine.DestroyAll();
        DrawPuzzleNeighbours::ResetAll();
        ShellNeighbours::ResetAll();
    }
    void Run(float seconds) {
        // Adding a half rounds to the nearest step, where plain truncation could lose one to float
        // error: 0.4 seconds gives 24.5, so 24 steps.
        for (int i = 0; i < int(seconds * 60.f + 0.5f); ++i)
            engine.Step();
    }
    bool OpenTutorial(int index) {
        page->tutorialTexture = TutorialPicture(index);
        bool done = false, result = false;
        // Everything is passed as a parameter and nothing captured: the lambda is a temporary that
        // is gone after this statement, and a coroutine resumed later could not reach its
        // captures. Parameters live in the coroutine's own frame.
        [](DrawPuzzle* p, int i, bool& d, bool& r) -> glint::Task<void> {
            r = co_await p->InitTutorial(i);
            d = true;
        }(puzzle, index, done, result)
                                                          .Forget();
        // The short sleep gives real time to any work on other threads, which the fake clock does
        // not. The limit of 1000 steps turns a load that never ends into a failed test instead of
        // a hang.
        for (int i = 0; i < 1000 && !done; ++i) {
            engine.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done && result;
    }
    // A drag through the screen points of the cells, then the lift.
    void Drag(const Points& cells) {
        // ClampCenter turns the cell into the screen point that a finger on it would report.
        for (Point c : cells)
            puzzle->OnPan(puzzle->ClampCenter(c), {});
        puzzle->OnPanEnd();
    }
    // Taps the hint tool on a free end of every pair of the area not committed yet, one by one.
    void HintEveryPair(Point area) {
        // A copy, so the loop does not depend on the board staying unchanged while the hints are
        // played.
        const auto pairs = puzzle->board->pathsDict.at(area);
        for (const auto& pair : pairs) {
            const Point end{pair.x2, pair.y2};
            // An earlier hint may have covered this end already, and tapping it again would test
            // something else.
            if (puzzle->board->IsOccupied(end) || !puzzle->board->IsValidPathEndPoint(end))
                continue;
            // Switched on again for every pair, so the loop works whether or not a hint leaves the
            // tool on.
            page->SetHintOn(true);
            puzzle->OnTap(puzzle->ClampCenter(end));
            Run(0.5f);
        }
    }
};

TEST_F(DrawPuzzleInWorld, CellsUnderTheFingerAndBackWhileZoomedOutAndIn) {
    ASSERT_TRUE(OpenTutorial(2));
    // Opened zoomed into the centre area; the zoom moves and scales the board root.
    Run(0.4f);
    EXPECT_FALSE(puzzle->busy);
    glint::Transform* root = game->boardTransform();
    EXPECT_NEAR(root->localScale.x, 3.f, 1e-4f);
    // An empty list means the button was not even told to hide.
    EXPECT_EQ(page->zoomOut, std::vector<bool>{});  // tutorials keep the zoom-out button hidden
    // Areas are 5 cells wide, so the centre one covers 5 to 9 both ways: these are two opposite
    // corners of it and a cell inside.
    for (Point cell : {Point{5, 5}, Point{9, 9}, Point{7, 6}}) {
        Point found{-1, -1};
        EXPECT_TRUE(puzzle->FindBoardCellPos(puzzle->ClampCenter(cell), found)) << cell.x << "," << cell.y;
        EXPECT_EQ(found, cell);
    }
    // The centre area fills the view: another area's cell is off the screen or refused.
    Point found;
    // Column 4 is one cell left of the centre area, the nearest a wrong cell can be.
    EXPECT_FALSE(puzzle->FindBoardCellPos(puzzle->ClampCenter({4, 7}), found));

    puzzle->ZoomBack(nullptr, false);
    Run(0.3f);
    EXPECT_NEAR(root->localScale.x, 1.f, 1e-4f);
    EXPECT_NEAR(root->localPosition.x, 0.f, 1e-4f);
    // Three corners of the whole board, and the cell that was refused while zoomed in.
    for (Point cell : {Point{0, 0}, Point{14, 0}, Point{0, 14}, Point{4, 7}}) {
        EXPECT_TRUE(puzzle->FindBoardCellPos(puzzle->ClampCenter(cell), found)) << cell.x << "," << cell.y;
        EXPECT_EQ(found, cell);
    }
}

TEST_F(DrawPuzzleInWorld, TheToolsTutorialRunsThroughTheEraserAndTheHintToItsFinishedView) {
    ASSERT_TRUE(OpenTutorial(2));
    EXPECT_EQ(puzzle->tutorialIndex, 2);
    EXPECT_EQ(puzzle->gridSize, (Point{3, 3}));
    EXPECT_EQ(puzzle->currentArea, (Point{1, 1}));
    EXPECT_TRUE(puzzle->completeAreas.empty());
    ASSERT_EQ(puzzle->board->drawPaths.size(), 1u);
    // The tutorial starts with this path already drawn. Its second cell joins (5, 9) above and (6,
    // 8) to the right, hence TR in the state texture.
    const Points wrong = {{5, 9}, {5, 8}, {6, 8}, {7, 8}};
    EXPECT_EQ(*puzzle->board->drawPaths[0], wrong);
    EXPECT_EQ(Texel(puzzle->board->stateTex, {5, 8}), int(Connect::TR));
    EXPECT_TRUE(puzzle->drawingPath.empty());
    Run(0.4f);

    // The eraser, switched on by the spotlight, takes the wrong path.
    page->SetEraserOn(true);
    // A tap in the middle of the path takes all of it: the end at (5, 9) is checked below.
    puzzle->OnTap(puzzle->ClampCenter({6, 8}));
    EXPECT_TRUE(puzzle->board->drawPaths.empty());
    EXPECT_TRUE(puzzle->isEraseUsed);
    // The controller switched the tool off through the page, which also put the mode back to
    // NORMAL.
    EXPECT_FALSE(page->eraserOn);
    EXPECT_EQ(Texel(puzzle->board->stateTex, {5, 9}), int(Connect::ZERO));

    // The first hint ends the tools step once.
    HintEveryPair({1, 1});
    EXPECT_TRUE(puzzle->isHintUsed);
    EXPECT_EQ(page->hintTexts, std::vector<std::string>{"hint_complete_remind"});
    EXPECT_EQ(page->toolsInteractable, std::vector<bool>{true});
    // Tools used in the tutorial are not reported to the page as used.
    EXPECT_EQ(page->toolsUsed, 0);

    // Solved: zoom out, the finish's camera move, the finished layout.
    Run(1.f);
    // One solved area finishes this tutorial, although the grid has nine.
    EXPECT_EQ(puzzle->completeAreas, (Points{{1, 1}}));
    EXPECT_FALSE(puzzle->busy);
    EXPECT_EQ(page->uiShare, std::vector<bool>{true});
    EXPECT_FALSE(puzzle->cam->orthographic);
    EXPECT_NEAR(puzzle->cam->fieldOfView, 60.f, 1e-3f);
    EXPECT_NEAR(game->boardTransform()->localScale.x, puzzle->CalculateBoardInitScale(), 1e-4f);
}

TEST_F(DrawPuzzleInWorld, TutorialZeroHoldsItsFirstPathUntilTheRuleTextIsOut) {
    ASSERT_TRUE(OpenTutorial(0));
    EXPECT_EQ(puzzle->gridSize, (Point{1, 1}));
    EXPECT_EQ(puzzle->currentArea, (Point{0, 0}));
    Drag({{0, 1}, {1, 1}, {2, 1}});
    // The row already shows as connected in the state texture, but it is not among the committed
    // paths until the page's action has run.
    EXPECT_TRUE(puzzle->board->drawPaths.empty());
    EXPECT_EQ(page->contents, std::vector<int>{2});
    EXPECT_EQ(Texel(puzzle->board->stateTex, {1, 1}), int(Connect::LR));
    EXPECT_GE(page->tutorialCancels, 1);
    ASSERT_TRUE(page->pendingContent);
    // Stands for the end of the page's text change, and commits the path.
    page->pendingContent();
    EXPECT_EQ(puzzle->board->drawPaths.size(), 1u);
    Run(0.4f);
    EXPECT_EQ(page->slides, std::vector<int>{1});

    // The other two rows, as the numbers show; the second leaves two paths and hides the hand.
    for (const auto& pair : puzzle->board->pathsDict.at({0, 0})) {
        // Skips the row committed above.
        if (puzzle->board->IsOccupied({pair.x1, pair.y1}))
            continue;
        // The wait comes before the drag, not after it, so no frame runs between the last drag,
        // which solves the puzzle, and the end of this loop over the board's own pairs.
        Run(0.5f);
        ASSERT_TRUE(puzzle->board->IsValidPathEndPoint({pair.x1, pair.y1}));
        Drag(*pair.positions);
    }
    EXPECT_EQ(page->hiddenSlides, std::vector<int>{1});
    // Solved: tutorial 1 follows by itself.
    Run(0.5f);
    // Stops as soon as the index changes, and after 200 steps at the latest, leaving the check
    // below to report it. The page still holds the picture of tutorial 0, so only the index and
    // the content are looked at.
    for (int i = 0; i < 200 && puzzle->tutorialIndex != 1; ++i)
        engine.Step();
    EXPECT_EQ(puzzle->tutorialIndex, 1);
    for (int i = 0; i < 200 && page->contents.size() < 2; ++i)
        engine.Step();
    EXPECT_EQ(page->contents, (std::vector<int>{2, 3}));
}

// ---- the development mouse branch ------------------------------------------------------------------

class CountingListener : public IDrawPuzzleTouchListener {
public:
    // The comma operator counts first and then returns true. Pinches are refused and not counted.
    int taps = 0, pans = 0, panEnds = 0;
    bool OnTap(glint::Vector2) override { return ++taps, true; }
    bool OnPan(glint::Vector2, glint::Vector2) override { return ++pans, true; }
    bool OnPanEnd() override { return ++panEnds, true; }
    bool OnPinch(glint::Vector2, glint::Vector2, float) override { return false; }
    void OnPinchEnd() override {}
};

struct DrawPuzzleDevMouse : DrawPuzzleInWorld {
    glint::UISystem ui{engine};
    void TearDown() override {
        // The switch and the input state are static and would carry over into later tests.
        DevSwitch::enabled = false;
        glint::Input::Reset();
        DrawPuzzleInWorld::TearDown();
    }
    void Mouse(Uint32 type, glint::Vector2 p, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = int(p.x);
        // Points here have y going up from the bottom, SDL has it going down from the top: on a
        // screen 1000 high, 300 becomes 700.
        e.button.y = int(glint::Screen::height() - p.y);
        glint::Input::HandleSdlEvent(e);
    }
    void Move(glint::Vector2 p) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = int(p.x);
        e.motion.y = int(glint::Screen::height() - p.y);
        // Marks the left button as held, which makes the motion a drag.
        e.motion.state = SDL_BUTTON_LMASK;
        glint::Input::HandleSdlEvent(e);
    }
    // A left drag of ten steps, then a right click.
    CountingListener Gestures(bool dev) {
        DevSwitch::enabled = dev;
        CountingListener l;
        puzzle->input->enabled = true;
        puzzle->input->SetTouchListener(&l);
        Mouse(SDL_MOUSEBUTTONDOWN, {100, 300});
        engine.Step();
        for (int i = 1; i <= 10; ++i) {
            // Ten moves of 20 end at x = 300, exactly where the button is released, so the release
            // adds no movement of its own.
            Move({100.f + 20.f * float(i), 300});
            engine.Step();
        }
        Mouse(SDL_MOUSEBUTTONUP, {300, 300});
        // Lets the drag finish before the right click, so the two cannot be taken for one gesture.
        engine.Run(3);
        Mouse(SDL_MOUSEBUTTONDOWN, {50, 50}, SDL_BUTTON_RIGHT);
        engine.Step();
        Mouse(SDL_MOUSEBUTTONUP, {50, 50}, SDL_BUTTON_RIGHT);
        engine.Run(3);
        // The listener is a local and is returned by value, so the input must let go of it first.
        puzzle->input->SetTouchListener(nullptr);
        return l;
    }
};

TEST_F(DrawPuzzleDevMouse, TheDevelopmentBranchAddsTheRightClickButNeverASecondDrag) {
    // The run with the switch off is the baseline: the drag arrives and the right click does
    // nothing. Were the drag delivered by both branches in the second run, its pans would exceed
    // these and it would end twice.
    const CountingListener plain = Gestures(false);
    ASSERT_GT(plain.pans, 0);
    EXPECT_EQ(plain.panEnds, 1);
    EXPECT_EQ(plain.taps, 0);
    const CountingListener dev = Gestures(true);
    EXPECT_EQ(dev.pans, plain.pans);
    EXPECT_EQ(dev.panEnds, 1);
    EXPECT_EQ(dev.taps, 1);
}

}  // namespace
}  // namespace glintwork::testing
