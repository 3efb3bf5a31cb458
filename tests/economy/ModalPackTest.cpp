/*
 * Checks which pack offer is shown, when, and with what contents. Packs come from a JSON
 * configuration and are matched by Fit against a running count and the player's total spending.
 * Two paths lead to an offer: CheckShow with a kind and a count, for a lack of coins or props,
 * waits a moment before showing, while CheckShow with a count alone, for prop use, shows at once.
 * Offered ids are saved, and some packs depend on that record. Tests that need their own
 * configuration set packConfig after Restart and before BuildDialogs, which reads it.
 */
#include "CoinDialogTestSupport.h"

#include "economy/GameOffers.h"
#include "modes/diamond/GameNeighbours.h"

#include "engine/core/Log.h"
#include "engine/storage/LocalizedText.h"

namespace glintwork::testing {
namespace {

using glint::GameObject;
using Pack = ModalPack::Type;

// Fills only the two fields that the Fit cases vary.
Pack Packed(std::array<int, 2> trigger, std::array<float, 2> spend) {
    Pack p;
    p.triggerCount = trigger;
    p.spendThreshold = spend;
    return p;
}

TEST(ModalPackFitTest, CountsAndSpendsFitAsConfigured) {
    struct Case {
        std::array<int, 2> trigger;
        std::array<float, 2> spend;
        int n;
        float spent;
        bool fits;
    };
    // The first trigger number is the step and the second the last count that fits: [2, 6] takes
    // 2, 4 and 6 but not 8. When both are equal there is no upper end, so [3, 3] still fits at 9.
    // A step of 0 never fits. The lower spend bound is exclusive and the upper inclusive, so [0,
    // 10] takes 10 but not 0, and a lower bound of -1 is what lets in a player who has spent
    // nothing.
    const Case cases[] = {
        {{3, 3}, {-1, 0}, 3, 0, true},   {{3, 3}, {-1, 0}, 6, 0, true},   {{3, 3}, {-1, 0}, 9, 0, true},
        {{3, 3}, {-1, 0}, 4, 0, false},  {{2, 6}, {-1, 0}, 2, 0, true},   {{2, 6}, {-1, 0}, 4, 0, true},
        {{2, 6}, {-1, 0}, 6, 0, true},   {{2, 6}, {-1, 0}, 3, 0, false},  {{2, 6}, {-1, 0}, 8, 0, false},
        {{1, 1}, {0, 10}, 1, 10, true},  {{1, 1}, {0, 10}, 1, 0, false},  {{1, 1}, {0, 10}, 1, 10.5f, false},
        {{0, 0}, {-1, 10}, 0, 0, false}, {{0, 0}, {-1, 10}, 3, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "[" << c.trigger[0] << ", " << c.trigger[1] << "] [" << c.spend[0] << ", "
                                          << c.spend[1] << "] n " << c.n << " spent " << c.spent);
        EXPECT_EQ(Packed(c.trigger, c.spend).Fit(c.n, c.spent), c.fits);
    }
}

TEST(ModalPackConfigTest, TheConfigurationLoadsOnlyWhenWellFormed) {
    const std::string good =
        R"({"sku": "coin_pack_a", "count": 10, "isCoin": true, "size": 1, "discount": 5, "spendThreshold": [-1.0, 0.0], "triggerCount": [1, 1]})";
    const std::string zero =
        R"({"sku": "coin_pack_zero", "count": 10, "isCoin": true, "size": 1, "discount": 5, "spendThreshold": [-1.0, 0.0], "triggerCount": [0, 0]})";
    const std::string integerSpend =
        R"({"sku": "coin_pack_int", "count": 10, "isCoin": true, "size": 1, "discount": 5, "spendThreshold": [-1, 0], "triggerCount": [1, 1]})";
    const std::string noCount =
        R"({"sku": "coin_pack_b", "isCoin": true, "size": 1, "discount": 5, "spendThreshold": [-1.0, 0.0], "triggerCount": [1, 1]})";
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::vector<std::string>> skus;  // none: the text fails
        const char* logged;
    };
    // Two outcomes are kept apart. A zero trigger drops just that pack with a warning, and the
    // others load. A wrong type, a missing field or a wrong outer shape fails the whole text, even
    // when a good pack stands beside the bad one. Spend bounds must be written as decimals: -1.0
    // loads, -1 does not.
    const Case cases[] = {
        {"a pack", "[" + good + "]", std::vector<std::string>{"coin_pack_a"}, nullptr},
        {"an every-0th count is dropped", "[" + zero + "," + good + "]", std::vector<std::string>{"coin_pack_a"},
         "coin_pack_zero"},
        {"integer spend bounds", "[" + good + "," + integerSpend + "]", std::nullopt, nullptr},
        {"a missing field", "[" + noCount + "]", std::nullopt, nullptr},
        {"not a list", good, std::nullopt, nullptr},
        {"not JSON", "[{", std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glint::LogCapture log;
        std::string error;
        auto packs = ModalPack::ParseConfig(c.text, &error);
        ASSERT_EQ(packs.has_value(), c.skus.has_value()) << error;
        if (!packs) {
            // A failed parse has to say why, and there is no list to compare.
            EXPECT_FALSE(error.empty());
            continue;
        }
        std::vector<std::string> skus;
        for (const Pack& p : *packs)
            skus.push_back(p.skuId);
        EXPECT_EQ(skus, *c.skus);
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged, glint::LogLevel::Warning));
        }
    }
}

