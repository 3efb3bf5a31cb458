/*
 * Checks the arithmetic of rewards and helper tools: how many parts a picture pays in, how many
 * coins each part is worth, and when progress makes them due. CoinsDue ties these together, taking
 * the number of parts, a function for the coins of one part, and a last progress that it updates,
 * so successive calls on the same variable form one play session. The other tests cover progress,
 * wrong cells per area, the fill tool, badges, and the timing of two button animations.
 */
#include "modes/diamond/RewardRules.h"

#include <gtest/gtest.h>

#include <vector>

namespace glintwork {
namespace {

using namespace RewardRules;

TEST(RewardRulesTest, PartsByWidthInBothVariants) {
    struct Case {
        int width, classic, drawPuzzle;
    };
    // The variants put their borders on opposite sides: classic moves up just after 20, 40 and 80,
    // draw-puzzle exactly at 20, 40 and 60. Width 20 is therefore one part in classic and two in
    // draw-puzzle.
    for (const Case& c : std::vector<Case>{{1, 1, 1},
                                           {19, 1, 1},
                                           {20, 1, 2},
                                           {21, 2, 2},
                                           {39, 2, 2},
                                           {40, 2, 3},
                                           {41, 3, 3},
                                           {59, 3, 3},
                                           {60, 3, 4},
                                           {80, 3, 4},
                                           {81, 4, 4},
                                           {200, 4, 4}}) {
        EXPECT_EQ(RewardCount(c.width, false), c.classic) << c.width;
        EXPECT_EQ(RewardCount(c.width, true), c.drawPuzzle) << c.width;
    }
}

TEST(RewardRulesTest, ClassicCoinsPerPart) {
    struct Case {
        int width;
        std::vector<int> coins;
    };
    // Up to width 20 a part index past the only part still pays 10, whereas the widths from 21 to
    // 80 pay 0 past their last part. The coins also step up at 61, where the number of parts stays
    // at three.
    for (const Case& c : std::vector<Case>{{20, {10, 10, 10, 10}},
                                           {21, {10, 15, 0}},
                                           {40, {10, 15, 0}},
                                           {41, {20, 25, 30, 0}},
                                           {60, {20, 25, 30, 0}},
                                           {61, {40, 45, 50, 0}},
                                           {81, {50, 55, 60, 65}},
                                           {100, {50, 55, 60, 65}},
                                           {101, {75, 80, 85, 90}}}) {
        for (int i = 0; i < int(c.coins.size()); ++i)
            EXPECT_EQ(PartRewardCount(c.width, i), c.coins[size_t(i)]) << c.width << " part " << i;
    }
    // A negative index pays nothing rather than reading before the first part.
    EXPECT_EQ(PartRewardCount(30, -1), 0);
}

TEST(RewardRulesTest, DrawPuzzleCoinsAddUpToTheShareOfThePrice) {
    struct Case {
        int width, price;
        std::vector<int> coins;
    };
    // From width 13 on, the parts add up to a share of the price: 60 % at 13, 70 % at 20, 80 % at
    // 30, 90 % at 40, 100 % at 50 and 110 % at 60. The early parts are fixed and the last takes
    // the remainder, so 60 wide at 100 ends with 110 - 10 - 15 - 20 = 65. At width 12 the share is
    // 30 %, and index 1 repeats it.
    for (const Case& c : std::vector<Case>{{12, 100, {30, 30}},
                                           {13, 100, {60}},
                                           {19, 25, {15}},       // 15 exactly
                                           {20, 100, {10, 60}},  // 70 - 10
                                           {25, 25, {10, 8}},    // 17.5 rounds to 18
                                           {25, 15, {10, 0}},    // 10.5 rounds to 10: remainder 0
                                           {30, 100, {10, 70}},
                                           {40, 100, {10, 15, 65}},
                                           {50, 100, {10, 15, 75}},
                                           {60, 100, {10, 15, 20, 65}},
                                           {65, 45, {10, 15, 20, 5}}}) {  // 49.5 rounds to 50
        for (int i = 0; i < int(c.coins.size()); ++i)
            EXPECT_EQ(PartRewardCountNew(c.width, i, c.price), c.coins[size_t(i)])
                << c.width << " at " << c.price << " part " << i;
    }
}

TEST(RewardRulesTest, DrawPuzzleRemainderIsNeverNegative) {
    // The draw-puzzle catalogue prices pictures at 0: every remainder would be negative.
    for (int width : {20, 30, 40, 50, 60, 99}) {
        int parts = RewardCount(width, true);
        // At 60 wide the earlier parts come to 45, so the plain remainder would be 0 - 45; it is
        // held at 0.
        EXPECT_EQ(PartRewardCountNew(width, parts - 1, 0), 0) << width;
    }
    // A 30-wide picture has two parts, so index 5 lies past the end and pays 0.
    EXPECT_EQ(PartRewardCountNew(30, 5, 100), 0);
}

TEST(RewardRulesTest, RoundingHalvesGoToEven) {
    struct Case {
        // Tenths held as an integer keep a half exact; 17.5 is passed as 175 and cannot drift to
        // either side of the tie.
        int64_t tenths;
        int rounded;
    };
    // Ties go to the even neighbour on both sides of zero: 15 and 25 both give 2, and -15 gives
    // -2. Other values go to the nearest whole number.
    for (const Case& c :
         std::vector<Case>{{0, 0}, {4, 0}, {5, 0}, {6, 1}, {15, 2}, {25, 2}, {175, 18}, {-5, 0}, {-15, -2}, {-16, -2}})
        EXPECT_EQ(RoundTenthsHalfEven(c.tenths), c.rounded) << c.tenths;
}

// Wraps the classic table in the one-argument form CoinsDue calls: part 0 is 10 and part 1 is 15.
int Classic30(int i) {
    return PartRewardCount(30, i);
}

TEST(RewardRulesTest, EachMilestonePaidOnce) {
    // A 30-wide picture: 10 at the half, 15 at the end.
    float last = 0.f;
    EXPECT_EQ(CoinsDue(0.3f, last, 2, Classic30), 0);
    // With two parts the milestones are 0.5 and 1. Moving to 0.52 crosses the first, and last then
    // takes the progress itself, not the milestone.
    EXPECT_EQ(CoinsDue(0.52f, last, 2, Classic30), 10);
    EXPECT_FLOAT_EQ(last, 0.52f);
    EXPECT_EQ(CoinsDue(0.6f, last, 2, Classic30), 0);
    // Less than a part after the first payment, the end still pays its part.
    EXPECT_EQ(CoinsDue(1.f, last, 2, Classic30), 15);
    // Repeating the final progress pays nothing, because last already stands at 1.
    EXPECT_EQ(CoinsDue(1.f, last, 2, Classic30), 0);
}

TEST(RewardRulesTest, OneStepCrossingTwoMilestonesPaysBoth) {
    float last = 0.f;
    // Both milestones lie between 0 and 1, so one call returns 10 + 15.
    EXPECT_EQ(CoinsDue(1.f, last, 2, Classic30), 25);
    float last4 = 0.3f;  // part 0 (at 0.25) paid
    // Four parts put the milestones at 0.25, 0.5, 0.75 and 1. Going from 0.3 to 0.8 crosses the
    // middle two, which are parts 1 and 2; part 3 stays unpaid until 1.
    EXPECT_EQ(CoinsDue(0.8f, last4, 4, [](int i) { return PartRewardCount(90, i); }), 55 + 60);
}

TEST(RewardRulesTest, DipAndClimbBackPaysNothingTwice) {
    float last = 0.f;
    EXPECT_EQ(CoinsDue(0.5f, last, 2, Classic30), 10);
    EXPECT_EQ(CoinsDue(0.45f, last, 2, Classic30), 0);  // a gem taken off
    // last must not follow progress down. If it fell to 0.45, the return to 0.5 would cross the
    // half again and pay another 10.
    EXPECT_FLOAT_EQ(last, 0.5f);
    EXPECT_EQ(CoinsDue(0.5f, last, 2, Classic30), 0);
}

TEST(RewardRulesTest, OpeningStartsAtTheMilestoneBelowAndSkipsPaidParts) {
    // Progress is rounded down to a milestone: 0.6 * 2 = 1.2 gives one reached part, or 0.5, while
    // 0.49 * 2 stays below one and gives 0.
    EXPECT_FLOAT_EQ(MilestoneBelow(0.6f, 2), 0.5f);
    EXPECT_FLOAT_EQ(MilestoneBelow(0.49f, 2), 0.f);
    // 600 of 900 cells: 2/3 in floats may land a hair below the boundary.
    EXPECT_EQ(MilestonesReached(600.f / 900.f, 3), 2);
    // Starting from the milestone instead of 0 treats the first half as paid, so only the 15 at
    // the end remains.
    float last = MilestoneBelow(0.6f, 2);
    EXPECT_EQ(CoinsDue(0.7f, last, 2, Classic30), 0);
    EXPECT_EQ(CoinsDue(1.f, last, 2, Classic30), 15);
    // Fill-anywhere: parts already paid in earlier openings are not paid again.
    float fresh = 0.f;
    // The last argument is the number of leading parts already paid. Both milestones are crossed
    // from 0, but part 0 is skipped.
    EXPECT_EQ(CoinsDue(1.f, fresh, 2, Classic30, 1), 15);
    // The call above moved fresh to 1. Without this reset the next check would return 0 whatever
    // the paid count says.
    fresh = 0.f;
    EXPECT_EQ(CoinsDue(1.f, fresh, 2, Classic30, 2), 0);
}

TEST(RewardRulesTest, NonPositivePartsAreNotCollected) {
    float last = 0.f;
    // The negative part is left out rather than subtracted, so the total is 10 and not 0.
    EXPECT_EQ(CoinsDue(1.f, last, 2, [](int i) { return i == 0 ? 10 : -10; }), 10);
}

TEST(RewardRulesTest, ProgressCountsWrongsAgainstFilledNeverBelowZero) {
    EXPECT_FLOAT_EQ(Progress(50, 0, 100), 0.5f);
    EXPECT_FLOAT_EQ(Progress(50, 10, 100), 0.4f);
    EXPECT_FLOAT_EQ(Progress(3, 5, 100), 0.f);
    // An empty picture gives 0 instead of dividing zero by zero.
    EXPECT_FLOAT_EQ(Progress(0, 0, 0), 0.f);
}

TEST(RewardRulesTest, PreProgressFollowsInTenths) {
    struct Case {
        float pre, progress, next;
    };
    // The value moves on when progress reaches a later tenth: from 0.3, 0.39 changes nothing but
    // 0.4 does, and from 0.95 only 1 does. It leaves 0 at any progress, such as 0.03, and never
    // goes back.
    for (const Case& c : std::vector<Case>{{0.f, 0.03f, 0.03f},
                                           {0.f, 0.f, 0.f},
                                           {0.3f, 0.39f, 0.3f},
                                           {0.3f, 0.4f, 0.4f},
                                           {0.3f, 0.55f, 0.55f},
                                           {0.95f, 0.99f, 0.95f},
                                           {0.95f, 1.f, 1.f},
                                           {0.5f, 0.2f, 0.5f}})
        EXPECT_FLOAT_EQ(NextPreProgress(c.pre, c.progress), c.next) << c.pre << " -> " << c.progress;
}

TEST(RewardRulesTest, WrongCountsPerAreaFromAnErrorGrid) {
    // 4 x 2 picture in two areas of 2 x 2: left (pixels x 0-1) and right (x 2-3).
    // The grid is in diamond coordinates: diamond (x, y) = pixel (3 - x, 1 - y).
    std::vector<uint8_t> grid = {
        0, 3, 0, 0,  // diamond row 0 = pixel row 1; diamond x 1 = pixel x 2 (right area)
        1, 0, 0, 7,  // diamond row 1 = pixel row 0; diamond x 0 = pixel x 3, x 3 = pixel x 0
    };
    // The third area starts at x = 4, just outside the 4-wide picture, and must produce no entry.
    std::vector<AreaRect> areas = {{0, 0, 0, 0, 2, 2}, {1, 0, 2, 0, 2, 2}, {2, 0, 4, 0, 2, 2}};
    auto counts = WrongCountsFromGrid(grid, 4, 2, areas);
    ASSERT_EQ(counts.size(), 2u);
    // Any non-zero cell counts once, whatever its value. The 7 at diamond (3, 1) is pixel (0, 0)
    // on the left; the 3 and the 1 land at pixels (2, 1) and (3, 0) on the right.
    EXPECT_EQ(counts[0], (std::pair<std::pair<int, int>, int>{{0, 0}, 1}));
    EXPECT_EQ(counts[1], (std::pair<std::pair<int, int>, int>{{1, 0}, 2}));
    // A rectangle reaching past the picture is clamped; a short grid counts nothing.
    auto wide = WrongCountsFromGrid(grid, 4, 2, {{0, 0, -1, -1, 10, 10}});
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide[0].second, 3);
    EXPECT_TRUE(WrongCountsFromGrid({1, 1}, 4, 2, areas).empty());
}

TEST(RewardRulesTest, FillToolDecision) {
    FillState ok;
    ok.openColours = 3;
    ok.areaColours = 2;
    ok.charges = 1;
    struct Case {
        const char* what;
        FillState s;
        FillDecision d;
    };
    // Copies the usable state and changes it, so a row differs from a working fill only in the
    // fields it sets.
    auto with = [&](auto change) {
        FillState s = ok;
        change(s);
        return s;
    };
    // The order of the checks matters. Reasons to refuse come before the shop, a negative charge
    // count opens the shop even with a free use left, and free uses go before charges. With three
    // open colours the valid selections are 0 to 2, so 3 is refused.
    for (const Case& c : std::vector<Case>{
             {"a charge", ok, FillDecision::UseCharge},
             {"free uses first", with([](FillState& s) { s.freeUses = 2; }), FillDecision::UseFree},
             {"free uses alone", with([](FillState& s) { s.charges = 0, s.freeUses = 1; }), FillDecision::UseFree},
             {"nothing left", with([](FillState& s) { s.charges = 0; }), FillDecision::OpenShop},
             {"debt", with([](FillState& s) { s.charges = -1, s.freeUses = 1; }), FillDecision::OpenShop},
             {"done", with([](FillState& s) { s.pictureDone = true; }), FillDecision::Refuse},
             {"busy", with([](FillState& s) { s.busy = true; }), FillDecision::Refuse},
             {"selection past the colours", with([](FillState& s) { s.selectIndex = 3; }), FillDecision::Refuse},
             {"area finished", with([](FillState& s) { s.areaColours = 0; }), FillDecision::Refuse},
             {"done before the shop", with([](FillState& s) { s.pictureDone = true, s.charges = 0; }),
              FillDecision::Refuse},
         })
        EXPECT_EQ(c.d, DecideFill(c.s)) << c.what;
}

TEST(RewardRulesTest, BadgesOfTheFillButtonAndTheMistakes) {
    // The first argument being true hides the badge that the count would otherwise bring up: free
    // for a positive count, charge for 0.
    EXPECT_FALSE(Badges(true, 3).free);
    EXPECT_FALSE(Badges(true, 0).charge);
    EXPECT_TRUE(Badges(false, 1).free);
    EXPECT_FALSE(Badges(false, 1).charge);
    EXPECT_TRUE(Badges(false, 0).charge);

    struct Case {
        int v;
        bool total, done, badge, tweezers;
    };
    // The badge needs only a positive count. The tweezers also need both flags to be false.
    for (const Case& c : std::vector<Case>{{2, false, false, true, true},
                                           {5, true, false, true, false},
                                           {0, false, false, false, false},
                                           {1, false, true, true, false}}) {
        auto b = WrongBadgeFor(c.v, c.total, c.done);
        EXPECT_EQ(b.badge, c.badge) << c.v;
        EXPECT_EQ(b.tweezers, c.tweezers) << c.v;
    }
}

TEST(RewardRulesTest, PackOfferCountsUsesMoreThan80msApart) {
    // A gap of exactly 80 is still the same use; 81 is a new one.
    EXPECT_FALSE(CountsAsNewUse(1080, 1000));
    EXPECT_TRUE(CountsAsNewUse(1081, 1000));
    EXPECT_TRUE(CountsAsNewUse(5000, 0));
}

TEST(RewardRulesTest, SelectColorWaveTravelsLeftToRightInTheFirst08Seconds) {
    // At the start the bump is left of the list: a swatch at the far left is at its flank.
    EXPECT_EQ(SelectColorWaveScale(500.f, 0.f), 0.f);
    // The bump's top passes x where x / 1080 + 0.08 = phase.
    float t = (540.f / 1080.f + 0.08f) / 1.1f * 0.8f;
    // For x = 540 the top passes at phase 0.5 + 0.08 = 0.58. The phase covers 1.1 in 0.8 s, so
    // that is about 0.42 s.
    EXPECT_NEAR(SelectColorWaveScale(540.f, t), 1.4f, 1e-4f);
    // Later in the period the wave rests at its end position (phase 1.1).
    EXPECT_NEAR(SelectColorWaveScale(1080.f * 1.02f, 2.f), 1.4f, 1e-4f);
    // Away from the bump the result is exactly 0, not a neutral scale of 1.
    EXPECT_EQ(SelectColorWaveScale(100.f, 2.f), 0.f);
    // Every 2.8 s it starts again.
    EXPECT_NEAR(SelectColorWaveScale(540.f, t + 2.8f), 1.4f, 1e-3f);
}

TEST(RewardRulesTest, ToolsBounceOncePerPeriodSecondButtonLater) {
    EXPECT_NEAR(ToolsBounce(0.f, 0.f), 0.f, 1e-5f);
    // One bounce lasts 0.22 s with its top in the middle, and the button then rests until the
    // period of 4.42 s is over.
    EXPECT_NEAR(ToolsBounce(0.11f, 0.f), 1.f, 1e-5f);
    EXPECT_NEAR(ToolsBounce(0.22f, 0.f), 0.f, 1e-5f);
    EXPECT_NEAR(ToolsBounce(2.f, 0.f), 0.f, 1e-5f);
    EXPECT_NEAR(ToolsBounce(4.42f + 0.11f, 0.f), 1.f, 1e-4f);
    // The fill button (offset 1.99) peaks 4.42 - 1.99 = 2.43 s after the tweezers.
    EXPECT_NEAR(ToolsBounce(2.43f + 0.11f, TOOLS_BOUNCE_OFFSET), 1.f, 1e-4f);
    // The offset is added to the time: 0.11 + 1.99 = 2.1 falls in the rest, while 2.54 + 1.99 =
    // 4.53 is 0.11 into the next period.
    EXPECT_NEAR(ToolsBounce(0.11f, TOOLS_BOUNCE_OFFSET), 0.f, 1e-5f);
}

}  // namespace
}  // namespace glintwork
