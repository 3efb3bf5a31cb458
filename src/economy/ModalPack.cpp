/*
 * Turns a JSON text into two lists of store packs and shows one of them in a window when a count
 * reported by a caller fits. OnCreated parses the text, splits the packs and loads the ids offered
 * in earlier runs, so it has to run before a check can find a pack. Both CheckShow forms take the
 * first fitting pack and end in Show, which copies it into type, fills the widgets and records its
 * id. OnClick buys whatever type holds. The recorded ids feed back into later choices through
 * conditionSku.
 */
#include "economy/ModalPack.h"

#include "economy/IAPManager.h"

#include "core/Coroutines.h"
#include "core/Facade.h"
#include "core/Utils.h"
#include "core/sdk/EventTracker.h"
#include "data/UserAgent.h"

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/render/Sprite.h"
#include "engine/storage/LocalizedText.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace glintwork {

using glint::Log;
using nlohmann::json;

namespace {

// An id holding this text anywhere belongs to types2, any other to types; OnCreated and
// GetPackBySku both rely on that split, so a lookup searches the list the pack was put in.
constexpr const char* CONSUME_MARK = "_consume_";

bool IsConsume(const std::string& sku) {
    return sku.find(CONSUME_MARK) != std::string::npos;
}

// A pack entry, or the reason it is not one.
std::optional<ModalPack::Type> ParsePack(const json& e, std::string& why) {
    if (!e.is_object()) {
        why = "not an object";
        return std::nullopt;
    }
    // A missing key comes back as null, so the checks below report it with the same message as a
    // value of the wrong type.
    auto field = [&](const char* key) -> const json* {
        auto it = e.find(key);
        return it == e.end() ? nullptr : &*it;
    };
    const json *sku = field("sku"), *count = field("count"), *isCoin = field("isCoin"), *size = field("size"),
               *discount = field("discount"), *spend = field("spendThreshold"), *trigger = field("triggerCount"),
               *condition = field("conditionSku");
    if (!sku || !sku->is_string() || sku->get<std::string>().empty()) {
        why = "no \"sku\"";
        return std::nullopt;
    }
    const std::string id = sku->get<std::string>();
    auto bad = [&](const char* what) {
        why = id + ": " + what;
        return std::nullopt;
    };
    // Each value's JSON type is checked before the get calls further down, which would throw on a
    // mismatch.
    if (!count || !count->is_number_integer())
        return bad("\"count\" is not an integer");
    if (!isCoin || !isCoin->is_boolean())
        return bad("\"isCoin\" is not true or false");
    if (!size || !size->is_number_integer())
        return bad("\"size\" is not an integer");
    if (!discount || !discount->is_number_integer())
        return bad("\"discount\" is not an integer");
    // Reals only: a bound written as an integer is a fault of the text, not a value.
    if (!spend || !spend->is_array() || spend->size() != 2 || !(*spend)[0].is_number_float() ||
        !(*spend)[1].is_number_float())
        return bad("\"spendThreshold\" is not two reals");
    if (!trigger || !trigger->is_array() || trigger->size() != 2 || !(*trigger)[0].is_number_integer() ||
        !(*trigger)[1].is_number_integer())
        return bad("\"triggerCount\" is not two integers");
    if (condition && !condition->is_null() && !condition->is_string())
        return bad("\"conditionSku\" is not a string");

    ModalPack::Type t;
    t.skuId = id;
    t.count = count->get<int>();
    t.isCoin = isCoin->get<bool>();
    t.size = size->get<int>();
    t.discount = discount->get<int>();
    t.spendThreshold = {(*spend)[0].get<float>(), (*spend)[1].get<float>()};
    t.triggerCount = {(*trigger)[0].get<int>(), (*trigger)[1].get<int>()};
    // An absent, null or empty conditionSku all leave the field unset, so the pack then has no
    // precondition.
    if (condition && condition->is_string() && !condition->get<std::string>().empty())
        t.conditionSku = condition->get<std::string>();
    return t;
}

}  // namespace

