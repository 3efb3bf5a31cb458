/*
 * Checks the arithmetic behind the mission prize without a scene. A prize is three entries, drawn
 * by GetPrizes as two small ones followed by a big one, written to text and parsed back.
 * SwapForGift then rearranges them for the gift the player picks, and the remaining helpers decide
 * what a gift shows, how many coin pieces fly and what the total is. Most tests are tables of
 * inputs and wanted results, with entries turned into tuples so that they can be compared and kept
 * in sets.
 */
#include "economy/MissionPrizeRules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace glintwork::testing {
namespace {

namespace Rules = MissionPrizeRules;
using Amounts = std::tuple<int, int, int>;  // coins, props, pictures

// Keeps order and length, so entries can be compared by position. Diamonds are left out and need a
// check of their own.
std::vector<Amounts> AmountsOf(const std::vector<Rules::Entry>& entries) {
    std::vector<Amounts> out;
    for (const auto& e : entries)
        out.emplace_back(e.coins, e.props, e.pics);
    return out;
}

// Leaves diamonds at its default; a test that needs them sets the field afterwards.
Rules::Entry Entry(int coins, int props, int pics) {
    Rules::Entry e;
    e.coins = coins;
    e.props = props;
    e.pics = pics;
    return e;
}

// A bad field costs only itself, never its entry or the string. Letters, a lone sign and missing
// fields read as 0, spaces around a number are dropped, and negative amounts become 0 so that a
// prize cannot take anything away. "1e2" is read as a number, giving 100.
TEST(MissionPrizeRulesTest, StoredEntriesReadBackWithBadFieldsAsZero) {
    struct Case {
        const char* text;
        std::vector<Amounts> entries;
    } cases[] = {
        {"50,0,0;0,1,0;200,0,0", {{50, 0, 0}, {0, 1, 0}, {200, 0, 0}}},
        {"0,0,1;150,0,0;0,0,2", {{0, 0, 1}, {150, 0, 0}, {0, 0, 2}}},
        {"x,1,0;50,?,0; 7 ,0,abc", {{0, 1, 0}, {50, 0, 0}, {7, 0, 0}}},
        {"50;0,1", {{50, 0, 0}, {0, 1, 0}}},
        {"-200,0,0;0,-1,0;0,0,-2", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        {"1e2,0,0", {{100, 0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AmountsOf(Rules::Parse(c.text)), c.entries);
    }
}

TEST(MissionPrizeRulesTest, WrittenEntriesParseToTheSameAmounts) {
    const std::vector<Rules::Entry> entries{Entry(50, 0, 0), Entry(0, 1, 0), Entry(0, 0, 2)};
    const std::string text = Rules::Write(entries);
    EXPECT_EQ(text, "50,0,0;0,1,0;0,0,2");
    EXPECT_EQ(AmountsOf(Rules::Parse(text)), AmountsOf(entries));
}

// Over many seeds: gifts 0 and 1 are the two small entries, gift 2 a big one, and every small and
// big entry of the catalogue's state turns up.
TEST(MissionPrizeRulesTest, DrawsTwoSmallEntriesAndABigOneForEitherCatalogue) {
    // Picture entries belong to the old catalogue and need at least one candidate. The new
    // catalogue's row passes 5 candidates to show that they make no difference there.
    struct Case {
        const char* name;
        bool useNewAssets;
        int candidates;
        std::set<Amounts> small, big;
    } cases[] = {
        {"new catalogue", true, 5, {{50, 0, 0}, {0, 1, 0}}, {{150, 0, 0}, {200, 0, 0}, {0, 3, 0}}},
        {"old catalogue, no bonus picture left",
         false,
         0,
         {{50, 0, 0}, {0, 1, 0}},
         {{150, 0, 0}, {200, 0, 0}, {0, 3, 0}}},
        {"old catalogue with bonus pictures",
         false,
         1,
         {{50, 0, 0}, {0, 1, 0}, {0, 0, 1}},
         {{150, 0, 0}, {200, 0, 0}, {0, 3, 0}, {0, 0, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<Amounts> seenSmall, seenBig;
        for (uint32_t seed = 0; seed < 200; ++seed) {
            auto entries = AmountsOf(Rules::GetPrizes(c.useNewAssets, c.candidates, seed));
            ASSERT_EQ(entries.size(), 3u);
            EXPECT_TRUE(c.small.count(entries[0]) && c.small.count(entries[1])) << seed;
            // The two small entries must differ, so the first two gifts never hold the same prize.
            EXPECT_NE(entries[0], entries[1]) << seed;
            EXPECT_TRUE(c.big.count(entries[2])) << seed;
            // Only the first two entries are small; the third goes into the other set.
            seenSmall.insert(entries.begin(), entries.begin() + 2);
            seenBig.insert(entries[2]);
        }
        // The loop has already refused unknown entries, so what equality adds here is that every
        // wanted one came up in the 200 seeds.
        EXPECT_EQ(seenSmall, c.small);
        EXPECT_EQ(seenBig, c.big);
    }
}

TEST(MissionPrizeRulesTest, TheThirdGiftNeverHoldsABigEntry) {
    for (bool newAssets : {true, false})
        for (uint32_t seed = 0; seed < 100; ++seed) {
            SCOPED_TRACE(seed);
            const auto drawn = Rules::GetPrizes(newAssets, 3, seed);
            for (int gift = 0; gift < 3; ++gift) {
                // SwapForGift changes the list in place, so each gift starts from a fresh copy of
                // the draw.
                auto entries = drawn;
                Rules::SwapForGift(entries, gift);
                // The free gift is always one of the two small entries drawn.
                const Amounts got = AmountsOf(entries)[gift];
                // Either small entry is accepted. With 50 coins, one prop and 200 coins drawn,
                // picking gift 2 must give the 50 coins or the prop there, not the 200.
                EXPECT_TRUE(got == AmountsOf(drawn)[0] || got == AmountsOf(drawn)[1]) << "gift " << gift;
                // Gifts 0 and 1 already hold small entries, so picking one of them must leave the
                // order untouched.
                if (gift < 2) {
                    EXPECT_EQ(AmountsOf(entries), AmountsOf(drawn));
                }
            }
        }
}

// The order of precedence is pictures, props, coins, diamonds, which is not the order of the
// stored fields. An entry of 200 coins, 1 prop and 2 pictures therefore shows the 2 pictures.
TEST(MissionPrizeRulesTest, AGiftShowsItsFirstPositiveAmount) {
    struct Case {
        const char* name;
        int coins, props, pics, diamonds;
        Rules::Shown shown;
    } cases[] = {
        {"coins", 50, 0, 0, 0, {Rules::Kind::Coins, 50}},
        {"props", 0, 3, 0, 0, {Rules::Kind::Props, 3}},
        {"pictures before props and coins", 200, 1, 2, 0, {Rules::Kind::Pics, 2}},
        {"props before coins", 150, 1, 0, 0, {Rules::Kind::Props, 1}},
        {"diamonds last", 0, 0, 0, 4, {Rules::Kind::Diamonds, 4}},
        {"coins before diamonds", 10, 0, 0, 4, {Rules::Kind::Coins, 10}},
        {"nothing", 0, 0, 0, 0, {Rules::Kind::None, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rules::Entry e = Entry(c.coins, c.props, c.pics);
        e.diamonds = c.diamonds;
        EXPECT_EQ(Rules::FirstPositive(e), c.shown);
    }
}

// One gift throws a tenth of its coins in pieces, held between 5 and 18: 49 gives 4, raised to 5,
// and 200 gives 20, cut to 18. Claiming everything has no such minimum, as 10 coins make 1 piece.
// Its count drops from 9 at 99 coins to 8 at 100, and stays at 13 from 150 on.
TEST(MissionPrizeRulesTest, CoinPiecesForOneGiftAndForAll) {
    struct Case {
        int coins, claim, claimAll;
    } cases[] = {
        {10, 5, 1},    {49, 5, 4},    {50, 5, 5},    {99, 9, 9},     {100, 10, 8},
        {150, 15, 13}, {180, 18, 13}, {200, 18, 13}, {1000, 18, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coins);
        EXPECT_EQ(Rules::ClaimPieces(c.coins), c.claim);
        EXPECT_EQ(Rules::ClaimAllPieces(c.coins), c.claimAll);
    }
}

TEST(MissionPrizeRulesTest, TheSumAndTheEntryWithTheMostCoins) {
    const std::vector<Rules::Entry> entries{Entry(50, 0, 0), Entry(0, 1, 0), Entry(200, 0, 0)};
    const Rules::Entry total = Rules::Sum(entries);
    EXPECT_EQ(Amounts(total.coins, total.props, total.pics), Amounts(250, 1, 0));
    // The result is a position in the list, not an amount.
    EXPECT_EQ(Rules::MostCoins(entries), 2);
    // On a tie the earlier entry wins, so two entries of 150 give 0 and not 2.
    EXPECT_EQ(Rules::MostCoins({Entry(150, 0, 0), Entry(0, 1, 0), Entry(150, 0, 0)}), 0);
    // With no coins anywhere the result is -1, which callers must check before using it as an
    // index.
    EXPECT_EQ(Rules::MostCoins({Entry(0, 1, 0), Entry(0, 0, 1), Entry(0, 3, 0)}), -1);
}

}  // namespace
}  // namespace glintwork::testing
