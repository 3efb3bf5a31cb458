// The level page's and list's decisions without a scene: the offered colours, next level or
// replay, the interstitial rule, the long press, the view handler's numbers and the cell looks.
#include "modes/level/LevelPageRules.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>

namespace glintwork::testing {
namespace {

namespace lr = levelrules;

// Draws a scripted sequence, then the lowest value; records every range asked for.
struct Script {
    std::deque<int> values;
    std::vector<std::pair<int, int>> ranges;
    lr::Random Source() {
        return [this](int lo, int hi) {
            ranges.emplace_back(lo, hi);
            if (values.empty())
                return lo;
            const int v = values.front();
            values.pop_front();
            return v;
        };
    }
};

TEST(LevelPickColorsTest, OffersTheStepColourAndOthersNeverColourZero) {
    // Five colours (transparent + four): step 2 with colours 2, then others of 1..4.
    Script s;
    s.values = {2, 4, 4, 1};  // a duplicate of the step colour and of an earlier pick are skipped
    const auto picks = lr::PickColorIndexes(2, 5, false, s.Source());
    EXPECT_EQ(picks, (std::vector<int>{2, 4, 1}));
    for (const auto& [lo, hi] : s.ranges)
        EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(1, 4));
}

TEST(LevelPickColorsTest, FewStepColoursArePaddedWithRed) {
    struct Case {
        int n, index;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {3, 1, {1, 2, lr::RED}},  // transparent + two: both, one red
        {3, 2, {2, 1, lr::RED}},
        {2, 1, {1, lr::RED, lr::RED}},  // one step colour, two reds
    };
    for (const Case& c : cases) {
        Script s;
        s.values = {1, 2, 1, 2};
        EXPECT_EQ(lr::PickColorIndexes(c.index, c.n, false, s.Source()), c.expected) << c.n << " colours";
    }
}

TEST(LevelPickColorsTest, ShuffledOnlyOnceTheTutorialWasShown) {
    // With real random draws the step's colour stays first before the tutorial, on every draw.
    const lr::Random random = lr::ClockRandom();
    std::set<int> firstAfter;
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(lr::PickColorIndexes(3, 6, false, random).front(), 3);
        const auto after = lr::PickColorIndexes(3, 6, true, random);
        EXPECT_EQ(std::set<int>(after.begin(), after.end()).count(3), 1u);
        firstAfter.insert(after.front());
    }
    EXPECT_GT(firstAfter.size(), 1u) << "after the tutorial the order is random";
}

TEST(LevelShareRulesTest, NextLevelOrReplay) {
    struct Case {
        int level, maxLevel;
        bool next;
    };
    const Case cases[] = {
        {0, 0, true},                     // the newest level
        {4, 5, true},                     // the next one is unlocked, none after it
        {3, 5, false},                    // a level after the next one is already unlocked
        {48, 48, true}, {49, 49, false},  // the last level
    };
    for (const Case& c : cases)
        EXPECT_EQ(lr::ShowNextLevel(c.level, c.maxLevel), c.next) << c.level << " of " << c.maxLevel;
}

TEST(LevelShareRulesTest, InterstitialRule) {
    struct Case {
        int maxLevel, level, last;
        bool completeWhenShown, may;
    };
    const Case cases[] = {
        {3, 1, -10, false, true}, {2, 1, -10, false, false},  // maxLevel 2 or less
        {3, 1, 1, false, false},                              // the same level twice in a row
        {3, 2, 1, false, true},   {3, 1, -10, true, false},   // complete when shown
    };
    for (const Case& c : cases)
        EXPECT_EQ(lr::MayRequestInterstitial(c.maxLevel, c.level, c.last, c.completeWhenShown), c.may)
            << c.maxLevel << "/" << c.level << "/" << c.last << "/" << c.completeWhenShown;
    EXPECT_FALSE(lr::BackRequestsInterstitial(false, 1000 + 39999, 1000));
    EXPECT_TRUE(lr::BackRequestsInterstitial(false, 1000 + 40000, 1000));
    EXPECT_TRUE(lr::BackRequestsInterstitial(true, 1000, 1000));
}

