// The controller's flow around the drawing: areas solved one after another with the mask saved,
// the finish, Back, and opening a picture from the catalogue (saved masks, faults, restart).
#include "DrawPuzzleControllerTestSupport.h"

#include "modes/drawpuzzle/DrawPuzzleRules.h"

#include "core/AssetLoadManager.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace glintwork::testing {
namespace {

// 4 x 4 in 2 x 2 areas of 2 x 2, one two-cell pair per area.
Fixture Grid2() {
    // Both ends of a pair sit in the first row of its area (y 0 or y 2), so one two-cell drag
    // solves an area. The second row of each area belongs to no pair.
    Fixture f;
    f.width = 4;
    f.height = 4;
    f.grid = {2, 2};
    f.pairs = {{{0, 0}, {1, 0}}, {{2, 0}, {3, 0}}, {{0, 2}, {1, 2}}, {{2, 2}, {3, 2}}};
    f.pairColours = {{200, 0, 0, 255}, {0, 0, 128, 255}, {0, 160, 0, 255}, {128, 0, 128, 255}};
    return f;
}

// Reads a saved mask back through the same rules as the game, for a square grid of n by n areas.
// IndexBytes must hold a value when this is called, since it is dereferenced at once. A mask that
// does not decode gives an empty list, just like a mask with no finished area.
Points MaskAreas(const Pic& pic, int w, int h, int n) {
    auto alpha = DrawPuzzleRules::DecodeMask(*pic.IndexBytes(), w, h, nullptr);
    return alpha ? DrawPuzzleRules::FinishedAreas(*alpha, w, h, w / n, h / n, n) : Points{};
}

class DrawPuzzleAreas : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        Play(Grid2(), DrawPuzzleBoard::NUM_ALL, 0);
        // The mask starts at 0 everywhere, so any 255 found in it later was put there by a save.
        puzzle->stateTexture = Alpha(4, 4, 0);
    }
    // Works for Grid2's own pairs only: the pair of area (x, y) starts at cell (2x, 2y), so area
    // (1, 0) is solved by dragging (2, 0) to (3, 0). A failed ASSERT here leaves only this helper,
    // and the test goes on.
    void Solve(Point area) {
        ASSERT_EQ(puzzle->currentArea, area);
        const Point o{area.x * 2, area.y * 2};
        Drag({o, o + Point{1, 0}});
    }
};

TEST_F(DrawPuzzleAreas, EachSolvedAreaIsSavedAndTheNextOneOpens) {
    // Cell (1, 1) lies in area (0, 0), as 1 / 2 is 0 on both axes, so the tap zooms into that
    // area.
    DrawPuzzlePlay::TapAt(*puzzle, {1, 1});
    Solve({0, 0});
    EXPECT_EQ(puzzle->completeAreas, (Points{{0, 0}}));
    ASSERT_TRUE(pic->IndexBytes());
    EXPECT_EQ(MaskAreas(*pic, 4, 4, 2), (Points{{0, 0}}));
    // Cell (1, 1) is not on the drawn path, which covers (0, 0) and (1, 0): a finished area is
    // marked whole, not just along its paths.
    EXPECT_EQ(Texel(b->completeMaskTex, 1, 1), 255);
    // The next area is zoomed into: (0, 1) comes first in the scan.
    EXPECT_EQ(puzzle->currentArea, (Point{0, 1}));
    EXPECT_FALSE(puzzle->busy);

    Solve({0, 1});
    // The areas open in the order (0, 0), (0, 1), (1, 1), (1, 0), so each step goes to an area
    // that shares a side with the one just solved.
    EXPECT_EQ(puzzle->currentArea, (Point{1, 1}));
    Solve({1, 1});
    EXPECT_EQ(MaskAreas(*pic, 4, 4, 2), (Points{{0, 0}, {0, 1}, {1, 1}}));
    EXPECT_FALSE(pic->IsComplete());
    // A copy, because the finish replaces the saved bytes and the check below needs the mask as it
    // was after the third area.
    const auto lastMask = *pic->IndexBytes();

    // The last area: no mask, a zoom out, and the finish a moment later.
    Solve({1, 0});
    EXPECT_EQ(*pic->IndexBytes(), lastMask);
    EXPECT_FALSE(puzzle->zoomedIn());
    EXPECT_TRUE(page->uiShare.empty());
    // The finish runs on a delay: until it passes, the old mask is still saved and no share view
    // is shown. Afterwards the single byte 1 stands in place of the PNG mask.
    StepSeconds(0.2f);
    EXPECT_EQ(*pic->IndexBytes(), (glint::Bytes{1}));
    EXPECT_TRUE(pic->IsComplete());
    EXPECT_EQ(pic->SnapshotPath(), std::optional<std::string>("dummy"));
    EXPECT_EQ(page->uiShare, (std::vector<bool>{true}));
    EXPECT_EQ(Texel(b->completeMaskTex, 3, 3), 255);
}

