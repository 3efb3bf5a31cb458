// The store front over the desktop's store simulator, as the app wires it.
#include "EconomyTestSupport.h"

#include "desktop/DesktopBridges.h"
#include "economy/IAPManager.h"

#include "engine/core/FileUtil.h"
#include "engine/platform/DesktopPlatform.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <csignal>
#include <cstdio>

namespace glintwork::testing {
namespace {

// Runs purchases through IAPManager and the simulated store of DesktopPlatform, with both keeping
// their state in the test's folder. A completed purchase reaches onOwed, which records it in owed;
// it is reported again at each start until Settle is called for its order. The platform is built
// on the engine and the manager works over the platform, so they open in that order and close in
// reverse. The last test using purchases goes through the registered store front instead, down to
// the reward dialog and the profile.
class DesktopStoreTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        UseDesktopStore();
    }
    void TearDown() override {
        // The platform refers to the engine, so it has to go before the base class destroys that.
        ClosePlatform();
        // The backend is static and would otherwise carry over into the next test.
        StoreServices::backend.reset();
        EconomyTest::TearDown();
    }

    glint::PlatformSettings Settings() const {
        glint::PlatformSettings s;
        // The folder outlives a restart within the test, which is how purchases are found again.
        s.dataDir = dir.string();
        // Well below the half second that the tests step after a purchase, so the answer has
        // arrived when they look.
        s.storeDelayMs = 100;
        s.storeDefaultCatalog = DefaultStoreCatalogPath();
        s.fileDialog = "/nonexistent/dialog";
        s.picturesDir = (dir / "pictures").string();
        return s;
    }
    // The platform and a store front on it, as at a start.
    void OpenPlatform() {
        platform = std::make_unique<glint::DesktopPlatform>(*engine, Settings());
        manager = std::make_unique<IAPManager>();
        // Set before Init, because Init already reports the purchases still owed from an earlier
        // run.
        manager->onOwed = [this](const OwedPurchase& p) { owed.push_back(p); };
        manager->Init();
    }
    void ClosePlatform() {
        manager.reset();
        platform.reset();
        // Emptied so that after a restart the list holds just what the new start reported.
        owed.clear();
    }
    void RestartAll() {
        // The platform closes first, since Restart destroys the engine it was built on.
        ClosePlatform();
        Restart();
        OpenPlatform();
    }

    std::unique_ptr<glint::DesktopPlatform> platform;
    std::unique_ptr<IAPManager> manager;
    std::vector<OwedPurchase> owed;
};

// The process is killed the moment the purchase is reported: it was saved as owed before.
TEST_F(DesktopStoreTest, APurchaseCompletedAtTheSimulatorStaysOwedAcrossARestart) {
    // The child opens its own engine on the same folder, so none may be open when the process
    // forks.
    CloseEngine();
    ASSERT_NO_FATAL_FAILURE(RunAndKill([this] {
        OpenEngine();
        OpenPlatform();
        // Replaces the recorder set by OpenPlatform. Nothing after the report can run, so what the
        // parent finds later was written before the callback.
        manager->onOwed = [](const OwedPurchase&) { ::raise(SIGKILL); };
        manager->Purchase("coin_new_3");
        Step(2.f);
        // Reached if no report came; RunAndKill then ends the child with exit code 3 and the test
        // fails.
        return false;  // never reported
    }));

    OpenEngine();
    OpenPlatform();
    // This list is filled by the parent's own start, from what the child left in the folder.
    ASSERT_EQ(owed.size(), 1u);
    EXPECT_EQ(owed[0].productId, "coin_new_3");
    const std::string order = owed[0].orderId;
    RestartAll();
    // Nothing was settled in between, so the same order comes back under the same id.
    EXPECT_EQ(owed, (std::vector<OwedPurchase>{{order, "coin_new_3"}}));

    // A later run's purchase is a new order, not one granted before.
    manager->Settle(order);
    RestartAll();
    EXPECT_TRUE(owed.empty());
    manager->Purchase("coin_new_3");
    Step(0.5f);
    ASSERT_EQ(owed.size(), 1u);
    EXPECT_NE(owed[0].orderId, order);
}

TEST_F(DesktopStoreTest, APendingPurchasePaidLaterReachesTheStoreFront) {
    OpenPlatform();
    // The outcome belongs to the product and is set before the purchase, so the two purchases
    // below end differently in one run.
    platform->store().SetOutcome("novice_6", glint::PurchaseState::Pending);
    manager->Purchase("novice_6");
    platform->store().SetOutcome("coin_new_1", glint::PurchaseState::Failed);
    manager->Purchase("coin_new_1");
    Step(0.5f);
    EXPECT_TRUE(owed.empty());
    EXPECT_TRUE(manager->Owed().empty());
    // Just the pending purchase is kept; the failed one leaves nothing to settle.
    ASSERT_EQ(platform->store().Pending().size(), 1u);
    const std::string order = platform->store().Pending()[0].orderId;

    ASSERT_TRUE(platform->store().SettlePending(order, true));
    // Checked without a step: settling reports the purchase within the call.
    EXPECT_EQ(owed, (std::vector<OwedPurchase>{{order, "novice_6"}}));
    RestartAll();
    EXPECT_EQ(owed, (std::vector<OwedPurchase>{{order, "novice_6"}}));
}

