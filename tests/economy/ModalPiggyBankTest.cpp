// The piggy bank dialog on the reward tests' scene: what a finished picture puts in and opens,
// the count-up and its buttons, the start-up emptying, the buy button and the sale the grant
// step asks for. Days since install are set through the install time.

#include "CoinDialogTestSupport.h"
#include "RenderChecks.h"

#include "economy/GameOffers.h"
#include "economy/GrantTargets.h"
#include "economy/ModalPiggyBank.h"
#include "shell/SceneManager.h"

#include "engine/core/FileUtil.h"
#include "engine/storage/Localization.h"

namespace glintwork::testing {
namespace {

// Times here are in milliseconds. The constants are 64-bit because an int count of days times DAY
// would pass the 32-bit range at 25 days.
constexpr int64_t DAY = 86'400'000;
constexpr int64_t HOUR = 3'600'000;

class ModalPiggyBankTest : public EconomyTest {
protected:
    // The store, the offers, the milestone hook and the install time are set before Build, so the
    // bank finds them in its first frame. Day 7 is the first day on which the bank collects.
    void SetUp() override {
        EconomyTest::SetUp();
        store = AttachFakeStore();
        GameOffers::Register();
        ModalPiggyBank::trackMilestone = [this](int v) { tracked.push_back(v); };
        InstalledDaysAgo(7);
        Build();
    }

    void TearDown() override {
        CloseEngine();
        DetachFakeStore(*store);
        // The hook is static and its lambda captures this fixture. Left set, it would push into a
        // vector that no longer exists.
        ModalPiggyBank::trackMilestone = nullptr;
        ShellNeighbours::ResetAll();
        EconomyTest::TearDown();
    }

    void Build() {
        services->AddComponent<Coroutines>();
        bank = BuildModalPiggyBank(canvasObject);
        // The reward dialog shares the canvas with the bank just built, so it is moved to the end
        // to be drawn above it.
        dialog->gameObject()->SetAsLastSibling();
        engine->Run(1);
    }

    // A new process on the saved store.
    void Reopen() {
        // Build assigns bank again after the restart, so a test must not go on using pointers into
        // the old dialog.
        Restart();
        Build();
    }

    // The install time, so many days (and ms) before now; read as a start-up reads it.
    void InstalledDaysAgo(int days, int64_t extraMs = 0) {
        Utils::ResetClockState();
        // For 8 days and 5 hours this stores T0 - 691'200'000 - 18'000'000. The clock state is
        // reset first, so that the new install time is read and not one kept from before.
        Utils::SetLong("installTime", T0 - days * DAY - extraMs);
        Utils::EnsureSetupInstallTime();
    }

    // Saved bank state, then a restart that reads it.
    void SavedBank(int coins, int lastActiveDays = 7, int maxBought = 0) {
        prefs->SetInt(ModalPiggyBank::ACC_KEY, coins);
        // This value and the bought index are small counts, not times: the first is the day since
        // install on which the bank was last emptied.
        prefs->SetInt(ModalPiggyBank::LAST_ACTIVE_KEY, lastActiveDays);
        prefs->SetInt(ModalPiggyBank::MAX_BOUGHT_KEY, maxBought);
        // Reopen sees only what reached the file, so the save must come first. A failed ASSERT
        // leaves only this helper: the test goes on with the bank it had.
        ASSERT_TRUE(prefs->Save());
        Reopen();
    }

    void Catalogue(std::vector<StoreItem> items) {
        store->items = std::move(items);
        IAPManager::Get()->Init();
    }

    // A picture finished with coins won, through the game's hook.
    void PictureWon(int coins) { GameNeighbours::offers.Get()->CheckPiggyBank(coins); }

    std::string Amount() const { return bank->accText->text(); }
    // The bubbles are checked through their parents, so a closed window counts as hidden.
    // LockedShown reads only the button's own flag.
    bool AmountShown() const { return bank->accText->gameObject()->activeInHierarchy(); }
    bool HintShown() const { return bank->notOkText->gameObject()->activeInHierarchy(); }
    bool LockedShown() const { return bank->notOkButton->gameObject()->activeSelf(); }

