#include "economy/IAPManager.h"

#include "core/Facade.h"
#include "data/UserAgent.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace glintwork {

IAPManager* IAPManager::Get() {
    return Facade::iapManager();
}

void IAPManager::Register() {
    Facade::SetIapManagerFactory([] { return std::make_shared<IAPManager>(); });
}

void IAPManager::Init() {
    if (auto backend = StoreServices::backend)
        products_ = backend->Products();
    inited_ = true;
}

bool IAPManager::HasProducts() const {
    return !products_.empty();
}

std::string IAPManager::LocalizedPrice(const std::string& productId) const {
    for (const StoreItem& p : products_)
        if (p.id == productId)
            return p.price;
    return {};
}

std::optional<double> IAPManager::Price(const std::string& productId) const {
    for (const StoreItem& p : products_)
        if (p.id == productId)
            return static_cast<double>(p.priceMicros) / 1e6;
    return std::nullopt;
}

void IAPManager::Purchase(const std::string& productId, bool throughProfile) {
    if (throughProfile)
        if (UserAgent* user = UserAgent::instance.Get())
            user->hasLaunchPurchase = true;
    auto backend = StoreServices::backend;
    if (!backend) {
        glint::Log::WarningF("store: no store to buy {} from", productId);
        return;
    }
    backend->Purchase(productId, [](const StoreResult& r) {
        if (IAPManager* m = IAPManager::Get())
            m->OnResult(r);
    });
}

std::vector<OwedPurchase> IAPManager::Owed() const {
    return {};
}

void IAPManager::Settle(const std::string&) {}

void IAPManager::OnResult(const StoreResult& result) {
    glint::Log::InfoF("store: {} {}", result.productId,
                      result.state == StoreResult::State::Completed ? "bought" : "not bought");
}

}  // namespace glintwork
