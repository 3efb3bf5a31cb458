#pragma once
// A store whose answers a test gives by hand, for the store front and the grant step.

#include "economy/StoreBackend.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace glintwork::testing {

struct HandStore : IStoreBackend {
    std::vector<StoreItem> items;
    std::vector<std::function<void(const StoreResult&)>> requests;
    std::vector<std::string> requested;
    std::function<void(const StoreResult&)> listener;
    // Reported as soon as a listener is set, as a store does with purchases settled while the app
    // was not listening.
    std::vector<StoreResult> held;

    std::vector<StoreItem> Products() const override { return items; }
    void Purchase(const std::string& productId, std::function<void(const StoreResult&)> done) override {
        requested.push_back(productId);
        requests.push_back(std::move(done));
    }
    void SetPurchaseListener(std::function<void(const StoreResult&)> l) override {
        listener = std::move(l);
        for (auto& r : std::exchange(held, {}))
            listener(r);
    }
    void Answer(size_t request, StoreResult::State state, const std::string& order, const std::string& error = "") {
        requests.at(request)({order, requested.at(request), state, error});
    }
};

}  // namespace glintwork::testing
