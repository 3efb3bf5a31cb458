/*
 * Keeps a product catalogue, answers purchases after a delay through the frame scheduler and holds
 * pending ones until they are settled. Purchase fixes the result when it is called; its timer
 * later logs it, files a pending order under its id and runs the callback. SettlePending takes an
 * order out again and tells the listener, and completed purchases that find no listener wait in
 * unreported_ until SetPurchaseListener hands them over. Scheduled answers use this object, so the
 * destructor cancels them.
 */
#include "engine/platform/StoreSimulator.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/platform/AnalyticsLog.h"
#include "engine/platform/FrameScheduler.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>

namespace glint {

const char* PurchaseStateName(PurchaseState s) {
    switch (s) {
        case PurchaseState::Completed:
            return "complete";
        case PurchaseState::Failed:
            return "fail";
        case PurchaseState::Pending:
            return "pending";
    }
    // Reached only by a value outside the enum, which then reads as a failure.
    return "fail";
}

StoreSimulator::StoreSimulator(FrameScheduler& scheduler, int delayMs, AnalyticsLog* log)
    : scheduler_(scheduler), delayMs_(std::max(0, delayMs)), log_(log) {
    // The wall clock, not the engine's: tests run the engine on a fake clock that starts at the
    // same time in every run, and a game remembers settled order ids across runs.
    auto us =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch());
    static int made = 0;
    // The counter keeps tags apart when two simulators are made in the same microsecond: the
    // second one's tag ends in ".2".
    runTag_ = std::to_string(us.count()) + "." + std::to_string(++made);
}

StoreSimulator::~StoreSimulator() {
    for (auto& [key, t] : timers_)
        scheduler_.Cancel(t);
}

bool StoreSimulator::LoadCatalog(const std::string& path) {
    // A missing file counts as success and an unreadable one does not, but both leave the store
    // empty.
    if (!FileExists(path)) {
        products_.clear();
        return true;
    }
    auto text = ReadTextFile(path);
    if (!text) {
        products_.clear();
        Log::ErrorF("store: cannot read {}", path);
        return false;
    }
    return LoadCatalogJson(*text);
}

bool StoreSimulator::LoadCatalogJson(const std::string& text) {
    // Cleared before parsing, so a failed load never leaves products from an earlier catalogue
    // behind. Outcomes changed with SetOutcome are lost too.
    products_.clear();
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("products") || !j["products"].is_array()) {
        Log::Error("store: the catalogue is not {\"products\": [...]}; no products");
        return false;
    }
    for (auto& p : j["products"]) {
        // The try is inside the loop so that a bad product costs only itself. Id and price are
        // required, and a missing title falls back to the id.
        try {
            StoreProduct prod;
            prod.id = p.at("id").get<std::string>();
            prod.title = p.value("title", prod.id);
            prod.price = p.at("price").get<std::string>();
            prod.currency = p.value("currency", "");
            prod.priceMicros = p.value("priceMicros", int64_t(0));
            std::string outcome = p.value("outcome", "complete");
            if (outcome == "complete")
                prod.outcome = PurchaseState::Completed;
            else if (outcome == "fail")
                prod.outcome = PurchaseState::Failed;
            else if (outcome == "pending")
                prod.outcome = PurchaseState::Pending;
            else
                throw std::runtime_error("unknown outcome " + outcome);
            if (prod.id.empty())
                throw std::runtime_error("empty id");
            // A later product with the same id replaces the earlier one.
            products_[prod.id] = std::move(prod);
        } catch (const std::exception& e) {
            Log::WarningF("store: product skipped: {}", e.what());
        }
    }
    return true;
}

void StoreSimulator::AddProduct(StoreProduct p) {
    products_[p.id] = std::move(p);
}

const StoreProduct* StoreSimulator::Product(const std::string& id) const {
    // Adding other products does not move map entries, but loading a catalogue clears them and
    // ends any pointer returned here.
    auto it = products_.find(id);
    return it == products_.end() ? nullptr : &it->second;
}

