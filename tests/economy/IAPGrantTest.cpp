// The grant step over a store answered by hand: when the reward dialog opens, what one save
// carries, and that a purchase pays once whenever the process dies.
#include "EconomyTestSupport.h"
#include "StoreTestSupport.h"

#include "core/Utils.h"
#include "economy/GrantTargets.h"
#include "economy/IAPManager.h"
#include "economy/ModalConfirmBuy.h"
#include "economy/ModalConfirmBuyProp.h"
#include "economy/ModalPack.h"
#include "economy/ObtainLedger.h"
#include "economy/SpecialOffer.h"

#include <nlohmann/json.hpp>

#include <csignal>

namespace glintwork::testing {
namespace {

using State = StoreResult::State;

// Looked up at every call and not kept, since a restart within a test may put another object in
// place.
glint::Preferences& Prefs() {
    return glint::Preferences::Current();
}

// Changes the value in memory and does not save it. Counting up, where a flag would do for one
// payment, lets a side effect applied twice show as 2.
void AddInt(const char* key, int n) {
    Prefs().SetInt(key, Prefs().GetInt(key, 0) + n);
}

// The bank and the ladder as their contract has them: they write their preferences and leave the
// save to the grant step.
constexpr const char* PIG_COINS = "test.pigCoins";
// How many times the bank was emptied. Kept in the preferences like the coins, so the count
// outlives a killed process and shares the fate of the save it belongs to.
constexpr const char* PIG_EMPTIED = "test.pigEmptied";
constexpr const char* LADDER_STEPS = "test.ladderSteps";

// Holds no state of its own: coins and count live in the preferences, so a new process sees what
// was saved last.
struct FakeBank : IGrantBank {
    // Searching backwards from position 0 can match at the very start only, which makes this a
    // prefix test.
    bool IsPiggySku(const std::string& sku) const override { return sku.rfind("piggybank_", 0) == 0; }
    int PiggyCoins(const std::string&) const override { return Prefs().GetInt(PIG_COINS, 0); }
    void EmptyPiggy(const std::string&) override {
        Prefs().SetInt(PIG_COINS, 0);
        AddInt(PIG_EMPTIED, 1);
    }
};

// Keeps two records on purpose: the calls list gives the order within one process, the preference
// counter tells after a restart how many times the step was taken.
struct FakeLadder : IGrantLadder {
    bool showing = false;
    std::vector<std::string> calls;
    bool IsShowing() const override { return showing; }
    // The text before the sku notes whether the grant step found the ladder's dialog open, so the
    // tests can compare that together with the order of calls.
    void NoviceBought(const std::string& sku, bool dialogOpen) override {
        calls.push_back((dialogOpen ? "open " : "closed ") + sku);
        AddInt(LADDER_STEPS, 1);
    }
    // Leaves the step counter alone, so the slide can run after the reward closes without the step
    // counting twice.
    void AnimateNoviceClaim(const std::string& sku) override { calls.push_back("animate " + sku); }
};

// Joins a real store front, the real reward dialog and a store whose answers the test gives by
// hand. Purchases go from Buy through onOwed into Grant; engine frames then bring up the dialog.
// Results are read from the wallet in memory and from a fresh load of the preferences file.
class IAPGrantTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        store = std::make_shared<HandStore>();
        // The last number is the price in millionths of the currency unit: 1990000 is 1.99. The
        // spend checks below rest on these amounts.
        store->items = {{"coin_new_1", "Coins 1", "US$1.99", "USD", 1990000},
                        {"coin_new_2", "Coins 2", "US$4.99", "USD", 4990000},
                        {"coin_new_3", "Coins 3", "US$9.99", "USD", 9990000},
                        {"novice_6", "Newcomer", "US$5.99", "USD", 5990000},
                        {"novice_10", "Newcomer", "US$9.99", "USD", 9990000},
                        {"novice_shop_3_off", "Special", "US$4.99", "USD", 4990000},
                        {"novice_shop_3_off_3", "Special", "US$19.99", "USD", 19990000},
                        {"piggybank_1", "Bank", "US$2.99", "USD", 2990000},
                        {"coin_pack_small", "Pack", "US$0.99", "USD", 990000}};
        StoreServices::backend = store;
        bank = std::make_shared<FakeBank>();
        ladder = std::make_shared<FakeLadder>();
        GrantTargets::bank.Set(std::static_pointer_cast<IGrantBank>(bank));
        GrantTargets::ladder.Set(std::static_pointer_cast<IGrantLadder>(ladder));
        // Comes last because Init may report purchases still owed, and granting those needs the
        // backend, the bank and the ladder in place.
        OpenStoreFront();
    }
    void TearDown() override {
        // The store front goes before the things it works with, and the locators are emptied so
        // that the next test does not find this one's bank or ladder.
        manager.reset();
        GrantTargets::bank.Reset();
        GrantTargets::ladder.Reset();
        StoreServices::backend.reset();
        EconomyTest::TearDown();
    }

