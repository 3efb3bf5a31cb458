// The shop page on the reward scene: the coin cell's video ladder through the reward dialog, the
// once-only pack's cell after its purchase, leaving without an exit offer once a video was
// watched, and a kill with the video's reward up.

#include "VideoDialogTestSupport.h"

#include "data/DaoSeed.h"
#include "economy/Countdown.h"
#include "economy/IAPManager.h"
#include "economy/ModalWatchAd.h"
#include "economy/ShopScene.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

namespace glintwork::testing {
namespace {

// Puts the real shop page and its exit offer on the base fixture's canvas, next to the reward
// dialog that pays for watched videos. Videos are answered by hand and screen changes need Step to
// settle.
class ShopSceneTest : public VideoDialogTest {
protected:
    void SetUp() override {
        VideoDialogTest::SetUp();
        BuildShop();
    }
    void TearDown() override {
        ShellNeighbours::ResetAll();
        VideoDialogTest::TearDown();
    }
    void BuildShop() {
        RegisterShopServices();
        shop = BuildShopPage(canvasObject);
        offer = BuildModalWatchAd(canvasObject);
        // The dialog comes from the base SetUp and so is older than the shop and the offer; this
        // moves it after them among its siblings.
        dialog->gameObject()->SetAsLastSibling();
        engine->Run(1);
    }
    // The base restart knows nothing of the shop, so the page is built again here. Cell pointers
    // taken before this call belong to the old page.
    void Reopen() {
        VideoDialogTest::Restart();
        BuildShop();
    }
    // Looks the cell up by its place in the container on each call, which keeps it valid after
    // Reopen.
    ShopCell* CoinCell(int i) const { return shop->coinContainer->GetChild(i)->GetComponent<ShopCell>(); }
    // Taps the coin cell's video and answers it.
    void WatchCoinVideo() {
        CoinCell(0)->OnClick();
        video.Pay();
        Step(0.3f);
    }