TEST(ModalPackConfigTest, TheShippedPacksHoldPackIdsNoneInsideAnother) {
    std::string error;
    auto packs = ModalPack::ParseConfig(ReadPackConfig(), &error);
    ASSERT_TRUE(packs) << error;
    ASSERT_EQ(packs->size(), 9u);
    for (const Pack& a : *packs) {
        EXPECT_NE(a.skuId.find("_pack_"), std::string::npos) << a.skuId;
        // Offered ids are stored in one comma-joined string, where a plain text search for an id
        // would also hit a longer id that contains it. The check compares entries by address, so
        // two entries with the same id fail it as well.
        for (const Pack& b : *packs)
            if (&a != &b) {
                EXPECT_EQ(b.skuId.find(a.skuId), std::string::npos) << a.skuId << " in " << b.skuId;
            }
    }
}

class ModalPackTest : public CoinDialogTest {};

TEST_F(ModalPackTest, ABrokenConfigurationOffersNothing) {
    Restart();
    glint::LogCapture log;
    // The integer spend bounds make the whole configuration fail, so both lists stay empty. Both
    // forms of CheckShow must cope with that and show nothing.
    packConfig =
        R"([{"sku": "coin_pack_int", "count": 10, "isCoin": true, "size": 1, "discount": 5, "spendThreshold": [-1, 0], "triggerCount": [1, 1]}])";
    BuildDialogs();
    EXPECT_TRUE(log.Contains("pack offers", glint::LogLevel::Error));
    EXPECT_TRUE(pack->types.empty());
    EXPECT_TRUE(pack->types2.empty());
    pack->CheckShow(true, 1);
    pack->CheckShow(2);
    Step(0.5f);
    EXPECT_FALSE(PackShown());
}

TEST_F(ModalPackTest, ALackOfCoinsOffersTheFirstFittingPackOfItsKindAfterAFifthOfASecond) {
    struct Case {
        bool isCoin;
        int n;
        float spent;
        const char* sku;
    };
    // Count and spending decide together: 2 lacks offer the small coin pack to someone who has
    // spent nothing, but the plus pack after spending 5. An empty id means no pack fits, as with 3
    // lacks after spending 5.
    const Case cases[] = {
        {true, 1, 0, "coin_pack_small"},
        {true, 2, 0, "coin_pack_small"},
        {true, 3, 0, "coin_pack_big"},
        {true, 2, 5, "coin_pack_plus"},
        {true, 3, 5, ""},
        {true, 4, 50, "coin_pack_mega"},
        {false, 1, 0, "item_pack_small"},
        {false, 3, 0, "item_pack_big"},
        {false, 2, 9.99f, "item_pack_plus"},
        {false, 3, 9.99f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.isCoin ? "coins" : "props") << " n " << c.n << " spent " << c.spent);
        user->totalSpends = c.spent;
        pack->CheckShow(c.isCoin, c.n);
        // The two steps enclose the delay: nothing at 0.15 s, the offer by 0.25 s.
        Step(0.15f);
        EXPECT_FALSE(PackShown());
        Step(0.1f);
        EXPECT_EQ(ShownPack(), c.sku);
        // The offer is closed and given time to leave, so the next case does not see this one
        // still on screen.
        pack->window->TurnOff();
        Step(0.3f);
    }
}