    // The pack offers and a store front with the grant step, as at a start.
    void OpenStoreFront() {
        packs = BuildModalPack(canvasObject);
        engine->Run(1);
        manager = std::make_unique<IAPManager>();
        // Set before Init, which reports purchases left from an earlier run at once; set later,
        // those would not reach Grant. The lambda reads the member when called, so it uses the
        // manager of that moment.
        manager->onOwed = [this](const OwedPurchase& p) { manager->Grant(p); };
        manager->Init();
    }
    // The new manager has to learn from the preferences what is owed, since the old one is
    // destroyed before the restart.
    void RestartAll() {
        manager.reset();
        Restart();
        OpenStoreFront();
    }
    // A fresh install with these stored values.
    void StartWith(const std::function<void()>& stored) {
        manager.reset();
        prefs->DeleteAll();
        if (stored)
            stored();
        // A failed ASSERT returns from this helper alone, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to end the test too.
        ASSERT_TRUE(prefs->Save());
        Restart();
        OpenStoreFront();
        ladder->calls.clear();
    }
    // Purchase adds a request to the store's list, so the newest one, at size - 1, is the one
    // answered. The answer alone opens no dialog; the caller still has to run four frames.
    void Buy(const std::string& sku, const std::string& order) {
        manager->Purchase(sku);
        store->Answer(store->requests.size() - 1, State::Completed, order);
    }
    // A second object loaded from the file, independent of the live preferences: a value that was
    // set but not yet saved does not show here.
    std::unique_ptr<glint::Preferences> Disk() const {
        auto disk = std::make_unique<glint::Preferences>(PrefsPath());
        disk->Load();
        return disk;
    }
    // Without a stored list the default "[]" parses to an empty one, so a missing key counts as
    // nothing owed.
    nlohmann::json DiskOwed() const { return nlohmann::json::parse(Disk()->GetString(IAPManager::OWED_KEY, "[]")); }
    // Counts the rewards that the ledger has in the file; no text there means none.
    size_t DiskRewards() const {
        auto text = Disk()->GetString(ObtainLedger::KEY, "");
        return text.empty() ? 0 : nlohmann::json::parse(text).at("grants").size();
    }
    // Claims the reward on show, if any.
    void ClaimIfShown() {
        if (dialog->isOpen())
            ClaimAndSettle();
    }

    std::shared_ptr<HandStore> store;
    std::shared_ptr<FakeBank> bank;
    std::shared_ptr<FakeLadder> ladder;
    std::unique_ptr<IAPManager> manager;
    ModalPack* packs = nullptr;
};

