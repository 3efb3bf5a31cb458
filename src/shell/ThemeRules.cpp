/*
 * Turns picture facts into the album page's numbers. FactsOf copies what is needed out of the
 * pictures, Update counts those facts into a Panels value, and BuyPrices sums the locked ones for
 * the purchase dialog. Only Update changes the object: price and adUnlockable outlive the call.
 */
#include "shell/ThemeRules.h"

#include "core/Utils.h"
#include "data/Pic.h"

namespace glintwork {

ThemeRules::Panels ThemeRules::Update(const std::vector<PicFacts>& pics, bool canWatchAdUnlock) {
    Panels p;
    p.total = static_cast<int>(pics.size());
    int free = 0, lockedPrice = 0;
    for (const PicFacts& f : pics) {
        if (f.complete)
            ++p.done;
        p.totalPrice += f.price;
        if (f.free)
            ++free;
        else
            lockedPrice += f.price;
    }
    p.fill = p.total > 0 ? static_cast<float>(p.done) / static_cast<float>(p.total) : 0.f;
    p.anyLocked = p.total - free > 0;
    // With nothing locked, both members keep their last values. Example: locked 500 and 700 plus a
    // free 600 give a price of 1200 and a total of 1800, still within the video limit.
    if (p.anyLocked) {
        price = lockedPrice;
        adUnlockable = canWatchAdUnlock && p.totalPrice <= AD_UNLOCK_MAX_TOTAL;
    }
    p.showCoin = !adUnlockable;
    p.showPaidPack = !adUnlockable && p.totalPrice > AD_UNLOCK_MAX_TOTAL;
    p.showBuyPanel = p.anyLocked;
    return p;
}

std::vector<int> ThemeRules::BuyPrices(const std::vector<PicFacts>& pics) {
    int list = 0, pay = 0;
    for (const PicFacts& f : pics) {
        if (f.free)
            continue;
        list += f.listPrice;
        pay += f.price;
    }
    return {list, pay};
}

float ThemeRules::PaidPackY(int picCount) {
    return picCount <= SHORT_ALBUM_MAX_PICS ? PAID_PACK_Y_SHORT : PAID_PACK_Y_LONG;
}

float ThemeRules::TopBarAlpha(float normalizedY) {
    float p = normalizedY;
    if (p < 0.f)
        p = 0.8f;
    if (p > 1.f)
        p = 1.f;
    if (p < 0.8f)
        p = 0.8f;
    // 1 gives alpha 0, 0.9 gives 0.5, and 0.8 or lower gives 1.
    return Utils::Remap(p, 0.8f, 1.f, 1.f, 0.f);
}

ThemeRules::PicFacts ThemeRules::FactsOf(const Pic& pic) {
    return {pic.Price(), pic.ThemePicPrice(), pic.IsFree(), pic.IsComplete()};
}

std::vector<ThemeRules::PicFacts> ThemeRules::FactsOf(const std::vector<std::shared_ptr<Pic>>& pics) {
    std::vector<PicFacts> out;
    out.reserve(pics.size());
    // Null and invalid entries are dropped, so they don't count towards the total either.
    for (const auto& p : pics)
        if (p && p->IsValid())
            out.push_back(FactsOf(*p));
    return out;
}

}  // namespace glintwork
