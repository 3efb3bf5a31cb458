// The store front's grant step: what a completed purchase pays, and when.
#include "economy/IAPManager.h"

#include "core/Coroutines.h"
#include "core/Utils.h"
#include "core/sdk/EventTracker.h"
#include "data/Dao.h"
#include "data/UserAgent.h"
#include "economy/GrantTargets.h"
#include "economy/ModalConfirmBuy.h"
#include "economy/ModalConfirmBuyProp.h"
#include "economy/ModalObtain.h"
#include "economy/ModalPack.h"
#include "economy/ObtainLedger.h"
#include "economy/ShopScene.h"
#include "economy/SpecialOffer.h"

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"

#include <algorithm>
#include <exception>

namespace glintwork {

using glint::Log;
using glint::Preferences;
namespace R = GrantRules;

namespace {

Preferences& Prefs() {
    return Preferences::Current();
}

// The waits run on the page manager, which outlives the pages and Coroutines.StopAll.
void AfterFrames(int frames, std::function<void()> task) {
    if (glint::Component* host = Coroutines::PageManagerHost())
        host->StartRoutine(Utils::ExecuteAfterFrames(frames, std::move(task)));
}

// The reward dialog's Show; without a dialog the reward is kept owed for the next start, as a
// reward the dialog never got to credit is.
void ShowReward(int count, ObtainType type, int count2, std::function<void()> closeAction) {
    if (ModalObtain* dialog = ModalObtain::instance.Get()) {
        dialog->Show(count, type, IAPManager::PURCHASE_REASON, false, std::move(closeAction), count2, 0, false, false);
        return;
    }
    Log::ErrorF("purchase: no reward dialog; {} x{} kept for the next start", static_cast<int>(type), count);
    ObtainGrant g;
    g.type = type;
    g.count = count;
    g.count2 = count2;
    g.reason = IAPManager::PURCHASE_REASON;
    ObtainLedger::Add(g);
}

void ResetLackOfCoinCounters() {
    // Not saved here: the grant's save carries them.
    if (ModalConfirmBuy* c = ModalConfirmBuy::instance.Get())
        c->ResetNotEnoughCount(false);
    else
        Prefs().SetInt(ModalConfirmBuy::THEME_COUNT_KEY, 0);
    if (ModalConfirmBuyProp* c = ModalConfirmBuyProp::instance.Get())
        c->ResetNotEnoughCount(false);
    else
        Prefs().SetInt(ModalConfirmBuyProp::PROP_COUNT_KEY, 0);
}

}  // namespace

void IAPManager::ShowGet(int count, ObtainType type, int count2, std::function<void()> closeAction) {
    AfterFrames(SHOW_GET_FRAMES, [count, type, count2, close = std::move(closeAction)]() mutable {
        ShowReward(count, type, count2, std::move(close));
    });
}

R::Facts IAPManager::FactsFor(const std::string& productId, bool launched) const {
    R::Facts f;
    if (IGrantLadder* ladder = GrantTargets::ladder.Get())
        f.ladderShowing = ladder->IsShowing();
    if (IGrantBank* bank = GrantTargets::bank.Get()) {
        f.hasBank = true;
        f.isPiggySku = bank->IsPiggySku(productId);
        if (f.isPiggySku)
            f.piggyCoins = bank->PiggyCoins(productId);
    }
    if (ModalPack* packs = ModalPack::instance.Get()) {
        f.hasPacks = true;
        if (productId.find("_pack_") != std::string::npos)
            if (const ModalPack::Type* t = packs->GetPackBySku(productId))
                f.pack = std::make_pair(t->count, t->isCoin);
    }
    if (Dao* dao = Dao::instance.Get())
        f.usePreviousCoinReward = dao->usePreviousCoinReward;
    if (UserAgent* user = UserAgent::instance.Get())
        f.hasBuySpecificCoins = user->hasBuySpecificCoins;
    f.launched = launched;
    f.price = Price(productId);
    return f;
}

void IAPManager::Grant(const OwedPurchase& purchase) {
    // Money was taken: whatever goes wrong here leaves the purchase owed, never a throw.
    try {
        if (granting_.count(purchase.orderId))
            return;
        R::Grant grant;
        if (purchase.grant) {
            grant = *purchase.grant;
            // Decided in an earlier run: that run's ladder dialog is gone, so the step counts now.
            grant.ladderOpen = false;
            Log::InfoF("store: order {} ({}) paid as decided before", purchase.orderId, purchase.productId);
        } else {
            grant = R::Route(purchase.productId, FactsFor(purchase.productId, purchase.launched));
            if (grant.kind == R::Kind::Held)
                return;
            if (!StoreGrant(purchase.orderId, grant)) {
                Log::WarningF("store: order {} is not owed; nothing granted", purchase.orderId);
                return;
            }
            Log::InfoF("store: order {} ({}): {} x{}", purchase.orderId, purchase.productId, R::KindName(grant.kind),
                       grant.count);
        }
        granting_.insert(purchase.orderId);
        std::weak_ptr<bool> alive = alive_;
        AfterFrames(SHOW_GET_FRAMES, [this, alive, purchase, grant] {
            if (!alive.lock())
                return;  // still owed: the next start pays it
            granting_.erase(purchase.orderId);
            try {
                Pay(purchase, grant);
            } catch (const std::exception& e) {
                Log::ErrorF("store: the grant of order {} failed ({}); it stays owed", purchase.orderId, e.what());
            }
        });
    } catch (const std::exception& e) {
        Log::ErrorF("store: the grant of order {} failed ({}); it stays owed", purchase.orderId, e.what());
    }
}

void IAPManager::Pay(const OwedPurchase& purchase, const R::Grant& grant) {
    const auto owed = Owed();
    if (std::find(owed.begin(), owed.end(), purchase) == owed.end()) {
        Log::WarningF("store: order {} was settled meanwhile; nothing granted", purchase.orderId);
        return;
    }
    auto& prefs = Prefs();
    const std::string& sku = grant.sku;

    // The side effects, written for the reward's save below.
    if (grant.emptyPiggy) {
        if (IGrantBank* bank = GrantTargets::bank.Get())
            bank->EmptyPiggy(sku);
        else
            Log::ErrorF("purchase: no bank to empty for {}", sku);
    }
    std::function<void()> closeAction;
    if (grant.kind == R::Kind::Novice) {
        if (IGrantLadder* ladder = GrantTargets::ladder.Get()) {
            // Counted now either way, so the reward's save carries it; with the dialog up only its
            // slide waits for the reward to close.
            ladder->NoviceBought(sku, grant.ladderOpen);
            if (grant.ladderOpen)
                closeAction = [sku] {
                    if (IGrantLadder* l = GrantTargets::ladder.Get())
                        l->AnimateNoviceClaim(sku);
                };
        } else {
            Log::ErrorF("purchase: no newcomer ladder to count {} on", sku);
        }
        if (EventTracker* tracker = EventTracker::instance.Get())
            tracker->TrackNoviceClaim(sku);
    }
    if (grant.discountOff)
        Utils::SetLong(KEY_SPECIAL_PACK_OFF, 0);
    if (grant.specialStep) {
        lastSpecialBoughtIdx = R::NextSpecialIndex(lastSpecialBoughtIdx, SPECIAL_PACK_COUNT);
        prefs.SetInt(LAST_SPECIAL_KEY, lastSpecialBoughtIdx);
    }
    UserAgent* user = UserAgent::instance.Get();
    if (grant.specificCoins) {
        if (user)
            user->hasBuySpecificCoins = true;
        prefs.SetInt("hasBuySpecificCoins", 1);
    }
    if (grant.spend > 0) {
        const float total = prefs.GetFloat("totalSpends", 0.f) + static_cast<float>(grant.spend);
        if (user)
            user->totalSpends = total;
        prefs.SetFloat("totalSpends", total);
        const int resets = prefs.GetInt(R::RESET_INDEX_KEY, 0);
        if (R::ResetsCounters(grant.spend, resets)) {
            ResetLackOfCoinCounters();
            prefs.SetInt(R::RESET_INDEX_KEY, resets + 1);
        }
    }

    // One save: the reward owed, the side effects, the purchase no longer owed.
    Settle(purchase.orderId, false);
    if (grant.show) {
        ShowReward(grant.count, grant.type, grant.count2, std::move(closeAction));
    } else if (!prefs.Save()) {
        Log::Error("store: the preference store could not be saved");
    }

    // The shop's cells follow.
    if (ShopScene* shop = ShopScene::instance.Get()) {
        if (grant.specificCoins)
            shop->UpdateSpecificCoinsBought();
        if (grant.discountOff)
            shop->TurnOffSpecialPackDiscount();
    }
}

}  // namespace glintwork
