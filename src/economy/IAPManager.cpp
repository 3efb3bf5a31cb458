/*
 * Turns store reports into purchases that stay owed in the preferences until they are granted. A
 * report passes through Answer to OnResult, which ends the matching request, has RecordOwed save
 * the purchase and only then calls onOwed, wired to Grant by Register. StoreGrant adds the decided
 * grant to the entry, and Settle moves the order id from the owed to the settled list. Both lists
 * are JSON text read afresh at each use, so the preferences are their only copy. Init loads the
 * catalogue, starts listening and hands over what an earlier run left owed.
 */
#include "economy/IAPManager.h"

#include "core/Facade.h"
#include "data/UserAgent.h"

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace glintwork {

using glint::Log;
using glint::Preferences;
using nlohmann::json;

namespace {

Preferences& Prefs() {
    return Preferences::Current();
}

void SaveStore() {
    if (!Prefs().Save())
        Log::Error("store: the preference store could not be saved");
}

// Nothing here can tell what a damaged entry meant, so it is kept for a look by hand, after
// whatever was kept aside before.
void MoveAside(const std::string& key, const json& damaged) {
    // Only changes the preferences in memory; ReadList saves afterwards, together with the
    // shortened list.
    auto& p = Prefs();
    const std::string badKey = key + ".bad";
    json bad = json::array();
    if (p.HasKey(badKey)) {
        std::string earlier = p.GetString(badKey);
        json old = json::parse(earlier, nullptr, false);
        // An earlier value that is not an array is kept whole, as the first element of the new
        // one.
        if (old.is_array())
            bad = std::move(old);
        else
            bad.push_back(earlier);
    }
    for (const auto& d : damaged)
        bad.push_back(d);
    p.SetString(badKey, bad.dump());
    Log::ErrorF("store: {} damaged entr{} of \"{}\" kept aside in \"{}\"", damaged.size(),
                damaged.size() == 1 ? "y" : "ies", key, badKey);
}

// The list under key: the entries that read, the others moved aside (and the store saved).
template <class T, class ReadOne>
std::vector<T> ReadList(const std::string& key, ReadOne readOne) {
    auto& p = Prefs();
    if (!p.HasKey(key))
        return {};
    const std::string text = p.GetString(key);
    // With exceptions off, a text that is not JSON gives a discarded value instead of a throw.
    // Such a text, or JSON other than an array, goes aside as one damaged entry and the list reads
    // as empty.
    json doc = json::parse(text, nullptr, false);
    std::vector<T> out;
    json kept = json::array(), damaged = json::array();
    if (doc.is_discarded() || !doc.is_array()) {
        damaged.push_back(text);
    } else {
        // Example: of two owed entries, one complete and one {}, the first is returned and kept,
        // and the {} goes to the key's ".bad" list.
        for (const auto& e : doc) {
            if (auto v = readOne(e)) {
                out.push_back(std::move(*v));
                kept.push_back(e);
            } else {
                damaged.push_back(e);
            }
        }
    }
    // The list is rewritten without the damaged entries, or each later read would move them aside
    // again. One save covers both keys, so an entry is not dropped from one without being added to
    // the other.
    if (!damaged.empty()) {
        MoveAside(key, damaged);
        // What did read stays; the damaged entries are gone from the list itself.
        p.SetString(key, kept.dump());
        SaveStore();
    }
    return out;
}

std::optional<std::string> NonEmptyString(const json& j, const char* field) {
    // The contains test has to precede the lookup: on a const json, [] with a missing key is
    // undefined.
    if (!j.is_object() || !j.contains(field) || !j[field].is_string())
        return std::nullopt;
    std::string s = j[field].get<std::string>();
    if (s.empty())
        return std::nullopt;
    return s;
}

json WriteGrant(const GrantRules::Grant& g) {
    // Kind and type are stored as their numbers, so reordering either enum would change the
    // meaning of grants already stored. A field added here must be read in ReadGrant too, where a
    // missing one rejects the whole grant.
    return {{"kind", static_cast<int>(g.kind)},
            {"sku", g.sku},
            {"show", g.show},
            {"type", static_cast<int>(g.type)},
            {"count", g.count},
            {"count2", g.count2},
            {"ladderOpen", g.ladderOpen},
            {"discountOff", g.discountOff},
            {"specialStep", g.specialStep},
            {"emptyPiggy", g.emptyPiggy},
            {"specificCoins", g.specificCoins},
            {"spend", g.spend}};
}

std::optional<GrantRules::Grant> ReadGrant(const json& j) {
    if (!j.is_object())
        return std::nullopt;
    // at() throws on a missing field and get() on one of the wrong type. Either way the whole
    // grant is refused, so a half-read one is never paid.
    try {
        GrantRules::Grant g;
        const int kind = j.at("kind").get<int>();
        // The bounds are the first and last enumerators: a kind added before Novice or after Held
        // would be refused here until they are moved.
        if (kind < static_cast<int>(GrantRules::Kind::Novice) || kind > static_cast<int>(GrantRules::Kind::Held))
            return std::nullopt;
        g.kind = static_cast<GrantRules::Kind>(kind);
        g.sku = j.at("sku").get<std::string>();
        g.show = j.at("show").get<bool>();
        g.type = static_cast<ObtainType>(j.at("type").get<int>());
        g.count = j.at("count").get<int>();
        g.count2 = j.at("count2").get<int>();
        g.ladderOpen = j.at("ladderOpen").get<bool>();
        g.discountOff = j.at("discountOff").get<bool>();
        g.specialStep = j.at("specialStep").get<bool>();
        g.emptyPiggy = j.at("emptyPiggy").get<bool>();
        g.specificCoins = j.at("specificCoins").get<bool>();
        g.spend = j.at("spend").get<double>();
        return g;
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

std::vector<OwedPurchase> ReadOwed() {
    return ReadList<OwedPurchase>(IAPManager::OWED_KEY, [](const json& e) -> std::optional<OwedPurchase> {
        auto order = NonEmptyString(e, "orderId");
        auto product = NonEmptyString(e, "productId");
        if (!order || !product)
            return std::nullopt;
        OwedPurchase p{*order, *product};
        // WriteOwed leaves the field out when it is false, so a missing one means the purchase was
        // not asked for in the run that recorded it.
        if (e.contains("launched") && e["launched"].is_boolean())
            p.launched = e["launched"].get<bool>();
        if (e.contains("grant")) {
            // A grant that does not read is decided again: its side effects were not applied,
            // since they are saved with the entry's removal.
            p.grant = ReadGrant(e["grant"]);
            if (!p.grant)
                Log::ErrorF("store: the stored grant of order {} does not read; it is decided again", p.orderId);
        }
        return p;
    });
}

void WriteOwed(const std::vector<OwedPurchase>& owed) {
    json list = json::array();
    for (const auto& o : owed) {
        json e = {{"orderId", o.orderId}, {"productId", o.productId}};
        if (o.launched)
            e["launched"] = true;
        if (o.grant)
            e["grant"] = WriteGrant(*o.grant);
        list.push_back(std::move(e));
    }
    // Not saved here: Settle may leave the save to its caller, so that the removal and the reward
    // are stored together.
    Prefs().SetString(IAPManager::OWED_KEY, list.dump());
}

std::vector<std::string> ReadSettled() {
    return ReadList<std::string>(IAPManager::SETTLED_KEY, [](const json& e) -> std::optional<std::string> {
        if (!e.is_string() || e.get<std::string>().empty())
            return std::nullopt;
        return e.get<std::string>();
    });
}

void WriteSettled(const std::vector<std::string>& settled) {
    Prefs().SetString(IAPManager::SETTLED_KEY, json(settled).dump());
}

// For a store that answers a completed purchase without an order id: it is still owed, under an
// id of ours that no store order can take.
std::string LocalOrderId() {
    // The counter starts over with each run and the time tells runs apart; within a run the
    // counter separates two ids made in the same millisecond.
    static int n = 0;
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
    return "local-" + std::to_string(ms.count()) + "-" + std::to_string(++n);
}

const char* StateName(StoreResult::State s) {
    switch (s) {
        case StoreResult::State::Completed:
            return "completed";
        case StoreResult::State::Failed:
            return "failed";
        case StoreResult::State::Pending:
            return "pending";
    }
    return "failed";
}

}  // namespace

IAPManager::~IAPManager() = default;

IAPManager* IAPManager::Get() {
    return Facade::iapManager();
}

void IAPManager::Register() {
    Facade::SetIapManagerFactory([] {
        auto m = std::make_shared<IAPManager>();
        IAPManager* self = m.get();
        // Captures the raw pointer on purpose: the manager owns onOwed, so a shared_ptr in it
        // would keep the manager alive through itself.
        m->onOwed = [self](const OwedPurchase& p) { self->Grant(p); };
        return m;
    });
    // The shell's slot asks the locator on use, so it always reaches the locator's instance.
    struct Entry : IStoreEntry {
        void Init() override {
            if (IAPManager* m = IAPManager::Get())
                m->Init();
        }
    };
    static const auto entry = std::make_shared<Entry>();
    ShellNeighbours::store.Set(std::static_pointer_cast<IStoreEntry>(entry));
}

namespace {

struct SpecialPack {
    const char* sku;
    int coins;
    int props;
};
// The row order is data: lastSpecialBoughtIdx is stored as an index into this table, so inserting
// or moving a row changes what existing installs point at. Raising SPECIAL_PACK_COUNT without
// adding a row still compiles and leaves a null sku, which cannot become a std::string.
constexpr SpecialPack SPECIAL_PACKS[IAPManager::SPECIAL_PACK_COUNT] = {
    {"novice_shop_1", 2000, 5},         {"novice_shop_2", 3000, 10},       {"novice_shop_3", 6000, 20},
    {"novice_shop_3_off", 6000, 20},    {"novice_shop_3_off_2", 8000, 30}, {"novice_shop_3_off_3", 16000, 60},
    {"novice_shop_3_off_4", 24000, 90},
};

const SpecialPack& SpecialAt(int index) {
    // Throws rather than clamps, so callers must pass an index inside the table; Init clamps the
    // stored one for that reason.
    if (index < 0 || index >= IAPManager::SPECIAL_PACK_COUNT)
        throw std::out_of_range("no special pack at index " + std::to_string(index));
    return SPECIAL_PACKS[index];
}

}  // namespace

std::string IAPManager::GetSpecialPackSku(int index) {
    return SpecialAt(index).sku;
}

std::pair<int, int> IAPManager::GetSpecialPackAward(int index) {
    const SpecialPack& p = SpecialAt(index);
    return {p.coins, p.props};
}

void IAPManager::Init() {
    // A damaged or hand-edited value must not index past the table.
    const int stored = Prefs().GetInt(LAST_SPECIAL_KEY, 3);
    // A stored -2 becomes 0, and a value past the end becomes the last index. Only the field is
    // corrected here, not the preference. Without a stored value it is 3, the first of the "_off"
    // packs.
    lastSpecialBoughtIdx = std::clamp(stored, 0, SPECIAL_PACK_COUNT - 1);
    if (stored != lastSpecialBoughtIdx)
        Log::WarningF("store: {} {} is outside the special packs; {} used", LAST_SPECIAL_KEY, stored,
                      lastSpecialBoughtIdx);

    // Taken before the listener is set: a store that holds settled purchases reports them as
    // soon as it is, and those reach onOwed through the listener, not a second time here.
    std::vector<OwedPurchase> earlier;
    if (!reportedEarlier_)
        earlier = Owed();

    auto backend = StoreServices::backend;
    if (backend) {
        // The products are loaded before the listener is set: a purchase reported from inside
        // SetPurchaseListener can reach Grant at once, and Grant looks up its price in products_.
        products_ = backend->Products();
        backend->SetPurchaseListener(Answer(false));
        listening_ = backend;
        Log::InfoF("store: {} products", products_.size());
    } else {
        products_.clear();
        Log::Warning("store: no store on this device; no products");
    }
    inited_ = true;

    // A repeated Init refreshes the catalogue and the listener, but hands over the earlier
    // purchases only once. The flag is set before the loop, so an Init called from onOwed does not
    // start it again.
    if (reportedEarlier_)
        return;
    reportedEarlier_ = true;
    if (!earlier.empty())
        Log::InfoF("store: {} purchases of an earlier run are still owed", earlier.size());
    if (!onOwed)
        return;
    for (const OwedPurchase& p : earlier) {
        // Read again for each purchase, because the listener or a previous onOwed may have settled
        // it since the list was taken.
        const auto now = Owed();
        if (std::find(now.begin(), now.end(), p) != now.end())
            onOwed(p);
    }
}

bool IAPManager::HasProducts() const {
    return !products_.empty();
}

const StoreItem* IAPManager::Find(const std::string& productId) const {
    // The pointer leads into products_, so it must not be kept across an Init, which replaces the
    // list.
    for (const StoreItem& p : products_)
        if (p.id == productId)
            return &p;
    return nullptr;
}

std::string IAPManager::LocalizedPrice(const std::string& productId) const {
    const StoreItem* p = Find(productId);
    return p ? p->price : std::string();
}

std::optional<double> IAPManager::Price(const std::string& productId) const {
    const StoreItem* p = Find(productId);
    // A price of zero or less counts as unknown, not as free. Otherwise micros become units:
    // 1990000 gives 1.99.
    if (!p || p->priceMicros <= 0)
        return std::nullopt;
    return static_cast<double>(p->priceMicros) / 1e6;
}

void IAPManager::Purchase(const std::string& productId, bool throughProfile) {
    if (throughProfile)
        if (UserAgent* user = UserAgent::instance.Get())
            user->hasLaunchPurchase = true;
    auto backend = StoreServices::backend;
    if (!backend) {
        Log::WarningF("store: no store to buy {} from", productId);
        return;
    }
    Log::InfoF("store: {} requested", productId);
    // Noted before the store is called: a store that answers inside Purchase would otherwise find
    // no request, and the purchase would be recorded as not launched.
    requested_.insert(productId);
    backend->Purchase(productId, Answer(true));
}

std::vector<OwedPurchase> IAPManager::Owed() const {
    return ReadOwed();
}

void IAPManager::Settle(const std::string& orderId, bool save) {
    auto owed = ReadOwed();
    auto it = std::find_if(owed.begin(), owed.end(), [&](const OwedPurchase& p) { return p.orderId == orderId; });
    if (it == owed.end()) {
        Log::WarningF("store: order {} is not owed; nothing to settle", orderId);
        return;
    }
    // Logged before the erase, which invalidates the iterator.
    Log::InfoF("store: order {} ({}) granted", orderId, it->productId);
    owed.erase(it);
    WriteOwed(owed);
    auto settled = ReadSettled();
    settled.push_back(orderId);
    // Drops the oldest ids from the front. RecordOwed recognises a granted order only while its id
    // is among the SETTLED_KEPT latest.
    if (settled.size() > SETTLED_KEPT)
        settled.erase(settled.begin(), settled.end() - SETTLED_KEPT);
    WriteSettled(settled);
    // Pay passes false, so that the removal, the side effects and the reward go into one save;
    // saving here would leave a moment in which the purchase is settled but its reward is not
    // stored.
    if (save)
        SaveStore();
}

std::optional<OwedPurchase> IAPManager::RecordOwed(const StoreResult& result, bool launched) {
    // An empty result means there is nothing to hand to onOwed: no product id, already owed, or
    // already granted.
    if (result.productId.empty()) {
        Log::ErrorF("store: order {} completed without a product id; nothing can be granted", result.orderId);
        return std::nullopt;
    }
    OwedPurchase p{result.orderId, result.productId, launched, std::nullopt};
    if (p.orderId.empty()) {
        p.orderId = LocalOrderId();
        Log::WarningF("store: {} completed without an order id; owed as {}", p.productId, p.orderId);
    }
    auto owed = ReadOwed();
    if (std::any_of(owed.begin(), owed.end(), [&](const OwedPurchase& o) { return o.orderId == p.orderId; })) {
        Log::InfoF("store: order {} reported again; it is owed already", p.orderId);
        return std::nullopt;
    }
    // The settled list is needed besides the owed one, since a granted order has left the latter
    // and would be paid again if the store repeated its report.
    auto settled = ReadSettled();
    if (std::find(settled.begin(), settled.end(), p.orderId) != settled.end()) {
        Log::InfoF("store: order {} reported again; it was granted already", p.orderId);
        return std::nullopt;
    }
    owed.push_back(p);
    WriteOwed(owed);
    // Saved before the caller grants anything, so an app killed from here on finds the purchase
    // still owed at the next start.
    SaveStore();
    return p;
}

bool IAPManager::EndRequest(const StoreResult& result) {
    // A pending payment keeps its request open. When the same product later completes in this run,
    // the request is found and the purchase still counts as launched, which its spend depends on.
    if (result.state == StoreResult::State::Pending)
        return false;
    auto it = requested_.find(result.productId);
    if (it == requested_.end())
        return false;
    requested_.erase(it);
    return true;
}

bool IAPManager::StoreGrant(const std::string& orderId, const GrantRules::Grant& grant) {
    auto owed = ReadOwed();
    auto it = std::find_if(owed.begin(), owed.end(), [&](const OwedPurchase& p) { return p.orderId == orderId; });
    // False tells Grant to pay nothing, as the order was settled or never recorded.
    if (it == owed.end())
        return false;
    it->grant = grant;
    WriteOwed(owed);
    // Saved before the frames Grant waits, so a restart in between pays the stored decision
    // instead of routing again with changed facts.
    SaveStore();
    return true;
}

void IAPManager::OnResult(const StoreResult& result) {
    // Ended before the states are told apart, so a failed purchase closes its request as well and
    // a later unrequested report of that product is not taken for it.
    const bool launched = EndRequest(result);
    switch (result.state) {
        case StoreResult::State::Completed:
            if (auto p = RecordOwed(result, launched)) {
                Log::InfoF("store: {} bought (order {}); owed until granted", p->productId, p->orderId);
                if (onOwed)
                    onOwed(*p);
            }
            break;
        case StoreResult::State::Failed:
            Log::WarningF("store: {} not bought: {}", result.productId,
                          result.error.empty() ? std::string("no reason given") : result.error);
            break;
        case StoreResult::State::Pending:
            Log::InfoF("store: {} waits for payment (order {})", result.productId, result.orderId);
            break;
    }
}

std::function<void(const StoreResult&)> IAPManager::Answer(bool request) {
    // The store may hold the callback longer than the manager lives; the weak pointer expires with
    // alive_ and shows that.
    std::weak_ptr<bool> alive = alive_;
    return [this, alive, request](const StoreResult& r) {
        if (alive.lock()) {
            OnResult(r);
            return;
        }
        // requested_ is gone with the manager, so the callback's own flag says whether the
        // purchase was launched. onOwed is not called: the entry waits for the Init of a later
        // manager.
        if (r.state == StoreResult::State::Completed && RecordOwed(r, request))
            Log::InfoF("store: {} bought after the store front closed; owed for the next start", r.productId);
        else
            Log::InfoF("store: {} {} after the store front closed", r.productId, StateName(r.state));
    };
}

}  // namespace glintwork