TEST_F(DrawPuzzleAreas, TutorialAreasSaveNothing) {
    // With a tutorial index set, a solved area still enters completeAreas but nothing is written
    // to the picture. The area is set directly instead of by a tap.
    puzzle->tutorialIndex = 2;
    puzzle->currentArea = {0, 0};
    Solve({0, 0});
    EXPECT_FALSE(pic->IndexBytes());
    EXPECT_EQ(puzzle->completeAreas, (Points{{0, 0}}));
    // The tools tutorial ends with its one area: zoom out and finish.
    EXPECT_FALSE(puzzle->zoomedIn());
    StepSeconds(0.2f);
    EXPECT_EQ(page->uiShare, (std::vector<bool>{true}));
    // Without a catalogue the tools picture is not found: the picture played before stays as it was.
    EXPECT_FALSE(pic->IndexBytes());
    EXPECT_FALSE(pic->IsComplete());
}

TEST_F(DrawPuzzleAreas, SavingWithoutAPictureWritesNothing) {
    // With no picture to save to, SaveState has to leave before it touches the mask, so the texel
    // inside the given rectangle stays 0.
    puzzle->pic.reset();
    puzzle->SaveState({0, 0, 2, 2});
    EXPECT_EQ(Texel(puzzle->stateTexture, 0, 0), 0);
}

TEST_F(DrawPuzzleAreas, BackZoomsOutOnceAndWaitsWhileBusy) {
    // Back returns whether it used the press. Zoomed out it returns false and leaves the press to
    // the caller. Zoomed in and busy it returns true but changes nothing, so the press is
    // swallowed. Only when idle does it zoom out.
    EXPECT_FALSE(puzzle->Back());
    puzzle->currentArea = {1, 0};
    puzzle->busy = true;
    EXPECT_TRUE(puzzle->Back());
    EXPECT_TRUE(puzzle->zoomedIn());
    puzzle->busy = false;
    EXPECT_TRUE(puzzle->Back());
    EXPECT_FALSE(puzzle->zoomedIn());
    EXPECT_FALSE(puzzle->Back());
}

