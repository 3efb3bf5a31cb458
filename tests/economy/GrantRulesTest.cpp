// What a purchase grants, by product id, without the store or the dialog.
#include "economy/GrantRules.h"
#include "economy/IAPManager.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace glintwork {

namespace GrantRules {
// Checks the pure rules that turn a product id and a set of Facts into a Grant, along with the
// counter resets and the step along the discount ladder. Each test starts from Usual(), changes
// the facts its case is about, calls Route and compares the result; no state passes from one case
// to the next. The printer below stands in the namespace GrantRules so that gtest finds it by
// argument-dependent lookup and a failed comparison shows the fields by name.
std::ostream& operator<<(std::ostream& os, const Grant& g) {
    return os << "{" << KindName(g.kind) << " " << g.sku << " show " << g.show << " type " << static_cast<int>(g.type)
              << " " << g.count << "/" << g.count2 << " ladderOpen " << g.ladderOpen << " discountOff " << g.discountOff
              << " specialStep " << g.specialStep << " emptyPiggy " << g.emptyPiggy << " specificCoins "
              << g.specificCoins << " spend " << g.spend << "}";
}
}  // namespace GrantRules

namespace {

using namespace GrantRules;

// A bank with 3,500 coins, the pack offers, a launched purchase at 4.99.
Facts Usual() {
    // The values here reappear in the expectations: 3500 is the count of the bank cases and 4.99
    // the spend of the launched ones. Changing one means changing those too.
    Facts f;
    f.hasBank = true;
    f.piggyCoins = 3500;
    f.hasPacks = true;
    f.launched = true;
    f.price = 4.99;
    return f;
}

TEST(GrantRulesTest, EachProductIdGrantsItsRouteAndSideEffects) {
    // The table leaves sku and spend out of expected, as the loop below fills them in. A field
    // that a case doesn't name keeps its default, so a side effect has to be written out to be
    // expected.
    struct Case {
        const char* name;
        std::string sku;
        std::function<void(Facts&)> facts;  // changes to Usual()
        Grant expected;
    };
    // The bank's answer is a fact handed in, not read from the id, which is why "pig_special" gets
    // the same grant as "piggybank_2". The case without a bank doesn't set it: there the id alone
    // has to be enough to hold the purchase.
    auto piggy = [](Facts& f) { f.isPiggySku = true; };
    // Two outcomes grant nothing and must not be confused. Held means that something needed for
    // the decision is absent, so the purchase stays owed and adds no spend. Nothing means that the
    // decision was made and the id has no award, so its spend counts. "coin_pack_small" without
    // the offers is Held, while "coin_pack_gone" with the offers at hand but no match is Nothing.
    const Case cases[] = {
        {"ladder pack, its dialog closed",
         "novice_10",
         nullptr,
         {.kind = Kind::Novice, .show = true, .type = ObtainType::CoinProp, .count = 2000, .count2 = 8}},
        {"ladder pack, its dialog up",
         "novice_13",
         [](Facts& f) { f.ladderShowing = true; },
         {.kind = Kind::Novice,
          .show = true,
          .type = ObtainType::CoinProp,
          .count = 6000,
          .count2 = 30,
          .ladderOpen = true}},
        {"regular special pack",
         "novice_shop_2",
         nullptr,
         {.kind = Kind::Special, .show = true, .type = ObtainType::CoinProp, .count = 3000, .count2 = 10}},
        {"first discounted pack: the award of pack 2, the ladder moves on",
         "novice_shop_3_off",
         nullptr,
         {.kind = Kind::Special,
          .show = true,
          .type = ObtainType::CoinProp,
          .count = 6000,
          .count2 = 20,
          .discountOff = true,
          .specialStep = true}},
        {"last discounted pack: the ladder stays",
         "novice_shop_3_off_4",
         nullptr,
         {.kind = Kind::Special,
          .show = true,
          .type = ObtainType::CoinProp,
          .count = 24000,
          .count2 = 90,
          .discountOff = true}},
        {"bank tier",
         "piggybank_2",
         piggy,
         {.kind = Kind::Piggy, .show = true, .type = ObtainType::PigCoin, .count = 3500, .emptyPiggy = true}},
        {"a bank product by the bank's word, not by its name",
         "pig_special",
         piggy,
         {.kind = Kind::Piggy, .show = true, .type = ObtainType::PigCoin, .count = 3500, .emptyPiggy = true}},
        {"bank tier without a bank: kept owed, no spend yet",
         "piggybank_2",
         [](Facts& f) { f.hasBank = false; },
         {.kind = Kind::Held}},
        {"coin pack offer",
         "coin_pack_small",
         [](Facts& f) {
             // The flag chooses the kind of reward: true gives 1200 as coins, where the prop case
             // below passes false and gets 12 props.
             f.pack = {{1200, true}};
         },
         {.kind = Kind::Pack, .show = true, .type = ObtainType::Coin, .count = 1200}},
        {"prop pack offer",
         "item_pack_plus",
         [](Facts& f) {
             // The amount is taken from the offer and not from the id, so the number here has to
             // match the expected count.
             f.pack = {{12, false}};
         },
         {.kind = Kind::Pack, .show = true, .type = ObtainType::Prop, .count = 12}},
        {"unknown pack offer: nothing, its spend counts", "coin_pack_gone", nullptr, {.kind = Kind::Nothing}},
        {"pack offer without the offers to ask: kept owed",
         "coin_pack_small",
         [](Facts& f) { f.hasPacks = false; },
         {.kind = Kind::Held}},
        {"coin row 3",
         "coin_new_3",
         nullptr,
         {.kind = Kind::Shop, .show = true, .type = ObtainType::Coin, .count = 3960}},
        {"item row 3",
         "item_new_3",
         nullptr,
         {.kind = Kind::Shop, .show = true, .type = ObtainType::Prop, .count = 15}},
        {"the once-only coin pack",
         "coin_new_2",
         nullptr,
         {.kind = Kind::Shop, .show = true, .type = ObtainType::Coin, .count = 2700, .specificCoins = true}},
        {"the once-only coin pack bought before",
         "coin_new_2",
         [](Facts& f) { f.hasBuySpecificCoins = true; },
         {.kind = Kind::Shop, .show = true, .type = ObtainType::Coin, .count = 1890, .specificCoins = true}},
        {"the earlier coin table",
         "coin_new_3",
         [](Facts& f) { f.usePreviousCoinReward = true; },
         {.kind = Kind::Shop, .show = true, .type = ObtainType::Coin, .count = 6360}},
        {"a short coin id",
         "coin_5",
         nullptr,
         {.kind = Kind::Shop, .show = true, .type = ObtainType::Coin, .count = 11700}},
        {"a row number with blanks and a zero fraction",
         "item_new_ 4.0 ",
         nullptr,
         {.kind = Kind::Shop, .show = true, .type = ObtainType::Prop, .count = 32}},
        {"an unparsable row: nothing", "coin_new_x", nullptr, {.kind = Kind::Nothing}},
        {"a row past the cells: nothing", "coin_new_9", nullptr, {.kind = Kind::Nothing}},
        {"an id shorter than any prefix: nothing", "coi", nullptr, {.kind = Kind::Nothing}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Facts f = Usual();
        if (c.facts)
            c.facts(f);
        // A copy, because the table is const and the two common fields still have to be filled in.
        Grant expected = c.expected;
        expected.sku = c.sku;
        // A held purchase adds its spend once it is really granted, so counting it here as well
        // would add it twice. The other kinds, Nothing included, carry the 4.99 of Usual().
        expected.spend = expected.kind == Kind::Held ? 0 : 4.99;
        EXPECT_EQ(Route(c.sku, f), expected);
    }
}

// The three cases separate the inputs: a launched purchase with a price adds that price, one
// without a catalogue price adds 1.99, and one not launched adds 0 even though a price of 9.99 is
// known.
TEST(GrantRulesTest, OnlyALaunchedPurchaseAddsToTheSpendAtItsCataloguePrice) {
    struct Case {
        const char* name;
        bool launched;
        std::optional<double> price;
        double spend;
    } cases[] = {
        {"launched, priced", true, 9.99, 9.99},
        {"launched, not in the catalogue", true, std::nullopt, 1.99},
        {"settled later or replayed", false, 9.99, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Facts f = Usual();
        f.launched = c.launched;
        f.price = c.price;
        // The ids take three routes, a ladder pack, a shop row and an unknown offer that grants
        // nothing. The spend has to come out the same for each, so it doesn't depend on the award.
        for (const char* sku : {"novice_6", "coin_new_1", "coin_pack_gone"})
            EXPECT_DOUBLE_EQ(Route(sku, f).spend, c.spend) << sku;
    }
}

// The prices of a case are purchases made one after another, and resets is how many of them start
// the counters over. The second reset needs a larger price than the first: 4.99 twice gives one,
// 4.99 and then 9.99 gives two. A single 9.99 still gives one, since a purchase moves the index by
// one step at most.
TEST(GrantRulesTest, LargerPurchasesStartTheCountersOverAtMostTwice) {
    struct Case {
        std::vector<double> prices;
        int resets;
    } cases[] = {
        {{4.99}, 1},       {{4.99, 4.99}, 1}, {{4.99, 9.99}, 2},
        {{3.99, 1.99}, 0}, {{9.99}, 1},       {{4.99, 9.99, 19.99, 29.99}, 2},
    };
    for (const Case& c : cases) {
        // The index is the number of resets so far and is kept by the caller; ResetsCounters just
        // answers for the next price. For 4.99, 9.99, 19.99, 29.99 it goes 0, 1, 2 and then stays
        // at 2.
        int index = 0;
        for (double p : c.prices)
            if (ResetsCounters(p, index))
                ++index;
        EXPECT_EQ(index, c.resets) << ::testing::PrintToString(c.prices);
    }
}

TEST(GrantRulesTest, TheDiscountLadderMovesOnButNeverPastItsLastPack) {
    // Indexes count from 0, so the last pack is one below the count. The step from 3 to 4 checked
    // next needs at least five packs.
    const int last = IAPManager::SPECIAL_PACK_COUNT - 1;
    EXPECT_EQ(NextSpecialIndex(3, IAPManager::SPECIAL_PACK_COUNT), 4);
    EXPECT_EQ(NextSpecialIndex(last - 1, IAPManager::SPECIAL_PACK_COUNT), last);
    // At the end the index stays where it is, so a repeated purchase of the last pack can't lead
    // outside the list.
    EXPECT_EQ(NextSpecialIndex(last, IAPManager::SPECIAL_PACK_COUNT), last);
}

}  // namespace
}  // namespace glintwork
