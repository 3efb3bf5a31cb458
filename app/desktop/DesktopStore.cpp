/*
 * Translates between the store front's types and the engine's store simulator. Products are copied
 * into StoreItems on the way out, and callbacks are wrapped by Forward, so the simulator's
 * purchases reach the store front as StoreResults. The platform is looked up at each call and
 * nothing is kept here.
 */
#include "desktop/DesktopStore.h"

#include "desktop/DesktopBridges.h"

#include "engine/core/Log.h"
#include "engine/platform/DesktopPlatform.h"

#include <memory>

namespace glintwork {

namespace {

StoreResult ToResult(const glint::StorePurchase& p) {
    StoreResult r;
    r.orderId = p.orderId;
    r.productId = p.productId;
    r.error = p.error;
    switch (p.state) {
        case glint::PurchaseState::Completed:
            r.state = StoreResult::State::Completed;
            break;
        case glint::PurchaseState::Pending:
            r.state = StoreResult::State::Pending;
            break;
        case glint::PurchaseState::Failed:
            r.state = StoreResult::State::Failed;
            break;
    }
    return r;
}

// An empty callback has to stay empty: wrapped, it would look callable to the simulator and throw
// std::bad_function_call when run.
glint::StoreSimulator::Callback Forward(std::function<void(const StoreResult&)> to) {
    if (!to)
        return nullptr;
    return [to = std::move(to)](const glint::StorePurchase& p) { to(ToResult(p)); };
}

}  // namespace

std::vector<StoreItem> DesktopStore::Products() const {
    std::vector<StoreItem> out;
    auto* platform = glint::DesktopPlatform::Current();
    if (!platform)
        return out;
    for (const glint::StoreProduct& p : platform->store().Products())
        out.push_back({p.id, p.title, p.price, p.currency, p.priceMicros});
    return out;
}

void DesktopStore::Purchase(const std::string& productId, std::function<void(const StoreResult&)> done) {
    auto* platform = glint::DesktopPlatform::Current();
    if (!platform) {
        glint::Log::WarningF("store: no desktop platform to buy {} from", productId);
        // The failure carries an empty order id and is delivered before Purchase returns, so done
        // must be ready to run inside the call.
        if (done)
            done({"", productId, StoreResult::State::Failed, "no store"});
        return;
    }
    platform->store().Purchase(productId, Forward(std::move(done)));
}

void DesktopStore::SetPurchaseListener(std::function<void(const StoreResult&)> listener) {
    auto* platform = glint::DesktopPlatform::Current();
    // The listener is not kept for later: one set before the platform exists is dropped and has to
    // be set again.
    if (!platform) {
        glint::Log::Warning("store: no desktop platform to listen to");
        return;
    }
    platform->store().SetPurchaseListener(Forward(std::move(listener)));
}

std::string DefaultStoreCatalogPath() {
    return std::string(GLINT_ASSETS_DIR) + "/config/store_default.json";
}

void UseDesktopStore() {
    StoreServices::backend = std::make_shared<DesktopStore>();
}

}  // namespace glintwork
