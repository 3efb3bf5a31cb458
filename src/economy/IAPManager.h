#pragma once
// The store front: products and their prices by id, and purchase requests. Every completed
// purchase (a request's answer, or a pending one settled later) is first stored as owed under
// "iapOwed" (order id, product id) and saved, before anything is granted; the grant step pays
// what is owed and then drops it, so a purchase is paid once even when the process dies between.
//
// Made once by the service locator (Facade::iapManager) after Register; the splash's store step
// calls Init.

#include "economy/StoreBackend.h"
#include "shell/ShellNeighbours.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace glintwork {

struct OwedPurchase {
    std::string orderId;
    std::string productId;
    bool operator==(const OwedPurchase&) const = default;
};

class IAPManager : public IStoreEntry {
public:
    static constexpr const char* OWED_KEY = "iapOwed";

    // The locator's instance (made on first ask); null before Register.
    static IAPManager* Get();
    // The locator's factory and the shell's store slot.
    static void Register();

    // Reads the catalogue and listens for purchases settled later; pays nothing itself.
    void Init() override;
    bool inited() const { return inited_; }

    bool HasProducts() const;
    // The store's localized price text; "" for an unknown product.
    std::string LocalizedPrice(const std::string& productId) const;
    // The price as a number (priceMicros / 1e6); none for an unknown product.
    std::optional<double> Price(const std::string& productId) const;

    // Requests a product. A request through the profile marks UserAgent.hasLaunchPurchase.
    void Purchase(const std::string& productId, bool throughProfile = false);

    // Completed purchases not yet granted, oldest first.
    std::vector<OwedPurchase> Owed() const;
    // The grant of one owed purchase is done: it is dropped and saved.
    void Settle(const std::string& orderId);
    // Runs for each purchase once it is stored as owed (and for each owed one at Init); the
    // grant step settles it. Unset: purchases stay owed.
    std::function<void(const OwedPurchase&)> onOwed;

private:
    void OnResult(const StoreResult& result);
    std::vector<StoreItem> products_;
    bool inited_ = false;
};

}  // namespace glintwork