// ---------------------------------------------------------------- packs

bool ModalPack::Type::Fit(int n, float totalSpends) const {
    // With [3, 3] the counts 3, 6 and 9 fit; with [2, 5] only 2 and 4 do. Testing a >= 1 first
    // also keeps the modulo from dividing by zero.
    const auto [a, b] = triggerCount;
    bool countFits;
    if (a == b)
        countFits = a >= 1 && n % a == 0;
    else
        countFits = n % 2 == 0 && a <= n && n <= b;
    // The low bound is excluded and the high one included, so neighbouring ranges don't overlap: a
    // total of 0 fits [-1.0, 0.0] but not [0.0, 5.0].
    return countFits && spendThreshold[0] < totalSpends && totalSpends <= spendThreshold[1];
}

bool ModalPack::Type::Fit(int n) const {
    UserAgent* user = UserAgent::instance.Get();
    return Fit(n, user ? user->totalSpends : 0.f);
}

std::optional<std::vector<ModalPack::Type>> ModalPack::ParseConfig(const std::string& text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<std::vector<Type>> {
        if (error)
            *error = std::move(why);
        return std::nullopt;
    };
    // With exceptions turned off, malformed text yields a discarded value, which the next check
    // turns into an ordinary failure.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded())
        return fail("not JSON");
    if (!doc.is_array())
        return fail("not a list of packs");
    std::vector<Type> packs;
    for (const json& e : doc) {
        std::string why;
        std::optional<Type> t = ParsePack(e, why);
        // One malformed entry rejects the whole list, whereas a well-formed pack with a trigger
        // such as [0, 0] is merely skipped below.
        if (!t)
            return fail(why);
        if (t->triggerCount[0] == t->triggerCount[1] && t->triggerCount[0] < 1) {
            Log::WarningF("pack offers: {} is left out: every {}-th count fits no count", t->skuId, t->triggerCount[0]);
            continue;
        }
        packs.push_back(std::move(*t));
    }
    return packs;
}

// ---------------------------------------------------------------- the dialog

void ModalPack::OnCreated() {
    instance = glint::Ref<ModalPack>(this);
    Facade::slots.modalPack.Set(this);
    if (!window)
        window = glint::Ref<glint::Window>(gameObject()->GetComponentInChildren<glint::Window>(true));
    std::string error;
    std::optional<std::vector<Type>> packs = ParseConfig(config, &error);
    if (!packs) {
        Log::ErrorF("pack offers: the configuration cannot be read ({}); no pack is offered", error);
        // An empty list stands in for the failed parse, so the dialog still comes up and the
        // checks simply find no pack.
        packs.emplace();
    }
    for (Type& t : *packs)
        (IsConsume(t.skuId) ? types2 : types).push_back(std::move(t));
    // CheckShow takes the first match, so after reversing, packs configured A, B, C are tried as
    // C, B, A. A later pack that depends on an earlier one thus goes ahead of it once its
    // condition is met.
    std::reverse(types2.begin(), types2.end());
    hasShownPackSkus = glint::Preferences::Current().GetString(SHOWN_KEY, "");
}

void ModalPack::OnDestroyed() {
    // The shared reference is cleared only while it still points here, so a dialog created later
    // keeps its place.
    if (instance.Get() == this)
        instance.Reset();
}

void ModalPack::CheckShow(bool isCoin, int noEnoughCount) {
    auto it = std::find_if(types.begin(), types.end(),
                           [&](const Type& t) { return t.isCoin == isCoin && t.Fit(noEnoughCount); });
    if (it == types.end())
        return;
    // The delayed action holds a reference it tests before use and its own copy of the pack, so it
    // depends on neither the dialog nor the list entry still being there.
    glint::Ref<ModalPack> self(this);
    auto show = [self, pack = *it] {
        if (ModalPack* m = self.Get())
            m->Show(pack);
    };
    if (Coroutines* co = Coroutines::instance.Get()) {
        co->Post(std::move(show), LACK_DELAY_SECONDS, true);
        return;
    }
    Log::Info("pack offers: no deferred actions in this scene; the offer waits on the dialog itself");
    StartRoutine(Utils::ExecuteAfterTime(LACK_DELAY_SECONDS, std::move(show)));
}

