#pragma once
// The platform's store as the store front sees it: a catalogue with localized prices, and
// purchase requests. The app registers the device's store (on the desktop, an adapter over the
// engine's store simulator); game code never sees the platform's own types.
//
//   StoreServices::backend = std::make_shared<DesktopStore>();   // app start-up
//   IAPManager::Get()->Purchase("coin_new_1");                    // the store front

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glintwork {

struct StoreItem {
    std::string id;
    std::string title;
    std::string price;  // localized text, e.g. "US$2.99"
    std::string currency;
    int64_t priceMicros = 0;
};

struct StoreResult {
    enum class State { Completed, Failed, Pending };
    std::string orderId;
    std::string productId;
    State state = State::Failed;
    std::string error;
};

class IStoreBackend {
public:
    virtual ~IStoreBackend() = default;
    virtual std::vector<StoreItem> Products() const = 0;
    // done answers on the main thread, possibly on a later frame.
    virtual void Purchase(const std::string& productId, std::function<void(const StoreResult&)> done) = 0;
    // Purchases settled after their request (a pending one paid later); the store holds them
    // until a listener is set.
    virtual void SetPurchaseListener(std::function<void(const StoreResult&)> listener) = 0;
};

struct StoreServices {
    // Null: the store is empty and every purchase fails.
    static inline std::shared_ptr<IStoreBackend> backend;
};

}  // namespace glintwork