TEST(LevelLongPressTest, FiresAfterSixtyMillisecondsOfAPressOffTheUi) {
    lr::LongPress p;
    p.Down(false, 1.0);
    p.Update(1.05);
    EXPECT_FALSE(p.longPressed) << "under 0.06 s";
    p.Update(1.06);
    EXPECT_TRUE(p.longPressed);
    p.Up();
    EXPECT_FALSE(p.longPressed);
    EXPECT_FALSE(p.pending());

    // Released before the time: nothing fires later.
    p.Down(false, 2.0);
    p.Up();
    p.Update(3.0);
    EXPECT_FALSE(p.longPressed);

    // Over the UI: nothing starts; its release still clears.
    p.Down(true, 4.0);
    EXPECT_FALSE(p.pending());
    p.Update(5.0);
    EXPECT_FALSE(p.longPressed);

    // A second press while one is pending keeps the first one's start.
    p.Down(false, 6.0);
    p.Down(false, 6.05);
    p.Update(6.061);
    EXPECT_TRUE(p.longPressed);
}

TEST(LevelViewHandlerTest, TiltAndPinchStayInTheirBounds) {
    lr::ViewTilt tilt;
    tilt.Pan(50, -30);
    EXPECT_FLOAT_EQ(tilt.rx, 50);
    EXPECT_FLOAT_EQ(tilt.ry, 30);
    tilt.Pan(100, -100);
    EXPECT_FLOAT_EQ(tilt.rx, 65);
    EXPECT_FLOAT_EQ(tilt.ry, 65);
    EXPECT_FLOAT_EQ(tilt.EulerX(), 65 * 0.3f);
    tilt.Pan(-200, 200);
    EXPECT_FLOAT_EQ(tilt.rx, -65);
    EXPECT_FLOAT_EQ(tilt.ry, -65);

    lr::PinchTrack pinch;
    EXPECT_FALSE(pinch.Sample(100, 100, 50)) << "the first sample only records";
    const auto move = pinch.Sample(110, 90, 100);
    ASSERT_TRUE(move);
    EXPECT_FLOAT_EQ(move->ratio, 2.f);
    EXPECT_FLOAT_EQ(move->focusDx, 10.f);
    EXPECT_FLOAT_EQ(move->focusDy, -10.f);
    pinch.Stop();
    EXPECT_FALSE(pinch.Sample(0, 0, 80)) << "a new pinch starts with a recording sample";

    EXPECT_FLOAT_EQ(lr::PinchScale(1.f, 0.5f), 0.8f);
    EXPECT_FLOAT_EQ(lr::PinchScale(30.f, 2.f), 40.f);
    EXPECT_FLOAT_EQ(lr::PinchScale(2.f, 1.5f), 3.f);
}

TEST(LevelCellLookTest, LockedStartedOpenAndComplete) {
    struct Case {
        int index, maxLevel, progress;
        bool complete;
        lr::CellLook look;
        bool lock, toggle;
        std::string label;
    };
    const Case cases[] = {
        {0, 0, 1, false, lr::CellLook::Open, false, true, "1"},  // only level 0 open, toggle on
        {1, 0, 1, false, lr::CellLook::Locked, true, false, "2"},
        {5, 5, 1, false, lr::CellLook::Open, false, true, "6"},  // levels 0..4 complete
        {6, 5, 1, false, lr::CellLook::Locked, true, false, "7"},
        {2, 5, 2, false, lr::CellLook::Started, false, false, ""},
        {3, 5, 4, true, lr::CellLook::Complete, false, false, ""},
    };
    for (const Case& c : cases) {
        const auto v = lr::ViewOfCell(c.index, c.maxLevel, c.progress, c.complete);
        EXPECT_EQ(v.look, c.look) << c.index;
        EXPECT_EQ(v.lockBadge, c.lock) << c.index;
        EXPECT_EQ(v.toggleOn, c.toggle) << c.index;
        EXPECT_EQ(v.label, c.label) << c.index;
    }
}

TEST(LevelCellLookTest, MaxLevelFromCompleteRecordsAndRebinds) {
    EXPECT_FALSE(lr::MaxLevelFromCompleted({{0, false}, {1, false}}));
    EXPECT_EQ(lr::MaxLevelFromCompleted({{3, true}, {0, true}, {7, false}, {5, true}}), 6);

    EXPECT_TRUE(lr::ShouldRebind(false, 2, 5, false)) << "its level changed";
    EXPECT_TRUE(lr::ShouldRebind(true, 5, 5, true)) << "a completion unlocked it";
    EXPECT_FALSE(lr::ShouldRebind(true, 4, 5, true));
    EXPECT_FALSE(lr::ShouldRebind(false, 5, 5, true));
}

}  // namespace
}  // namespace glintwork::testing