// Follows one purchase through the file: first owed with its decided grant and no reward, then,
// once the dialog is up, a reward and nothing owed.
TEST_F(IAPGrantTest, TheRewardDialogOpensAfterFourFrameEndsNeverInsideTheStep) {
    Buy("coin_new_3", "o1");
    EXPECT_FALSE(dialog->isOpen());
    // Decided at once and kept with the purchase; nothing granted yet.
    const auto owed = DiskOwed();
    ASSERT_EQ(owed.size(), 1u);
    EXPECT_EQ(owed[0]["grant"]["count"], 3960);
    EXPECT_EQ(DiskRewards(), 0u);
    // Three frames must not be enough; the dialog is allowed at the end of the fourth.
    for (int frame = 1; frame <= 3; ++frame) {
        engine->Run(1);
        EXPECT_FALSE(dialog->isOpen()) << "after frame " << frame;
    }
    engine->Run(1);
    ASSERT_TRUE(dialog->isOpen());
    EXPECT_EQ(dialog->count, 3960);
    EXPECT_EQ(dialog->type, ObtainType::Coin);
    EXPECT_EQ(dialog->reason, "internal_purchase");
    EXPECT_TRUE(DiskOwed().empty());
    EXPECT_EQ(DiskRewards(), 1u);

    // ShowGet on its own waits the same.
    bool closed = false;
    // The coin dialog is still open here, so this reward joins the queue and does not open. The
    // queue length is therefore what shows when it arrived.
    IAPManager::ShowGet(7, ObtainType::Prop, 0, [&] { closed = true; });
    engine->Run(3);
    EXPECT_EQ(dialog->queued(), 0u);
    engine->Run(1);
    EXPECT_EQ(dialog->queued(), 1u);

    // Taken with the coin reward on show but unclaimed, so both rewards are still missing from
    // this balance.
    const Wallet before = Balance();
    // The first claim closes the coins and brings up the queued props, the second closes those and
    // runs the callback that sets closed.
    ClaimAndSettle();
    ClaimAndSettle();
    EXPECT_EQ(Balance(), (Wallet{before.coins + 3960, before.props + 7, before.bombs, before.diamonds}));
    EXPECT_TRUE(closed);
}

// Checks both sides of the fourth frame: after three the file has no spend and the purchase is
// still owed, after the fourth the spend and the side effects are saved and the debt is gone.
TEST_F(IAPGrantTest, TheSideEffectsReachTheFileInTheRewardsSaveAndNotBefore) {
    struct Case {
        const char* name;
        std::string sku;
        std::function<void()> stored;
        // In the order coins, props, bombs, diamonds. Coins of -1 mean that the amount is looked
        // up in the pack offer when the case runs.
        Wallet gain;
        float spend;
        std::function<void(glint::Preferences&)> check;  // on the file once paid
    };
    const Case cases[] = {
        {"bank",
         "piggybank_1",
         [] { Prefs().SetInt(PIG_COINS, 3500); },
         {3500, 0, 0, 0},
         2.99f,
         [](glint::Preferences& d) {
             // The default of -1 tells a zero that was written from a key that is missing.
             EXPECT_EQ(d.GetInt(PIG_COINS, -1), 0);
             EXPECT_EQ(d.GetInt(PIG_EMPTIED, 0), 1);
         }},
        {"ladder pack, its dialog closed",
         "novice_10",
         nullptr,
         {2000, 8, 0, 0},
         9.99f,
         [](glint::Preferences& d) { EXPECT_EQ(d.GetInt(LADDER_STEPS, 0), 1); }},
        {"discounted special pack",
         "novice_shop_3_off",
         [] { Utils::SetLong(KEY_SPECIAL_PACK_OFF, T0 - 1000); },
         {6000, 20, 0, 0},
         4.99f,
         [](glint::Preferences& d) {
             EXPECT_EQ(d.GetInt(IAPManager::LAST_SPECIAL_KEY, 0), 4);
             // The time was stored with SetLong, whose lower part sits under this suffix. A 0
             // against the default -1 shows that it was overwritten and not merely absent.
             EXPECT_EQ(d.GetInt(std::string(KEY_SPECIAL_PACK_OFF) + "_lowBits", -1), 0);
         }},
        {"the once-only coin pack",
         "coin_new_2",
         nullptr,
         {2700, 0, 0, 0},
         4.99f,
         [](glint::Preferences& d) { EXPECT_EQ(d.GetInt("hasBuySpecificCoins", 0), 1); }},
        {"a pack offer", "coin_pack_small", nullptr, {-1, 0, 0, 0}, 0.99f, nullptr},
        {"an unknown pack offer: nothing, but the spend", "coin_pack_gone", nullptr, {0, 0, 0, 0}, 1.99f, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartWith(c.stored));
        Wallet gain = c.gain;
        // The pack offer itself says how many coins it holds, so this case does not repeat the
        // number. Another case's gain is used as it stands.
        if (gain.coins < 0)
            gain.coins = packs->GetPackBySku(c.sku)->count;
        const Wallet before = Balance();
        Buy(c.sku, "order");
        engine->Run(3);
        EXPECT_EQ(Disk()->GetFloat("totalSpends", 0.f), 0.f) << "nothing applied before the dialog";
        EXPECT_EQ(DiskOwed().size(), 1u);
        engine->Run(1);
        auto disk = Disk();
        EXPECT_TRUE(DiskOwed().empty());
        EXPECT_FLOAT_EQ(disk->GetFloat("totalSpends", 0.f), c.spend);
        EXPECT_FLOAT_EQ(user->totalSpends, c.spend);
        // The pack that nobody offers gains nothing, so no dialog may open for it, yet its spend
        // is counted and its debt cleared like the others.
        EXPECT_EQ(dialog->isOpen(), gain != Wallet{});
        if (c.check)
            c.check(*disk);
        // Has to allow for no dialog because of that empty grant.
        ClaimIfShown();
        const Wallet after = Balance();
        EXPECT_EQ((Wallet{after.coins - before.coins, after.props - before.props, 0, 0}), gain);
    }
}