    std::shared_ptr<FakeStore> store;
    ModalPiggyBank* bank = nullptr;
    std::vector<int> tracked;
};

TEST_F(ModalPiggyBankTest, AFinishedPictureFillsTheBankAndOpensIt) {
    // The bank takes ten times the coins won: 25 gives 250. That is below the first milestone of
    // 3000, so the locked button stays and nothing is tracked. On day 7 the period, which ends as
    // day 12 begins, has 5 days left.
    PictureWon(25);
    EXPECT_EQ(bank->bank.pigAccCoins, 250);
    EXPECT_EQ(prefs->GetInt(ModalPiggyBank::ACC_KEY, 0), 250);
    EXPECT_TRUE(bank->IsShowing());
    EXPECT_EQ(bank->milestones[0]->text(), "x3000");
    EXPECT_EQ(bank->milestones[1]->text(), "x6000");
    EXPECT_EQ(bank->badgeLabel->text(), "+145%");
    EXPECT_EQ(bank->notOkText->text(), "Collect 3000 coins to unlock");
    EXPECT_EQ(bank->countdown->text(), "5d");
    Step(1.f);
    EXPECT_EQ(Amount(), "x250");
    EXPECT_TRUE(LockedShown());
    EXPECT_FALSE(bank->BuyShown());
    EXPECT_TRUE(tracked.empty());
}

TEST_F(ModalPiggyBankTest, AFullBankTakesNothingAndStaysClosed) {
    // 5900 + 250 would be 6150, but the second milestone, 6000, is the cap. This picture still
    // adds 100 coins and opens the dialog; the next one adds nothing and must not open it.
    SavedBank(5900);
    PictureWon(25);
    EXPECT_EQ(bank->bank.pigAccCoins, 6000);
    ASSERT_TRUE(bank->IsShowing());
    bank->Hide();
    Step(1.f);
    PictureWon(25);
    EXPECT_EQ(bank->bank.pigAccCoins, 6000);
    EXPECT_FALSE(bank->IsShowing());
}

TEST_F(ModalPiggyBankTest, NothingCollectsOutsideTheOpenDays) {
    struct Case {
        const char* name;
        int days;
    } cases[] = {{"before day 7", 6}, {"day 12, after the five open days", 12}, {"day 20", 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The day is set before SavedBank, because the bank rebuilt there has to start on that
        // day.
        InstalledDaysAgo(c.days);
        SavedBank(100);
        PictureWon(25);
        EXPECT_EQ(bank->bank.pigAccCoins, 100);
        EXPECT_FALSE(bank->IsShowing());
        EXPECT_FALSE(bank->CanShow());
    }
}

TEST_F(ModalPiggyBankTest, CrossingTheFirstMilestoneReportsItAndShowsBuyOnceTheCountUpEnds) {
    // 2900 + 250 = 3150 passes 3000 once, so milestone 1 is reported a single time, at once and
    // not when the count-up ends.
    SavedBank(2900);
    PictureWon(25);
    ASSERT_EQ(bank->bank.pigAccCoins, 3150);
    EXPECT_EQ(tracked, std::vector<int>{1});
    // Until the count-up ends the dialog shows the old amount with the hint button.
    EXPECT_TRUE(LockedShown());
    EXPECT_FALSE(bank->BuyShown());
    EXPECT_FALSE(AmountShown());
    Step(0.3f);
    EXPECT_TRUE(bank->CountingUp());
    EXPECT_TRUE(AmountShown());
    EXPECT_TRUE(LockedShown());
    Step(1.f);
    EXPECT_FALSE(bank->CountingUp());
    EXPECT_EQ(Amount(), "x3150");
    EXPECT_TRUE(bank->BuyShown());
    EXPECT_FALSE(LockedShown());
    // The old amount catches up with the new one when the count-up ends, so the next showing has
    // nothing left to count.
    EXPECT_EQ(bank->bank.prePigAccCoins, 3150);
    // The bar is measured against the second milestone: 3150 / 6000 = 0.525.
    EXPECT_FLOAT_EQ(bank->BarFill(), 0.525f);
    EXPECT_TRUE(bank->IsReachMilestone());
}

TEST_F(ModalPiggyBankTest, TheHintAndTheAmountBubblesToggle) {
    PictureWon(25);
    Step(1.f);
    ASSERT_TRUE(AmountShown());
    bank->OnPigClick();
    EXPECT_FALSE(AmountShown());
    bank->OnPigClick();
    EXPECT_TRUE(AmountShown());
    EXPECT_FALSE(HintShown());
    bank->OnNoOkClick();
    EXPECT_TRUE(HintShown());
    bank->OnNoOkClick();
    EXPECT_FALSE(HintShown());
}

TEST_F(ModalPiggyBankTest, TheFirstStartUpOfANewPeriodEmptiesTheBank) {
    // The bank is emptied when at least 7 days lie between today and the last emptying: 21 - 14 =
    // 7 empties it, 21 - 15 = 6 does not. CheckActive answers true either way, since day 21 is
    // open.
    struct Case {
        const char* name;
        int days, lastActive;
        bool empties;
    } cases[] = {
        {"10 days after the last emptying", 21, 11, true},
        {"7 days after", 21, 14, true},
        {"6 days after", 21, 15, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstalledDaysAgo(c.days);
        SavedBank(4500, c.lastActive);
        EXPECT_TRUE(bank->CheckActive());
        EXPECT_EQ(bank->bank.pigAccCoins, c.empties ? 0 : 4500);
        EXPECT_EQ(bank->IsReachMilestone(), !c.empties);
        // Saved at once: a new process reads the same.
        Reopen();
        EXPECT_EQ(bank->bank.pigAccCoins, c.empties ? 0 : 4500);
        // The day of the last emptying moves to today only when the bank was emptied; otherwise
        // the old day stays and the gap keeps growing.
        EXPECT_EQ(prefs->GetInt(ModalPiggyBank::LAST_ACTIVE_KEY, 0), c.empties ? c.days : c.lastActive);
    }
}

TEST_F(ModalPiggyBankTest, TheStartUpStepAnswersFalseWhileTheBankIsClosed) {
    InstalledDaysAgo(14);
    // The gap of 14 - 0 days would be long enough to empty the bank, so only the closed day 14
    // holds it back.
    SavedBank(4500, 0);
    EXPECT_FALSE(bank->CheckActive());
    EXPECT_EQ(bank->bank.pigAccCoins, 4500) << "a closed bank is not emptied";
}

TEST_F(ModalPiggyBankTest, TheTimeLeftIsTheOpenPeriodsInDaysAndHours) {
    struct Case {
        int days;
        int64_t extraMs;
        const char* text;
    } cases[] = {{7, 0, "5d"}, {8, 5 * HOUR, "3d 19h"}, {11, 23 * HOUR + 30 * 60'000, "1h"}, {21, HOUR, "4d 23h"}};
    // The open periods end as day 12 and day 26 begin. At 8 days 5 hours, 3 days 19 hours remain.
    // A started hour counts as a whole one, so the last 30 minutes read "1h", and a part that is
    // zero is left out. The text follows the install time without a rebuild.
    for (const Case& c : cases) {
        InstalledDaysAgo(c.days, c.extraMs);
        EXPECT_EQ(bank->GetRemindText(), c.text) << "day " << c.days;
    }
}

TEST_F(ModalPiggyBankTest, TheBuyButtonAsksTheStoreForTheTiersProductAtItsPrice) {
    InstalledDaysAgo(8);
    // The last number is the price in millionths: 2'990'000 is 2.99. The button shows the store's
    // own price text.
    Catalogue({{"piggybank_1", "Piggy bank", "US$2.99", "USD", 2'990'000}});
    SavedBank(3500, 8);
    bank->Show();
    Step(1.f);
    EXPECT_EQ(bank->priceText->text(), "US$2.99");
    ASSERT_TRUE(bank->BuyShown());
    bank->OnOkClick();
    EXPECT_FALSE(bank->IsShowing());
    EXPECT_EQ(store->requests, std::vector<std::string>{"piggybank_1"});
}

TEST_F(ModalPiggyBankTest, AStoreWithoutTheProductShowsThePurchasePhrase) {
    InstalledDaysAgo(21);
    // On day 21 the bank sells another product than piggybank_1, so this catalogue has no price
    // for it.
    Catalogue({{"piggybank_1", "Piggy bank", "US$2.99", "USD", 2'990'000}});
    SavedBank(100, 21);
    bank->Show();
    const std::string phrase = glint::Localization::Main().TryGet("purchase").value_or("Buy");
    EXPECT_EQ(bank->priceText->text(), phrase);
}

TEST_F(ModalPiggyBankTest, TheGrantEmptiesTheBankInMemoryAndTheEmptyBankIsNotForSale) {
    InstalledDaysAgo(8);
    SavedBank(3500, 8);
    bank->Show();
    Step(1.f);
    // The grant step reaches the bank through this interface; the check below makes sure that it
    // is the dialog built here.
    IGrantBank* grant = GrantTargets::bank.Get();
    ASSERT_EQ(grant, bank);
    ASSERT_TRUE(grant->IsPiggySku("piggybank_1"));
    EXPECT_EQ(grant->PiggyCoins("piggybank_1"), 3500);
    grant->EmptyPiggy("piggybank_1");
    EXPECT_EQ(grant->PiggyCoins("piggybank_1"), 0);
    EXPECT_EQ(bank->bank.piggyTriggerIdx, 1);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(prefs->GetInt(ModalPiggyBank::ACC_KEY, -1), 0);
    EXPECT_EQ(prefs->GetInt(ModalPiggyBank::TRIGGER_KEY, -1), 1);

    // Shown again in the same run: no buy button for an empty bank, and no purchase.
    bank->Show();
    Step(1.f);
    EXPECT_EQ(Amount(), "x0");
    EXPECT_FALSE(bank->BuyShown());
    EXPECT_TRUE(LockedShown());
    // The handler is called directly although its button is hidden, so the refusal has to come
    // from the handler itself.
    bank->OnOkClick();
    EXPECT_TRUE(store->requests.empty());

    // The grant step saves; until it does the file holds the full bank.
    Reopen();
    EXPECT_EQ(bank->bank.pigAccCoins, 3500);
    EXPECT_EQ(bank->bank.piggyTriggerIdx, 0);
}

TEST_F(ModalPiggyBankTest, ASoldBankIsSavedThroughItsOwnPath) {
    InstalledDaysAgo(21);
    SavedBank(4500, 21, 0);
    // The coins are returned as they were before the emptying. The bought index counts from zero,
    // so piggybank_2 is stored as 1. Unlike EmptyPiggy, this call writes the file itself, which
    // the Reopen proves.
    EXPECT_EQ(bank->UpdateMaxPigPackIndexAndGetCoins("piggybank_2"), 4500);
    Reopen();
    EXPECT_EQ(bank->bank.pigAccCoins, 0);
    EXPECT_EQ(bank->bank.maxPigPackBoughtIndex, 1);
    EXPECT_EQ(bank->bank.piggyTriggerIdx, 1);
}

TEST_F(ModalPiggyBankTest, TheHomeOfferButtonShowsTheBankWhileItCollectsAndGoesWhenItIsEmptied) {
    InstalledDaysAgo(8);
    SavedBank(3500, 8);
    // The manager is added after SavedBank, whose restart rebuilds the scene. The button starts
    // hidden, so only CheckActive can have shown it.
    auto* manager = services->AddComponent<SceneManager>();
    glint::GameObject* button = glint::CreateUIObject("newbieButton", canvasObject);
    button->SetActive(false);
    manager->newbieButton = button;
    manager->newbieButtonText = glint::CreateUIObject("Label", button)->AddComponent<glint::Text>();

    ASSERT_TRUE(bank->CheckActive());
    EXPECT_TRUE(button->activeSelf());
    EXPECT_EQ(manager->lastNewbieButton, SceneManager::NEWBIE_BTN_PIG);
    EXPECT_EQ(manager->newbieButtonText->text(), "4d");

    bank->EmptyPiggy("piggybank_1");
    EXPECT_FALSE(button->activeSelf());
    // An emptied bank still collects within its open days: the 250 coins from this picture bring
    // the button back.
    PictureWon(25);
    EXPECT_TRUE(button->activeSelf());
    EXPECT_EQ(manager->lastNewbieButton, SceneManager::NEWBIE_BTN_PIG);
}

TEST_F(ModalPiggyBankTest, TheBanksProductsAreItsOwn) {
    struct Case {
        const char* sku;
        // Matching the start of the name is not enough: piggybank_4 has it and is still refused,
        // as is an empty name.
        bool bank;
    } cases[] = {{"piggybank_1", true}, {"piggybank_3", true}, {"piggybank_4", false},
                 {"novice_10", false},  {"coin_new_2", false}, {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(bank->IsPiggySku(c.sku), c.bank) << c.sku;
}

TEST_F(ModalPiggyBankTest, TheOpenBankLooksTidy) {
    auto table = glint::ReadTextFile(std::string(GLINT_ASSETS_DIR) + "/config/Lang/en.csv");
    ASSERT_TRUE(table);
    // The real English texts are loaded so that the layout is checked with labels of their true
    // length.
    glint::Localization::Main().LoadCsv("English", *table);
    InstalledDaysAgo(8);
    Catalogue({{"piggybank_1", "Piggy bank", "US$2.99", "USD", 2'990'000}});
    SavedBank(2900, 8);
    PictureWon(25);
    Step(1.f);
    ASSERT_TRUE(bank->BuyShown());
    glint::GameObject* card = bank->window->gameObject()->Find("Card");
    ASSERT_NE(card, nullptr);
    for (int height : {960, 1200}) {
        SCOPED_TRACE(height);
        glint::Screen::SetSize(540, height);
        // One frame lets the layout follow the new screen size before it is measured.
        engine->Run(1);
        ExpectTidy(card, {.buttonsInside = true});
        ShootUi(*ui, dir, "piggy_bank_open", 540, height);
    }
    // The locked state with its hint.
    bank->Hide();
    Step(0.5f);
    SavedBank(1500, 8);
    bank->Show();
    Step(1.f);
    bank->OnNoOkClick();
    glint::Screen::SetSize(540, 960);
    engine->Run(1);
    // SavedBank rebuilt the dialog, so the card found earlier belongs to the old one and must be
    // looked up again.
    card = bank->window->gameObject()->Find("Card");
    ExpectTidy(card, {.buttonsInside = true});
    ShootUi(*ui, dir, "piggy_bank_locked", 540, 960);
}

}  // namespace
}  // namespace glintwork::testing