TEST_F(ModalPackTest, StoppingTheDeferredActionsCancelsAnOffer) {
    pack->CheckShow(true, 1);
    // The offer is still waiting at this point. After the stop, half a second is more than twice
    // its delay, so it would have shown by then.
    coroutines->StopAll();
    Step(0.5f);
    EXPECT_FALSE(PackShown());
}

TEST_F(ModalPackTest, PropUsePacksAreSearchedFromTheLastConfigured) {
    Restart();
    auto entry = [](const char* sku, const char* trigger) {
        return std::string(R"({"sku": ")") + sku +
               R"(", "count": 5, "isCoin": false, "size": 1, "discount": 10, "spendThreshold": [-1.0, 100.0], "triggerCount": )" +
               trigger + "}";
    };
    // At 4 both prop packs fit, since 4 is a multiple of 2 within [2, 6] and also matches [4, 4].
    // The one configured later wins, which shows that the search runs backwards. At 2 only the
    // first fits, and at 3 neither does. The coin pack is kept out of this list, hence the size of
    // 2.
    packConfig = "[" + entry("item_pack_consume_a", "[2, 6]") + "," + entry("item_pack_consume_b", "[4, 4]") + "," +
                 entry("coin_pack_x", "[1, 1]") + "]";
    BuildDialogs();
    ASSERT_EQ(pack->types2.size(), 2u);
    const std::pair<int, const char*> cases[] = {{4, "item_pack_consume_b"}, {2, "item_pack_consume_a"}, {3, ""}};
    for (auto [n, sku] : cases) {
        SCOPED_TRACE(n);
        pack->CheckShow(n);
        EXPECT_EQ(ShownPack(), sku) << "at once";
        pack->window->TurnOff();
        Step(0.3f);
    }
}

TEST_F(ModalPackTest, APackWithAConditionComesOnlyOnceItsConditionWasOfferedInAnyRun) {
    // The count of 8 is tried twice, and only the record of offered packs differs. The reopening
    // in between shows that the record is read back from storage and not just held by the dialog.
    pack->CheckShow(8);
    EXPECT_FALSE(PackShown()) << "the first prop pack was never offered";
    pack->CheckShow(4);
    EXPECT_EQ(ShownPack(), "item_pack_consume_first");
    Reopen();
    pack->CheckShow(8);
    EXPECT_EQ(ShownPack(), "item_pack_consume_more");
}

TEST_F(ModalPackTest, AnOfferedPackIsStoredOnce) {
    const Pack* small = pack->GetPackBySku("coin_pack_small");
    ASSERT_NE(small, nullptr);
    pack->Show(*small);
    pack->Show(*small);
    pack->Show(*pack->GetPackBySku("item_pack_consume_first"));
    // A comma goes before every id, so the string also starts with one. The small pack was shown
    // twice but is listed once.
    const std::string expected = ",coin_pack_small,item_pack_consume_first";
    EXPECT_EQ(pack->hasShownPackSkus, expected);
    Reopen();
    EXPECT_EQ(pack->hasShownPackSkus, expected);
    EXPECT_EQ(prefs->GetString(ModalPack::SHOWN_KEY), expected);
}

