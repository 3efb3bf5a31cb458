#include "modes/diamond/ReplayRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace glintwork::ReplayRules {
namespace {

using glint::Color;

// Below 0.04045 a grey's luminance is v / 12.92, which makes exact differences easy to build.
Color GreyOfLuminance(float lum) {
    float v = lum * 12.92f;
    return {v, v, v, 1};
}

const Color BLACK{0, 0, 0, 1};
const Color WHITE{1, 1, 1, 1};

// ---------------------------------------------------------------- xorshift

TEST(ReplayRulesXorShift, KnownSteps) {
    // The first outputs of the 13/17/5 generator from seed 1 are well known.
    EXPECT_EQ(XorShift(1u), 270369u);
    EXPECT_EQ(XorShift(270369u), 67634689u);
    EXPECT_EQ(XorShift(0u), 0u);
    // The left shifts drop bits above 32.
    EXPECT_EQ(XorShift(0xffffffffu), 253983u);
}

// ---------------------------------------------------------------- colour order

struct CompareCase {
    std::string name;
    Color a, b;
    int expected;
};

class CompareLuminanceTable : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareLuminanceTable, RoundsTheThousandths) {
    const CompareCase& c = GetParam();
    EXPECT_EQ(CompareLuminance(c.a, c.b), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompareLuminanceTable,
    ::testing::Values(CompareCase{"BlackBeforeWhite", BLACK, WHITE, -1000},
                      CompareCase{"WhiteAfterBlack", WHITE, BLACK, 1000}, CompareCase{"SameColour", WHITE, WHITE, 0},
                      // Four ten-thousandths apart: the colours compare equal either way round.
                      CompareCase{"FourTenThousandthsEqual", GreyOfLuminance(0.0010f), GreyOfLuminance(0.0014f), 0},
                      CompareCase{"FourTenThousandthsEqualReversed", GreyOfLuminance(0.0014f), GreyOfLuminance(0.0010f),
                                  0},
                      CompareCase{"SixTenThousandthsDarker", GreyOfLuminance(0.0010f), GreyOfLuminance(0.0016f), -1},
                      CompareCase{"SixTenThousandthsLighter", GreyOfLuminance(0.0016f), GreyOfLuminance(0.0010f), 1},
                      CompareCase{"OnePointFourRoundsDown", GreyOfLuminance(0.0024f), GreyOfLuminance(0.0010f), 1},
                      CompareCase{"OnePointSixRoundsUp", GreyOfLuminance(0.0026f), GreyOfLuminance(0.0010f), 2}),
    [](const auto& info) { return info.param.name; });

TEST(ReplayRulesSort, DarkestFirst) {
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    std::vector<Color> sorted = SortByLuminance({WHITE, red, BLACK, green, blue});
    EXPECT_EQ(sorted, (std::vector<Color>{BLACK, blue, red, green, WHITE}));
}

TEST(ReplayRulesSort, NearEqualColoursStayBetweenTheirNeighbours) {
    const Color dark = GreyOfLuminance(0.0010f), a = GreyOfLuminance(0.0100f), b = GreyOfLuminance(0.0104f);
    std::vector<Color> sorted = SortByLuminance({WHITE, b, dark, a});
    ASSERT_EQ(sorted.size(), 4u);
    EXPECT_EQ(sorted.front(), dark);
    EXPECT_EQ(sorted.back(), WHITE);
    // a and b compare equal and may come in either order.
    EXPECT_TRUE((sorted[1] == a && sorted[2] == b) || (sorted[1] == b && sorted[2] == a));
}

// ---------------------------------------------------------------- replay order

// A picture given as rows from the top row (py = h-1) down to py = 0; 'k' black, 'w' white.
struct Picture {
    std::vector<std::string> rows;
    int w() const { return int(rows.front().size()); }
    int h() const { return int(rows.size()); }
    Color At(int px, int py) const {
        char c = rows[size_t(h() - 1 - py)][size_t(px)];
        return c == 'k' ? BLACK : WHITE;
    }
};

struct OrderCase {
    std::string name;
    Picture picture;
    std::vector<Color> palette;
    int64_t nowMillis;
    std::vector<uint16_t> expected;
};

class OrderByColoursTable : public ::testing::TestWithParam<OrderCase> {};

TEST_P(OrderByColoursTable, PlacesColourByColourInSerpentines) {
    const OrderCase& c = GetParam();
    const Picture& pic = c.picture;
    auto order = Order(
        pic.w(), pic.h(), c.palette, [&](int px, int py) { return pic.At(px, py); }, nullptr, false, c.nowMillis);
    EXPECT_EQ(order, c.expected);
}

// On a 3 x 2 picture the diamond index of (px, py) is (2 - px) + (1 - py) * 3:
//   py = 1: px 0,1,2 -> 2,1,0      py = 0: px 0,1,2 -> 5,4,3
// Seeds and the parities of the xorshift states they give for the first two colours:
//   1 -> odd, odd   2 -> even, even   257 -> odd, even
const Picture ONE_COLOUR{{"kkk", "kkk"}};
const Picture TOP_BLACK{{"kkk", "www"}};

INSTANTIATE_TEST_SUITE_P(
    Cases, OrderByColoursTable,
    ::testing::Values(
        // Rows from the top; the odd row py = 1 runs px ascending, the even row py = 0 descending.
        OrderCase{"OddSeedRows", ONE_COLOUR, {BLACK}, 1, {2, 1, 0, 3, 4, 5}},
        // Columns from px = 0; the even column runs py ascending, the odd one descending.
        OrderCase{"EvenSeedColumns", ONE_COLOUR, {BLACK}, 2, {5, 2, 1, 4, 3, 0}},
        // Only the low 32 bits of the time seed the state.
        OrderCase{"HighBitsIgnoredOdd", ONE_COLOUR, {BLACK}, (int64_t(7) << 32) | 1, {2, 1, 0, 3, 4, 5}},
        OrderCase{"HighBitsIgnoredEven", ONE_COLOUR, {BLACK}, (int64_t(7) << 32) | 2, {5, 2, 1, 4, 3, 0}},
        // -1 has every low bit set; its first state is odd.
        OrderCase{"NegativeTime", ONE_COLOUR, {BLACK}, -1, {2, 1, 0, 3, 4, 5}},
        // Black comes first although the palette lists white first; the state advances between the
        // colours, so with 257 white's row runs in columns (px ascending) and with 1 in a row (descending).
        OrderCase{"DarkestColourFirstStateAdvances", TOP_BLACK, {WHITE, BLACK}, 257, {2, 1, 0, 5, 4, 3}},
        OrderCase{"DarkestColourFirstSameParity", TOP_BLACK, {WHITE, BLACK}, 1, {2, 1, 0, 3, 4, 5}}),
    [](const auto& info) { return info.param.name; });

TEST(ReplayRulesOrder, MatchesColoursWithinATinyDistanceOnly) {
    const Color base{0.5f, 0.25f, 0.75f, 1};
    const Color near{0.5f + 1e-6f, 0.25f, 0.75f - 1e-6f, 1};
    const Color far{0.5f + 1e-3f, 0.25f, 0.75f, 1};
    // One row of three: base, near, far. Only the first two are base's cells.
    auto pixel = [&](int px, int) { return px == 0 ? base : px == 1 ? near : far; };
    auto order = Order(3, 1, {base}, pixel, nullptr, false, 1);
    EXPECT_EQ(order, (std::vector<uint16_t>{1, 2}));
}

TEST(ReplayRulesOrder, NearDuplicatePaletteEntriesPlaceACellOnce) {
    const Color base{0.5f, 0.25f, 0.75f, 1};
    const Color twin{0.5f + 1e-6f, 0.25f, 0.75f, 1};
    auto order = Order(
        2, 1, {base, twin}, [&](int, int) { return base; }, nullptr, false, 1);
    EXPECT_EQ(order.size(), 2u);
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<uint16_t>{0, 1}));
}

