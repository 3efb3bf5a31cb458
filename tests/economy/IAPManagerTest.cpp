/*
 * Checks the record that the store front keeps of purchases paid but not yet granted. A completed
 * answer is saved in the preferences first and then reported through onOwed; it is reported again
 * at every start until Settle removes it, and a settled order is not taken again. Here onOwed just
 * collects the reports in a list, so no reward is paid unless a test opens the dialog itself. The
 * tests compare three views: what was reported, what the manager says is owed and what the file
 * holds.
 */
#include "EconomyTestSupport.h"
#include "StoreTestSupport.h"

#include "economy/IAPManager.h"

#include <nlohmann/json.hpp>

namespace glintwork::testing {
namespace {

using State = StoreResult::State;

class IAPManagerTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        store = std::make_shared<HandStore>();
        // Amounts are in millionths, so 5990000 is 5.99. The last product has an amount of 0 and
        // no currency, for the case of a price that cannot be given as a number.
        store->items = {{"coin_new_1", "Coins", "US$1.99", "USD", 1990000},
                        {"novice_6", "Newcomer", "US$5.99", "USD", 5990000},
                        {"free_gift", "No amount", "Free", "", 0}};
        // In place before the store front opens, because Init takes its catalogue and its listener
        // from the backend.
        StoreServices::backend = store;
        OpenStoreFront();
    }
    void TearDown() override {
        manager.reset();
        StoreServices::backend.reset();
        EconomyTest::TearDown();
    }

    // A new store front, as at a start: it records what it is told is owed.
    void OpenStoreFront() {
        manager = std::make_unique<IAPManager>();
        // Set before Init, which already reports what earlier runs left owed.
        manager->onOwed = [this](const OwedPurchase& p) { owed.push_back(p); };
        manager->Init();
    }
    void RestartAll() {
        manager.reset();
        // Emptied between the two store fronts, so whatever the list holds afterwards was reported
        // by the new start.
        owed.clear();
        Restart();
        OpenStoreFront();
    }
    // What a new process would read from the saved file.
    nlohmann::json SavedOwed() const {
        // Loads a separate object from the file, so a change made in memory but not saved stays
        // invisible.
        glint::Preferences disk(PrefsPath());
        disk.Load();
        return nlohmann::json::parse(disk.GetString(IAPManager::OWED_KEY, "[]"));
    }

    std::shared_ptr<HandStore> store;
    std::unique_ptr<IAPManager> manager;
    std::vector<OwedPurchase> owed;
};

// The order most tests here use; it matches a purchase of coin_new_1 answered with order-a.
const OwedPurchase A{"order-a", "coin_new_1"};

TEST_F(IAPManagerTest, ACompletedPurchaseIsSavedAsOwedBeforeItIsReportedAndStaysOwedUntilSettled) {
    nlohmann::json savedWhenReported;
    // The file is read inside the callback, at the moment of the report. Read after Answer had
    // returned, it could not tell a save made before the report from one made after.
    manager->onOwed = [&](const OwedPurchase& p) {
        savedWhenReported = SavedOwed();
        owed.push_back(p);
    };
    manager->Purchase("coin_new_1");
    // A request alone makes nothing owed; the store's answer does.
    EXPECT_TRUE(manager->Owed().empty());
    store->Answer(0, State::Completed, "order-a");
    EXPECT_EQ(owed, std::vector<OwedPurchase>{A});
    // Asked for in this run: it will count towards the spend.
    EXPECT_EQ(savedWhenReported,
              nlohmann::json::parse(R"([{"orderId": "order-a", "productId": "coin_new_1", "launched": true}])"));
    EXPECT_TRUE(owed[0].launched);

    // Not granted before the process ended: the next start reports it again, and again after.
    RestartAll();
    EXPECT_EQ(owed, std::vector<OwedPurchase>{A});
    EXPECT_EQ(manager->Owed(), std::vector<OwedPurchase>{A});
    // Being reported does not settle a purchase. Nobody granted it in the last run, so a second
    // restart must bring it up once more.
    RestartAll();
    EXPECT_EQ(owed, std::vector<OwedPurchase>{A});

    manager->Settle("order-a");
    EXPECT_TRUE(manager->Owed().empty());
    RestartAll();
    EXPECT_TRUE(owed.empty());
    EXPECT_TRUE(manager->Owed().empty());
}