TEST_F(ModalPackTest, ShowFillsTheOfferFromThePackAndTheStoresPrice) {
    // Only the two big packs have a store product here. The small ones show what happens when the
    // store knows no price.
    Catalogue(
        {{"coin_pack_big", "Big", "US$2.99", "USD", 2990000}, {"item_pack_big", "Big", "US$2.49", "USD", 2490000}});
    struct Case {
        const char* sku;
        const char* titleKey;
        const char* count;
        const char* badge;
        int item, background;
        const char* price;  // "" keeps the text before
    };
    // The background follows from kind and size together: coin packs use 0 and 1, prop packs 2 and
    // 3, the bigger one second. The item picture depends on the kind alone.
    const Case cases[] = {
        {"coin_pack_small", "coin_pack", "x1200", "+60%", 0, 0, ""},
        {"coin_pack_big", "coin_pack", "x4000", "+150%", 0, 1, "US$2.99"},
        {"item_pack_small", "item_pack", "x10", "+60%", 1, 2, ""},
        {"item_pack_big", "item_pack", "x30", "+150%", 1, 3, "US$2.49"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sku);
        // A known text makes it visible whether Show wrote a price or left the label as it was.
        pack->price->SetText("before");
        pack->Show(*pack->GetPackBySku(c.sku));
        ASSERT_TRUE(PackShown());
        EXPECT_EQ(pack->title->gameObject()->GetComponent<glint::LocalizedText>()->key(), c.titleKey);
        EXPECT_EQ(pack->itemText->text(), c.count);
        EXPECT_EQ(pack->badgeLabel->text(), c.badge);
        EXPECT_EQ(pack->itemImage->sprite(), pack->itemSprites[c.item]);
        EXPECT_EQ(pack->bgImage->sprite(), pack->bgSprites[c.background]);
        EXPECT_EQ(pack->price->text(), *c.price ? std::string(c.price) : "before");
    }
    // The four backgrounds are four looks.
    for (size_t i = 0; i < pack->bgSprites.size(); ++i)
        for (size_t j = i + 1; j < pack->bgSprites.size(); ++j)
            EXPECT_NE(pack->bgSprites[i], pack->bgSprites[j]);
}

TEST_F(ModalPackTest, TheBuyButtonClosesTheOfferAndAsksTheStoreForThePack) {
    Catalogue({{"item_pack_plus", "Plus", "US$4.99", "USD", 4990000}});
    pack->Show(*pack->GetPackBySku("item_pack_plus"));
    GameObject* buy = pack->window->gameObject()->Find("Card")->Find("Buy");
    ASSERT_NE(buy, nullptr);
    // Goes through the button itself, so the wiring of the click is covered too. A single click
    // must close the offer and send exactly one request with the pack's id.
    buy->GetComponent<glint::Button>()->onClick.Invoke();
    EXPECT_FALSE(PackShown());
    EXPECT_EQ(store->requests, std::vector<std::string>{"item_pack_plus"});
}

TEST_F(ModalPackTest, PacksAreFoundByIdInTheirOwnList) {
    const std::pair<const char*, int> cases[] = {
        {"item_pack_consume_more", 25}, {"coin_pack_mega", 15000}, {"item_pack_plus", 40}};
    for (auto [sku, count] : cases) {
        SCOPED_TRACE(sku);
        const Pack* p = pack->GetPackBySku(sku);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->skuId, sku);
        EXPECT_EQ(p->count, count);
    }
    glint::LogCapture log;
    // This is the start of several real ids. It must not match any of them, because the lookup
    // takes whole ids only, and a miss returns null and logs an error.
    EXPECT_EQ(pack->GetPackBySku("coin_pack"), nullptr);
    EXPECT_TRUE(log.Contains("coin_pack", glint::LogLevel::Error));
}

TEST_F(ModalPackTest, TheFillToolsUseReachesThePropPacks) {
    // Registers the service through which other code reaches the offers without knowing the
    // dialog. A count passed to CheckPropPack must end up in the prop-use search, where 2 fits the
    // first consume pack.
    GameOffers::Register();
    ASSERT_NE(GameNeighbours::offers.Get(), nullptr);
    GameNeighbours::offers.Get()->CheckPropPack(2);
    EXPECT_EQ(ShownPack(), "item_pack_consume_first");
    // The registration is global, so it is taken back here and does not carry over into the next
    // test.
    GameNeighbours::offers.Reset();
}

}  // namespace
}  // namespace glintwork::testing