// ---------------------------------------------------------------- the player's own order

struct StepsCase {
    std::string name;
    bool prefer;
    bool hasSteps;
    std::vector<uint16_t> steps;
    std::vector<uint16_t> expected;
};

class OrderStepsTable : public ::testing::TestWithParam<StepsCase> {};

TEST_P(OrderStepsTable, UsesStepsOnlyWhenTheyCoverThePicture) {
    const StepsCase& c = GetParam();
    auto order = Order(
        3, 2, {BLACK}, [&](int px, int py) { return ONE_COLOUR.At(px, py); }, c.hasSteps ? &c.steps : nullptr, c.prefer,
        1);
    EXPECT_EQ(order, c.expected);
}

const std::vector<uint16_t> BY_COLOUR{2, 1, 0, 3, 4, 5};  // seed 1 on the one-colour picture

INSTANTIATE_TEST_SUITE_P(
    Cases, OrderStepsTable,
    ::testing::Values(StepsCase{"FullStepsPreferred", true, true, {5, 0, 4, 1, 3, 2}, {5, 0, 4, 1, 3, 2}},
                      StepsCase{"LongerStepsCut", true, true, {5, 0, 4, 1, 3, 2, 5, 5}, {5, 0, 4, 1, 3, 2}},
                      StepsCase{"ShortStepsFallBackToColours", true, true, {5, 0, 4, 1, 3}, BY_COLOUR},
                      // A damaged record would leave cells out.
                      StepsCase{"RepeatedCellFallsBackToColours", true, true, {5, 0, 4, 1, 3, 3}, BY_COLOUR},
                      StepsCase{"CellPastThePictureFallsBackToColours", true, true, {5, 0, 4, 1, 3, 6}, BY_COLOUR},
                      StepsCase{"StepsNotPreferred", false, true, {5, 0, 4, 1, 3, 2}, BY_COLOUR},
                      StepsCase{"NoSteps", true, false, {}, BY_COLOUR}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------- frame schedule

TEST(ReplayRulesSchedule, BudgetByWidth) {
    EXPECT_EQ(FrameBudget(1), 480);
    EXPECT_EQ(FrameBudget(50), 480);
    EXPECT_EQ(FrameBudget(51), 720);
    EXPECT_EQ(FrameBudget(200), 720);
}

struct FrameCase {
    int m, budget, total, frame;
};

class FrameOfTable : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameOfTable, SpreadsOverTheBudget) {
    const FrameCase& c = GetParam();
    EXPECT_EQ(FrameOf(c.m, c.budget, c.total), c.frame);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameOfTable,
                         ::testing::Values(
                             // 40 x 40: positions 0 to 3 in frame 0, position 4 in frame 1, the last before 480.
                             FrameCase{0, 480, 1600, 0}, FrameCase{3, 480, 1600, 0}, FrameCase{4, 480, 1600, 1},
                             FrameCase{1599, 480, 1600, 479},
                             // Fewer cells than frames leave gaps between placements.
                             FrameCase{1, 480, 4, 120}, FrameCase{3, 480, 4, 360},
                             // A large picture does not overflow the product.
                             FrameCase{65535, 720, 65536, 719}));

}  // namespace
}  // namespace glintwork::ReplayRules
