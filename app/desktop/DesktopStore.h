#pragma once
// The store on the desktop: the engine's store simulator, as the store front sees a store. It
// follows DesktopPlatform::Current(); without a platform the store is empty and every purchase
// fails.

#include "economy/StoreBackend.h"

namespace glintwork {

class DesktopStore : public IStoreBackend {
public:
    std::vector<StoreItem> Products() const override;
    void Purchase(const std::string& productId, std::function<void(const StoreResult&)> done) override;
    void SetPurchaseListener(std::function<void(const StoreResult&)> listener) override;
};

}  // namespace glintwork