    ShopScene* shop = nullptr;
    ModalWatchAd* offer = nullptr;
};

TEST_F(ShopSceneTest, CoinVideoPaysTheLadderAndTheCellFollows) {
    user->coins = 1000;
    ShellNeighbours::Shop().Show("coins");
    Step(0.2f);
    ASSERT_TRUE(shop->gameObject()->activeInHierarchy());
    EXPECT_EQ(CoinCell(0)->text1->text(), "100");
    EXPECT_FALSE(CoinCell(0)->badge->activeSelf());

    std::vector<int> paid;
    // Eleven rounds climb from 100 to 200 in steps of 10. The dialog must be claimed in each
    // round, as the payment is read from the balance afterwards.
    for (int video = 1; video <= 11; ++video) {
        const int before = user->coins;
        WatchCoinVideo();
        ASSERT_TRUE(dialog->isOpen()) << "video " << video;
        ClaimAndSettle();
        paid.push_back(user->coins - before);
    }
    EXPECT_EQ(paid, (std::vector<int>{100, 110, 120, 130, 140, 150, 160, 170, 180, 190, 200}));
    // The stored value is the bonus alone. On the base of 100 it makes the cell show 200 and a
    // badge of +100%.
    EXPECT_EQ(prefs->GetInt("watchAdExtraRewardCount"), 100);
    EXPECT_EQ(CoinCell(0)->text1->text(), "200");
    EXPECT_EQ(CoinCell(0)->badgeText->text(), "+100%");
    EXPECT_EQ(video.placements.front(), "ad_gamepage");

    // A new start reads the bonus back.
    Reopen();
    ShellNeighbours::Shop().Show("top");
    Step(0.2f);
    EXPECT_EQ(CoinCell(0)->text1->text(), "200");
}

TEST_F(ShopSceneTest, OnceOnlyCellLosesItsLabelAfterThePurchase) {
    ShellNeighbours::Shop().Show("top");
    Step(0.2f);
    // The bonus of 900 is included in the 2700 from the start; the label only takes turns with the
    // badge.
    ShopCell* cell = CoinCell(2);
    EXPECT_EQ(cell->text1->text(), "2700");
    EXPECT_EQ(cell->labelText, "once_only");
    // The badge turns over to the label and back.
    Step(1.8f);
    EXPECT_NE(cell->badgeText->text(), "+50%");
    Step(2.0f);
    EXPECT_EQ(cell->badgeText->text(), "+50%");

    // The flag alone already changes the computed total, 1800 + 90 = 1890, but the cell on screen
    // follows only after UpdateSpecificCoinsBought.
    user->hasBuySpecificCoins = true;
    EXPECT_EQ(ShopScene::GetTotalCount(2, true), 1890);
    shop->UpdateSpecificCoinsBought();
    // Long enough for the badge to turn over and back as it did above, so a label that was still
    // in use would have had its turn.
    Step(4.f);
    EXPECT_EQ(cell->text1->text(), "1890");
    EXPECT_EQ(cell->badgeText->text(), "+5%");
    EXPECT_TRUE(cell->labelText.empty());
}

TEST_F(ShopSceneTest, LeavingOffersAVideoOnlyWhenNothingWasTried) {
    // Opened from a page that is not home: no offer.
    ShellNeighbours::Shop().Show("top");
    Step(0.2f);
    shop->Hide();
    Step(0.3f);
    EXPECT_FALSE(offer->leanWindow->on());

    // From home with a watched video: no offer; untouched: the offer, with the first cell's coins.
    for (bool watch : {true, false}) {
        // The watched visit comes first, so the second one also shows that a watched video blocks
        // the offer for its own visit only.
        shop->Show("top");
        // Set after Show, because opening the page records where it was opened from and would
        // overwrite the value.
        shop->preScene = "home";
        Step(0.2f);
        if (watch) {
            WatchCoinVideo();
            ClaimAndSettle();
        }
        shop->Hide();
        Step(0.3f);
        EXPECT_EQ(offer->leanWindow->on(), !watch) << (watch ? "after a video" : "untouched");
    }
    const int before = user->coins;
    offer->WatchAd();
    video.Pay();
    Step(0.3f);
    ClaimAndSettle();
    // The video watched in the first visit raised the coin cell's next payment to 110, yet the
    // exit offer pays the plain 100.
    EXPECT_EQ(user->coins, before + 100);
    EXPECT_EQ(video.placements.back(), "exit_shop");
}

TEST_F(ShopSceneTest, OwnedStylesAreRefundableThroughTheCatalogueSlot) {
    user->SetDiamondOwn(0);
    user->SetDiamondOwn(3);
    ASSERT_NE(CatalogueServices::ownedStyles.Get(), nullptr);
    // Styles 0 and 3 are worth 50 and 4000.
    EXPECT_EQ(CatalogueServices::ownedStyles.Get()->GetOwnDiamondsValue(), 50 + 4000);
}

TEST_F(ShopSceneTest, SectionsScrollTheColumn) {
    auto* content = glint::RectTransform::Of(shop->content.Get());
    // Heights are read from the built page, so the expected positions follow the layout when it
    // changes.
    auto top = [&](const char* child) {
        return glint::RectTransform::Of(shop->content->Find(child))->anchoredPosition().y;
    };
    struct Case {
        const char* section;
        float y;
    };
    // The order of the rows matters: an unknown section leaves the column where the row before put
    // it, at the items.
    const Case cases[] = {
        {"items", -top("ItemContainer")}, {"elsewhere", -top("ItemContainer")},  // kept
        {"coins", -top("CoinContainer")}, {"bottom", -200.f - top("ItemContainer")},
        {"pack3", -top("SpecialPack3")},  {"top", 0.f},
    };
    for (const Case& c : cases) {
        shop->Show(c.section);
        EXPECT_FLOAT_EQ(content->anchoredPosition().y, c.y) << c.section;
    }
    // The expected values above come from the page itself and would also fit containers in the
    // wrong order, so the order down the column is checked separately: coins, items, then pack 3.
    EXPECT_GT(top("CoinContainer"), top("ItemContainer"));
    EXPECT_GT(top("ItemContainer"), top("SpecialPack3"));
}

TEST_F(ShopSceneTest, ShownAgainWhileUpKeepsThePageItCameFrom) {
    shop->Show("top");
    shop->preScene = "home";
    Step(0.2f);
    // Showing a page that is already up must not record a new origin. If it did, the offer
    // expected on leaving would not come.
    shop->Show("coins");
    EXPECT_EQ(shop->preScene, "home");
    shop->Hide();
    Step(0.3f);
    EXPECT_TRUE(offer->leanWindow->on());
}

TEST_F(ShopSceneTest, DiscountedThirdPackCountsDownAndTurnsOff) {
    IAPManager::Register();
    IAPManager* store = IAPManager::Get();
    ASSERT_NE(store, nullptr);
    // The third place offers this pack while the discount runs and pack 2 otherwise.
    store->lastSpecialBoughtIdx = 4;
    struct Case {
        int64_t since;
        std::string sku;
        bool countdown;
    };
    const Case cases[] = {
        {1000, IAPManager::GetSpecialPackSku(4), true},
        {86'399'999, IAPManager::GetSpecialPackSku(4), false},  // 1 ms left: no countdown
        {86'400'000, IAPManager::GetSpecialPackSku(2), false},
    };
    for (const Case& c : cases) {
        // Dates the start of the discount back, so that the given time has passed at T0.
        Utils::SetLong(ShopRules::KEY_SPECIAL_PACK_OFF, T0 - c.since);
        shop->Show("pack3");
        Step(0.1f);
        SpecialPack* third = shop->specialPacks[2].Get();
        EXPECT_EQ(third->sku, c.sku) << c.since;
        EXPECT_EQ(third->countdown->gameObject()->activeSelf(), c.countdown) << c.since;
        if (c.countdown) {
            EXPECT_EQ(third->countdown->text(), CountdownText(86'400'000 - c.since));
            Step(1.f);
            EXPECT_EQ(third->countdown->text(), CountdownText(86'400'000 - c.since - 1000)) << "a second later";
        }
        shop->Hide();
        Step(0.3f);
    }

    // Three seconds left: the countdown runs out and the regular pack comes back.
    Utils::SetLong(ShopRules::KEY_SPECIAL_PACK_OFF, T0 - 86'397'000);
    shop->Show("top");
    Step(0.1f);
    EXPECT_EQ(shop->specialPacks[2]->sku, IAPManager::GetSpecialPackSku(4));
    // The start lies 3000 ms before the end of the window, above the 2000 ms a countdown needs, so
    // it does start; this step then carries it past its end with the page still open.
    Step(4.5f);
    EXPECT_EQ(shop->specialPacks[2]->sku, IAPManager::GetSpecialPackSku(2));
    EXPECT_FALSE(shop->specialPacks[2]->countdown->gameObject()->activeSelf());
    shop->Hide();
    Step(0.3f);

    Utils::SetLong(ShopRules::KEY_SPECIAL_PACK_OFF, T0 - 1000);
    shop->Show("top");
    Step(0.1f);
    shop->TurnOffSpecialPackDiscount();
    EXPECT_EQ(shop->specialPacks[2]->sku, IAPManager::GetSpecialPackSku(2));
    // The default of -1 tells a stored 0 from a missing key: turning the discount off writes the
    // zero.
    EXPECT_EQ(Utils::GetLong(ShopRules::KEY_SPECIAL_PACK_OFF, -1), 0);
}

// The process killed with the coin video's reward up: the next start pays it once.
TEST_F(ShopSceneTest, AKillWithTheVideoRewardUpPaysItOnce) {
    user->coins = 500;
    // Written to the preferences as well as to the user and then saved, so each later start reads
    // 500 and the single reward of 100 must give 600.
    prefs->SetInt("coins", 500);
    ASSERT_TRUE(prefs->Save());
    CloseEngine();

    ASSERT_NO_FATAL_FAILURE(RunAndKill([&] {
        OpenEngine();
        OpenDialogs();
        BuildShop();
        shop->Show("top");
        Step(0.2f);
        CoinCell(0)->OnClick();
        if (!video.reward)
            return false;
        // Runs the reward callback and stops short of the claim, so the kill comes while the
        // dialog is up and its coins are not yet collected.
        video.reward();
        Step(0.5f);
        return dialog->isOpen();
    }));

    OpenEngine();
    OpenDialogs();
    BuildShop();
    Step(1.f);
    EXPECT_EQ(Balance().coins, 600);
    // Another start must leave the balance at 600, which shows that the pending reward was paid
    // and cleared.
    Reopen();
    Step(1.f);
    EXPECT_EQ(Balance().coins, 600);
}

}  // namespace
}  // namespace glintwork::testing