// The running game's store front (the locator's, with the grant step) over the simulator.
TEST_F(DesktopStoreTest, ACompletedOrLaterSettledDesktopPurchaseIsGrantedOnce) {
    // OpenPlatform is not used here, as it would put a second manager with its own onOwed beside
    // the registered one.
    platform = std::make_unique<glint::DesktopPlatform>(*engine, Settings());
    IAPManager::Register();
    IAPManager* front = IAPManager::Get();
    ASSERT_NE(front, nullptr);
    front->Init();
    const int coins = user->coins;

    front->Purchase("coin_new_3");
    Step(0.5f);
    ASSERT_TRUE(dialog->isOpen());
    EXPECT_EQ(dialog->count, 3960);
    ClaimAndSettle();
    EXPECT_EQ(user->coins, coins + 3960);

    platform->store().SetOutcome("novice_6", glint::PurchaseState::Pending);
    front->Purchase("novice_6");
    Step(0.5f);
    EXPECT_FALSE(dialog->isOpen());
    ASSERT_EQ(platform->store().Pending().size(), 1u);
    ASSERT_TRUE(platform->store().SettlePending(platform->store().Pending()[0].orderId, true));
    // The settled purchase has no store delay to wait for; a few frames are enough for the dialog
    // to open.
    engine->Run(4);
    ASSERT_TRUE(dialog->isOpen());
    EXPECT_EQ(dialog->type, ObtainType::CoinProp);
    ClaimAndSettle();
    Step(0.5f);
    EXPECT_FALSE(dialog->isOpen());
    // The second purchase adds 1000 coins to the 3960 of the first. A grant made twice would show
    // here or as a dialog open again above.
    EXPECT_EQ(user->coins, coins + 3960 + 1000);
    // The pending purchase was launched in this run, so its price counts although it was paid
    // later: 9.99 + 5.99 = 15.98.
    EXPECT_FLOAT_EQ(user->totalSpends, 9.99f + 5.99f);
    EXPECT_TRUE(front->Owed().empty());
    // The base TearDown leaves the shell's locators alone, so the test clears this one itself.
    ShellNeighbours::store.Reset();
}

TEST_F(DesktopStoreTest, TheDefaultCatalogueSellsEveryProductOfTheGame) {
    // Every family the game buys or grants: shop rows, special packs, newcomer steps, piggy-bank tiers and
    // the pack offers.
    const std::vector<std::vector<std::string>> families = {
        {"coin_new_1", "coin_new_2", "coin_new_3", "coin_new_4", "coin_new_5"},
        {"item_new_1", "item_new_2", "item_new_3", "item_new_4", "item_new_5"},
        {"novice_shop_1", "novice_shop_2", "novice_shop_3", "novice_shop_3_off", "novice_shop_3_off_2",
         "novice_shop_3_off_3", "novice_shop_3_off_4"},
        {"novice_6", "novice_10", "novice_12", "novice_13"},
        {"piggybank_1", "piggybank_2", "piggybank_3"},
        {"coin_pack_big", "coin_pack_small", "coin_pack_plus", "coin_pack_mega", "item_pack_big", "item_pack_small",
         "item_pack_plus", "item_pack_consume_first", "item_pack_consume_more"}};
    std::vector<std::string> ids;
    for (const auto& f : families)
        ids.insert(ids.end(), f.begin(), f.end());
    auto text = glint::ReadTextFile(DefaultStoreCatalogPath());
    ASSERT_TRUE(text);
    // Counted from the raw JSON, so an entry that the store drops while reading shows up as a
    // difference.
    const size_t listed = nlohmann::json::parse(*text).at("products").size();

    OpenPlatform();  // the data folder has no store.json
    EXPECT_EQ(platform->store().Products().size(), listed) << "every listed product reads";
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        const glint::StoreProduct* p = platform->store().Product(id);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->outcome, glint::PurchaseState::Completed);
        // The localized text and the amount tell the same price.
        double usd = 0;
        // For example "US$9.99" gives 9.99, which must equal 9990000 micros. The product is
        // rounded because 9.99 has no exact binary form.
        ASSERT_EQ(std::sscanf(p->price.c_str(), "US$%lf", &usd), 1) << p->price;
        EXPECT_EQ(p->priceMicros, std::llround(usd * 1e6));
        EXPECT_EQ(manager->LocalizedPrice(id), p->price);
    }
    // The pack offers are told apart by "_pack_", and one id never holds another.
    for (const std::string& a : ids) {
        // Both sides must agree: an id contains "_pack_" exactly when it starts with one of the
        // two pack prefixes. rfind with position 0 tests the start of the string alone.
        EXPECT_EQ(a.find("_pack_") != std::string::npos, a.rfind("coin_pack_", 0) == 0 || a.rfind("item_pack_", 0) == 0)
            << a;
        for (const std::string& b : ids) {
            // Limited to pack ids, because other families do nest: "novice_shop_3" is inside
            // "novice_shop_3_off".
            if (a != b && a.find("_pack_") != std::string::npos) {
                EXPECT_EQ(b.find(a), std::string::npos) << a << " inside " << b;
            }
        }
    }

    // A data folder's own catalogue wins.
    ClosePlatform();
    // Written while the platform is closed, so that the next start finds it.
    ASSERT_TRUE(
        glint::WriteFileAtomic((dir / "store.json").string(), R"({"products": [{"id": "only", "price": "US$1.00"}]})"));
    OpenPlatform();
    // The count of one shows that the folder's catalogue replaces the default instead of being
    // merged with it.
    EXPECT_EQ(platform->store().Products().size(), 1u);
    EXPECT_EQ(manager->LocalizedPrice("coin_new_1"), "");
}

}  // namespace
}  // namespace glintwork::testing