TEST_F(DrawPuzzleAreas, ZoomingOutKeepsAPartPathAndItsArea) {
    Fixture f = Grid2();
    // The ends (0, 0) and (1, 0) are neighbours, but the path between them takes the long way
    // round over four cells. The two-cell drag below is therefore only a part of it.
    f.pairs[0] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    board.reset();
    Play(f, DrawPuzzleBoard::NUM_ALL, 0);
    Zoom({0, 0});
    Drag({{0, 0}, {0, 1}});
    puzzle->ZoomBack(nullptr, false);
    EXPECT_EQ(puzzle->zoomBackArea, (Point{0, 0}));
    EXPECT_EQ(puzzle->drawingPath.size(), 2u);
    DrawPuzzlePlay::TapAt(*puzzle, {0, 0});
    EXPECT_EQ(page->arrow.back(), true);
    // Back in, the path goes on from its end and commits on its partner.
    Drag({{1, 1}}, false);
    EXPECT_EQ(puzzle->drawingPath, (Points{{0, 0}, {0, 1}, {1, 1}}));
    Drag({{1, 0}});
    ASSERT_EQ(b->drawPaths.size(), 1u);
    EXPECT_EQ(*b->drawPaths[0], (Points{{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
}

// ---- opening a catalogue picture ---------------------------------------------------------------------

std::shared_ptr<glint::Texture2D> ToolsPicture() {
    // Returns null when the file is missing or is no PNG, which SetUp turns into a failed test.
    const auto bytes =
        glint::ReadBinaryFile(std::string(GLINT_ASSETS_DIR) + "/ImageAssets/drawpuzzle/tutorial/tutorial_2.png");
    if (!bytes)
        return nullptr;
    auto t = glint::Texture2D::FromPng(bytes->data(), bytes->size(), nullptr, glint::TextureFormat::RGBA32);
    if (t)
        t->name = "catalogue_15";
    return t;
}

class DrawPuzzleOpening : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        picture = ToolsPicture();
        ASSERT_TRUE(picture);
        // Only the second source is given, and it knows a single address. Any other one throws,
        // which is how the "no image" case below gets its failure. The lambda holds this, so
        // TearDown has to put the default sources back before the fixture goes away.
        AssetLoadManager::SetSources({nullptr,
                                      [this](const std::string& address) -> glint::Task<AssetLoadManager::TexturePtr> {
                                          if (address != "pic15")
                                              throw std::runtime_error("no image at " + address);
                                          co_return picture;
                                      },
                                      nullptr});
        pic->Name = std::string("pic15");
        pic->ImageUri = std::string("pic15");
        pic->Width = 15;
        pic->Height = 15;
        pic->Random = 0;  // 3 x 3 areas of 5
        // Keeps everything above or below Info, so that tests can check both that a fault was
        // reported and that a normal case stayed quiet.
        logHook = glint::Log::Subscribe([this](glint::LogLevel level, std::string_view text) {
            if (level != glint::LogLevel::Info)
                logged.emplace_back(text);
        });
    }
    // The hook goes first because it appends to a member of this fixture. Clearing the cache keeps
    // a picture loaded here from reaching the next test.
    void TearDown() override {
        glint::Log::Unsubscribe(logHook);
        AssetLoadManager::ClearCache();
        AssetLoadManager::UseDefaultSources();
        ControllerTest::TearDown();
    }
    // Runs the opening until it ends (the areas generate on the workers).
    bool Open() {
        bool done = false, result = false;
        // The lambda captures nothing, because it is destroyed at the end of this statement while
        // the coroutine may still be suspended. Parameters live in the coroutine's own frame. d
        // and r still refer to locals of Open, so the coroutine has to end before Open returns.
        [](DrawPuzzle* p, std::shared_ptr<Pic> pic, bool& d, bool& r) -> glint::Task<void> {
            r = co_await p->InitGame(pic);
            d = true;
        }(puzzle, pic, done, result)
                                                                             .Forget();
        // Gives up after 1000 steps, about two seconds or more, so a stuck opening fails the test
        // instead of hanging it. The sleep leaves the workers time between steps.
        for (int i = 0; i < 1000 && !done; ++i) {
            engine.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(done);
        return result;
    }
    bool Logged(const std::string& part) const {
        for (const auto& l : logged)
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }
    // A clear mask with one texel of alpha v, encoded as PNG. One texel is enough, since an area
    // is judged by its origin alone.
    static std::vector<uint8_t> Mask(int w, int h, Point origin, uint8_t v) {
        auto t = glint::Texture2D::Create(w, h, glint::TextureFormat::Alpha8, false);
        t->Fill({0, 0, 0, 0});
        t->SetPixel32(origin.x, origin.y, {255, 255, 255, v});
        return t->EncodeToPNG();
    }

    std::shared_ptr<glint::Texture2D> picture;
    int logHook = 0;
    std::vector<std::string> logged;
};

TEST_F(DrawPuzzleOpening, AFreshPictureOpensZoomedOutWithTheTapHint) {
    ASSERT_TRUE(Open());
    ASSERT_TRUE(puzzle->board);
    EXPECT_EQ(puzzle->gridSize, (Point{3, 3}));
    EXPECT_EQ(puzzle->boardSize, (Point{15, 15}));
    EXPECT_TRUE(puzzle->completeAreas.empty());
    EXPECT_FALSE(puzzle->zoomedIn());
    // One entry for each of the 3 x 3 areas.
    EXPECT_EQ(puzzle->board->pathsDict.size(), 9u);
    EXPECT_EQ(puzzle->input->touchListener, puzzle);
    EXPECT_TRUE(puzzle->input->enabled);
    EXPECT_EQ(page->uiShare, (std::vector<bool>{false}));
    EXPECT_EQ(page->tapRegionsShown, 1);
    EXPECT_EQ(prefs.GetInt("showTapRegionCount"), 1);
    EXPECT_EQ(shell->loadingHidden, 1);
    EXPECT_EQ(shell->homes, 0);
    // The first zoom in takes the tap hint away.
    DrawPuzzlePlay::TapAt(*puzzle, {7, 7});
    // Cell (7, 7) falls in area (1, 1), because 7 / 5 is 1.
    EXPECT_EQ(puzzle->currentArea, (Point{1, 1}));
    EXPECT_EQ(page->tapRegionsHidden, 1);
}

TEST_F(DrawPuzzleOpening, TheSavedMaskGivesTheFinishedAreas) {
    // With areas of 5 cells, texel (10, 0) is the origin of area (2, 0). An area counts as
    // finished only if its origin is exactly 255: 254 there, or 255 at (11, 1) inside the same
    // area, does not count. A mask that cannot be used is logged and dropped. A single byte counts
    // as no mask and is not logged.
    struct Case {
        const char* what;
        std::optional<glint::Bytes> saved;
        Points areas;
        bool logged;
    } cases[] = {
        {"255 at the origin of (2, 0)", Mask(15, 15, {10, 0}, 255), {{2, 0}}, false},
        {"254 at that origin", Mask(15, 15, {10, 0}, 254), {}, false},
        {"255 off the origin", Mask(15, 15, {11, 1}, 255), {}, false},
        {"a mask of another size", Mask(10, 15, {0, 0}, 255), {}, true},
        {"bytes that are no PNG", glint::Bytes{7, 7, 7, 7}, {}, true},
        {"one byte", glint::Bytes{0}, {}, false},
        {"none", std::nullopt, {}, false},
    };
    // The cases share one controller, so the second one also shows that the area finished in the
    // first is forgotten on opening.
    for (const auto& c : cases) {
        logged.clear();
        pic->IndexBytes = c.saved;
        ASSERT_TRUE(Open()) << c.what;
        EXPECT_EQ(puzzle->completeAreas, c.areas) << c.what;
        EXPECT_EQ(Logged("saved mask"), c.logged) << c.what;
        // The board counts the same areas finished, and the mask kept (what diamonds are planted
        // on and saved again) holds those areas whole and nothing else.
        EXPECT_EQ(Texel(puzzle->board->completeMaskTex, 10, 0), c.areas.empty() ? 0 : 255) << c.what;
        // The saved mask had one texel set, and the kept one holds 5 x 5 = 25 per finished area.
        // The stray texel at (11, 1) is gone, so the count there is 0.
        EXPECT_EQ(CellsWith(puzzle->stateTexture, 255).size(), c.areas.size() * 25) << c.what;
        EXPECT_EQ(Texel(puzzle->stateTexture, 14, 4), c.areas.empty() ? 0 : 255) << c.what;
    }
}

TEST_F(DrawPuzzleOpening, APictureThatCannotBeOpenedGoesHome) {
    // Each case breaks one thing. Levels run from 0 to 4, and at level 0 an area is 5 cells wide,
    // so a width of 4 gives 4 / 5 = 0 areas.
    struct Case {
        const char* what;
        std::function<void(Pic&)> set;
    } cases[] = {
        {"no image", [](Pic& p) { p.ImageUri = std::string("missing"); }},
        {"a level past 4", [](Pic& p) { p.Random = 5; }},
        {"a negative level", [](Pic& p) { p.Random = -1; }},
        {"no area fits", [](Pic& p) { p.Width = 4; }},
    };
    for (const auto& c : cases) {
        // Puts back what an earlier case may have changed, so that each case fails for its own
        // reason only.
        pic->ImageUri = std::string("pic15");
        pic->Random = 0;
        pic->Width = 15;
        c.set(*pic);
        // The counters start again from 0 because each failed opening must hide the loading screen
        // and go home exactly once.
        shell->loadingHidden = shell->homes = 0;
        logged.clear();
        EXPECT_FALSE(Open()) << c.what;
        EXPECT_EQ(shell->loadingHidden, 1) << c.what;
        EXPECT_EQ(shell->homes, 1) << c.what;
        EXPECT_TRUE(Logged("cannot be opened")) << c.what;
        EXPECT_FALSE(puzzle->board) << c.what;
    }
}

TEST_F(DrawPuzzleOpening, AFinishedPictureOpensInTheFinishedView) {
    pic->IsComplete = true;
    pic->IndexBytes = glint::Bytes{1};
    ASSERT_TRUE(Open());
    EXPECT_EQ(page->uiShare, (std::vector<bool>{true}));
    // A finished picture takes no touches, so no listener is set. Its mask is full although the
    // saved byte holds no mask.
    EXPECT_EQ(puzzle->input->touchListener, nullptr);
    EXPECT_TRUE(puzzle->board->drawPaths.empty());
    EXPECT_EQ(Texel(puzzle->board->completeMaskTex, 7, 7), 255);
    EXPECT_EQ(page->tapRegionsShown, 0);
}

TEST_F(DrawPuzzleOpening, RestartWithResetWhileZoomedInOpensFromScratch) {
    pic->IndexBytes = Mask(15, 15, {0, 0}, 255);
    ASSERT_TRUE(Open());
    ASSERT_EQ(puzzle->completeAreas, (Points{{0, 0}}));
    DrawPuzzlePlay::TapAt(*puzzle, {7, 7});
    ASSERT_TRUE(puzzle->zoomedIn());
    puzzle->Restart(true);
    EXPECT_FALSE(puzzle->zoomedIn());
    EXPECT_FALSE(pic->IndexBytes());
    // Restart opens the picture asynchronously, so the loop waits for a board to appear. That
    // relies on Restart having let go of the old board already; otherwise the loop would end at
    // once.
    for (int i = 0; i < 1000 && !puzzle->board; ++i) {
        engine.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(puzzle->board);
    EXPECT_TRUE(puzzle->completeAreas.empty());
    EXPECT_EQ(Texel(puzzle->board->completeMaskTex, 0, 0), 0);
}

TEST_F(DrawPuzzleOpening, QuittingWhileTheBoardSetsUpDropsIt) {
    // The result starts as true, so the false checked below can only come from InitGame.
    bool done = false, result = true;
    [](DrawPuzzle* p, std::shared_ptr<Pic> pic, bool& d, bool& r) -> glint::Task<void> {
        r = co_await p->InitGame(pic);
        d = true;
    }(puzzle, pic, done, result)
                                                                         .Forget();
    // Called before the first engine step, while the opening is still under way. The opening then
    // ends with false and no board, but unlike a failed one it does not go home.
    puzzle->QuitGame();
    for (int i = 0; i < 1000 && !done; ++i) {
        engine.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(done);
    EXPECT_FALSE(result);
    EXPECT_FALSE(puzzle->board);
    EXPECT_EQ(shell->homes, 0);
}

}  // namespace
}  // namespace glintwork::testing
