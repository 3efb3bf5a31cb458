// The album page: its price and panel rules, the top bar's fade, the purchase with coins or a
// video, closing, and coming back to it after a game.
#include "ThemeTestSupport.h"

#include "shell/ThemeRules.h"

#include "engine/storage/Localization.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace glintwork::testing {
namespace {

using Facts = ThemeRules::PicFacts;

// ---------------------------------------------------------------- rules

std::vector<Facts> Locked(const std::vector<int>& prices, int freeCount = 0, int doneCount = 0) {
    // Each picture gets a list price 50 above its price. The counts apply from the front:
    // Locked({200, 250}, 1) yields a free picture of 200/250 and a locked one of 250/300.
    std::vector<Facts> out;
    for (size_t i = 0; i < prices.size(); ++i) {
        const int k = static_cast<int>(i);
        out.push_back({prices[i], prices[i] + 50, k < freeCount, k < doneCount});
    }
    return out;
}

// The price sums the locked pictures, but the limit of 1800 is held against the total of all of
// them. With two of three free, 1000 + 600 + 250 = 1850 is over the limit, so coins and packs are
// offered although just 250 is left to pay.
TEST(ThemeRulesTest, ThePriceOfTheLockedPicturesAndThePanelsFollowTheTotalAndTheSwitch) {
    struct Case {
        const char* name;
        std::vector<Facts> pics;
        bool canWatch;
        int price;
        bool video, coin, buyPanel, paidPack;
    };
    const Case cases[] = {
        {"1800 with the switch: one video", Locked({300, 300, 300, 300, 300, 300}), true, 1800, true, false, true,
         false},
        {"1801 with the switch: coins and the packs", Locked({300, 300, 300, 300, 300, 301}), true, 1801, false, true,
         true, true},
        {"1800 without the switch: coins, no packs", Locked({300, 300, 300, 300, 300, 300}), false, 1800, false, true,
         true, false},
        // Free pictures count towards the total but cost nothing.
        {"two of three free", Locked({1000, 600, 250}, 2), true, 250, false, true, true, true},
        {"one locked of a cheap album", Locked({200, 200}, 1), true, 200, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rules object remembers its last locked state, so each case needs a new one.
        ThemeRules rules;
        ThemeRules::Panels p = rules.Update(c.pics, c.canWatch);
        EXPECT_EQ(rules.price, c.price);
        EXPECT_EQ(rules.adUnlockable, c.video);
        EXPECT_EQ(p.showCoin, c.coin);
        EXPECT_EQ(p.showBuyPanel, c.buyPanel);
        EXPECT_EQ(p.showPaidPack, c.paidPack);
    }
}

// Update leaves price and adUnlockable alone once no picture is locked. Here 750 and the video
// flag outlast an update in which everything is free and the switch is off; the panels and the
// progress still follow the new facts.
TEST(ThemeRulesTest, AnAlbumAllFreeKeepsThePriceAndTheVideoFlagOfItsLastLockedState) {
    ThemeRules rules;
    rules.Update(Locked({200, 250, 300}), true);
    ASSERT_EQ(rules.price, 750);
    ASSERT_TRUE(rules.adUnlockable);

    // Bought: everything free and one picture done.
    ThemeRules::Panels p = rules.Update(Locked({200, 250, 300}, 3, 1), false);
    EXPECT_EQ(rules.price, 750);
    EXPECT_TRUE(rules.adUnlockable);
    EXPECT_FALSE(p.showBuyPanel);
    EXPECT_FALSE(p.showPaidPack);
    EXPECT_EQ(p.done, 1);
    EXPECT_EQ(p.total, 3);
    EXPECT_FLOAT_EQ(p.fill, 1.f / 3.f);

    // A fresh page of an album that was free from the start shows neither panel, without a fill.
    ThemeRules fresh;
    // With no earlier locked state to keep, the price stays at 0. The empty list further down
    // checks that the fill is 0 and not the result of a division by zero.
    ThemeRules::Panels f = fresh.Update(Locked({200, 200}, 2), true);
    EXPECT_EQ(fresh.price, 0);
    EXPECT_FALSE(f.showBuyPanel);
    EXPECT_FALSE(f.showPaidPack);
    EXPECT_FLOAT_EQ(fresh.Update({}, true).fill, 0.f);
}

// The first number sums the list prices, the second the prices, both over locked pictures alone.
// With the first of three free that is 300 + 350 = 650 and 250 + 300 = 550; an album with nothing
// locked gives two zeros.
TEST(ThemeRulesTest, ThePurchaseShowsTheListPriceStruckThroughBeforeWhatTheLockedPicturesCost) {
    EXPECT_EQ(ThemeRules::BuyPrices(Locked({200, 250, 300}, 1)), (std::vector<int>{650, 550}));
    EXPECT_EQ(ThemeRules::BuyPrices(Locked({200}, 1)), (std::vector<int>{0, 0}));
}

TEST(ThemeRulesTest, ThePaidPackSitsOneRowLowerFromTheSeventhPicture) {
    EXPECT_EQ(ThemeRules::PaidPackY(1), -2020.f);
    EXPECT_EQ(ThemeRules::PaidPackY(6), -2020.f);
    EXPECT_EQ(ThemeRules::PaidPackY(7), -2600.f);
    EXPECT_EQ(ThemeRules::PaidPackY(10), -2600.f);
}

TEST(ThemeRulesTest, TheTopBarIsClearAtTheTopAndOpaqueOnceTheListMovedAFifth) {
    const std::pair<float, float> cases[] = {{1.f, 0.f}, {0.9f, 0.5f}, {0.8f, 1.f}, {0.5f, 1.f},
                                             {0.f, 1.f}, {-0.3f, 1.f}, {1.4f, 0.f}, {0.95f, 0.25f}};
    for (auto [p, alpha] : cases)
        EXPECT_NEAR(ThemeRules::TopBarAlpha(p), alpha, 1e-5f) << p;
}

// ---------------------------------------------------------------- the page

class ThemeSceneTest : public ThemeTest {
protected:
    void SetUp() override {
        ThemeTest::SetUp();
        BuildAlbumShell();
    }
    // Falls back to the key when there is no phrase for it, which is also what the page is
    // expected to show, so the comparisons hold with or without a loaded table.
    static std::string Phrase(const std::string& key) {
        auto p = glint::Localization::Main().TryGet(key);
        return p ? *p : key;
    }
};

TEST_F(ThemeSceneTest, ShowingAnAlbumTakesThePlaceOfTheHomePageWithItsHeaderTextsAndGrid) {
    // The numbers are picture widths, from which the prices follow: 44 costs 200, 60 costs 250 and
    // 120 costs 300. The last argument makes that many pictures free, counted from the front.
    auto album = AddAlbum("sea", {44, 60, 120, 44, 44, 44}, 1);
    Open(album);

    EXPECT_TRUE(page->gameObject()->activeSelf());
    EXPECT_FALSE(home->gameObject()->activeSelf());
    EXPECT_EQ(manager->currentScene, page);
    // The top holder takes the page's colour while it shows.
    EXPECT_EQ(topHolder->color(), page->subColor);
    EXPECT_EQ(page->mainColor, style::BRAND);

    EXPECT_EQ(page->GetItemCount(), 6);
    EXPECT_EQ(page->imageContainer->itemCount(), 6);
    EXPECT_NE(page->imageContainer->GetCell(5), nullptr);
    EXPECT_NE(page->headerImg->sprite(), nullptr);
    EXPECT_FLOAT_EQ(page->headerAspect, 2.f);
    glint::Vector2 header = glint::RectTransform::Of(page->headerImg->gameObject())->sizeDelta();
    EXPECT_NEAR(header.x / header.y, 2.f, 1e-3f);
    EXPECT_EQ(page->title->text(), Phrase(album->TranslateTitle()));
    EXPECT_EQ(page->content->text(), Phrase(album->TranslateContent()));
    EXPECT_EQ(page->progressText->text(), "0/6");
    // Five locked pictures: 250 + 300 + 3 x 200.
    EXPECT_EQ(page->price(), 1150);
    EXPECT_EQ(page->buyText->text(), "1150");
    EXPECT_TRUE(page->buttonCoin->activeSelf());
    EXPECT_TRUE(page->BuyPanelShown());
    EXPECT_FALSE(page->PaidPackShown());
    EXPECT_EQ(page->paidpackRect->anchoredPosition().y, -2020.f);
    // The grid is bound from the album's own list, in its order.
    auto* cell = page->imageContainer->GetCell(2)->GetComponent<CellImage>();
    // A cell gets its picture over the following frames, so its fields are read after the page has
    // been stepped.
    Frames(2);
    ASSERT_NE(cell->pic, nullptr);
    EXPECT_EQ(cell->pic->NameText(), "sea_2");
    EXPECT_TRUE(cell->GetComponent<ThemeCellImage>()->lockBadge->activeSelf());
    EXPECT_FALSE(page->imageContainer->GetCell(0)->GetComponent<ThemeCellImage>()->lockBadge->activeSelf());
}

// Seven pictures of 300 make 2100, which meets two separate conditions at once: the total over
// 1800 shows the paid pack, and the seventh picture moves it down to -2600.
TEST_F(ThemeSceneTest, ALongAlbumPutsThePaidPackLowerAndScrollingFadesTheTopBarIn) {
    // Seven pictures dearer than 1800 in all.
    auto album = AddAlbum("zoo", {120, 120, 120, 120, 120, 120, 120});
    Open(album);
    EXPECT_TRUE(page->PaidPackShown());
    EXPECT_EQ(page->paidpackRect->anchoredPosition().y, -2600.f);
    EXPECT_EQ(page->topbarBg->color().a, 0.f);

    page->scrollRect->SetVerticalNormalizedPosition(0.9f);
    // The bar is checked after frames have run, not right after the scroll position is set. At 0.9
    // the list has moved half of the fading fifth, hence an alpha of 0.5.
    Frames(2);
    EXPECT_NEAR(page->topbarBg->color().a, 0.5f, 0.02f);
    page->scrollRect->SetVerticalNormalizedPosition(0.2f);
    Frames(2);
    EXPECT_NEAR(page->topbarBg->color().a, 1.f, 1e-4f);

    // Another album starts at the top again, with the bar clear.
    page->OnCloseClick();
    // The same page object serves each album, so scroll offset, bar alpha and pack position left
    // by the long album must all be set anew.
    Open(AddAlbum("pond", {44}));
    EXPECT_EQ(page->topbarBg->color().a, 0.f);
    EXPECT_EQ(page->scrollContent->anchoredPosition().y, 0.f);
    EXPECT_EQ(page->paidpackRect->anchoredPosition().y, -2020.f);
}

// The order matters here: the pictures are unlocked, both uses are reported, and then the
// achievement is counted. OnBuyClick by itself just opens the confirmation; the purchase runs when
// okAction is called.
TEST_F(ThemeSceneTest, BuyingWithCoinsUnlocksTheAlbumThenChargesReportsAndCountsTheAchievement) {
    // Adds the difference to the present balance, so the test starts from exactly 5000 whatever
    // the user began with.
    user->AddCoins(5000 - user->coins, "test");
    auto album = AddAlbum("sea", {44, 60, 120}, 1);
    Open(album);
    page->OnBuyClick();
    Frames(2);
    ASSERT_EQ(confirm->shown, 1);
    EXPECT_EQ(confirm->type, IConfirmBuyEntry::Type::Theme);
    // One of three pictures is free, so the price is 250 + 300 = 550.
    EXPECT_EQ(confirm->prices, (std::vector<int>{550, 550}));
    // Nothing is bought before the player confirms.
    EXPECT_FALSE(AlbumPics("sea")[1]->IsFree());
    EXPECT_EQ(user->coins, 5000);

    sdk->events.clear();
    bool allUnlockedFirst = false;
    size_t eventsSeen = 0;
    // The callback runs in the middle of the purchase and records what is already true at that
    // moment. Checks made after okAction returns could not tell the order of the steps.
    achievements->onBuyTheme = [&] {
        allUnlockedFirst = album->IsFree();
        for (const auto& p : AlbumPics("sea"))
            allUnlockedFirst = allUnlockedFirst && p->IsFree();
        eventsSeen = Events("res_use").size();
    };
    confirm->okAction();

    EXPECT_EQ(achievements->buys, 1);
    EXPECT_TRUE(allUnlockedFirst);
    EXPECT_EQ(eventsSeen, 2u) << "the achievement comes after both reports";
    // The charge is the price shown, taken once the pictures are all free.
    EXPECT_EQ(user->coins, 5000 - 550);
    auto uses = Events("res_use");
    ASSERT_EQ(uses.size(), 2u);
    EXPECT_EQ(uses[0]["res_evt_key"], "buy_theme_sea");
    EXPECT_EQ(uses[1]["res_id"], "golds");
    EXPECT_EQ(uses[1]["res_evt_key"], "buy_pic_pack");
    EXPECT_EQ(uses[1]["amount"], 550);
    EXPECT_FALSE(page->BuyPanelShown());
    // Nothing is locked any more, yet the page keeps the price of its last locked state instead of
    // falling to 0.
    EXPECT_EQ(page->price(), 550);
    Frames(2);
    EXPECT_FALSE(page->imageContainer->GetCell(1)->GetComponent<ThemeCellImage>()->lockBadge->activeSelf());

    // A tap on a picture of the album reaches the buy step only while the album shows.
    page->OnCloseClick();
    manager->BuyThemePic(AlbumPics("sea")[0]);
    EXPECT_EQ(confirm->shown, 1);
}

// The dialog holds its action longer than the album stays open. Calling it after the close must
// leave the balance, the pictures and the achievement count as they were.
TEST_F(ThemeSceneTest, AConfirmationArrivingAfterTheAlbumClosedBuysNothing) {
    user->AddCoins(5000 - user->coins, "test");
    auto album = AddAlbum("sea", {44, 60});
    Open(album);
    page->OnBuyClick();
    Frames(2);
    ASSERT_TRUE(confirm->okAction);
    page->OnCloseClick();
    confirm->okAction();
    EXPECT_EQ(user->coins, 5000);
    EXPECT_FALSE(AlbumPics("sea")[0]->IsFree());
    EXPECT_EQ(achievements->buys, 0);
}

// The video needs both conditions, so the cases switch them one at a time: 1800 without the
// switch, 1800 with it, then 2100 with it. The boundary value 1800 itself still counts as cheap.
TEST_F(ThemeSceneTest, TheVideoUnlocksOnlyWithTheSwitchOnAndACheapAlbum) {
    struct Case {
        bool canWatch;
        std::vector<int> widths;
        bool video;
    };
    // 6 x 300 = 1800; 7 x 300 = 2100.
    const Case cases[] = {{false, {120, 120, 120, 120, 120, 120}, false},
                          {true, {120, 120, 120, 120, 120, 120}, true},
                          {true, {120, 120, 120, 120, 120, 120, 120}, false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        // Set before the album opens, because the page settles its offer when it shows the album.
        user->canWatchAdUnlock = c.canWatch;
        const std::string name = "album" + std::to_string(n++);
        auto album = AddAlbum(name, c.widths);
        Open(album);
        confirm->shown = 0;
        unlock->shown.clear();
        EXPECT_EQ(page->adUnlockable(), c.video);
        // The button makes one offer at a time: the coin icon with the price, or the unlock phrase
        // without the icon. A tap must then open the matching dialog and leave the other one
        // closed.
        EXPECT_EQ(page->buttonCoin->activeSelf(), !c.video);
        EXPECT_EQ(page->buyText->text(), c.video ? Phrase("unlock_theme") : std::to_string(page->price()));
        page->OnBuyClick();
        Frames(2);
        EXPECT_EQ(unlock->shown.size(), c.video ? 1u : 0u);
        EXPECT_EQ(confirm->shown, c.video ? 0 : 1);
        page->OnCloseClick();
    }
    EXPECT_EQ(unlock->shown.front(), "album1");
}

// The work is split in two: the dialog unlocks the album row, and the action handed to it unlocks
// the pictures and refreshes the page. This path touches neither the coins nor the achievement,
// unlike a purchase with coins.
TEST_F(ThemeSceneTest, ThePaidVideoUnlocksEveryPictureWithoutMovingCoins) {
    user->canWatchAdUnlock = true;
    const int coins = user->coins;
    auto album = AddAlbum("sea", {44, 60, 120});
    Open(album);
    page->OnBuyClick();
    ASSERT_TRUE(unlock->action);
    // The dialog unlocks the album row itself, then hands back.
    album->Unlock(false);
    unlock->action();
    for (const auto& p : AlbumPics("sea"))
        EXPECT_TRUE(p->IsFree()) << p->NameText();
    EXPECT_FALSE(page->BuyPanelShown());
    EXPECT_EQ(user->coins, coins);
    EXPECT_EQ(achievements->buys, 0);
    Frames(2);  // the reloaded cells finish binding
}

TEST_F(ThemeSceneTest, ClosingClearsTheNewMarkOnceAndWritesNothingForAnAlbumNoLongerNew) {
    auto album = AddAlbum("sea", {44, 60}, 0, true);
    Open(album);
    const int64_t before = album->UpdatedAt();
    // The clock is moved by hand, so a write during the close shows as a new UpdatedAt value.
    now += 5000;
    page->OnCloseClick();
    EXPECT_FALSE(album->IsNew());
    EXPECT_EQ(album->UpdatedAt(), now);
    EXPECT_FALSE(page->gameObject()->activeSelf());
    EXPECT_TRUE(home->gameObject()->activeSelf());
    EXPECT_FALSE(page->HasAlbum());
    EXPECT_EQ(page->GetItemCount(), 0);
    EXPECT_EQ(page->headerImg->sprite(), nullptr);
    EXPECT_EQ(page->title->text(), "");
    EXPECT_EQ(page->progressText->text(), "");
    EXPECT_EQ(topHolder->color(), style::BRAND);
    ASSERT_NE(before, now);

    Open(album);
    now += 5000;
    // Read after the clock has moved on, but still holding the older stamp. If the second close
    // wrote the row, the stamp would become the present time and differ from this value.
    const int64_t seen = album->UpdatedAt();
    // The Back key closes it the same way.
    Press();
    EXPECT_FALSE(page->gameObject()->activeSelf());
    EXPECT_EQ(album->UpdatedAt(), seen);
}

// Opening a game from the album hides the page and sets a flag. ShowHome then returns to the album
// instead of the home page and counts the finished pictures again, so 0/3 becomes 1/3.
TEST_F(ThemeSceneTest, APictureFinishedInTheGameCountsWhenThePageComesBack) {
    auto album = AddAlbum("sea", {44, 60, 120}, 3);
    Open(album);
    ASSERT_EQ(page->progressText->text(), "0/3");
    auto pic = AlbumPics("sea")[1];
    manager->ShowGame(pic);
    EXPECT_FALSE(page->gameObject()->activeSelf());
    EXPECT_TRUE(manager->isThemeSceneBeforeShowGame);
    EXPECT_EQ(mode->opened, std::vector<std::string>{"sea_1"});

    pic->Update([&] { pic->IsComplete = true; });
    manager->ShowHome();
    EXPECT_TRUE(page->gameObject()->activeSelf());
    EXPECT_FALSE(home->gameObject()->activeSelf());
    EXPECT_EQ(page->progressText->text(), "1/3");
    EXPECT_FLOAT_EQ(page->progressImg->fillAmount(), 1.f / 3.f);
    EXPECT_EQ(manager->currentScene, page);
    Frames(2);  // the cells shown again finish binding
}

TEST_F(ThemeSceneTest, AnAlbumClosedWhileItsHeaderLoadsKeepsAnEmptyPage) {
    auto album = AddAlbum("sea", {44});
    // Holds back the header picture, so that Show is still waiting for it when the page is closed.
    // Show is started without waiting for its end; the item count is already set by then.
    hold.insert(album->ThemeImageUri());
    page->Show(album).Forget();
    Frames(2);
    EXPECT_EQ(page->GetItemCount(), 1);
    page->OnCloseClick();
    // The picture arrives for an album that is no longer open. The rest of Show must notice this,
    // or it would fill the title and header of a closed page.
    Finish(album->ThemeImageUri());
    EXPECT_EQ(page->title->text(), "");
    EXPECT_EQ(page->headerImg->sprite(), nullptr);
    EXPECT_FALSE(page->gameObject()->activeSelf());
}

TEST_F(ThemeSceneTest, TheGalleryClosesAnOpenAlbumAndOnlyPictureCellsAreBound) {
    auto album = AddAlbum("sea", {44, 60}, 0, true);
    Open(album);
    manager->ShowGallery();
    EXPECT_FALSE(page->gameObject()->activeSelf());
    EXPECT_FALSE(album->IsNew());

    Open(album);
    // An object without a picture cell on it; binding it must log one error and carry on.
    glint::GameObject* plain = glint::CreateUIObject("NotACell", scene);
    int errors = 0;
    const int hook = glint::Log::Subscribe([&](glint::LogLevel level, std::string_view) {
        if (level == glint::LogLevel::Error)
            ++errors;
    });
    page->SetCell(plain, 0);
    // The hook refers to the local counter, so it is removed before the test ends.
    glint::Log::Unsubscribe(hook);
    EXPECT_EQ(errors, 1);
}

// One bought picture out of four adds 1/4 to the album's progress.
TEST_F(ThemeSceneTest, APurchaseOfOnePictureRaisesTheAlbumsProgressByItsShare) {
    auto album = AddAlbum("sea", {44, 60, 120, 44});
    Open(album);
    page->OnPurchasePicSuccess();
    EXPECT_FLOAT_EQ(album->Progress(), 0.25f);
}

// ---------------------------------------------------------------- without the economy

TEST_F(ThemeSceneTest, WithoutTheConfirmationDialogTheCoinsForThePriceToPayDecideAtOnce) {
    ShellNeighbours::confirmBuy.Reset();
    const std::pair<int, bool> cases[] = {{1850, true}, {1849, false}};
    for (auto [coins, runs] : cases) {
        SCOPED_TRACE(coins);
        user->AddCoins(coins - user->coins, "test");
        int ran = 0;
        // The first price only shows: the second is what must be covered.
        ShellNeighbours::ConfirmBuy().Show(
            nullptr, {100, 1850}, [&] { ++ran; }, IConfirmBuyEntry::Type::Theme);
        EXPECT_EQ(ran, runs ? 1 : 0);
        // It charges nothing itself.
        EXPECT_EQ(user->coins, coins);
    }
}

}  // namespace
}  // namespace glintwork::testing
