/*
 * Decides the shop's amounts, cell texts, scroll positions and discount times from the arguments
 * and constant tables, and keeps no state between calls. The caller passes in the clock, the flags
 * and the layout positions. A coin grant joins the base table's entry with the bonus rule, while
 * the discount functions measure time from one start stamp in milliseconds.
 */
#include "economy/ShopRules.h"

#include <cmath>

namespace glintwork::ShopRules {

namespace {

bool InCells(int index) {
    return index >= 0 && index < CELL_COUNT;
}

}  // namespace

const std::array<int, CELL_COUNT>& CoinTable(bool usePreviousCoinReward) {
    return usePreviousCoinReward ? PREVIOUS_COIN_COUNTS : COIN_COUNTS;
}

int CoinBonus(int index, int videoBonus, bool hasBuySpecificCoins) {
    if (!InCells(index))
        return 0;
    if (index == 0)
        return videoBonus;
    // Before the first purchase cell 2 gives 1800 + 900 = 2700 from the current table, and
    // afterwards the plain 90 makes it 1890.
    if (index == ONCE_ONLY_INDEX && !hasBuySpecificCoins)
        return ONCE_ONLY_BONUS;
    return COIN_COUNTS_PLUS[static_cast<size_t>(index)];
}

// The video bonus goes in as 0, so coin cell 0 counts its base 100 alone. Prop cell 3 gives 10 + 5
// = 15.
int GetTotalCount(int index, bool isCoin, bool usePreviousCoinReward, bool hasBuySpecificCoins) {
    if (!InCells(index))
        return 0;
    const auto i = static_cast<size_t>(index);
    if (!isCoin)
        return ITEM_COUNTS[i] + ITEM_COUNTS_PLUS[i];
    // The cells' table: the coins the cell promised, even when the grant comes before the shop
    // was ever built (an owed purchase at start-up).
    return CoinTable(usePreviousCoinReward)[i] + CoinBonus(index, 0, hasBuySpecificCoins);
}

CellFace Face(int count1, int count2) {
    CellFace face;
    face.badgeShown = count2 > 0;
    face.totalText = std::to_string(count1 + count2);
    face.baseText = count2 > 0 ? std::to_string(count1) : "";
    if (count1 > 0) {
        // The count1 check keeps the division from a zero base. A bonus of 900 on 1800 reads
        // "+50%".
        const float percent = static_cast<float>(count2) / static_cast<float>(count1) * 100.f;
        // Default rounding mode: half to even.
        face.badgeText = "+" + std::to_string(static_cast<int>(std::nearbyint(percent))) + "%";
    } else {
        face.badgeText = "+0%";
    }
    return face;
}

int NextVideoBonus(int bonus) {
    return bonus < VIDEO_BONUS_MAX ? bonus + VIDEO_BONUS_STEP : bonus;
}

std::optional<float> ScrollTarget(const std::string& to, float coinY, float itemY, float pack3Y) {
    if (to == "top")
        return 0.f;
    // With itemY at -900 this gives 700, which is 200 short of the items' own target of 900.
    if (to == "bottom")
        return -200.f - itemY;
    if (to == "coins")
        return -coinY;
    if (to == "items")
        return -itemY;
    if (to == SPECIAL_PACK_SECTION)
        return -pack3Y;
    return std::nullopt;
}

bool DiscountOn(int64_t start, int64_t now) {
    if (start <= 0)
        return false;
    const int64_t since = now - start;
    // Both ends are exact: the discount is off in the very millisecond it starts and off again
    // once DISCOUNT_MS has passed.
    return since >= 1 && since < DISCOUNT_MS;
}

int ThirdPackIndex(int64_t start, int64_t now, int lastSpecialBoughtIdx) {
    return DiscountOn(start, now) ? lastSpecialBoughtIdx : 2;
}

std::optional<int64_t> CountdownLeft(int64_t start, int64_t now) {
    const int64_t left = start + DISCOUNT_MS - now;
    if (left <= COUNTDOWN_MIN_MS)
        return std::nullopt;
    return left;
}

int SpecialBadge(int index) {
    static constexpr std::array<int, 4> BADGES{85, 85, 280, 280};
    // Out-of-range indexes take the nearest entry: -1 gives 85 and 7 gives 280.
    if (index < 0)
        index = 0;
    return BADGES[static_cast<size_t>(index > 3 ? 3 : index)];
}

bool ShouldOfferExit(const std::string& preScene, bool hasLaunchPurchase, bool hasTryPurchaseOrWatchAd, bool hasVideo) {
    return preScene == "home" && !hasLaunchPurchase && !hasTryPurchaseOrWatchAd && hasVideo;
}

int OwnDiamondsValue(const std::array<bool, 5>& owns) {
    int value = 0;
    for (size_t i = 0; i < owns.size(); ++i)
        if (owns[i])
            value += DIAMOND_PRICES[i];
    return value;
}

}  // namespace glintwork::ShopRules
