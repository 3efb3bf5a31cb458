/*
 * Runs the draw puzzle board's Init on small made-up pictures and reads back what it built. Init
 * cuts the picture into a grid of areas, gets pairs for them from the generator or from a given
 * solution, and writes the result into pathsDict, the resolution and a set of textures. The
 * fixture's Init helper steps the engine until that asynchronous work ends, and only then may a
 * test look at the board. Expected paths come from calling the generator directly with the same
 * pixels and seed.
 */
#include "modes/drawpuzzle/DrawPuzzleBoard.h"
#include "modes/drawpuzzle/DrawPuzzleBoardSetup.h"
#include "modes/drawpuzzle/DrawPuzzleTutorials.h"

#include "core/DevSwitch.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace glintwork;
using glint::Color32;

namespace {

using Board = DrawPuzzleBoard;
using Point = Board::Point;
using Points = Board::Points;
using Connect = Board::Connect;
using Pair = DrawPuzzleGenerator::Pair;

// The colour texture holds this at cells that do not show their picture colour yet, such as the
// middle of an unsolved path.
const Color32 WHITE(255, 255, 255);

// Several colours in bands with a checkered seam, so every area holds a few pairs.
std::vector<Color32> Bands(int w, int h) {
    // The same size gives the same picture each time, so tests may call this again to get an
    // expected colour. Cell (3, 2) works out as (1 + 2 + 0) % 4 = 3, the fourth colour.
    const Color32 palette[] = {{200, 40, 40}, {40, 160, 40}, {40, 40, 200}, {230, 200, 20}};
    std::vector<Color32> px(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[x + y * w] = palette[(x / 2 + y + (x * y) % 3) % 4];
    return px;
}

// The name is more than a label: in dev runs Init uses longer paths for the test picture's name,
// so other tests keep the neutral default.
std::shared_ptr<glint::Texture2D> Picture(int w, int h, const std::vector<Color32>& px, std::string name = "pic") {
    auto tex = glint::Texture2D::Create(w, h, glint::TextureFormat::RGBA32, false);
    tex->SetPixels32(px);
    tex->name = std::move(name);
    return tex;
}

// Reads one byte per cell, row by row, so it fits only textures with a single byte per texel; cell
// (2, 1) of a 5 wide texture is byte 7. Tests read the colour texture through GetPixel32 instead.
uint8_t Texel(const std::shared_ptr<glint::Texture2D>& tex, int x, int y) {
    return tex->GetRawTextureData()[size_t(x) + size_t(y) * tex->width()];
}

// Defaults for the long argument list of Init, so a test names only what it is about. Designated
// initialisers must follow the order of these fields, so moving a field breaks the tests that name
// it.
struct InitArgs {
    Point grid{1, 1};
    // Borrowed, not owned: the caller's list has to live until Init has finished.
    const std::vector<Point>* complete = nullptr;
    int maxLen = 5;
    int activeNums = Board::NUM_ALL;
    int numStep = 0;
    // Left empty, the board generates its pairs; filled, the given ones are used.
    std::optional<DrawPuzzleGenerator::Result> solution = std::nullopt;
    bool tutorial = false;
    bool skip = false;
};

class DrawPuzzleBoardInitTest : public ::testing::Test {
protected:
    void SetUp() override { engine.UseFakeClock(1.0 / 60); }
    void TearDown() override {
        // The switch is static, so a test that turns it on must not pass it to the next one.
        DevSwitch::enabled = false;
        engine.DestroyAll();
    }

    // Runs Init to its end, stepping frames while the workers generate.
    void Init(Board& board, std::shared_ptr<glint::Texture2D> src, InitArgs a,
              std::shared_ptr<glint::Material> material = nullptr) {
        auto t = board.Init(src, material, a.grid, a.complete, a.maxLen, a.activeNums, a.numStep, std::move(a.solution),
                            a.tutorial, a.skip);
        // The limit is in real time because the workers are real threads, while the engine's own
        // clock is fake and moves only with Step.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!t.IsCompleted() && std::chrono::steady_clock::now() < until) {
            // Each step gives the task a chance to go on once the workers are done; the short
            // sleep leaves them time in between.
            engine.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(t.IsCompleted()) << "Init did not finish";
        ASSERT_TRUE(t.Result());
    }

    glint::Camera* MainCamera(float aspect) {
        auto* go = glint::GameObject::Create("Main Camera");
        // The board is handed no camera, so this one has to be found from the scene, as the main
        // camera.
        go->tag = "MainCamera";
        auto* cam = go->AddComponent<glint::Camera>();
        cam->SetAspect(aspect);
        // The child marks the place the board moves the camera to: the camera itself starts
        // elsewhere, and the test expects y 2 and z -7 from here.
        auto* orth = glint::GameObject::Create("Orth", go);
        orth->transform().localPosition = {0.f, 2.f, -7.f};
        orth->transform().localScale = {1.f, 1.f, 1.f};
        return cam;
    }

    glint::Engine engine;
};

// Paths of one area in its own coordinates, as a sequential run of the generator gives them.
std::vector<Points> AloneShapes(const std::vector<Color32>& px, int w, Point area, Point cell, int maxLen,
                                uint32_t seed) {
    std::vector<Color32> pixels(size_t(cell.x) * cell.y);
    // The area index times the cell size is the area's corner in the picture; area (1, 1) with 5 x
    // 5 cells starts at (5, 5).
    DrawPuzzleBoardSetup::GetRegionData(px, pixels, w, {area.x * cell.x, area.y * cell.y, cell.x, cell.y});
    auto r = DrawPuzzleGenerator::GenerateBoard(pixels, cell, maxLen, std::nullopt, 1.f, seed);
    std::vector<Points> out;
    for (const auto& p : r.paths) {
        Points moved;
        // The generator counts from the area's own corner while pathsDict holds picture cells, so
        // (2, 3) in that area becomes (7, 8).
        for (Point q : *p.positions)
            moved.push_back(q + Point{area.x * cell.x, area.y * cell.y});
        out.push_back(moved);
    }
    return out;
}

TEST_F(DrawPuzzleBoardInitTest, CompleteAreasGetNoPairsAndShowTheirPicture) {
    auto px = Bands(20, 20);
    std::vector<Point> complete = {{0, 0}, {3, 0}, {1, 2}, {2, 2}, {3, 3}};
    Board board;
    Init(board, Picture(20, 20, px), {.grid = {4, 4}, .complete = &complete});
    // The 4 x 4 grid has 16 areas and 5 are complete, which leaves 11 with pairs.
    EXPECT_EQ(board.pathsDict.size(), 11u);
    std::set<int> ids;
    for (const auto& p : board.resolution.paths)
        EXPECT_TRUE(ids.insert(p.id).second) << "id " << p.id << " twice";
    for (Point a : complete) {
        EXPECT_EQ(board.pathsDict.count(a), 0u);
        for (int y = a.y * 5; y < a.y * 5 + 5; ++y)
            for (int x = a.x * 5; x < a.x * 5 + 5; ++x) {
                ASSERT_EQ(Texel(board.completeMaskTex, x, y), 255);
                ASSERT_EQ(Texel(board.numIdxTex, x, y), Board::NO_NUM);
                ASSERT_EQ(board.colorTex->GetPixel32(x, y), px[x + y * 20]);
            }
    }
    // Cell (5, 5) belongs to area (1, 1), which is not in the complete list.
    EXPECT_EQ(Texel(board.completeMaskTex, 5, 5), 0);
    EXPECT_EQ(board.cellSize, Point(5, 5));
}

// Thread timing must not leak into the board: with one, two or eight workers an area has to get
// the same paths, in the same order, as a plain call with the same seed.
TEST_F(DrawPuzzleBoardInitTest, EachAreaEqualsASequentialRunWhateverThePoolSize) {
    DevSwitch::enabled = true;  // seed 2 for every board: the run is repeatable
    const int w = 24, h = 18;
    auto px = Bands(w, h);
    const Point grid{4, 3}, cell{6, 6};
    for (int threads : {1, 2, 8}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        // Set before the board is built, so that its areas are generated with this many threads.
        engine.workers().SetThreadCount(threads);
        Board board;
        Init(board, Picture(w, h, px), {.grid = grid, .maxLen = 8});
        ASSERT_EQ(board.pathsDict.size(), 12u);
        for (const auto& [area, pairs] : board.pathsDict) {
            std::vector<Points> got;
            for (const auto& p : pairs)
                got.push_back(*p.positions);
            EXPECT_EQ(got, AloneShapes(px, w, area, cell, 8, DrawPuzzleBoardSetup::DEV_SEED))
                << "area " << area.x << "," << area.y;
        }
    }
}

TEST_F(DrawPuzzleBoardInitTest, TheTutorialCentreStartsWithItsSeventhPair) {
    // Nine 5 x 5 areas; the centre one in short runs of five colours holds many pairs.
    const int w = 15;
    auto px = Bands(w, w);
    const Color32 stripes[] = {{250, 10, 10}, {10, 250, 10}, {10, 10, 250}, {250, 250, 10}, {10, 250, 250}};
    // Each row of the centre is a run of three cells and one of two. Cells 5 to 7 of row 5 take (0
    // + 10) % 5 = 0 and cells 8 and 9 take 1; the next row starts at 12 % 5 = 2, so colours do not
    // join downwards.
    for (int y = 5; y < 10; ++y)
        for (int x = 5; x < 10; ++x)
            px[x + y * w] = stripes[((x - 5) / 3 + 2 * y) % 5];
    auto alone = AloneShapes(px, w, {1, 1}, {5, 5}, 5, DrawPuzzleBoardSetup::TUTORIAL_SEED);
    // The seventh pair is read below at index 6, so fewer pairs would make the test read past the
    // end.
    ASSERT_GE(alone.size(), 7u) << "the fixture needs seven pairs in its centre";
    Board board;
    Init(board, Picture(w, w, px), {.grid = {3, 3}, .tutorial = true});
    EXPECT_EQ(board.currentArea, Point(1, 1));
    const auto& centre = board.pathsDict.at({1, 1});
    ASSERT_EQ(centre.size(), alone.size());
    // The seventh pair moves to the front and the six before it slide back by one, so old index 0
    // is now 1 and old 5 is now 6.
    EXPECT_EQ(*centre[0].positions, alone[6]);
    EXPECT_EQ(*centre[1].positions, alone[0]);
    EXPECT_EQ(*centre[6].positions, alone[5]);
    EXPECT_EQ(Texel(board.coverMaskTex, 1, 1), 255);
}

// The small hand-made tutorials are open from the start; the camera's own rule stays at w < 5.
TEST_F(DrawPuzzleBoardInitTest, TutorialWidthDecidesCoverStartAreaAndCamera) {
    // Here k divides the camera's size and zDrop is how far the camera moves back from its marked
    // place.
    struct Case {
        int width;
        bool tutorial;
        uint8_t cover;
        Point start;
        float k;
        float zDrop;
    };
    // Widths 4, 5 and 6 sit around two different limits. A tutorial is uncovered up to width 5,
    // but the camera's k changes below 5. The last row repeats width 4 without the tutorial: k
    // stays 0.8, while the cover returns and the move back is gone.
    for (const auto& c : std::vector<Case>{
             {4, true, 0, {0, 0}, 0.8f, 1.f},
             {5, true, 0, {0, 0}, 0.96f, 0.f},
             {6, true, 255, {1, 1}, 0.96f, 0.f},
             {4, false, 255, {0, 0}, 0.8f, 0.f},
         }) {
        SCOPED_TRACE("width " + std::to_string(c.width) + (c.tutorial ? " tutorial" : ""));
        // Removes the camera of the previous case, so that only the new one can be found as the
        // main camera.
        engine.DestroyAll();
        auto* cam = MainCamera(0.5f);
        Board board;
        // A given solution keeps the test on the set-up, not on generation.
        DrawPuzzleTutorials tutorials;
        Init(board, Picture(c.width, 5, Bands(c.width, 5)),
             {.grid = {1, 1}, .solution = tutorials.GetResolutions(2), .tutorial = c.tutorial});
        EXPECT_EQ(Texel(board.coverMaskTex, 0, 0), c.cover);
        EXPECT_EQ(board.currentArea, c.start);
        EXPECT_EQ(board.cam, cam);
        EXPECT_TRUE(cam->orthographic);
        // The aspect cancels out, so the size is 10 / k: 12.5 for 0.8 and about 10.42 for 0.96.
        EXPECT_FLOAT_EQ(cam->orthographicSize, (10.f / 0.5f) * 0.5f / c.k);
        EXPECT_FLOAT_EQ(cam->transform().localPosition.z, -7.f - c.zDrop);
        EXPECT_FLOAT_EQ(cam->transform().localPosition.y, 2.f);
    }
}

TEST_F(DrawPuzzleBoardInitTest, AGivenSolutionIsAreaZerosPairs) {
    DrawPuzzleTutorials tutorials;
    auto& given = tutorials.GetResolutions(1);
    Board board;
    Init(board, Picture(3, 3, Bands(3, 3)), {.grid = {1, 1}, .solution = given, .tutorial = true});
    const auto& pairs = board.pathsDict.at({0, 0});
    ASSERT_EQ(pairs.size(), 2u);
    // Compares the pointers and not the points, so a board that copied the path lists would fail.
    EXPECT_EQ(pairs[0].positions, given.paths[0].positions);  // the tutorial's own path lists
    EXPECT_EQ(board.resolution.singles, (Points{{2, 2}}));
    // The single is closed in its colour; ends show their numbers; the rest is white.
    EXPECT_EQ(Texel(board.stateTex, 2, 2), uint8_t(Connect::ZERO_CLOSE));
    EXPECT_EQ(Texel(board.stateTex, 0, 2), uint8_t(Connect::ZERO));
    EXPECT_EQ(Texel(board.numIdxTex, 0, 2), 4);
    EXPECT_EQ(Texel(board.numIdxTex, 1, 0), 2);
    EXPECT_EQ(Texel(board.stateTex, 1, 1), uint8_t(Connect::BG));
    EXPECT_EQ(board.colorTex->GetPixel32(1, 1), WHITE);
    EXPECT_EQ(board.colorTex->GetPixel32(2, 2), Bands(3, 3)[2 + 2 * 3]);
}

// Five one-row pairs on a 5 x 5 picture, each row its own colour.
DrawPuzzleGenerator::Result FiveRows() {
    // Starts from empty 5 x 5 grids and fills them by hand, so the expected texels do not depend
    // on the generator.
    DrawPuzzleGenerator::Result r = DrawPuzzleBoardSetup::EmptyResolution(5, 5);
    for (int y = 0; y < 5; ++y) {
        // Both ends come first and the cells between them follow: row 2 is (0,2), (4,2), (1,2),
        // (2,2), (3,2), with id 3.
        int data[] = {0, y, 4, y, 1, y, 2, y, 3, y};
        r.paths.push_back(Pair::FromData(data, y + 1));
        for (int x = 0; x < 5; ++x)
            r.solved[x][y] = y + 1;
        // The solved grid gets the id in all five cells, the unsolved one only at the two ends,
        // indexed as [x][y].
        r.unsolved[0][y] = r.unsolved[4][y] = y + 1;
    }
    return r;
}

// With two active pairs out of five, the ends of rows 0 and 1 are open and the other three rows
// wait. Waiting ends already have their picture colour and number colour, but no number.
TEST_F(DrawPuzzleBoardInitTest, NumbersShowInTheirColourAndLaterPairsWaitClosed) {
    const Color32 rows[] = {{255, 255, 255}, {255, 255, 128}, {0, 0, 128}, {0, 0, 0}, {250, 250, 250}};
    std::vector<Color32> px(25);
    for (int i = 0; i < 25; ++i)
        px[i] = rows[i / 5];
    Board board;
    Init(board, Picture(5, 5, px), {.grid = {1, 1}, .activeNums = 2, .numStep = 1, .solution = FiveRows()});
    struct Row {
        int y;
        uint8_t numColour;
        uint8_t numIdx;
        Connect state;
    };
    // Number colour is 0 on the bright rows and 255 on dark blue and black, so it contrasts with
    // the cell. Both open rows are five cells long and show index 4, although their ids are 1 and
    // 2.
    for (const auto& r : std::vector<Row>{{0, 0, 4, Connect::ZERO},
                                          {1, 0, 4, Connect::ZERO},
                                          {2, 255, Board::NO_NUM, Connect::ZERO_CLOSE},
                                          {3, 255, Board::NO_NUM, Connect::ZERO_CLOSE},
                                          {4, 0, Board::NO_NUM, Connect::ZERO_CLOSE}}) {
        SCOPED_TRACE("row " + std::to_string(r.y));
        for (int x : {0, 4}) {
            EXPECT_EQ(Texel(board.numColorTex, x, r.y), r.numColour);
            EXPECT_EQ(Texel(board.numIdxTex, x, r.y), r.numIdx);
            EXPECT_EQ(Texel(board.stateTex, x, r.y), uint8_t(r.state));
            EXPECT_EQ(board.colorTex->GetPixel32(x, r.y), rows[r.y]);
        }
        EXPECT_EQ(Texel(board.numIdxTex, 2, r.y), Board::NO_NUM);
        EXPECT_EQ(board.colorTex->GetPixel32(2, r.y), WHITE);
    }
    // Three waiting pairs with two ends each make six points, kept pair by pair in path order.
    EXPECT_EQ(board.pendingPoints, (Points{{0, 2}, {4, 2}, {0, 3}, {4, 3}, {0, 4}, {4, 4}}));
    EXPECT_EQ(board.newNumStep, 1);
    EXPECT_EQ(board.initActiveNums, 2);
}

TEST_F(DrawPuzzleBoardInitTest, SkippingLeavesAnEmptyBoardButNotForOneColumn) {
    auto px = Bands(10, 10);
    Board skipped;
    Init(skipped, Picture(10, 10, px), {.grid = {2, 2}, .skip = true});
    EXPECT_TRUE(skipped.resolution.paths.empty());
    EXPECT_TRUE(skipped.pathsDict.empty());
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            ASSERT_EQ(Texel(skipped.stateTex, x, y), uint8_t(Connect::BG));
            ASSERT_EQ(skipped.colorTex->GetPixel32(x, y), WHITE);
        }

    // One area column generates whatever skip says.
    Board column;
    Init(column, Picture(5, 10, Bands(5, 10)), {.grid = {1, 2}, .skip = true});
    // The grid has two areas, but just the first gets an entry.
    ASSERT_EQ(column.pathsDict.size(), 1u);
    EXPECT_FALSE(column.pathsDict.at({0, 0}).empty());
    // Only area (0, 0) is generated; the grids still cover the whole picture.
    EXPECT_EQ(column.resolution.unsolved.size(), 5u);
    // Grids are indexed by column and then row: 5 columns of 10 cells, the full picture height and
    // not the 5 rows of the one area.
    EXPECT_EQ(column.resolution.unsolved[0].size(), 10u);
    for (const auto& p : column.resolution.paths)
        for (Point q : *p.positions)
            EXPECT_LT(q.y, 5);
}

TEST_F(DrawPuzzleBoardInitTest, CellsPastTheLastAreaStayWhiteWithoutNumbers) {
    const int w = 50, h = 6;
    auto px = Bands(w, h);
    Board board;
    Init(board, Picture(w, h, px), {.grid = {8, 1}});
    // 50 / 8 is 6 with 2 left over. The areas cover 8 x 6 = 48 columns, so columns 48 and 49
    // belong to none.
    EXPECT_EQ(board.cellSize, Point(6, 6));
    EXPECT_EQ(board.pathsDict.size(), 8u);
    for (int x : {48, 49})
        for (int y = 0; y < h; ++y) {
            EXPECT_EQ(Texel(board.numIdxTex, x, y), Board::NO_NUM);
            EXPECT_EQ(Texel(board.stateTex, x, y), uint8_t(Connect::BG));
            EXPECT_EQ(board.colorTex->GetPixel32(x, y), WHITE);
        }
}

TEST_F(DrawPuzzleBoardInitTest, TheMaterialGetsTheEightTextures) {
    auto material = std::make_shared<glint::Material>(nullptr);
    Board board;
    Init(board, Picture(5, 5, Bands(5, 5)), {.grid = {1, 1}, .solution = FiveRows()}, material);
    ASSERT_EQ(board.textures.size(), 8u);
    std::vector<std::shared_ptr<glint::Texture2D>> order = {
        board.stateTex,     board.colorTex,      board.numIdxTex,       board.numColorTex,
        board.coverMaskTex, board.numAnimateTex, board.completeMaskTex, board.highlightMaskTex};
    // The order of the list is fixed as well, and the loop below uses it to match each shader
    // property to its texture.
    EXPECT_EQ(board.textures, order);
    std::vector<int> ids = {Board::StateTexId(),     Board::ColorTexId(),     Board::NumIdxTexId(),
                            Board::NumColorTexId(),  Board::CoverMaskId(),    Board::NumAnimateTexId(),
                            Board::CompleteMaskId(), Board::HighlightMaskId()};
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(material->GetTexture(ids[i]), order[i]) << "texture " << i;
    EXPECT_EQ(material->GetVector(Board::GridSizeId()), glint::Vector4(1, 1, 0, 0));
    EXPECT_EQ(Texel(board.numAnimateTex, 3, 3), Board::NUM_SHOWN);
    EXPECT_EQ(board.numIdxTex->format(), glint::TextureFormat::Alpha8);
    // Texels are exact codes, not shades. Point filtering, clamping and no mip levels keep
    // neighbouring cells from being blended into values that mean something else.
    EXPECT_EQ(board.numIdxTex->filterMode(), glint::FilterMode::Point);
    EXPECT_EQ(board.numIdxTex->wrapMode(), glint::TextureWrapMode::Clamp);
    EXPECT_FALSE(board.numIdxTex->mipChain());
}

// The longer paths need both the dev switch and the test picture's name; the second and third
// cases each lack one of the two.
TEST_F(DrawPuzzleBoardInitTest, DevRunsUseTheLongerPathsOfTheTestPicture) {
    // Areas of one colour: the generator makes paths as long as it may.
    std::vector<Color32> px(12 * 12, Color32(90, 30, 160));
    struct Case {
        bool dev;
        const char* name;
        int maxLen;
    };
    for (const auto& c :
         std::vector<Case>{{true, "test_puzzle_6", 10}, {true, "pic_7", 5}, {false, "test_puzzle_6", 5}}) {
        SCOPED_TRACE(std::string(c.name) + (c.dev ? " --dev" : ""));
        DevSwitch::enabled = c.dev;
        Board board;
        // The same length of 5 is passed in all cases, so a longest path near 10 can only come
        // from the board's own choice. An area is 6 x 6 cells, which leaves room for it.
        Init(board, Picture(12, 12, px, c.name), {.grid = {2, 2}, .maxLen = 5});
        int longest = 0;
        for (const auto& p : board.resolution.paths)
            longest = std::max(longest, p.len);
        EXPECT_LE(longest, c.maxLen);
        // The accepted lengths are 8 to 10 for a limit of 10 and 3 to 5 for a limit of 5. The two
        // ranges do not overlap, so using the wrong limit fails one of the checks.
        EXPECT_GT(longest, c.maxLen - 3);
    }
}

}  // namespace
