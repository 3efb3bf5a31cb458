/*
 * Checks how a picture is cut into areas, generated on several threads and merged back into one
 * board. The generation tests start from a computed picture, run GenerateAreas or
 * GenerateParallel, and look at the returned cells, the ids or the exception. Merge is tested
 * apart from generation, on small results built by hand whose ids show where each pair ended up.
 * Path ids come from a counter shared between generations, so a test that checks generated ids
 * calls ResetId right before generating.
 */
#include "modes/drawpuzzle/DrawPuzzleBoardSetup.h"

#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace glintwork;
using glint::Color32;

namespace {

using Setup = DrawPuzzleBoardSetup;
using Point = DrawPuzzleGenerator::Point;
using Pair = DrawPuzzleGenerator::Pair;
using Points = DrawPuzzleGenerator::Points;

// A picture of three colours in bands and a transparent hole, so areas differ from one another.
std::vector<Color32> Picture(int w, int h) {
    // The colour index adds x / 3, y / 2 and 1 where both are odd: (5, 3) gives 1 + 1 + 1 = 3, and
    // 3 % 3 picks the first colour. Transparent cells fall on spots such as (3, 1) and (10, 6).
    const Color32 palette[] = {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}};
    std::vector<Color32> px(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[y * w + x] = (x % 7 == 3 && y % 5 == 1) ? Color32{0, 0, 0, 0} : palette[(x / 3 + y / 2 + x * y % 2) % 3];
    return px;
}

// Paths and singles of a result without its ids (ids depend on what else was generated).
struct Shape {
    // Holds the cells by value, so the defaulted == compares coordinates. The positions in a
    // result are pointers, which differ between two runs even when the cells agree.
    std::vector<Points> paths;
    Points singles;
    bool operator==(const Shape&) const = default;
};
Shape ShapeOf(const DrawPuzzleGenerator::Result& r) {
    Shape s{{}, r.singles};
    for (const auto& p : r.paths)
        s.paths.push_back(*p.positions);
    return s;
}

// The callback drops whatever the pool hands it, so tests on this pool rely only on what
// GenerateAreas itself returns or throws.
glint::WorkerPool Pool(int threads) {
    return glint::WorkerPool([](std::function<void()>) {}, threads);
}

TEST(DrawPuzzleBoardSetupTest, RegionDataCopiesRowsFromTheBottom) {
    // 4 x 3 picture whose red channel is its index.
    std::vector<Color32> src(12);
    for (int i = 0; i < 12; ++i)
        src[i] = Color32(uint8_t(i), 0, 0);
    struct Case {
        glint::RectInt rect;
        std::vector<int> want;
    };
    // Pixel (x, y) has index x + 4 * y, so the second rectangle reads 5 to 7 from row 1 and 9 to
    // 11 from row 2. The third covers x 1 to 2 on row 1 and still yields its pixels in ascending
    // order.
    for (const auto& c : std::vector<Case>{
             {{0, 0, 2, 2}, {0, 1, 4, 5}},
             {{1, 1, 3, 2}, {5, 6, 7, 9, 10, 11}},
             {{3, 2, -2, -1}, {5, 6}},  // negative sizes count back from the corner
             {{0, 0, 0, 3}, {}},
         }) {
        SCOPED_TRACE(std::to_string(c.rect.x) + "," + std::to_string(c.rect.y));
        std::vector<Color32> dst(c.want.size());
        Setup::GetRegionData(src, dst, 4, c.rect);
        std::vector<int> got;
        for (auto p : dst)
            got.push_back(p.r);
        EXPECT_EQ(got, c.want);
    }
    std::vector<Color32> dst(4);
    // This rectangle needs columns 3 and 4 of a picture 4 wide. Its indices 3, 4, 7 and 8 all
    // exist in src, so only a check against the width can refuse it. The next one needs row 3,
    // whose indices 12 and 13 lie past the end.
    EXPECT_THROW(Setup::GetRegionData(src, dst, 4, {3, 0, 2, 2}), std::out_of_range);
    EXPECT_THROW(Setup::GetRegionData(src, dst, 4, {0, 2, 2, 2}), std::out_of_range);
}

TEST(DrawPuzzleBoardSetupTest, SeedAndLengthFollowTheBuild) {
    EXPECT_EQ(Setup::Seed(false, false), 0u);
    EXPECT_EQ(Setup::Seed(true, false), 0xD7EB4630u);
    EXPECT_EQ(Setup::Seed(true, true), 2u);
    EXPECT_EQ(Setup::Seed(false, true), 2u);
    EXPECT_EQ(Setup::MaxLen(5, "test_puzzle_6", false), 5);
    // The raised limit needs both the flag and the name: either one alone leaves the given length
    // as it is.
    EXPECT_EQ(Setup::MaxLen(5, "test_puzzle_6", true), 10);
    EXPECT_EQ(Setup::MaxLen(8, "pic_12", true), 8);
}

TEST(DrawPuzzleBoardSetupTest, CompleteAreasAreNotGenerated) {
    auto px = Picture(20, 20);
    std::vector<Point> complete = {{0, 0}, {3, 0}, {1, 2}, {2, 2}, {3, 3}};
    auto pool = Pool(4);
    DrawPuzzleGenerator::ResetId();
    auto entries = Setup::GenerateAreas(pool, {px, 20, {4, 4}, {5, 5}, 5, 7, &complete});
    // 16 areas less five complete ones leave 11. The set below then shows that no area came out
    // twice.
    ASSERT_EQ(entries.size(), 11u);
    std::set<std::pair<int, int>> areas;
    for (const auto& e : entries) {
        EXPECT_EQ(std::count(complete.begin(), complete.end(), e.area), 0);
        EXPECT_FALSE(e.result.paths.empty());
        areas.insert({e.area.x, e.area.y});
    }
    EXPECT_EQ(areas.size(), 11u);
    EXPECT_EQ(Setup::GenerateAreas(pool, {px, 20, {4, 4}, {5, 5}, 5, 7, nullptr}).size(), 16u);
}

// Areas run on several threads at once; each must come out as if generated alone, and the ids
// of the whole board must still be 1 .. n, each once.
TEST(DrawPuzzleBoardSetupTest, EachAreaEqualsASequentialRunWhateverThePoolSize) {
    const int w = 30, h = 24;
    auto px = Picture(w, h);
    const Point grid{5, 4}, cell{6, 6};
    std::vector<Shape> alone(grid.x * grid.y);
    for (int k = 0; k < grid.x * grid.y; ++k) {
        std::vector<Color32> area(cell.x * cell.y);
        // Area k lies in column k % 5 and row k / 5, so k = 7 is area (2, 1) with its corner at
        // pixel (12, 6). The lookup by e.area below inverts this, 2 + 1 * 5 = 7, so the order of
        // the entries does not matter.
        Setup::GetRegionData(px, area, w, {(k % grid.x) * cell.x, (k / grid.x) * cell.y, cell.x, cell.y});
        alone[k] = ShapeOf(DrawPuzzleGenerator::GenerateBoard(area, cell, 8, std::nullopt, 1.f, 12345));
    }
    for (int threads : {1, 2, 3, 8}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        auto pool = Pool(threads);
        // The sequential runs above and the previous pool size have already used up ids; without
        // the reset the ids would not start at 1.
        DrawPuzzleGenerator::ResetId();
        auto entries = Setup::GenerateAreas(pool, {px, w, grid, cell, 8, 12345, nullptr});
        ASSERT_EQ(entries.size(), alone.size());
        std::vector<int> ids;
        for (const auto& e : entries) {
            EXPECT_EQ(ShapeOf(e.result), alone[e.area.x + e.area.y * grid.x]) << e.area.x << "," << e.area.y;
            for (const auto& p : e.result.paths)
                ids.push_back(p.id);
        }
        // Threads may draw ids in any interleaving, so only the sorted list is predictable. A
        // duplicate or a gap breaks the match at its place.
        std::sort(ids.begin(), ids.end());
        for (std::size_t i = 0; i < ids.size(); ++i)
            ASSERT_EQ(ids[i], int(i) + 1);
    }
}

TEST(DrawPuzzleBoardSetupTest, AFailingAreaFaultsTheWholeGeneration) {
    auto px = Picture(20, 20);
    // Twelve pixel rows remain. Areas with y 2 cover rows 10 to 14 and lose the last three, areas
    // with y 3 lose all of theirs, and the other eight areas keep their pixels.
    px.resize(20 * 12);  // the top two rows of areas lie past the pixels
    auto pool = Pool(3);
    EXPECT_THROW(Setup::GenerateAreas(pool, {px, 20, {4, 4}, {5, 5}, 5, 7, nullptr}), std::out_of_range);
}

// The worker task hands its failure to the main thread instead of losing it.
TEST(DrawPuzzleBoardSetupTest, AFailingAreaFaultsTheWorkerTaskOnTheMainThread) {
    glint::Engine engine;
    engine.UseFakeClock(1.0 / 60);
    auto px = std::make_shared<std::vector<Color32>>(Picture(20, 20));
    px->resize(20 * 12);
    Setup::Areas job{*px, 20, {4, 4}, {5, 5}, 5, 7, nullptr};
    auto task = Setup::GenerateParallel(engine.workers(), job, px);
    // The fake clock does not wait for the workers, so the sleep gives them real time, while Step
    // runs the main thread's side. The bound, at least four seconds of sleep, turns a hang into a
    // failed assertion.
    for (int i = 0; i < 20000 && !task.IsCompleted(); ++i) {
        engine.Step();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.Result(), std::out_of_range);
}

// One area's result, 2 cells wide and height cells high, with a straight pair on each of its
// first rows.
Setup::AreaResult Area(Point area, int pairs, int firstId, int height) {
    // pairs must not exceed height, because row j is written without a bounds check. Both cells of
    // a two-cell pair are ends, so solved and unsolved receive the same ids.
    Setup::AreaResult e{DrawPuzzleBoardSetup::EmptyResolution(2, height), area};
    for (int j = 0; j < pairs; ++j) {
        int d[] = {0, j, 1, j};
        e.result.paths.push_back(Pair::FromData(d, firstId + j));
        e.result.solved[0][j] = e.result.solved[1][j] = firstId + j;
        e.result.unsolved[0][j] = e.result.unsolved[1][j] = firstId + j;
    }
    return e;
}

TEST(DrawPuzzleBoardSetupTest, MergeMovesAnAreaToItsPlace) {
    auto resolution = Setup::EmptyResolution(4, 6);
    auto e = Area({1, 1}, 3, 10, 3);
    e.result.singles = {{1, 2}};
    // The zero makes the area's two columns differ, so the grid comparison below would notice if
    // they were swapped.
    e.result.solved[1][2] = e.result.unsolved[1][2] = 0;
    auto pairs = Setup::Merge(resolution, e, {2, 3}, false);
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(resolution.paths, pairs);
    // The area's corner is (1 * 2, 1 * 3) = (2, 3), which takes the pair on row 1 from (0, 1), (1,
    // 1) to these cells.
    EXPECT_EQ(*pairs[1].positions, (Points{{2, 4}, {3, 4}}));
    EXPECT_EQ(pairs[1].id, 11);
    EXPECT_NE(pairs[1].positions, e.result.paths[1].positions);  // a copy, the area's list untouched
    EXPECT_EQ(resolution.singles, (Points{{3, 5}}));
    DrawPuzzleGenerator::Grid want = {
        {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 10, 11, 12}, {0, 0, 0, 10, 11, 0}};
    EXPECT_EQ(resolution.solved, want);
    EXPECT_EQ(resolution.unsolved, want);
}

TEST(DrawPuzzleBoardSetupTest, TheTutorialCentreOpensWithItsSeventhPair) {
    struct Case {
        const char* name;
        Point area;
        int pairs;
        bool tutorial;
        std::vector<int> wantIds;
    };
    // Ids equal list places here. Pair 7 moves to the front and pairs 1 to 6 shift back by one; a
    // swap would give 7, 2, 3, 4, 5, 6, 1, 8 instead. The move needs the tutorial flag, area (1,
    // 1) and at least seven pairs together.
    for (const auto& c : std::vector<Case>{
             {"tutorial centre", {1, 1}, 8, true, {7, 1, 2, 3, 4, 5, 6, 8}},
             {"exactly seven", {1, 1}, 7, true, {7, 1, 2, 3, 4, 5, 6}},
             {"fewer than seven stay", {1, 1}, 6, true, {1, 2, 3, 4, 5, 6}},
             {"another area", {0, 1}, 8, true, {1, 2, 3, 4, 5, 6, 7, 8}},
             {"not a tutorial", {1, 1}, 8, false, {1, 2, 3, 4, 5, 6, 7, 8}},
         }) {
        SCOPED_TRACE(c.name);
        auto resolution = Setup::EmptyResolution(4, 16);
        auto pairs = Setup::Merge(resolution, Area(c.area, c.pairs, 1, 8), {2, 8}, c.tutorial);
        std::vector<int> ids;
        for (const auto& p : pairs)
            ids.push_back(p.id);
        EXPECT_EQ(ids, c.wantIds);
    }
}

}  // namespace
