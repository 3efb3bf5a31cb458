// The piggy bank's rules without the dialog: the tier of the day, what goes in, the bar, the
// milestones and what a sale and an emptying leave behind.

#include "economy/PiggyRules.h"

#include "core/Utils.h"

#include <gtest/gtest.h>

#include <string>

namespace glintwork::testing {
namespace {

// Five days in milliseconds, as the time left in an open period.
constexpr int64_t OPEN = 5LL * 86'400'000;

// Both amounts start equal, so no count-up is pending. Fit picks the tier that the bar, the cap
// and the milestones are read from, so it has to succeed first; day 7 gives tier 0.
PiggyRules BankAt(int coins, int days = 7) {
    PiggyRules bank;
    bank.pigAccCoins = coins;
    bank.prePigAccCoins = coins;
    EXPECT_TRUE(bank.Fit(days));
    return bank;
}

// Two limits apply and the lower one wins: the day opens tiers 0, 1 and 2 at days 7, 21 and 35,
// and the purchases allow one tier above the highest bought. On day 35 with 0 bought, the day
// allows 2 but the purchases allow 1, so the tier is 1.
TEST(PiggyRulesTest, TheLatestTierThatTheDayAndTheBoughtTiersAllow) {
    struct Case {
        int days;
        int maxBought;  // 0 is also the value before any purchase
        int tier;       // -1: none
    } cases[] = {
        {6, 0, -1},
        {7, 0, 0},
        {20, 0, 0},
        {21, 0, 1},
        {21, 2, 1},
        // Tier 2 needs a bank of tier 1 or 2 bought; tier 0 bought is not enough.
        {35, 0, 1},
        {35, 1, 2},
        {35, 2, 2},
        {90, 1, 2},
        {35, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("day " + std::to_string(c.days) + ", bought " + std::to_string(c.maxBought));
        PiggyRules bank;
        bank.maxPigPackBoughtIndex = c.maxBought;
        EXPECT_EQ(bank.Fit(c.days), c.tier >= 0);
        // After a failed Fit there is no tier data, so the pointer is tested before its index is
        // read.
        EXPECT_EQ(bank.data ? bank.data->index : -1, c.tier);
    }
}

// Halves go to the even neighbour in either direction: at 16.7, 5 coins make 83.5 and become 84,
// while 75 make 1252.5 and become 1252.
TEST(PiggyRulesTest, CoinsGoInAtTheTiersMultiplierRoundedInSinglePrecision) {
    struct Case {
        int days, maxBought, won, in;
    } cases[] = {
        {7, 0, 25, 250},
        {21, 0, 25, 335},
        // 16.7f x 35 is exactly 584.5 in single precision: halves go to even. In double it
        // would be 584.50003 (585).
        {35, 1, 35, 584},
        {35, 1, 5, 84},
        {35, 1, 75, 1252},
        {35, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("day " + std::to_string(c.days) + ", " + std::to_string(c.won) + " coins");
        PiggyRules bank;
        bank.maxPigPackBoughtIndex = c.maxBought;
        // Collect fits the tier by itself; no Fit call comes before it here.
        ASSERT_TRUE(bank.Collect(c.won, c.days, OPEN));
        EXPECT_EQ(bank.pigAccCoins, c.in);
    }
}

// 25 coins at the first tier's multiplier of 10 would bring 5900 to 6150, and the excess over 6000
// is dropped. That partial deposit still returns true; only a bank already full returns false.
TEST(PiggyRulesTest, TheBankStopsAtItsCapAndAFullBankTakesNothing) {
    PiggyRules bank = BankAt(5900);
    ASSERT_TRUE(bank.Collect(25, 7, OPEN));
    EXPECT_EQ(bank.pigAccCoins, 6000);
    EXPECT_TRUE(bank.IsFull());
    EXPECT_FALSE(bank.Collect(25, 7, OPEN));
    EXPECT_EQ(bank.pigAccCoins, 6000);
}

// The margin is inclusive: exactly EPSILON_TIME left still collects, one millisecond less does
// not. CanShow and Collect must agree in each case, and a refused deposit leaves the 100 coins
// untouched.
TEST(PiggyRulesTest, NothingGoesInWhileTheBankIsClosedOrNoTierFits) {
    struct Case {
        const char* name;
        int days;
        int64_t remindMs;
        bool collects;
    } cases[] = {
        {"open", 7, OPEN, true},
        {"exactly the margin left", 7, Utils::EPSILON_TIME, true},
        {"less than the margin left", 7, Utils::EPSILON_TIME - 1, false},
        {"between two periods", 14, 0, false},
        {"before day 7", 6, OPEN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PiggyRules bank;
        bank.pigAccCoins = 100;
        EXPECT_EQ(bank.CanShow(c.days, c.remindMs), c.collects);
        EXPECT_EQ(bank.Collect(10, c.days, c.remindMs), c.collects);
        EXPECT_EQ(bank.pigAccCoins, c.collects ? 200 : 100);
    }
}

TEST(PiggyRulesTest, TheBarIsHalfFullAtTheFirstMilestoneAndFullAtTheCap) {
    struct Case {
        int amount;
        float fill;
    } cases[] = {{0, 0.f}, {1500, 0.25f}, {3000, 0.5f}, {4500, 0.75f}, {6000, 1.f}};
    PiggyRules bank = BankAt(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_FLOAT_EQ(bank.Fill(c.amount), c.fill);
    }
}

// The number reported depends on the banks bought so far: crossing 3000 gives 1, 3 and 5 after 0,
// 1 and 2 banks, and reaching the cap with none bought gives 2. Zero means nothing was crossed,
// also when the count starts at the cap.
TEST(PiggyRulesTest, ACountUpReportsTheMilestoneItCrosses) {
    struct Case {
        int from, to, banksBought, reported;
    } cases[] = {
        {2900, 3150, 0, 1}, {2900, 3150, 1, 3}, {3100, 6000, 0, 2},
        {2000, 6000, 2, 5},  // both crossed: the first milestone is reported
        {3100, 3400, 0, 0}, {6000, 6000, 0, 0}, {0, 250, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        PiggyRules bank = BankAt(c.to);
        // BankAt made both amounts equal, so the starting one is set back to open the gap being
        // counted.
        bank.prePigAccCoins = c.from;
        bank.piggyTriggerIdx = c.banksBought;
        EXPECT_EQ(bank.MilestoneCrossed(), c.reported);
    }
}

// The gap must be at least seven days: 21 - 14 = 7 empties, 21 - 15 = 6 does not. No tier is
// needed for this rule.
TEST(PiggyRulesTest, TheBankEmptiesMoreThanSixDaysAfterTheLastEmptyingByTime) {
    struct Case {
        int days, lastActive;
        bool empties;
    } cases[] = {{21, 11, true}, {21, 14, true}, {21, 15, false}, {7, 0, true}, {21, 21, false}};
    for (const Case& c : cases) {
        PiggyRules bank;
        bank.piggyLastActiveDays = c.lastActive;
        EXPECT_EQ(bank.DueEmptyByTime(c.days), c.empties) << "day " << c.days << ", last " << c.lastActive;
    }
}

TEST(PiggyRulesTest, ASaleCountsTheTierAndLeavesNothingToSellAgain) {
    struct Case {
        const char* sku;
        int maxBoughtAfter;
    } cases[] = {{"piggybank_1", 0}, {"piggybank_2", 1}, {"piggybank_3", 2}, {"piggybank_9", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sku);
        PiggyRules bank = BankAt(4500, 21);
        bank.maxPigPackBoughtIndex = 1;
        bank.piggyTriggerIdx = 2;
        EXPECT_TRUE(bank.ShowsBuy(bank.prePigAccCoins));
        // CoinsFor only asks; Sell still finds the full 4500 afterwards.
        EXPECT_EQ(bank.CoinsFor(c.sku), 4500);
        EXPECT_EQ(bank.Sell(c.sku), 4500);
        // The field follows the tier just sold, even downwards: piggybank_1 takes it from 1 to 0.
        // The unlisted piggybank_9 ends at 1, which is both the earlier value and the bank's tier
        // on day 21, and its coins are still paid out.
        EXPECT_EQ(bank.maxPigPackBoughtIndex, c.maxBoughtAfter);
        EXPECT_EQ(bank.piggyTriggerIdx, 3);
        EXPECT_EQ(bank.pigAccCoins, 0);
        // The amount last shown goes too: an empty bank never shows the buy button.
        EXPECT_EQ(bank.prePigAccCoins, 0);
        EXPECT_FALSE(bank.ShowsBuy(bank.prePigAccCoins));
        // A high displayed amount is not enough for the button once the bank itself is empty.
        EXPECT_FALSE(bank.ShowsBuy(4500));
        EXPECT_FALSE(bank.isReachMilestone);
    }
}

}  // namespace
}  // namespace glintwork::testing
