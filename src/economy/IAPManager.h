#pragma once
// The store front: products and their prices by id, and purchase requests. Every completed
// purchase (a request's answer, or a pending one settled later) is first stored as owed under
// "iapOwed" (order id, product id) and saved, before anything is granted; the grant step pays
// what is owed and then drops it, so a purchase is paid once even when the process dies between.
// The last settled order ids are kept under "iapSettled", so a store that reports an order again
// pays nothing the second time.
//
// The grant step (Grant, set as onOwed by Register) routes an owed purchase at once, stores the
// computed grant in its owed entry, and four frames later opens the reward dialog; the entry is
// dropped in the same save that writes the dialog's pending reward and the grant's side effects.
// A restart replays a stored grant as it was decided.
//
// Made once by the service locator (Facade::iapManager) after Register; the splash's store step
// calls Init.

#include "economy/GrantRules.h"
#include "economy/StoreBackend.h"
#include "shell/ShellNeighbours.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace glintwork {

struct OwedPurchase {
    std::string orderId;
    std::string productId;
    // The player asked for it in the run that was told of its completion.
    bool launched = false;
    // What the grant step decided, once it has.
    std::optional<GrantRules::Grant> grant{};
    // The same purchase: what is stored with it changes while it is owed.
    bool operator==(const OwedPurchase& o) const { return orderId == o.orderId && productId == o.productId; }
};

class IAPManager : public IStoreEntry {
public:
    static constexpr const char* OWED_KEY = "iapOwed";
    static constexpr const char* SETTLED_KEY = "iapSettled";
    // How many settled order ids are remembered; a store replays recent orders, not old ones.
    static constexpr size_t SETTLED_KEPT = 64;

    IAPManager() = default;
    ~IAPManager() override;
    IAPManager(const IAPManager&) = delete;
    IAPManager& operator=(const IAPManager&) = delete;

    // The locator's instance (made on first ask); null before Register.
    static IAPManager* Get();
    // The locator's factory and the shell's store slot.
    static void Register();

    // Reads the catalogue and listens for purchases settled later; the purchases still owed from
    // an earlier run go to onOwed (on the first Init only). Pays nothing itself.
    void Init() override;
    bool inited() const { return inited_; }

    // The special packs of the shop, by index in ascending id order: "novice_shop_1" .. "_3"
    // the regular ones, "novice_shop_3_off" .. "_off_4" the discount ladder of the third.
    static constexpr int SPECIAL_PACK_COUNT = 7;
    // Both throw std::out_of_range outside 0 .. SPECIAL_PACK_COUNT - 1.
    static std::string GetSpecialPackSku(int index);
    // (coins, props).
    static std::pair<int, int> GetSpecialPackAward(int index);
    // The discounted special pack on offer; "lastSpecialBoughtIdx", read by Init (default 3) and
    // kept inside the table.
    static constexpr const char* LAST_SPECIAL_KEY = "lastSpecialBoughtIdx";
    int lastSpecialBoughtIdx = 3;

    bool HasProducts() const;
    // The store's localized price text; "" for an unknown product.
    std::string LocalizedPrice(const std::string& productId) const;
    // The price as a number (priceMicros / 1e6); none for an unknown product or one the store
    // gives no amount for.
    std::optional<double> Price(const std::string& productId) const;

    // Requests a product. A request through the profile marks UserAgent.hasLaunchPurchase.
    void Purchase(const std::string& productId, bool throughProfile = false);

    // Completed purchases not yet granted, oldest first. A damaged entry is moved aside to
    // "iapOwed.bad" (logged) and left out.
    std::vector<OwedPurchase> Owed() const;
    // The grant of one owed purchase is done: it is dropped and its order remembered as settled.
    // save false leaves the save to the caller's next one, so that the grant and the settle reach
    // the file together (the reward dialog saves its pending grant as it opens):
    //   store->Settle(order, false);
    //   ModalObtain::instance->Show(...);   // one save: the reward owed, the purchase not
    void Settle(const std::string& orderId, bool save = true);
    // Runs for each purchase once it is stored as owed (and for each owed one at Init); the
    // grant step settles it. Unset: purchases stay owed.
    std::function<void(const OwedPurchase&)> onOwed;
    // Stores the grant decided for an owed purchase with it, and saves; false when it is not owed.
    bool StoreGrant(const std::string& orderId, const GrantRules::Grant& grant);

    // ---- the grant step

    // The newcomer ladder's packs: product id -> (coins, props).
    static inline const std::map<std::string, std::pair<int, int>>& noviceSkus = GrantRules::NOVICE_SKUS;
    // "internal_purchase".
    static constexpr const char* PURCHASE_REASON = "internal_purchase";
    // Frames between the grant step and the reward dialog.
    static constexpr int SHOW_GET_FRAMES = 4;

    // Presents a purchased reward: four end-of-frame waits, then the reward dialog with the
    // reason "internal_purchase". Returns at once.
    static void ShowGet(int count, ObtainType type, int count2, std::function<void()> closeAction);
    // The grant of one owed purchase: routed (or its stored grant taken), stored, and paid four
    // frames later. Never throws.
    void Grant(const OwedPurchase& purchase);
    // The facts the grant step routes by, asked of the bank, the ladder, the pack offers, the
    // shop and the catalogue.
    GrantRules::Facts FactsFor(const std::string& productId, bool launched) const;

private:
    // Stores a completed purchase as owed and saves; none when it is owed or settled already.
    static std::optional<OwedPurchase> RecordOwed(const StoreResult& result, bool launched);
    // Whether a completed or failed answer ends a request of this run (and forgets it).
    bool EndRequest(const StoreResult& result);
    // The side effects, the settle and the reward dialog: all in the dialog's one save.
    void Pay(const OwedPurchase& purchase, const GrantRules::Grant& grant);
    void OnResult(const StoreResult& result);
    const StoreItem* Find(const std::string& productId) const;
    // Answers for this manager only while it lives; a completed purchase that arrives after it
    // is gone is still stored as owed, for the next start.
    // request: the answer of a purchase request (else the listener of purchases settled later).
    std::function<void(const StoreResult&)> Answer(bool request);

    std::vector<StoreItem> products_;
    std::weak_ptr<IStoreBackend> listening_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool inited_ = false;
    bool reportedEarlier_ = false;
    // Products asked for in this run and not yet answered.
    std::multiset<std::string> requested_;
    // Orders whose grant waits for its frames.
    std::set<std::string> granting_;
};

}  // namespace glintwork