TEST_F(IAPGrantTest, ALadderPackBoughtWithTheLadderUpSlidesItsStepWhenTheRewardCloses) {
    // Set before the purchase, because the grant step asks whether the ladder is showing and
    // passes the answer on to it.
    ladder->showing = true;
    Buy("novice_6", "o1");
    engine->Run(4);
    ASSERT_TRUE(dialog->isOpen());
    EXPECT_EQ(dialog->type, ObtainType::CoinProp);
    EXPECT_EQ(ladder->calls, std::vector<std::string>{"open novice_6"});
    EXPECT_EQ(Disk()->GetInt(LADDER_STEPS, 0), 1) << "counted in the reward's save";
    // More frames with the dialog left open prove that the slide waits for the claim and not for
    // time to pass.
    engine->Run(6);
    EXPECT_EQ(ladder->calls, std::vector<std::string>{"open novice_6"}) << "no slide before the reward closes";
    ClaimAndSettle();
    EXPECT_EQ(ladder->calls, (std::vector<std::string>{"open novice_6", "animate novice_6"}));
    // Still 1 after the slide: the step was counted together with the reward and the animation
    // adds nothing.
    EXPECT_EQ(Disk()->GetInt(LADDER_STEPS, 0), 1);
}

TEST_F(IAPGrantTest, LargerPurchasesStartTheLackOfCoinCountersOverAtMostTwice) {
    struct Case {
        std::vector<std::string> skus;  // coin_new_1 1.99, coin_new_2 4.99, coin_new_3 9.99
        std::vector<bool> resets;       // after each purchase
    } cases[] = {
        {{"coin_new_2"}, {true}},
        {{"coin_new_2", "coin_new_2"}, {true, false}},
        {{"coin_new_2", "coin_new_3"}, {true, true}},
        {{"coin_new_1", "coin_new_3", "coin_new_3", "coin_new_3"}, {false, true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.skus));
        ASSERT_NO_FATAL_FAILURE(StartWith(nullptr));
        int expectedIndex = 0;
        for (size_t i = 0; i < c.skus.size(); ++i) {
            // Put back to values above zero before every purchase, so that a 0 in the file can
            // come from this purchase's reset and from no earlier one.
            Prefs().SetInt(ModalConfirmBuy::THEME_COUNT_KEY, 3);
            Prefs().SetInt(ModalConfirmBuyProp::PROP_COUNT_KEY, 2);
            Buy(c.skus[i], "o" + std::to_string(i));
            engine->Run(4);
            ClaimIfShown();
            if (c.resets[i])
                ++expectedIndex;
            auto disk = Disk();
            // Without a reset the file must hold 3 and 2, the values set in memory above: the
            // purchase's save carries them along unchanged.
            EXPECT_EQ(disk->GetInt(ModalConfirmBuy::THEME_COUNT_KEY, -1), c.resets[i] ? 0 : 3) << i;
            EXPECT_EQ(disk->GetInt(ModalConfirmBuyProp::PROP_COUNT_KEY, -1), c.resets[i] ? 0 : 2) << i;
            EXPECT_EQ(disk->GetInt(GrantRules::RESET_INDEX_KEY, 0), expectedIndex) << i;
        }
    }
}

