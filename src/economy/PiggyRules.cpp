/*
 * Picks the tier that fits the player and does the bank's sums on it. Fit leaves its choice in
 * data and the later calls read it there, so Fit, CanShow or Collect has to run first; until then
 * Fill gives 0 and ShowsBuy false. Sell hands back the whole amount and empties the bank.
 */
#include "economy/PiggyRules.h"

#include "core/Utils.h"

#include <algorithm>
#include <cmath>

namespace glintwork {

const std::array<PiggyRules::Data, PiggyRules::TIER_COUNT>& PiggyRules::Tiers() {
    static const std::array<Data, TIER_COUNT> tiers{{
        {0, 7, 3000, 6000, 145, 10.f, "piggybank_1", -1},
        {1, 21, 4000, 8000, 140, 13.4f, "piggybank_2", 0},
        {2, 35, 5000, 10000, 135, 16.7f, "piggybank_3", 1},
    }};
    return tiers;
}

const PiggyRules::Data* PiggyRules::TierOfSku(const std::string& sku) {
    for (const Data& t : Tiers())
        if (sku == t.sku)
            return &t;
    return nullptr;
}

int PiggyRules::Multiply(float multiplier, int coins) {
    // The product must stay a float: 16.7f x 35 is exactly 584.5 there (584), not 584.50003.
    const float product = multiplier * static_cast<float>(coins);
    return static_cast<int>(std::nearbyint(product));
}

bool PiggyRules::Fit(int daysSinceInstall) {
    data = nullptr;
    for (const Data& t : Tiers()) {
        // On day 40 with maxPigPackBoughtIndex 0 the third tier is passed over, as it needs 1, and
        // the second wins on its larger milestone1, 4000 against 3000.
        if (daysSinceInstall < t.showAfterFirstStartDay || maxPigPackBoughtIndex < t.conditionIndex)
            continue;
        if (!data || t.milestone1 > data->milestone1)
            data = &t;
    }
    if (data)
        isReachMilestone = pigAccCoins >= data->milestone1;
    return data != nullptr;
}

bool PiggyRules::CanShow(int daysSinceInstall, int64_t remindMs) {
    return remindMs >= Utils::EPSILON_TIME && Fit(daysSinceInstall);
}

bool PiggyRules::Collect(int coinsWon, int daysSinceInstall, int64_t remindMs) {
    // CanShow goes first: it sets data through Fit, and IsFull and the sum below read it.
    if (!CanShow(daysSinceInstall, remindMs) || IsFull())
        return false;
    // Added in 64 bits so the sum cannot overflow before the cap: on the first tier 5900 + 10 x 35
    // = 6250 is stored as 6000.
    const int64_t sum = int64_t(pigAccCoins) + std::max(0, Multiply(data->multiplier, coinsWon));
    pigAccCoins = static_cast<int>(std::min<int64_t>(sum, data->milestone2));
    return true;
}

void PiggyRules::Reset() {
    pigAccCoins = 0;
    prePigAccCoins = 0;
    isReachMilestone = false;
}

float PiggyRules::Fill(int amount) const {
    if (!data)
        return 0.f;
    const float m1 = static_cast<float>(data->milestone1), m2 = static_cast<float>(data->milestone2);
    const float a = static_cast<float>(amount);
    const float f = a < m1 ? a / m1 * 0.5f : 0.5f + (a - m1) / (m2 - m1) * 0.5f;
    return std::clamp(f, 0.f, 1.f);
}

bool PiggyRules::ShowsBuy(int amountShown) const {
    return data && amountShown >= data->milestone1 && pigAccCoins >= data->milestone1;
}

int PiggyRules::MilestoneCrossed() const {
    if (!data)
        return 0;
    // A jump over both milestones reports the first one. With one bank bought, 2900 to 3100 on the
    // first tier gives 1 * 2 + 1 = 3.
    if (prePigAccCoins < data->milestone1 && data->milestone1 <= pigAccCoins)
        return piggyTriggerIdx * 2 + 1;
    if (prePigAccCoins < data->milestone2 && data->milestone2 <= pigAccCoins)
        return piggyTriggerIdx * 2 + 2;
    return 0;
}

int PiggyRules::CoinsFor(const std::string&) const {
    return pigAccCoins;
}

int PiggyRules::Sell(const std::string& sku) {
    // Read before Reset clears it; an unknown sku still empties the bank but leaves
    // maxPigPackBoughtIndex as it was.
    const int coins = pigAccCoins;
    if (const Data* t = TierOfSku(sku))
        maxPigPackBoughtIndex = t->index;
    ++piggyTriggerIdx;
    Reset();
    return coins;
}

}  // namespace glintwork
