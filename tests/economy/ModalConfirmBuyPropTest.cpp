/*
 * Drives the prop purchase dialog: Show fills in the texts, and OnClick either takes the price and
 * opens the reward dialog or refuses with a toast. The cases of a test run in one engine, so props
 * and the refusal count carry over between them. The last test makes a purchase in a process that
 * gets killed and then starts twice over the same saved state.
 */
#include "CoinDialogTestSupport.h"

#include "economy/ObtainLedger.h"

#include <csignal>

namespace glintwork::testing {
namespace {

class ModalConfirmBuyPropTest : public CoinDialogTest {
protected:
    // AddCoins takes a difference, so the balance is reached from whatever is there: from 100
    // coins, SetCoins(900) adds 800.
    void SetCoins(int n) { user->AddCoins(n - user->coins, "test"); }
};

TEST_F(ModalConfirmBuyPropTest, ShowListsTheBalancesTheOfferAndThePrice) {
    SetCoins(1234);
    user->AddProps(5 - user->props, "test");
    buyProp->Show(10, 900);
    ASSERT_TRUE(buyProp->window->on());
    EXPECT_EQ(buyProp->coinText->text(), "1234");
    EXPECT_EQ(buyProp->propText->text(), "5");
    EXPECT_EQ(buyProp->countText->text(), "x10");
    EXPECT_EQ(buyProp->priceText->text(), "900");
}

TEST_F(ModalConfirmBuyPropTest, ThePriceIsTakenAtOnceAndThePropsWhenTheRewardCloses) {
    struct Case {
        int coins;
        bool buys;
        const char* pack;
    };
    // The refusal is the first for props: the small prop pack fits every count.
    const Case cases[] = {{900, true, ""}, {899, false, "item_pack_small"}, {5000, true, ""}};
    // Runs on across the cases because the dialog's own counter is not set back by a purchase:
    // after 900, 899 and 5000 coins it reads 0, 1, 1.
    int refusals = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        SetCoins(c.coins);
        const int props = user->props;
        ShellToast::Hide();
        buyProp->Show(10, 900);
        buyProp->OnClick();
        EXPECT_FALSE(buyProp->window->on());
        if (c.buys) {
            EXPECT_EQ(user->coins, c.coins - 900);
            ASSERT_TRUE(dialog->isOpen());
            EXPECT_EQ(dialog->type, ModalObtain::Type::Prop);
            EXPECT_EQ(dialog->count, 10);
            EXPECT_EQ(user->props, props) << "not before the reward dialog closes";
            ClaimAndSettle();
            EXPECT_FALSE(dialog->isOpen());
            EXPECT_EQ(user->props, props + 10);
            EXPECT_EQ(ShellToast::CurrentText(), "");
        } else {
            ++refusals;
            EXPECT_EQ(user->coins, c.coins);
            EXPECT_FALSE(dialog->isOpen());
            EXPECT_EQ(ShellToast::CurrentText(), "Not enough coins");
            EXPECT_TRUE(shop->sections.empty()) << "the prop purchase stays in the shop";
        }
        EXPECT_EQ(buyProp->lackOfCoinByPropCount, refusals);
        // The pack offer follows the refusal with a delay, so it is read only after a wait.
        Step(0.3f);
        EXPECT_EQ(ShownPack(), c.pack);
        pack->window->TurnOff();
        Step(0.3f);
    }
}

// A child buys props, is killed with the reward dialog open, and the next start pays the props
// once and has taken the price once.
TEST_F(ModalConfirmBuyPropTest, ASigkillWithThePropRewardOpenThenARestartPaysPropsAndPriceOnce) {
    SetCoins(1000);
    const int props = user->props;
    CloseEngine();
    ASSERT_NO_FATAL_FAILURE(RunAndKill([this] {
        OpenEngine();
        BuildDialogs();
        buyProp->Show(10, 900);
        buyProp->OnClick();
        Step(0.5f);               // the gift is opening
        return dialog->isOpen();  // the reward dialog is up
    }));

    OpenEngine();
    BuildDialogs();
    // The price went before the kill, 1000 - 900 = 100, while the props were still owed and are
    // paid during the start.
    EXPECT_EQ(user->coins, 100);
    EXPECT_EQ(user->props, props + 10);
    EXPECT_TRUE(ObtainLedger::Load().empty());
    Reopen();
    EXPECT_EQ(user->coins, 100);
    EXPECT_EQ(user->props, props + 10);
}

}  // namespace
}  // namespace glintwork::testing