TEST_F(IAPGrantTest, TheDiscountLadderStopsAtItsLastPackWhenTwoPurchasesSettleLate) {
    ASSERT_NO_FATAL_FAILURE(StartWith([] { Prefs().SetInt(IAPManager::LAST_SPECIAL_KEY, 5); }));
    // Sent through the listener without a Purchase call, as a store reports orders settled late.
    // Both arrive before the first grant has run.
    for (const char* order : {"late-1", "late-2"})
        store->listener({order, "novice_shop_3_off_3", State::Completed, ""});
    engine->Run(4);
    // One dialog is open and the other queued, so it takes two claims.
    ClaimAndSettle();
    ClaimAndSettle();
    // The index must stay one that names a pack; the last line looks up its sku to show that it
    // does.
    EXPECT_EQ(manager->lastSpecialBoughtIdx, IAPManager::SPECIAL_PACK_COUNT - 1);
    EXPECT_EQ(Disk()->GetInt(IAPManager::LAST_SPECIAL_KEY, 0), IAPManager::SPECIAL_PACK_COUNT - 1);
    EXPECT_EQ(IAPManager::GetSpecialPackSku(manager->lastSpecialBoughtIdx), "novice_shop_3_off_4");
}

// Three points along the grant: the purchase is saved but no grant decided, the grant is decided
// but no frame has run, and the reward is saved with its side effects but not claimed.
enum class Kill { AtTheReport, BeforeTheDialog, WithTheDialogUp };

// Each purchase is killed at each of the three points, then the next start must complete it and
// the one after that must add nothing. Reward, emptied bank and ladder step are checked together,
// so a part applied twice or lost shows up.
TEST_F(IAPGrantTest, AKilledGrantPaysOnceAfterARestart) {
    struct Case {
        const char* name;
        std::string sku;
        bool ladderUp;
        Kill kill;
        Wallet gain;
        int emptied, steps;
    };
    std::vector<Case> cases;
    for (Kill k : {Kill::AtTheReport, Kill::BeforeTheDialog, Kill::WithTheDialogUp}) {
        cases.push_back({"coins", "coin_new_3", false, k, {3960, 0, 0, 0}, 0, 0});
        cases.push_back({"bank", "piggybank_1", false, k, {3500, 0, 0, 0}, 1, 0});
        cases.push_back({"ladder pack, ladder closed", "novice_10", false, k, {2000, 8, 0, 0}, 0, 1});
        cases.push_back({"ladder pack, ladder up", "novice_10", true, k, {2000, 8, 0, 0}, 0, 1});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", kill " + std::to_string(static_cast<int>(c.kill)));
        // Saved to the file here because the process that gets killed opens its own engine and has
        // to find the bank's coins there.
        ASSERT_NO_FATAL_FAILURE(StartWith([] { Prefs().SetInt(PIG_COINS, 3500); }));
        const Wallet before = Balance();
        manager.reset();
        // Closed before the killed run, which opens the same files itself; this process opens them
        // again afterwards and so reads what the other one left behind.
        CloseEngine();
        ASSERT_NO_FATAL_FAILURE(RunAndKill([&] {
            OpenEngine();
            OpenStoreFront();
            ladder->showing = c.ladderUp;
            if (c.kill == Kill::AtTheReport)
                manager->onOwed = [](const OwedPurchase&) { ::raise(SIGKILL); };
            Buy(c.sku, "order-k");
            if (c.kill == Kill::WithTheDialogUp) {
                engine->Run(6);
                // The result confirms that the run got as far as the case says, here with the
                // dialog really up.
                return dialog->isOpen();
            }
            // For a kill at the report this line is reached only if the report never came, and it
            // then returns false.
            return c.kill == Kill::BeforeTheDialog;
        }));

        OpenEngine();
        // The ladder's dialog does not come back with the restart, so a pack bought with it up has
        // to be completed with it closed.
        ladder->showing = false;
        OpenStoreFront();
        // Two frames more than the dialog needs, so a grant taken up again by Init has time to
        // show its reward.
        engine->Run(6);
        ClaimIfShown();
        const Wallet after = Balance();
        EXPECT_EQ((Wallet{after.coins - before.coins, after.props - before.props, 0, 0}), c.gain);
        // 1 for the bank at every kill point: 0 would mean that the coins were paid from a bank
        // left full, 2 that it was emptied twice.
        EXPECT_EQ(Prefs().GetInt(PIG_EMPTIED, 0), c.emptied);
        EXPECT_EQ(Prefs().GetInt(LADDER_STEPS, 0), c.steps);
        EXPECT_TRUE(manager->Owed().empty());

        // A second start with nothing left to pay. The balance and both counters must stay exactly
        // as the first one left them.
        RestartAll();
        engine->Run(6);
        EXPECT_FALSE(dialog->isOpen()) << "paid once";
        EXPECT_EQ(Balance(), after);
        EXPECT_EQ(Prefs().GetInt(PIG_EMPTIED, 0), c.emptied);
        EXPECT_EQ(Prefs().GetInt(LADDER_STEPS, 0), c.steps);
    }
}