std::vector<StoreProduct> StoreSimulator::Products() const {
    std::vector<StoreProduct> out;
    for (auto& [id, p] : products_)
        out.push_back(p);
    return out;
}

void StoreSimulator::SetOutcome(const std::string& productId, PurchaseState outcome) {
    if (auto it = products_.find(productId); it != products_.end())
        it->second.outcome = outcome;
}

void StoreSimulator::Purchase(const std::string& productId, Callback done) {
    // The whole answer is worked out now and copied into the timer, so a SetOutcome during the
    // delay does not change it. Failed requests use up an order id as well.
    StorePurchase p;
    p.orderId = "desktop-order-" + runTag_ + "-" + std::to_string(nextOrder_++);
    p.productId = productId;
    const StoreProduct* prod = Product(productId);
    bool alreadyPending =
        std::any_of(pending_.begin(), pending_.end(), [&](auto& kv) { return kv.second.productId == productId; });
    if (!prod) {
        p.state = PurchaseState::Failed;
        p.error = "unknown product " + productId;
    } else if (alreadyPending) {
        p.state = PurchaseState::Failed;
        p.error = "a purchase of " + productId + " is pending";
    } else {
        p.state = prod->outcome;
        if (p.state == PurchaseState::Failed)
            p.error = "payment declined";
    }
    // The callback needs a key to remove its own entry, and the scheduler's id is not known until
    // After returns, so a separate key is made first. After takes seconds: a delay of 250 ms is
    // passed as 0.25.
    int key = nextTimer_++;
    timers_[key] = scheduler_.After(delayMs_ / 1000.0, [this, key, p, done = std::move(done)] {
        // This timer has fired, so it leaves the map and the destructor will not cancel it.
        timers_.erase(key);
        Log::InfoF("store: {} {} {}", p.orderId, p.productId, PurchaseStateName(p.state));
        if (log_)
            log_->Note("purchase", p.orderId + " " + p.productId + " " + PurchaseStateName(p.state));
        // Filed before the callback runs, so the callback can already settle the order.
        if (p.state == PurchaseState::Pending)
            pending_[p.orderId] = p;
        // With a callback the listener is not told, which avoids a double report. Without one,
        // only a completed purchase is passed on.
        if (done)
            done(p);
        else if (p.state == PurchaseState::Completed)
            Report(p);
    });
}

bool StoreSimulator::SettlePending(const std::string& orderId, bool complete) {
    auto it = pending_.find(orderId);
    if (it == pending_.end())
        return false;
    StorePurchase p = it->second;
    // Taken out before the listener runs, so the listener can buy the same product again and a
    // second settle of this order returns false.
    pending_.erase(it);
    p.state = complete ? PurchaseState::Completed : PurchaseState::Failed;
    if (!complete)
        p.error = "payment declined";
    if (log_)
        log_->Note("purchase", p.orderId + " " + p.productId + " " + PurchaseStateName(p.state));
    // A failure with no listener is dropped; only completed purchases are held for later.
    if (listener_)
        listener_(p);
    else if (complete)
        unreported_.push_back(p);
    return true;
}

std::vector<StorePurchase> StoreSimulator::Pending() const {
    std::vector<StorePurchase> out;
    for (auto& [id, p] : pending_)
        out.push_back(p);
    return out;
}

void StoreSimulator::Report(const StorePurchase& p) {
    if (listener_)
        listener_(p);
    else
        unreported_.push_back(p);
}

void StoreSimulator::SetPurchaseListener(Callback listener) {
    listener_ = std::move(listener);
    // An empty function removes the listener, and purchases already held stay held.
    if (!listener_)
        return;
    // Moved out first because a listener may cause new reports while this loop runs, and those
    // must not change the list being walked.
    auto held = std::move(unreported_);
    unreported_.clear();
    for (auto& p : held)
        listener_(p);
}

}  // namespace glint
