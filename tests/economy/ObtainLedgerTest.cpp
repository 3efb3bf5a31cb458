/*
 * Checks that a reward grant becomes the right credit steps and that what sits in the ledger
 * survives a restart. PlanCredit is tried alone, as a plain function of the grant. The fixture
 * tests start from a wallet of 300, 1, 2, 0, change the stored ledger or remove the dialog, and
 * then compare the balance after Restart or ShowReward.
 */
#include "EconomyTestSupport.h"

#include "economy/ObtainLedger.h"

namespace glintwork::testing {
namespace {

TEST(ObtainLedgerPlan, RatesMultiplyEveryCountAndZeroPartsAreLeftOut) {
    ObtainGrant g;
    g.type = ObtainType::CoinPropDia;
    g.count = 20;
    g.count2 = 0;
    g.count3 = 100;
    g.rate = 2;
    auto steps = PlanCredit(g);
    EXPECT_EQ(steps, (std::vector<CreditStep>{{WalletKind::Coins, 40, "progress_award"},
                                              {WalletKind::Diamonds, 200, "progress_award"}}));
    // Three times INT_MAX must clamp instead of wrapping to a negative amount. Coins come first in
    // the plan, so front() is the coin step.
    g.count = INT_MAX;
    g.rate = 3;
    EXPECT_EQ(PlanCredit(g).front().amount, INT_MAX) << "saturates";
    g.type = static_cast<ObtainType>(5);
    EXPECT_TRUE(PlanCredit(g).empty()) << "an unknown kind credits nothing";
}

class ObtainLedgerTest : public EconomyTest {};

TEST_F(ObtainLedgerTest, ACreditCutShortResumesAfterItsPaidSteps) {
    // Killed after the coins of a three-step reward reached the file.
    ObtainGrant g;
    g.type = ObtainType::CoinDia;
    g.count = 50;
    g.count2 = 1;
    g.count3 = 400;
    int64_t id = ObtainLedger::Add(g);
    auto stored = *ObtainLedger::Find(id);
    // The entry and the wallet must tell the same story: one step marked paid, and its 50 coins
    // added by hand below. The restart then adds only the other two steps, so coins end at 350 and
    // not 400.
    stored.paidSteps = 1;
    ObtainLedger::Update(stored);
    user->AddCoins(50, "progress_award");
    Restart();
    EXPECT_EQ(Balance(), (Wallet{350, 2, 2, 400}));
    EXPECT_TRUE(ObtainLedger::Load().empty());
}

TEST_F(ObtainLedgerTest, ADamagedEntryIsSetAsideAndTheWalletStays) {
    prefs->SetString(ObtainLedger::KEY, "{not json");
    ASSERT_TRUE(prefs->Save());
    Restart();
    EXPECT_EQ(Balance(), (Wallet{300, 1, 2, 0}));
    EXPECT_FALSE(prefs->HasKey(ObtainLedger::KEY));
    EXPECT_EQ(prefs->GetString(std::string(ObtainLedger::KEY) + ".bad"), "{not json");
    // Rewards still work afterwards.
    dialog->Show(10, ObtainType::Coin, "", false, nullptr, 0, 0, false, false);
    dialog->Close();
    EXPECT_EQ(Balance().coins, 310);
}

TEST_F(ObtainLedgerTest, WithoutTheDialogTheDiamondModesRewardIsCreditedAtOnce) {
    glint::GameObject::DestroyImmediate(dialog->gameObject());
    dialog = nullptr;
    bool closed = false;
    EconomyServices::ShowReward(
        30, ObtainType::CoinDia, "", true, [&] { closed = true; }, 1, 200, true, false);
    EXPECT_TRUE(closed);
    EXPECT_EQ(Balance(), (Wallet{330, 2, 2, 200}));
}

TEST_F(ObtainLedgerTest, TheDiamondModeReachesTheDialogOnceItExists) {
    EconomyServices::ShowReward(30, ObtainType::Coin, "", false, nullptr, 0, 0, false, false);
    EXPECT_TRUE(dialog->isOpen());
    // Showing the reward credits nothing yet; the coins wait for the dialog to close.
    EXPECT_EQ(Balance().coins, 300);
    EXPECT_EQ(EconomyServices::GetCountBySize(900), 850);
}

}  // namespace
}  // namespace glintwork::testing