TEST_F(IAPGrantTest, ARestartPaysTheGrantAsDecidedNotAsTheBankNowHolds) {
    manager.reset();
    CloseEngine();
    ASSERT_NO_FATAL_FAILURE(RunAndKill([&] {
        OpenEngine();
        // Set in memory only; the save that records the purchase has to carry it into the file
        // together with the decided grant.
        Prefs().SetInt(PIG_COINS, 3500);
        OpenStoreFront();
        Buy("piggybank_1", "order-p");
        return true;
    }));
    OpenEngine();
    // Has to stand before OpenStoreFront, since Init takes up the owed purchase there. A grant
    // worked out again at that point would give 3750 and not the 3500 that was decided at
    // purchase.
    Prefs().SetInt(PIG_COINS, 3750);  // the bank took more before the grant could pay
    OpenStoreFront();
    engine->Run(4);
    ASSERT_TRUE(dialog->isOpen());
    EXPECT_EQ(dialog->count, 3500);
    EXPECT_EQ(dialog->type, ObtainType::PigCoin);
}

TEST_F(IAPGrantTest, ADeferredPurchaseIsGrantedOnceWhenSettled) {
    struct Case {
        const char* name;
        bool settledNextRun;
        float spend;  // a purchase settled in a later run was not launched there
    } cases[] = {{"settled in the same run", false, 5.99f}, {"settled in a later run", true, 0.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartWith(nullptr));
        const Wallet before = Balance();
        manager->Purchase("novice_6");
        // A pending answer makes nothing owed, so even six frames bring up no dialog.
        store->Answer(store->requests.size() - 1, State::Pending, "deferred");
        engine->Run(6);
        EXPECT_FALSE(dialog->isOpen());
        const StoreResult paid{"deferred", "novice_6", State::Completed, ""};
        if (c.settledNextRun) {
            // The store passes held results to the listener that Init sets, which is how a
            // settlement between two runs arrives.
            store->held = {paid};
            RestartAll();
        } else {
            store->listener(paid);
        }
        engine->Run(4);
        ASSERT_TRUE(dialog->isOpen());
        ClaimAndSettle();
        EXPECT_EQ(Balance().coins, before.coins + 1000);
        EXPECT_EQ(Balance().props, before.props + 5);
        EXPECT_FLOAT_EQ(user->totalSpends, c.spend);

        // The store reports it again, in this run and at the next start.
        store->listener(paid);
        // Six frames leave room for a second grant to appear, which takes four.
        engine->Run(6);
        EXPECT_FALSE(dialog->isOpen());
        store->held = {paid};
        RestartAll();
        engine->Run(6);
        EXPECT_FALSE(dialog->isOpen());
        EXPECT_EQ(Balance().coins, before.coins + 1000);
    }
}