// The grant step's hand-over: whenever the process dies, the purchase is either still owed or
// its reward is, never both and never neither.
TEST_F(IAPManagerTest, ASettleLeftToTheRewardsSaveReachesTheFileWithTheGrant) {
    manager->Purchase("coin_new_1");
    store->Answer(0, State::Completed, "order-a");
    // With false the settle stays in memory: the manager no longer lists the purchase while the
    // file still does. The next save, whoever makes it, writes it out.
    manager->Settle("order-a", false);
    EXPECT_TRUE(manager->Owed().empty());
    EXPECT_EQ(SavedOwed().size(), 1u) << "a kill now leaves the purchase owed";
    // Stands in for the grant step. Showing a reward saves it, and that same write takes the
    // settled purchase out of the file, so no kill can fall between the two.
    dialog->Show(1000, ObtainType::Coin, "internal_purchase", false, nullptr, 0, 0, false, false);
    EXPECT_TRUE(SavedOwed().empty()) << "the reward's save carries the settle";

    RestartAll();  // killed with the reward dialog up
    EXPECT_TRUE(owed.empty());
    // The test never claims the dialog: the restart itself pays the saved reward on top of the
    // opening 300 coins.
    EXPECT_EQ(Balance().coins, 300 + 1000);
    // The order is neither owed nor waiting as a reward by now, so the refusal rests on the record
    // that it was settled, which must have survived the restart.
    store->listener({"order-a", "coin_new_1", State::Completed, ""});
    EXPECT_TRUE(owed.empty()) << "a replay after the hand-over";
}

