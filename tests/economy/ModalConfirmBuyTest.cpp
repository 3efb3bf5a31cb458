/*
 * Drives the shared confirm dialog, which is given a picture, a list of prices, an action and a
 * type. Confirming compares the balance with the price and either runs the action or refuses with
 * a toast and sends the shop to its coins section; the charge is left to the action. Album
 * refusals are counted in saved state, and the third brings up a coin pack a moment later. The
 * tests go in through the dialog itself, through the shell's entry and through the photo import's
 * slot.
 */
#include "CoinDialogTestSupport.h"

#include "engine/render/Material.h"
#include "engine/storage/LocalizedText.h"

namespace glintwork::testing {
namespace {

using Type = IConfirmBuyEntry::Type;

class ModalConfirmBuyTest : public CoinDialogTest {
protected:
    // Presses whichever confirm button is on show.
    void PressShownButton() {
        const bool plain = confirm->button->gameObject()->activeInHierarchy();
        const bool second = confirm->button2->gameObject()->activeInHierarchy();
        // A fatal assertion leaves only this helper, so on failure the press below is skipped but
        // the calling test goes on.
        ASSERT_NE(plain, second) << "exactly one confirm button shows";
        (plain ? confirm->button : confirm->button2)->onClick.Invoke();
    }
    std::string TitleKey() const { return confirm->title->gameObject()->GetComponent<glint::LocalizedText>()->key(); }
};

struct ConfirmCase {
    const char* name;
    Type type;
    std::vector<int> prices;
    int coins;
    bool runs;
    const char* titleKey;
    int themeCountAfter;  // from 2
    const char* pack;     // offered 0.2 s after a refusal; "" none
};

TEST_F(ModalConfirmBuyTest, TheBalanceAtConfirmDecidesAndOnlyAnAlbumRefusalIsCountedAndOffersAPack) {
    // With two prices the second one decides: {1800, 1600} runs at 1600 coins, while {400, 800} is
    // refused at 500 although 400 is covered.
    const ConfirmCase cases[] = {
        {"album, exact price", Type::Theme, {500}, 500, true, "confirm_purchase", 2, ""},
        {"album, one short", Type::Theme, {500}, 499, false, "confirm_purchase", 3, "coin_pack_big"},
        {"album, two prices, the second covered", Type::Theme, {1800, 1600}, 1600, true, "confirm_purchase", 2, ""},
        {"album, two prices, one short",
         Type::Theme,
         {1800, 1600},
         1599,
         false,
         "confirm_purchase",
         3,
         "coin_pack_big"},
        {"import, exact price", Type::Import, {300}, 300, true, "confirm_import", 2, ""},
        {"import, one short", Type::Import, {300}, 299, false, "confirm_import", 2, ""},
        {"shop item, one short", Type::Prop, {300}, 299, false, "confirm_purchase", 2, ""},
        {"shop item, two prices, the first covered only",
         Type::Prop,
         {400, 800},
         500,
         false,
         "confirm_purchase",
         2,
         ""},
    };
    for (const ConfirmCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from 2 makes a single album refusal the third one, 2 + 1 = 3, which is the one
        // that offers the pack. Refused imports and shop items leave it at 2.
        confirm->lackOfCoinByThemeCount = 2;
        user->AddCoins(c.coins - user->coins, "test");
        shop->sections.clear();
        ShellToast::Hide();
        int ran = 0;
        ShellNeighbours::ConfirmBuy().Show(
            nullptr, c.prices, [&] { ++ran; }, c.type);
        ASSERT_TRUE(confirm->window->on());
        EXPECT_EQ(TitleKey(), c.titleKey);
        EXPECT_EQ(confirm->isBuyTheme, c.type == Type::Theme);
        EXPECT_EQ(confirm->priceText->text(), std::to_string(c.prices[0]));
        // The first price shows twice here, plain and in brackets as the old one: for {1800, 1600}
        // the texts are 1800, (1800) and 1600.
        if (c.prices.size() == 2) {
            EXPECT_EQ(confirm->oldPriceText->text(), "(" + std::to_string(c.prices[0]) + ")");
            EXPECT_EQ(confirm->priceText2->text(), std::to_string(c.prices[1]));
        }
        PressShownButton();

        EXPECT_EQ(ran, c.runs ? 1 : 0);
        EXPECT_FALSE(confirm->window->on());
        EXPECT_EQ(user->coins, c.coins) << "the dialog charges nothing itself";
        EXPECT_EQ(shop->sections, c.runs ? std::vector<std::string>{} : std::vector<std::string>{"coins"});
        EXPECT_EQ(ShellToast::CurrentText(), c.runs ? "" : "Not enough coins");
        EXPECT_EQ(confirm->lackOfCoinByThemeCount, c.themeCountAfter);
        // Two looks bracket the delay of 0.2 s: nothing after 0.1 s, and the pack by 0.3 s in
        // total.
        Step(0.1f);
        EXPECT_FALSE(PackShown()) << "not before 0.2 s";
        Step(0.2f);
        EXPECT_EQ(ShownPack(), c.pack);
        pack->window->TurnOff();
        Step(0.3f);
    }
}

TEST_F(ModalConfirmBuyTest, EachKindShowsItsPictureWithItsMaterial) {
    const std::pair<Type, std::shared_ptr<glint::Material>> cases[] = {
        {Type::Theme, confirm->themeMaterial},
        {Type::Import, confirm->importMaterial},
        {Type::Prop, nullptr},
    };
    auto sprite = ObtainView::Icon("coin");
    // The dialog is shown again without being closed, so the shop item, coming last, also proves
    // that the import's material is cleared and not left over.
    for (const auto& [type, material] : cases) {
        SCOPED_TRACE(static_cast<int>(type));
        confirm->Show(sprite, {10}, nullptr, type);
        EXPECT_EQ(confirm->image->sprite(), sprite);
        EXPECT_EQ(confirm->image->material, material);
    }
    // Without this the album case could pass on two null pointers if the material were not set.
    EXPECT_NE(confirm->themeMaterial, nullptr);
}

TEST_F(ModalConfirmBuyTest, ClosingTheWindowForgetsTheAction) {
    // The balance covers the price of 100, so the action can stay unrun only because closing
    // dropped it, not because of a refusal.
    user->AddCoins(1000, "test");
    int ran = 0;
    confirm->Show(
        nullptr, {100}, [&] { ++ran; }, Type::Theme);
    confirm->window->TurnOff();
    confirm->OnConfirmBuy();
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(confirm->okAction, nullptr);
}

TEST_F(ModalConfirmBuyTest, ThePhotoImportConfirmsThroughTheDialogAsAnImport) {
    ASSERT_TRUE(ImportServices::confirmBuy);
    user->AddCoins(300 - user->coins, "test");
    int ran = 0;
    ImportServices::confirmBuy(nullptr, {300}, [&] { ++ran; });
    ASSERT_TRUE(confirm->window->on());
    EXPECT_EQ(confirm->type, Type::Import);
    EXPECT_EQ(TitleKey(), "confirm_import");
    confirm->OnConfirmBuy();
    EXPECT_EQ(ran, 1);
}

TEST_F(ModalConfirmBuyTest, TheRefusalCountersSurviveARestartUntilReset) {
    // With no coins every confirm below is a refusal, which is why a null action will do: it is
    // not reached.
    user->AddCoins(-user->coins, "test");
    for (int i = 0; i < 2; ++i) {
        confirm->Show(nullptr, {100}, nullptr, Type::Theme);
        confirm->OnConfirmBuy();
    }
    buyProp->Show(10, 900);
    buyProp->OnClick();
    // Two album refusals and one prop refusal have to come back from the saved state, each under
    // its own count.
    Reopen();
    EXPECT_EQ(confirm->lackOfCoinByThemeCount, 2);
    EXPECT_EQ(buyProp->lackOfCoinByPropCount, 1);

    // The third refusal asks for the offer of the third time.
    confirm->Show(nullptr, {100}, nullptr, Type::Theme);
    confirm->OnConfirmBuy();
    Step(0.3f);
    EXPECT_EQ(ShownPack(), "coin_pack_big");

    confirm->ResetNotEnoughCount();
    buyProp->ResetNotEnoughCount();
    Reopen();
    EXPECT_EQ(confirm->lackOfCoinByThemeCount, 0);
    EXPECT_EQ(buyProp->lackOfCoinByPropCount, 0);
}

}  // namespace
}  // namespace glintwork::testing