// The repeat comes at three stages that different records have to cover: while the order is still
// owed, when it is settled and its reward saved, and when the reward is claimed and the memory of
// the order is all that remains.
TEST_F(IAPGrantTest, AnOrderReportedAgainGrantsNothing) {
    enum class When { WhileItsGrantWaits, WithTheDialogUp, AfterTheClaim };
    for (When when : {When::WhileItsGrantWaits, When::WithTheDialogUp, When::AfterTheClaim}) {
        SCOPED_TRACE(static_cast<int>(when));
        ASSERT_NO_FATAL_FAILURE(StartWith(nullptr));
        const Wallet before = Balance();
        const StoreResult again{"order-a", "coin_new_1", State::Completed, ""};
        Buy("coin_new_1", "order-a");
        if (when == When::WhileItsGrantWaits)
            store->listener(again);
        engine->Run(4);
        if (when == When::WithTheDialogUp)
            store->listener(again);
        ClaimAndSettle();
        if (when == When::AfterTheClaim)
            store->listener(again);
        engine->Run(6);
        EXPECT_FALSE(dialog->isOpen());
        // A second grant could also hide behind an open dialog, so the queue is checked as well as
        // the dialog.
        EXPECT_EQ(dialog->queued(), 0u);
        EXPECT_EQ(Balance().coins, before.coins + 600);
        // A repeat must not count the price again either: 1.99, not 3.98.
        EXPECT_FLOAT_EQ(user->totalSpends, 1.99f);
    }
}

// A missing ladder costs a step but not the coins, so its pack is paid. Without the bank the
// amount cannot be known, so that purchase must stay owed and not be settled for nothing.
TEST_F(IAPGrantTest, WithoutTheBankOrTheLadderNothingThrowsAndTheBanksPurchaseWaits) {
    GrantTargets::bank.Reset();
    GrantTargets::ladder.Reset();
    const Wallet before = Balance();
    EXPECT_NO_THROW(Buy("piggybank_1", "order-p"));
    EXPECT_NO_THROW(Buy("novice_10", "order-n"));
    engine->Run(4);
    ASSERT_TRUE(dialog->isOpen()) << "the ladder pack pays its coins";
    ClaimAndSettle();
    engine->Run(6);
    EXPECT_FALSE(dialog->isOpen());
    EXPECT_EQ(Balance().coins, before.coins + 2000);
    EXPECT_EQ(manager->Owed(), (std::vector<OwedPurchase>{{"order-p", "piggybank_1"}}));

    // Once the bank is there, the next start pays it.
    GrantTargets::bank.Set(std::static_pointer_cast<IGrantBank>(bank));
    Prefs().SetInt(PIG_COINS, 3000);
    // The bank's new coins must be in the file before the restart.
    ASSERT_TRUE(prefs->Save());
    RestartAll();
    engine->Run(4);
    ASSERT_TRUE(dialog->isOpen());
    EXPECT_EQ(dialog->count, 3000);
    ClaimAndSettle();
    EXPECT_TRUE(manager->Owed().empty());
    EXPECT_EQ(Balance().coins, before.coins + 2000 + 3000);
}

TEST_F(IAPGrantTest, TheLocatorsStoreFrontGrantsWhatItIsTold) {
    // Leaves the locator's store front as the only one on this store. The test sets no onOwed on
    // it, so the grant has to come from what Register set up.
    manager.reset();
    IAPManager::Register();
    IAPManager* front = IAPManager::Get();
    ASSERT_NE(front, nullptr);
    front->Init();
    const Wallet before = Balance();
    front->Purchase("coin_new_3");
    store->Answer(store->requests.size() - 1, State::Completed, "order-l");
    engine->Run(4);
    ASSERT_TRUE(dialog->isOpen());
    ClaimAndSettle();
    EXPECT_EQ(Balance().coins, before.coins + 3960);
    // The locator is static and would otherwise carry this store front into the next test.
    ShellNeighbours::store.Reset();
}

}  // namespace
}  // namespace glintwork::testing
