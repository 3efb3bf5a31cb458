// The plain rules of opening, building and saving a board, as tables.
#include "modes/diamond/BoardRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace glintwork {
namespace {

using glint::Color32;
using namespace BoardRules;

const Color32 RED(220, 40, 50), BLUE(40, 90, 220), WHITE(255, 255, 255);

// Rows bottom-up, entry x + y * w, like a texture's pixels.
std::vector<Color32> Grid(int w, int h, const std::function<Color32(int, int)>& at) {
    std::vector<Color32> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.push_back(at(x, y));
    return out;
}

TEST(BoardRules, RectificationTurnsNearlyTransparentTexelsWhite) {
    struct Case {
        Color32 in, out;
    };
    const Case cases[] = {
        {{10, 20, 30, 13}, WHITE},             // alpha 0.05
        {{10, 20, 30, 0}, WHITE},              // fully transparent
        {{10, 20, 30, 25}, WHITE},             // just below 0.1
        {{10, 20, 30, 26}, {10, 20, 30, 26}},  // just above: kept as it is
        {{10, 20, 30, 255}, {10, 20, 30, 255}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rectify(c.in), c.out) << int(c.in.a);

    // A fully transparent picture of any content is one white colour.
    auto clear = Grid(4, 3, [](int x, int y) { return Color32(uint8_t(x * 40), uint8_t(y * 60), 7, 0); });
    Palette p = BuildPalette(4, 3, clear);
    ASSERT_EQ(p.colors.size(), 1u);
    EXPECT_EQ(p.colors[0], WHITE);
    EXPECT_EQ(p.counts[0], 12);
}

TEST(BoardRules, PaletteFollowsFirstAppearanceColumnByColumn) {
    // Column 0 red; column 1 blue at the bottom, red above: red is number 0 (shown 1), blue 1.
    // Row by row the bottom row would give the same; the 3 x 2 case below tells them apart.
    auto twoColumns = Grid(2, 2, [](int x, int y) { return x == 0 || y == 1 ? RED : BLUE; });
    Palette p = BuildPalette(2, 2, twoColumns);
    ASSERT_EQ(p.colors, (std::vector<Color32>{RED, BLUE}));
    EXPECT_EQ(p.counts, (std::vector<int>{3, 1}));
    EXPECT_EQ(p.index, (std::vector<uint8_t>{0, 1, 0, 0}));

    // Bottom row red red blue, top row white ...: column by column white (0,1) comes before blue.
    auto grid = Grid(3, 2, [](int x, int y) { return y == 1 ? WHITE : (x < 2 ? RED : BLUE); });
    Palette q = BuildPalette(3, 2, grid);
    EXPECT_EQ(q.colors, (std::vector<Color32>{RED, WHITE, BLUE}));
}

TEST(BoardRules, PicturesTooLargeOrTooColourfulAreRefused) {
    EXPECT_THROW(CheckSize(257, 256), BoardError);
    EXPECT_THROW(CheckSize(0, 10), BoardError);
    EXPECT_NO_THROW(CheckSize(256, 256));

    auto colours = [](int n) {
        return Grid(n, 1, [](int x, int) { return Color32(uint8_t(x), uint8_t(x >> 8), 9, 255); });
    };
    EXPECT_EQ(BuildPalette(255, 1, colours(255)).colors.size(), 255u);
    EXPECT_THROW(BuildPalette(256, 1, colours(256)), BoardError);
}

TEST(BoardRules, FirstUnpeeledAreaGoesColumnByColumn) {
    // Area index = band + column * w, here w = 30 with 3 columns and 4 bands.
    struct Case {
        std::set<int> peeled;
        glint::Vector2Int first;
    };
    const Case cases[] = {
        {{}, {0, 0}},
        {{0, 1}, {0, 2}},
        {{0, 1, 2, 3}, {1, 0}},
        {{0, 1, 2, 3, 30, 31, 32, 33, 60, 61, 62, 63}, {0, 0}},  // all peeled
        {{0, 1, 2, 3, 30, 31, 32, 33, 60, 62, 63}, {2, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FirstUnpeeledArea(3, 4, 30, c.peeled), c.first) << c.peeled.size();
}

TEST(BoardRules, PeelListReadsWholeNumbersOnly) {
    EXPECT_EQ(ParsePeelList("3,17,42"), (std::vector<int>{3, 17, 42}));
    EXPECT_EQ(ParsePeelList("81"), (std::vector<int>{81}));
    EXPECT_TRUE(ParsePeelList("").empty());
    for (const char* bad : {"3,x", "3,,17", "3,17,", " 3", "3.5", "99999999999"})
        EXPECT_THROW(ParsePeelList(bad), BoardError) << bad;

    EXPECT_EQ(JoinPeelList({42, 3, 17}), "3,17,42");
    EXPECT_EQ(JoinPeelList({}), "");
}

TEST(BoardRules, StepsAreLittleEndianAndKeepEachCellOnceAtItsLatestPlacement) {
    EXPECT_EQ(EncodeSteps({1, 0x0102, 0xfffe}, 100), (std::vector<uint8_t>{1, 0, 2, 1, 0xfe, 0xff}));
    EXPECT_EQ(DecodeSteps(std::vector<uint8_t>{1, 0, 2, 1, 0xfe, 0xff}), (std::vector<uint16_t>{1, 0x0102, 0xfffe}));
    EXPECT_EQ(DecodeSteps(std::vector<uint8_t>{5, 0, 7}), (std::vector<uint16_t>{5})) << "odd byte ignored";
    // Past the cap the newest stay.
    EXPECT_EQ(EncodeSteps({1, 2, 3}, 2), (std::vector<uint8_t>{2, 0, 3, 0}));

    // Cell 4 placed, taken off, placed again: once, at its second place. Cell 9 was taken off.
    const std::set<int> occupied{1, 4, 7};
    auto isOccupied = [&](int i) { return occupied.count(i) > 0; };
    EXPECT_EQ(CompactSteps({4, 1, 9, 4, 7}, isOccupied), (std::vector<uint16_t>{1, 4, 7}));
    EXPECT_TRUE(CompactSteps({}, isOccupied).empty());
}

TEST(BoardRules, OpeningProgressSteps) {
    struct Case {
        float progress, pre;
    };
    const Case pre[] = {{0.37f, 0.3f}, {0.05f, 0.01f}, {0.f, 0.f}, {0.99f, 0.9f}, {1.f, 1.f}};
    for (const auto& c : pre)
        EXPECT_NEAR(OpeningPreProgress(c.progress), c.pre, 1e-6) << c.progress;

    struct Reward {
        float progress;
        int parts;
        float last;
    };
    const Reward rewards[] = {{0.6f, 2, 0.5f},  {0.49f, 2, 0.f},      {1.f, 2, 1.f},
                              {0.3f, 10, 0.3f}, {0.7f, 3, 2.f / 3.f}, {0.f, 4, 0.f}};
    for (const auto& r : rewards)
        EXPECT_NEAR(LastRewardProcess(r.progress, r.parts), r.last, 1e-6) << r.progress << " / " << r.parts;
}

TEST(BoardRules, FreeFillUses) {
    struct Case {
        bool usedBefore, album;
        int random;
        bool tutorial, drawPuzzle;
        int expected;
    };
    const Case cases[] = {
        {false, false, 0, false, false, 5},                                     // never used the tool: 5 everywhere
        {false, true, 2, false, false, 5},  {false, false, 0, true, false, 1},  // the tutorial: 1
        {false, false, 0, false, true, 0},                                      // the draw-puzzle style gets none
        {true, true, 2, false, false, 2},  // after the first use: an album picture's own count
        {true, true, 3, false, false, 3},   {true, true, 4, false, false, 0},  // above 3: ignored
        {true, false, 2, false, false, 0},                                     // not an album picture
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtraFillCount(c.usedBefore, c.album, c.random, c.tutorial, c.drawPuzzle), c.expected)
            << c.usedBefore << c.album << c.random << c.tutorial << c.drawPuzzle;
}

TEST(BoardRules, DiamondChangeCountRoundsHalvesToEven) {
    struct Case {
        float progress, start;
        int cells, expected;
    };
    const Case cases[] = {
        {0.5f, 0.f, 5, 2},   // 2.5 -> 2
        {0.5f, 0.f, 7, 4},   // 3.5 -> 4
        {0.25f, 0.f, 2, 0},  // 0.5 -> 0
        {0.75f, 0.f, 2, 2},  // 1.5 -> 2
        {0.f, 0.5f, 5, -2},  // lost cells: -2.5 -> -2
        {0.3f, 0.1f, 100, 20},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DiamondChangeCount(c.progress, c.start, c.cells), c.expected) << c.progress << " " << c.cells;
}

TEST(BoardRules, RatingPromptCondition) {
    auto with = [](std::function<void(RatingFacts&)> set) {
        RatingFacts f;
        f.open = f.done = true;
        set(f);
        return ShouldArmRating(f);
    };
    EXPECT_TRUE(with([](RatingFacts& f) { f.photoCompleteCount = 1; }));
    EXPECT_TRUE(with([](RatingFacts& f) { f.pixelCompleteCount = 3; }));
    EXPECT_FALSE(with([](RatingFacts& f) { f.pixelCompleteCount = 2; }));
    EXPECT_FALSE(with([](RatingFacts& f) {
        f.photoCompleteCount = 1;
        f.hasClickRate = 1;
    })) << "the player already went to rate";
    EXPECT_FALSE(with([](RatingFacts& f) {
        f.photoCompleteCount = 1;
        f.alreadyArmed = true;
    })) << "once per run";
    EXPECT_FALSE(with([](RatingFacts& f) {
        f.photoCompleteCount = 1;
        f.done = false;
    }));
    // After the first showing: only at 5, 10, 20, 30 and 50 finished pictures.
    for (int count : {4, 5, 6, 10, 20, 30, 40, 50}) {
        const bool armed = with([count](RatingFacts& f) {
            f.isFirstRate = false;
            f.photoCompleteCount = 9;
            f.adjustCompleteCount = count;
        });
        EXPECT_EQ(armed, std::set<int>({5, 10, 20, 30, 50}).count(count) > 0) << count;
    }
}

TEST(BoardRules, FillReplayOnlyBeforeVersion420OnCapableDevices) {
    EXPECT_TRUE(FillReplayEnabled(true, "4.0.0", false, ""));  // this app's own version
    EXPECT_TRUE(FillReplayEnabled(true, "4.1.9", false, "Pixel 5"));
    EXPECT_FALSE(FillReplayEnabled(true, "4.2.0", false, ""));
    EXPECT_FALSE(FillReplayEnabled(true, "4.10.0", false, ""));
    EXPECT_FALSE(FillReplayEnabled(true, "4.0.0", false, "Google Pixel 6 Pro"));
    EXPECT_FALSE(FillReplayEnabled(true, "4.0.0", true, ""));
    EXPECT_FALSE(FillReplayEnabled(false, "4.0.0", false, ""));
    EXPECT_FALSE(FillReplayEnabled(true, "four", false, "")) << "a damaged version text";
}

}  // namespace
}  // namespace glintwork
