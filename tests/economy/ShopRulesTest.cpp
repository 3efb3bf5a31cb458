/*
 * Checks the shop's pure rules, with no engine, scene or stored data: plain values go in and the
 * results are compared with fixed numbers. Most tests walk a table of cases and name the failing
 * row in the message. The rules lean on each other, since a cell's bonus feeds both the amount
 * granted and the face that announces it. Clock times are passed in as milliseconds, so the edges
 * of the discount window can be hit exactly.
 */
#include "economy/ShopRules.h"

#include <gtest/gtest.h>

#include <string>

namespace glintwork::testing {

namespace R = ShopRules;

TEST(ShopRulesTest, CompletedPurchaseGrantsWhatTheCellShows) {
    struct Case {
        int index;
        bool isCoin, previous, boughtOnceOnly;
        int grant;
    };
    // Coin cell 2 is 1800 + 900 = 2700 before its once-only purchase and 1800 + 90 = 1890 after
    // it. An index outside the table, here 6 or -1, grants 0.
    const Case cases[] = {
        {1, true, false, false, 600},
        {2, true, false, false, 2700},
        {2, true, false, true, 1890},
        {3, true, false, true, 3960},
        {4, true, false, true, 7200},
        {5, true, false, true, 11700},
        // An install on the earlier tables gets the cell's 2800 + 900, not the current 1800 + 900.
        {2, true, true, false, 3700},
        {1, false, false, false, 1},
        {2, false, false, false, 7},
        {3, false, false, false, 15},
        {4, false, false, false, 32},
        {5, false, false, false, 90},
        {6, true, false, false, 0},
        {-1, false, false, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(R::GetTotalCount(c.index, c.isCoin, c.previous, c.boughtOnceOnly), c.grant)
            << "index " << c.index << (c.isCoin ? " coins" : " props") << (c.previous ? " earlier" : "")
            << (c.boughtOnceOnly ? " bought once" : "");
}

TEST(ShopRulesTest, CellFacesShowBadgeBaseAndTotal) {
    struct Case {
        int count1, count2;
        R::CellFace face;
    };
    // The badge is the second count as a percentage of the first, and the total is their sum: 12
    // on 20 gives +60% and 32. Without a bonus the badge text is still filled in, but the badge is
    // off and the base is empty.
    const Case cases[] = {
        // Coin cell 2 before and after its once-only purchase.
        {1800, R::ONCE_ONLY_BONUS, {true, "+50%", "1800", "2700"}},
        {1800, 90, {true, "+5%", "1800", "1890"}},
        // Prop cells 2-5.
        {5, 2, {true, "+40%", "5", "7"}},
        {10, 5, {true, "+50%", "10", "15"}},
        {20, 12, {true, "+60%", "20", "32"}},
        {50, 40, {true, "+80%", "50", "90"}},
        // No bonus: no badge and no struck base.
        {600, 0, {false, "+0%", "", "600"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(R::Face(c.count1, c.count2), c.face) << c.count1 << " + " << c.count2;
    // The percentage rounds half to even: 25 / 200 = 12.5 % -> 12, 35 / 200 = 17.5 % -> 18.
    EXPECT_EQ(R::Face(200, 25).badgeText, "+12%");
    EXPECT_EQ(R::Face(200, 35).badgeText, "+18%");
}

// Cell 0 takes the video bonus it is handed, cell 2 has 900 or 90 depending on the purchase, and
// cell 1 gets nothing even when a video bonus of 40 exists.
TEST(ShopRulesTest, OnceOnlyBonusFollowsThePurchaseHistory) {
    EXPECT_EQ(R::CoinBonus(2, 0, false), 900);
    EXPECT_EQ(R::CoinBonus(2, 0, true), 90);
    EXPECT_EQ(R::CoinBonus(0, 40, false), 40);
    EXPECT_EQ(R::CoinBonus(1, 40, false), 0);
}

TEST(ShopRulesTest, VideoLadderStopsAtTwoHundredCoins) {
    int bonus = 0;
    std::vector<int> paid;
    for (int video = 1; video <= 12; ++video) {
        // Paid before the bonus is raised, so the first video gives the bare 100. The bonus grows
        // by 10 and stops at 100, which makes the eleventh and the twelfth both pay 200.
        paid.push_back(R::COIN_COUNTS[0] + bonus);
        bonus = R::NextVideoBonus(bonus);
    }
    const std::vector<int> expected{100, 110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 200};
    EXPECT_EQ(paid, expected);
    EXPECT_EQ(bonus, 100);
}

TEST(ShopRulesTest, ScrollTargets) {
    // Sections lie at negative heights and the target is the same distance made positive. The
    // bottom is measured from the items: 900 - 200 = 700. An unknown name gives no target.
    const float coinY = -300, itemY = -900, pack3Y = -2100;
    struct Case {
        const char* to;
        std::optional<float> y;
    };
    const Case cases[] = {
        {"top", 0.f},      {"bottom", 700.f},           {"coins", 300.f},   {"items", 900.f},
        {"pack3", 2100.f}, {"elsewhere", std::nullopt}, {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(R::ScrollTarget(c.to, coinY, itemY, pack3Y), c.y) << c.to;
}

TEST(ShopRulesTest, DiscountWindowAndItsCountdown) {
    const int64_t start = 1'710'072'000'000LL;
    struct Case {
        int64_t start, since;
        int pack;
    };
    // The window is 86,400,000 ms, one day, with both ends outside: 1 ms after the start gives
    // pack 4, while exactly at the start, a full day later, or with the clock before the start it
    // is pack 2.
    const Case cases[] = {
        {start, 1, 4}, {start, 86'399'999, 4}, {start, 86'400'000, 2}, {start, 0, 2}, {start, -5000, 2}, {0, 1000, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(R::ThirdPackIndex(c.start, start + c.since, 4), c.pack) << "since " << c.since;

    EXPECT_EQ(R::CountdownLeft(start, start), std::optional<int64_t>(86'400'000));
    // The countdown needs more than 2000 ms: 2001 left is returned, 2000 is nothing. The
    // discounted pack itself lasts on to the end of the window.
    EXPECT_EQ(R::CountdownLeft(start, start + 86'400'000 - 2001), std::optional<int64_t>(2001));
    EXPECT_EQ(R::CountdownLeft(start, start + 86'400'000 - 2000), std::nullopt);
    EXPECT_EQ(R::CountdownLeft(start, start + 86'400'000 + 10), std::nullopt);
}

TEST(ShopRulesTest, SpecialBadgesByPack) {
    const int expected[] = {85, 85, 280, 280, 280, 280, 280};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(R::SpecialBadge(i), expected[i]) << "pack " << i;
}

TEST(ShopRulesTest, ExitOffer) {
    struct Case {
        const char* preScene;
        bool launchPurchase, triedOrWatched, hasVideo, offer;
    };
    // The first row is the one that gets the offer, and each later row changes a single condition,
    // so every condition is shown to refuse it alone.
    const Case cases[] = {
        {"home", false, false, true, true},   {"home", true, false, true, false},  {"home", false, true, true, false},
        {"home", false, false, false, false}, {"game", false, false, true, false}, {"album", false, false, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(R::ShouldOfferExit(c.preScene, c.launchPurchase, c.triedOrWatched, c.hasVideo), c.offer)
            << c.preScene << " launch " << c.launchPurchase << " tried " << c.triedOrWatched << " video " << c.hasVideo;
}

TEST(ShopRulesTest, OwnedStylesValue) {
    EXPECT_EQ(R::OwnDiamondsValue({}), 0);
    // Owned styles 0, 2 and 4 add up; the ones not owned count nothing.
    EXPECT_EQ(R::OwnDiamondsValue({true, false, true, false, true}), 50 + 1000 + 12000);
}

TEST(ShopRulesTest, ShowFromSceneSkipsGoldsOnlyOnce) {
    R::Visit visit;
    // The flag swallows one track and is used up by it, so the second call counts again.
    visit.skipTrackOnce = true;  // ShowFromScene
    EXPECT_FALSE(visit.TakeTrack());
    EXPECT_TRUE(visit.TakeTrack());
}

}  // namespace glintwork::testing
