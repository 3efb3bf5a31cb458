#pragma once
// A store for purchases on the desktop. Products come from "store.json" in the data folder:
//   {"products": [{"id": "no_ads", "title": "Remove ads", "price": "US$2.99",
//                  "priceMicros": 2990000, "currency": "USD", "outcome": "complete"}]}
// "price" is the localized price text the store shows; "outcome" says how a purchase of the
// product ends: "complete", "fail" or "pending" (waiting for payment; settled later with
// SettlePending). Every completed purchase is reported exactly once: to the request's own
// callback when it completes at once, else to the purchase listener when a pending one
// completes (held until a listener is set). Order ids carry the time the simulator was made, so
// no two runs give the same id, as on a real store.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace glint {

class FrameScheduler;
class AnalyticsLog;

enum class PurchaseState { Completed, Failed, Pending };
const char* PurchaseStateName(PurchaseState s);

struct StoreProduct {
    std::string id;
    std::string title;
    std::string price;  // localized text, e.g. "US$2.99" or "2,99 €"
    std::string currency;
    int64_t priceMicros = 0;
    PurchaseState outcome = PurchaseState::Completed;
};

struct StorePurchase {
    std::string orderId;
    std::string productId;
    PurchaseState state = PurchaseState::Failed;
    std::string error;  // why it failed
};

class StoreSimulator {
public:
    using Callback = std::function<void(const StorePurchase&)>;

    // log may be null. Destroy before the scheduler.
    StoreSimulator(FrameScheduler& scheduler, int delayMs, AnalyticsLog* log);
    ~StoreSimulator();

    // Replaces the products. A missing file is an empty store; a malformed one is logged and
    // leaves the store empty (false). Malformed products are skipped.
    bool LoadCatalog(const std::string& path);
    bool LoadCatalogJson(const std::string& text);
    void AddProduct(StoreProduct p);
    const StoreProduct* Product(const std::string& id) const;
    std::vector<StoreProduct> Products() const;
    void SetOutcome(const std::string& productId, PurchaseState outcome);

    // Answers on the main thread after the store's delay. An unknown product, or one with a
    // purchase still pending, fails.
    void Purchase(const std::string& productId, Callback done);
    // Completes or fails a pending purchase; false when no such purchase is pending.
    bool SettlePending(const std::string& orderId, bool complete);
    std::vector<StorePurchase> Pending() const;
    void SetPurchaseListener(Callback listener);

private:
    void Report(const StorePurchase& p);
    FrameScheduler& scheduler_;
    int delayMs_;
    AnalyticsLog* log_;
    std::map<std::string, StoreProduct> products_;
    std::map<std::string, StorePurchase> pending_;  // by order id
    std::vector<StorePurchase> unreported_;
    Callback listener_;
    std::map<int, int> timers_;  // our key -> scheduler id, for the answers still to come
    int nextTimer_ = 1;
    std::string runTag_;
    int nextOrder_ = 1;
};

}  // namespace glint