TEST_F(IAPManagerTest, OnlyCompletedPurchasesBecomeOwed) {
    struct Case {
        const char* name;
        State answer;
        std::vector<StoreResult> later;  // through the listener
        bool owedAfter;
    };
    const Case cases[] = {
        {"completed", State::Completed, {}, true},
        {"failed", State::Failed, {}, false},
        {"pending, never settled", State::Pending, {}, false},
        {"pending, then paid", State::Pending, {{"o", "novice_6", State::Completed, ""}}, true},
        {"pending, then declined", State::Pending, {{"o", "novice_6", State::Failed, "declined"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owed.clear();
        // The same store and store front serve all the cases, so old requests are dropped to make
        // index 0 the new one.
        store->requests.clear();
        store->requested.clear();
        // The order id "o" comes back in every case and would be refused as known. Wiping the
        // preferences is enough without a new manager because the list is kept there and not in a
        // copy of its own.
        prefs->DeleteAll();
        ASSERT_TRUE(prefs->Save());
        manager->Purchase("novice_6");
        store->Answer(0, c.answer, "o", c.answer == State::Failed ? "declined" : "");
        for (const auto& r : c.later)
            store->listener(r);
        // Reports, manager and file are all compared with this one list, which for a pending
        // purchase depends on what came through the listener later.
        const std::vector<OwedPurchase> expected =
            c.owedAfter ? std::vector<OwedPurchase>{{"o", "novice_6"}} : std::vector<OwedPurchase>{};
        EXPECT_EQ(owed, expected);
        EXPECT_EQ(manager->Owed(), expected);
        EXPECT_EQ(SavedOwed().size(), expected.size());
    }
}

// Two different checks refuse the repeat: before the settle the order is still in the owed list,
// afterwards it has left the list but is remembered as granted.
TEST_F(IAPManagerTest, AReportedAgainOrderIsOwedOnceAndAGrantedOneNeverAgain) {
    manager->Purchase("coin_new_1");
    store->Answer(0, State::Completed, "order-a");
    store->listener({"order-a", "coin_new_1", State::Completed, ""});
    EXPECT_EQ(owed.size(), 1u) << "reported twice while owed";
    EXPECT_EQ(manager->Owed().size(), 1u);

    manager->Settle("order-a");
    store->listener({"order-a", "coin_new_1", State::Completed, ""});
    EXPECT_EQ(owed.size(), 1u) << "reported again after its grant";
    EXPECT_TRUE(manager->Owed().empty());

    // The store replays it at the next start, as it holds it for a listener.
    manager.reset();
    Restart();
    // The new order beside the old one shows that the replay is read to its end and that just the
    // known order is dropped.
    store->held = {{"order-a", "coin_new_1", State::Completed, ""}, {"order-b", "novice_6", State::Completed, ""}};
    owed.clear();
    OpenStoreFront();
    EXPECT_EQ(owed, (std::vector<OwedPurchase>{{"order-b", "novice_6"}}));
}

// The start hears of the same order from two sides, the saved list and the store's replay, and has
// to report it once.
TEST_F(IAPManagerTest, TheStartReportsEachEarlierPurchaseOnce) {
    manager->Purchase("coin_new_1");
    store->Answer(0, State::Completed, "order-a");
    manager.reset();
    Restart();
    // The store also holds the same order for the listener that Init sets.
    store->held = {{"order-a", "coin_new_1", State::Completed, ""}};
    owed.clear();
    OpenStoreFront();
    EXPECT_EQ(owed, std::vector<OwedPurchase>{A});
    // Calling Init again on the same object must not go through the saved list a second time.
    manager->Init();  // a second boot step
    EXPECT_EQ(owed, std::vector<OwedPurchase>{A});
}

TEST_F(IAPManagerTest, AnAnswerAfterTheStoreFrontIsGoneIsOwedAtTheNextStart) {
    manager->Purchase("coin_new_1");
    // The request is still open when its store front is destroyed, so the answer below has to be
    // saved without using the manager that asked.
    manager.reset();
    store->Answer(0, State::Completed, "order-a");
    RestartAll();
    EXPECT_EQ(owed, std::vector<OwedPurchase>{A});
}

// An order id is what tells a repeat from a new purchase. Two answers with an empty id would look
// like one order, so each needs an id of its own for both to be granted.
TEST_F(IAPManagerTest, ACompletedAnswerWithoutAnOrderIdIsStillOwed) {
    manager->Purchase("coin_new_1");
    manager->Purchase("coin_new_1");
    store->Answer(0, State::Completed, "");
    store->Answer(1, State::Completed, "");
    ASSERT_EQ(manager->Owed().size(), 2u) << "two purchases, two grants";
    EXPECT_NE(manager->Owed()[0].orderId, manager->Owed()[1].orderId);
    EXPECT_EQ(manager->Owed()[0].productId, "coin_new_1");
}

// Entries that cannot be read are moved to a second key ending in ".bad" and taken out of the
// list, so they neither block the good ones nor get lost.
TEST_F(IAPManagerTest, DamagedEntriesAreKeptAsideAndTheRestStaysOwed) {
    struct Case {
        const char* name;
        std::string stored;
        std::string earlierAside;  // "" = none
        std::vector<OwedPurchase> owedAfter;
        nlohmann::json aside;
    };
    const std::string good = R"({"orderId": "order-a", "productId": "coin_new_1"})";
    // Text that is no list is set aside whole, as one string. In a list just the faulty entries
    // move: 5 is no object, one order id is empty and one product id is missing. The last case
    // appends to what was set aside before, giving "old" and then null. Braces round a single
    // string make a JSON array of one.
    const Case cases[] = {
        {"not json", "{not json", "", {}, {"{not json"}},
        {"not a list", R"({"orderId": "x"})", "", {}, {R"({"orderId": "x"})"}},
        {"bad entries among good",
         "[" + good + R"(, 5, {"orderId": "", "productId": "p"}, {"orderId": "b"}])",
         "",
         {A},
         nlohmann::json::parse(R"([5, {"orderId": "", "productId": "p"}, {"orderId": "b"}])")},
        {"after an earlier one", "[" + good + ", null]", R"(["old"])", {A}, nlohmann::json::parse(R"(["old", null])")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old store front goes before the damaged text is planted, and a new one opens after
        // the save, since the list is checked at the start.
        manager.reset();
        Restart();
        prefs->DeleteAll();
        prefs->SetString(IAPManager::OWED_KEY, c.stored);
        if (!c.earlierAside.empty())
            prefs->SetString(std::string(IAPManager::OWED_KEY) + ".bad", c.earlierAside);
        ASSERT_TRUE(prefs->Save());
        owed.clear();
        OpenStoreFront();
        EXPECT_EQ(owed, c.owedAfter);
        glint::Preferences disk(PrefsPath());
        disk.Load();
        EXPECT_EQ(nlohmann::json::parse(disk.GetString(std::string(IAPManager::OWED_KEY) + ".bad")), c.aside);
        EXPECT_EQ(SavedOwed().size(), c.owedAfter.size()) << "the damaged entries are gone from the list";
    }
    // Purchases still work afterwards.
    manager->Purchase("novice_6");
    store->Answer(0, State::Completed, "order-n");
    // The first entry is what the last case left behind; the new purchase is added after it.
    EXPECT_EQ(manager->Owed(), (std::vector<OwedPurchase>{A, {"order-n", "novice_6"}}));
}

TEST_F(IAPManagerTest, PricesComeFromTheCatalogue) {
    EXPECT_TRUE(manager->HasProducts());
    EXPECT_EQ(manager->LocalizedPrice("novice_6"), "US$5.99");
    // 1990000 millionths give 1.99. A missing price would become 0 here and fail the comparison.
    EXPECT_DOUBLE_EQ(manager->Price("coin_new_1").value_or(0), 1.99);
    EXPECT_EQ(manager->LocalizedPrice("unknown"), "");
    EXPECT_FALSE(manager->Price("unknown"));
    EXPECT_FALSE(manager->Price("free_gift")) << "no amount: the caller's own default applies";

    // No store at all: nothing to sell, and a request makes nothing owed.
    StoreServices::backend.reset();
    // A separate store front opened without a backend; Init and Purchase have to cope with that
    // and do nothing.
    IAPManager none;
    none.Init();
    EXPECT_FALSE(none.HasProducts());
    none.Purchase("coin_new_1");
    EXPECT_TRUE(none.Owed().empty());
}

TEST_F(IAPManagerTest, ARequestThroughTheProfileMarksIt) {
    manager->Purchase("coin_new_1");
    EXPECT_FALSE(user->hasLaunchPurchase);
    // The second argument sets the mark on the user and changes nothing for the store, which
    // receives both requests alike.
    manager->Purchase("coin_new_1", true);
    EXPECT_TRUE(user->hasLaunchPurchase);
    EXPECT_EQ(store->requested, (std::vector<std::string>{"coin_new_1", "coin_new_1"}));
}

TEST_F(IAPManagerTest, TheShellsBootStepInitialisesTheLocatorsStoreFront) {
    IAPManager::Register();
    ASSERT_NE(IAPManager::Get(), nullptr);
    // Goes through the shell's own view of the store front; the checks below show that this
    // reaches the object that Get returns.
    ShellNeighbours::Store().Init();
    EXPECT_TRUE(IAPManager::Get()->inited());
    EXPECT_TRUE(IAPManager::Get()->HasProducts());
    // Clears the static locator so that later tests do not find this store front in it.
    ShellNeighbours::store.Reset();
}

}  // namespace
}  // namespace glintwork::testing
