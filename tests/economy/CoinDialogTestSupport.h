#pragma once
// The coin dialogs on the reward tests' scene: the spend confirmation, the prop purchase and the
// pack offers (with the shipped pack configuration unless a test gives one), the deferred-action
// host, a shop that records the sections it was opened at, and a store with a catalogue the test
// fills. Reopen() is a new process on the same saved store.

#include "EconomyTestSupport.h"

#include "core/Coroutines.h"
#include "data/import/ImportServices.h"
#include "economy/IAPManager.h"
#include "economy/ModalConfirmBuy.h"
#include "economy/ModalConfirmBuyProp.h"
#include "economy/ModalPack.h"
#include "economy/StoreBackend.h"
#include "shell/ShellNeighbours.h"
#include "shell/ShellToast.h"

#include <optional>

namespace glintwork::testing {

struct ShopSpy : IShopEntry {
    std::vector<std::string> sections;
    void ShowFromScene(BaseScene*) override {}
    void Show(const std::string& section) override { sections.push_back(section); }
};

struct FakeStore : IStoreBackend {
    std::vector<StoreItem> items;
    std::vector<std::string> requests;
    std::vector<StoreItem> Products() const override { return items; }
    void Purchase(const std::string& productId, std::function<void(const StoreResult&)>) override {
        requests.push_back(productId);
    }
    void SetPurchaseListener(std::function<void(const StoreResult&)>) override {}
};

// The store front over a fake store, registered for a test.
inline std::shared_ptr<FakeStore> AttachFakeStore() {
    auto store = std::make_shared<FakeStore>();
    StoreServices::backend = store;
    IAPManager::Register();
    return store;
}
// The store front lives for the process: leave it with an empty catalogue and no store.
inline void DetachFakeStore(FakeStore& store) {
    store.items.clear();
    if (IAPManager* m = IAPManager::Get())
        m->Init();
    StoreServices::backend = nullptr;
}

class CoinDialogTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        shop = std::make_shared<ShopSpy>();
        ShellNeighbours::shop.Set(std::static_pointer_cast<IShopEntry>(shop));
        store = AttachFakeStore();
        BuildDialogs();
    }

    void TearDown() override {
        ShellToast::Hide();
        CloseEngine();
        DetachFakeStore(*store);
        ShellNeighbours::ResetAll();
        ImportServices::ResetAll();
        EconomyTest::TearDown();
    }

    void BuildDialogs() {
        coroutines = services->AddComponent<Coroutines>();
        confirm = BuildModalConfirmBuy(canvasObject);
        buyProp = BuildModalConfirmBuyProp(canvasObject);
        pack = packConfig ? BuildModalPack(canvasObject, *packConfig) : BuildModalPack(canvasObject);
        // The reward dialog stays on top, as in the app.
        dialog->gameObject()->SetAsLastSibling();
        engine->Run(1);
    }

    // As after the process ended and started again.
    void Reopen() {
        Restart();
        BuildDialogs();
    }

    // The store's catalogue, as the store front reads it at its start.
    void Catalogue(std::vector<StoreItem> items) {
        store->items = std::move(items);
        IAPManager::Get()->Init();
    }

    bool PackShown() const { return pack->window && pack->window->on(); }
    std::string ShownPack() const { return PackShown() ? pack->type.skuId : ""; }

    std::shared_ptr<ShopSpy> shop;
    std::shared_ptr<FakeStore> store;
    std::optional<std::string> packConfig;
    Coroutines* coroutines = nullptr;
    ModalConfirmBuy* confirm = nullptr;
    ModalConfirmBuyProp* buyProp = nullptr;
    ModalPack* pack = nullptr;
};

}  // namespace glintwork::testing