void ModalPack::CheckShow(int propUsedCount) {
    for (const Type& t : types2) {
        if (!t.Fit(propUsedCount))
            continue;
        // An unmet condition passes over this pack only; the search goes on to the next one.
        if (t.conditionSku && hasShownPackSkus.find(*t.conditionSku) == std::string::npos)
            continue;
        Show(t);
        return;
    }
}

void ModalPack::Show(const Type& pack) {
    Log::InfoF("pack offers: {}", pack.skuId);
    gameObject()->SetAsLastSibling();
    if (glint::Window* w = window.Get())
        w->TurnOn();
    // OnClick reads this copy, so it has to be set to the pack whose details the window displays.
    type = pack;
    IAPManager* store = IAPManager::Get();
    // Without loaded products, or with an empty price, the label keeps the text it had.
    if (store && store->HasProducts()) {
        std::string text = store->LocalizedPrice(pack.skuId);
        if (!text.empty() && price)
            price->SetText(std::move(text));
    }
    if (title)
        if (auto* localized = title->gameObject()->GetComponent<glint::LocalizedText>())
            localized->SetKey(pack.isCoin ? "coin_pack" : "item_pack");
    if (itemText)
        itemText->SetText("x" + std::to_string(pack.count));
    const size_t item = pack.isCoin ? 0 : 1;
    if (itemImage && item < itemSprites.size())
        itemImage->SetSprite(itemSprites[item]);
    // A coin pack of size 1 gives 0 and an item pack of size 2 gives 3; an index beyond the
    // supplied sprites leaves the image as it is.
    const size_t bg = static_cast<size_t>(BackgroundIndex(pack));
    if (bgImage && bg < bgSprites.size())
        bgImage->SetSprite(bgSprites[bg]);
    if (badgeLabel)
        badgeLabel->SetText("+" + std::to_string(pack.discount) + "%");
    if (auto* t = EventTracker::instance.Get())
        t->TrackEvent("popup_window", {{"popup_id", "pack"}});
    // Ids are appended with a leading comma, so offering a and then b to a new player stores
    // ",a,b". If saving fails, the string in memory still meets conditions for the rest of this
    // run.
    if (hasShownPackSkus.find(pack.skuId) == std::string::npos) {
        hasShownPackSkus += "," + pack.skuId;
        auto& prefs = glint::Preferences::Current();
        prefs.SetString(SHOWN_KEY, hasShownPackSkus);
        if (!prefs.Save())
            Log::Warning("pack offers: the offered packs could not be saved");
    }
}

void ModalPack::OnClick() {
    if (glint::Window* w = window.Get())
        w->TurnOff();
    if (IAPManager* store = IAPManager::Get())
        store->Purchase(type.skuId);
    else
        Log::WarningF("pack offers: no store to buy {} from", type.skuId);
}

// The pointer leads into types or types2 and stays valid only while that list is unchanged.
const ModalPack::Type* ModalPack::GetPackBySku(const std::string& sku) const {
    const std::vector<Type>& list = IsConsume(sku) ? types2 : types;
    for (const Type& t : list)
        if (t.skuId == sku)
            return &t;
    Log::ErrorF("pack offers: no pack {}", sku);
    return nullptr;
}

void ModalPack::TestShow() {
    // Leaving early on an empty list also avoids a modulo by zero below; with three packs,
    // successive calls show 0, 1, 2 and then 0 again.
    if (types.empty())
        return;
    Show(types[static_cast<size_t>(showIdx) % types.size()]);
    ++showIdx;
}

}  // namespace glintwork
