/*
 * Checks the arithmetic behind the diamond mode against literal values: cutting a picture into
 * columns and bands of cells, scaling and timing the zoom, encoding names and keys, and planning
 * fills, sparkles, saved progress and mesh batches. Nothing is rendered and no fixture is used, so
 * the tests share no state and need no order. Two coordinate systems meet here, picture pixels and
 * diamond cells, mirrored on both axes: pixel (0, 9) of a 20 x 20 picture is cell (19, 10).
 */
#include "modes/diamond/DiamondRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace glintwork {
namespace {

using Sizes = std::vector<int>;

// Lengths are in cells. The columns add up to w and the bands to h: for 50 x 50 that is 4 * 8 + 2
// * 9 = 50 and 3 * 13 + 11 = 50.
struct PartitionCase {
    int w, h;
    Sizes columns, bands;
};

TEST(DiamondPartitionTest, CutsPicturesIntoTheExpectedColumnsAndBands) {
    const std::vector<PartitionCase> cases = {
        {16, 16, {8, 8}, {16}},
        {20, 20, {8, 8, 4}, {10, 10}},
        {40, 40, {8, 8, 8, 8, 8}, {14, 14, 12}},
        {45, 45, {9, 9, 9, 9, 9}, {15, 15, 15}},
        {50, 50, {8, 8, 8, 8, 9, 9}, {13, 13, 13, 11}},
        {100, 100, {8, 8, 8, 8, 8, 8, 8, 8, 9, 9, 9, 9}, {15, 15, 15, 15, 15, 15, 10}},
        {12, 5, {8, 4}, {5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        AreaPartition p = AreaPartition::Cut(c.w, c.h);
        EXPECT_EQ(p.columns, c.columns);
        EXPECT_EQ(p.bands, c.bands);
    }
}

TEST(DiamondPartitionTest, AreasTileEveryPictureExactly) {
    for (int w = 1; w <= 130; w += 3)
        for (int h : {1, 7, 16, 17, 33, 64, 99, 128}) {
            AreaPartition p = AreaPartition::Cut(w, h);
            ASSERT_EQ(std::accumulate(p.columns.begin(), p.columns.end(), 0), w) << w << "x" << h;
            ASSERT_EQ(std::accumulate(p.bands.begin(), p.bands.end(), 0), h) << w << "x" << h;
            // One counter per picture cell. After all rectangles are added, a 0 would mean a gap
            // between areas and a 2 an overlap, which the sums above cannot tell apart from a
            // correct cut.
            std::vector<int> covered(static_cast<size_t>(w * h), 0);
            for (const CellRect& r : p.AllRects()) {
                // An empty rectangle would leave the counters correct, so its size has to be
                // checked separately.
                ASSERT_GT(r.width, 0);
                ASSERT_GT(r.height, 0);
                for (int x = r.x; x < r.x + r.width; ++x)
                    for (int y = r.y; y < r.y + r.height; ++y)
                        ++covered[static_cast<size_t>(x + y * w)];
            }
            for (int n : covered)
                ASSERT_EQ(n, 1) << w << "x" << h;
        }
}

// The index in the list is column * band count + band. With two bands, column 2 and band 1 give 2
// * 2 + 1 = 5, the last of the six. A column past the end yields a default rectangle.
TEST(DiamondPartitionTest, RectanglesRunColumnByColumn) {
    AreaPartition p = AreaPartition::Cut(20, 20);
    auto rects = p.AllRects();
    ASSERT_EQ(rects.size(), 6u);
    EXPECT_EQ(rects[0], (CellRect{0, 0, 8, 10}));
    EXPECT_EQ(rects[1], (CellRect{0, 10, 8, 10}));
    EXPECT_EQ(rects[5], (CellRect{16, 10, 4, 10}));
    EXPECT_EQ(p.Rect(2, 1), rects[5]);
    EXPECT_EQ(p.Rect(3, 0), CellRect{});
}

// The two axes are looked up independently, and a border belongs to the area that starts there: x
// = 8 is already column 1. Past the end, just that axis falls back to 0, so (17, 25) keeps its
// column 2.
TEST(DiamondPartitionTest, FindOffsetGivesZeroPastTheLastColumnOrBand) {
    AreaPartition p = AreaPartition::Cut(20, 20);  // columns 8, 8, 4; bands 10, 10
    EXPECT_EQ(p.FindOffset(0, 0), std::make_pair(0, 0));
    EXPECT_EQ(p.FindOffset(8, 9), std::make_pair(1, 0));
    EXPECT_EQ(p.FindOffset(19, 10), std::make_pair(2, 1));
    EXPECT_EQ(p.FindOffset(20, 10), std::make_pair(0, 1));
    EXPECT_EQ(p.FindOffset(17, 25), std::make_pair(2, 0));
}

TEST(DiamondPartitionTest, GridTexelsMarkTheFirstTexelOfEachInnerBorder) {
    AreaPartition p = AreaPartition::Cut(20, 20);
    // Seven texels stand for one cell, so 20 cells need 140. The inner borders after cells 8 and
    // 16 fall on texels 56 and 112; the picture's outer edges get no mark.
    auto columns = GridTexels(p.ColumnBorders(), 20);
    ASSERT_EQ(columns.size(), 140u);
    for (size_t i = 0; i < columns.size(); ++i)
        EXPECT_EQ(columns[i], (i == 56 || i == 112) ? 0 : 255) << i;
    auto bands = GridTexels(p.BandBorders(), 20);
    ASSERT_EQ(bands.size(), 140u);
    EXPECT_EQ(std::count(bands.begin(), bands.end(), 0), 1);
    EXPECT_EQ(bands[70], 0);
}

// A 9:16 screen is the reference with scale 1. Taller and squarer screens both shrink the board:
// 1080 x 2340 gives about 0.87, and 768 x 1024 gives 0.75 * 1.12 = 0.84.
TEST(DiamondScalesTest, InitialScaleFollowsTheScreenShapeAndTheBanner) {
    EXPECT_FLOAT_EQ(DiamondScales::Initial(540, 960, 40, false), 1.f);
    EXPECT_FLOAT_EQ(DiamondScales::Initial(540, 960, 50, true), 0.92f);
    EXPECT_FLOAT_EQ(DiamondScales::Initial(540, 960, 51, true), 0.88f);
    EXPECT_FLOAT_EQ(DiamondScales::Initial(1080, 2340, 40, false), (16.f / 9.f) / (2340.f / 1080.f) * 1.06f);
    EXPECT_FLOAT_EQ(DiamondScales::Initial(768, 1024, 40, false), (1024.f / 768.f) / (16.f / 9.f) * 1.12f);
}

TEST(DiamondScalesTest, ZoomFactorByPictureWidth) {
    AreaPartition p36 = AreaPartition::Cut(36, 36);
    // 36 x 36: columns 9, 9, 9, 9 and bands 12, 12, 12.
    EXPECT_EQ(p36.columns, (Sizes{9, 9, 9, 9}));
    // The ratio takes the middle column and the last band, here 9 and 12: 12 / 9 / 1.25 is about
    // 1.067, its root 1.033, and the factor about 2.375.
    const float wc = float(p36.columns[p36.columns.size() / 2]), hc = float(p36.bands.back());
    EXPECT_FLOAT_EQ(DiamondScales::ZoomFactor(36, p36), 2.3f * std::sqrt((hc / wc) / 1.25f));
    EXPECT_FLOAT_EQ(DiamondScales::ZoomFactor(45, AreaPartition::Cut(45, 45)), 2.62f);
    EXPECT_FLOAT_EQ(DiamondScales::ZoomFactor(46, AreaPartition::Cut(46, 46)), 2.82f);
    EXPECT_FLOAT_EQ(DiamondScales::ZoomFactor(29, AreaPartition::Cut(29, 29)), 2.3f);
    // 100 x 100: n 7, factor 2.82, ratio 1.
    EXPECT_FLOAT_EQ(DiamondScales::Zoom(100, 100, AreaPartition::Cut(100, 100), 0.9f), 3.5f * 2.82f * 0.9f);
    // A wide picture keeps the 0.76 floor of the ratio (n = 4 for 50 rows).
    EXPECT_FLOAT_EQ(DiamondScales::Zoom(100, 50, AreaPartition::Cut(100, 50), 1.f), 4 * 0.5f * (2.82f / 0.76f));
}

// Durations change at a width of 40. The flag of ZoomInSeconds takes a tenth off: 0.32 becomes
// 0.288, and 0.4 becomes 0.36.
TEST(DiamondScalesTest, ZoomTimings) {
    EXPECT_FLOAT_EQ(DiamondScales::ZoomInSeconds(39, false), 0.32f);
    EXPECT_FLOAT_EQ(DiamondScales::ZoomInSeconds(39, true), 0.288f);
    EXPECT_FLOAT_EQ(DiamondScales::ZoomInSeconds(40, true), 0.36f);
    EXPECT_FLOAT_EQ(DiamondScales::ZoomBackSeconds(39, false, false), 0.32f);
    EXPECT_FLOAT_EQ(DiamondScales::ZoomBackSeconds(40, true, false), 0.08f);
    EXPECT_FLOAT_EQ(DiamondScales::ZoomBackSeconds(40, true, true), 0.f);
}

// The four fields are palette index, wrong flag, dx and dy. Because -1 is a valid palette index, a
// name may begin with a minus sign, yet a missing first field must still be refused. The flag
// accepts 0 and 1 but not 2.
TEST(DiamondNameTest, NamesReadBackIncludingAColourOutsideThePalette) {
    EXPECT_EQ(DiamondName::Make(3, false, 12, 7), "3-0-12-7");
    auto d = DiamondName::Parse("3-1-112-7");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->palette, 3);
    EXPECT_EQ(d->wrong, 1);
    EXPECT_EQ(d->dx, 112);
    EXPECT_EQ(d->dy, 7);
    auto outside = DiamondName::Parse(DiamondName::Make(-1, true, 0, 4));
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->palette, -1);
    EXPECT_EQ(outside->wrong, 1);
    EXPECT_EQ(outside->dy, 4);
    for (const char* bad : {"", "merged", "3-0-12", "3-2-1-1", "x-0-1-1", "3-0-1-", "-0-1-1", "3--0-1-1"})
        EXPECT_FALSE(DiamondName::Parse(bad)) << bad;
    // The key is x * 100000 + y. For x = 30000 that is 3,000,000,001, past the range of a 32-bit
    // int, and neighbouring cells must still get different keys.
    EXPECT_EQ(HitKey(12, 7), 1200007);
    EXPECT_NE(HitKey(30000, 1), HitKey(30001, 1));
}

// Both coordinates must be multiples of the step. The 30 x 51 case shows that one long side is
// enough to change the step from 3 to 5.
TEST(DiamondRulesTest, SparkleOnEveryThirdOrFifthCell) {
    EXPECT_TRUE(HasSparkle(3, 6, 40, 40));
    EXPECT_FALSE(HasSparkle(3, 5, 40, 40));
    EXPECT_TRUE(HasSparkle(0, 0, 40, 40));
    EXPECT_FALSE(HasSparkle(3, 6, 60, 60));
    EXPECT_TRUE(HasSparkle(5, 10, 60, 60));
    EXPECT_TRUE(HasSparkle(5, 10, 30, 51));
}

TEST(DiamondRulesTest, AreaWaveStartsAtTheTopLeftCellAndStepsByArea) {
    auto all = [](int, int) { return true; };
    // 10 x 10 at (0, 0) of a 20 x 20 picture: start corner (0, 9), 2.4 frames a step.
    auto wave = AreaFillWave({0, 0, 10, 10}, 20, 20, all);
    ASSERT_EQ(wave.size(), 100u);
    EXPECT_TRUE(std::is_sorted(wave.begin(), wave.end(), [](auto& a, auto& b) { return a.frames < b.frames; }));
    EXPECT_EQ(wave.front(), (FillAnimationData{0, 19, 10}));
    // Takes picture pixels and mirrors them to find the wave's entry. It returns -1 for a cell
    // missing from the wave, which no real delay can equal.
    auto at = [&](int px, int py) {
        for (auto& e : wave)
            if (e.x == 19 - px && e.y == 19 - py)
                return e.frames;
        return -1;
    };
    EXPECT_EQ(at(3, 7), 12);  // 3 columns and 2 rows away
    EXPECT_EQ(at(9, 0), int(2.4f * 18));
    // 10 x 9 (90 cells) steps at 2.2.
    auto small = AreaFillWave({0, 0, 10, 9}, 20, 20, all);
    EXPECT_EQ(small.back().frames, int(2.2f * 17));
    // Only empty cells, and none at all for a full area.
    auto some = AreaFillWave({0, 0, 4, 4}, 20, 20, [](int px, int) { return px == 2; });
    EXPECT_EQ(some.size(), 4u);
    EXPECT_TRUE(AreaFillWave({0, 0, 4, 4}, 20, 20, [](int, int) { return false; }).empty());
    // A rectangle reaching past the picture is clipped to it.
    EXPECT_EQ(AreaFillWave({16, 16, 8, 8}, 20, 20, all).size(), 16u);
}

TEST(DiamondRulesTest, SavedProgressReplaysOnlyCellsOfAlphaExactlyOne) {
    // 3 x 2: (0, 0) full, (1, 0) at 0.999, (2, 1) full and wrong (error alpha 3 -> palette 2).
    auto state = [](int px, int py) {
        if (px == 0 && py == 0)
            return 1.f;
        if (px == 1 && py == 0)
            return 0.999f;
        return px == 2 && py == 1 ? 1.f : 0.f;
    };
    // The error lookup is asked in diamond cells, while the state is asked in pixels. Pixel (2, 1)
    // of the 3 x 2 picture is cell (0, 0), so the stored 3 belongs to it.
    auto error = [](int dx, int dy) { return dx == 0 && dy == 0 ? 3 : 0; };
    auto plain = DecodeSavedProgress(3, 2, state, nullptr);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0].px, 0);
    EXPECT_EQ(plain[1].px, 2);
    EXPECT_FALSE(plain[1].wrong);
    auto anywhere = DecodeSavedProgress(3, 2, state, error);
    ASSERT_EQ(anywhere.size(), 2u);
    EXPECT_FALSE(anywhere[0].wrong);
    EXPECT_TRUE(anywhere[1].wrong);
    EXPECT_EQ(anywhere[1].paletteIndex, 2);
}

TEST(DiamondRulesTest, MergeBatches) {
    // These results fit 60000 / count rounded down, with at least 1: 60000 / 61 gives 983, and
    // 70000 would otherwise give 0, a batch that holds nothing.
    EXPECT_EQ(CombineMeshPerCount(600), 100);
    EXPECT_EQ(CombineMeshPerCount(61), 983);
    EXPECT_EQ(CombineMeshPerCount(70000), 1);
    EXPECT_EQ(MergeBatchSizes(250, 100), (Sizes{100, 100, 50}));
    EXPECT_EQ(MergeBatchSizes(100, 100), (Sizes{100}));
    EXPECT_TRUE(MergeBatchSizes(0, 100).empty());
    EXPECT_FALSE(ShouldMerge(99, 100));
    EXPECT_TRUE(ShouldMerge(100, 100));
}

}  // namespace
}  // namespace glintwork
