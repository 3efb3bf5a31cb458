/*
 * Works out what a bought sku pays, without paying it. Route takes the sku and facts gathered by
 * the caller and fills a Grant, trying newcomer packs, special packs, the piggy bank, pack offers
 * and shop rows in that order; the first match decides. A sku whose bank or pack offers are absent
 * comes back as Held with no spend, while an unknown one keeps the default kind. The shop row
 * number is read out of the sku's own text.
 */
#include "economy/GrantRules.h"

#include "economy/IAPManager.h"
#include "economy/ShopRules.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace glintwork::GrantRules {

using glint::Log;

namespace {

bool StartsWith(const std::string& s, const char* prefix) {
    // Searching backwards from position 0 can match only at the very start, so the rest of the
    // string is not scanned.
    return s.rfind(prefix, 0) == 0;
}

std::optional<int> SpecialIndex(const std::string& sku) {
    for (int i = 0; i < IAPManager::SPECIAL_PACK_COUNT; ++i)
        if (IAPManager::GetSpecialPackSku(i) == sku)
            return i;
    return std::nullopt;
}

// An integer as a lenient number reader takes it: blanks around, a sign, thousands groups, and
// a fraction of zeros only.
std::optional<int> ParseRow(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
        --e;
    bool negative = false;
    if (b < e && (text[b] == '+' || text[b] == '-'))
        negative = text[b++] == '-';
    long long value = 0;
    bool digits = false;
    size_t i = b;
    for (; i < e && text[i] != '.'; ++i) {
        const char c = text[i];
        // Commas are skipped after the first digit without checking the size of the groups:
        // "1,234" and "12,34" both give 1234, while ",5" is refused.
        if (c == ',' && digits)
            continue;
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        digits = true;
        value = value * 10 + (c - '0');
        // Tested after each digit, so value is at most INT_MAX before the next multiplication and
        // cannot overflow. The sign comes later, so -2147483648 is refused as well.
        if (value > INT_MAX)
            return std::nullopt;
    }
    if (i < e)
        for (++i; i < e; ++i)
            if (text[i] != '0')
                return std::nullopt;
    // Catches text with no digit before the point, such as an empty one, "-" or ".0".
    if (!digits)
        return std::nullopt;
    return static_cast<int>(negative ? -value : value);
}

}  // namespace

const char* KindName(Kind k) {
    switch (k) {
        case Kind::Novice:
            return "newcomer pack";
        case Kind::Special:
            return "special pack";
        case Kind::Piggy:
            return "piggy bank";
        case Kind::Pack:
            return "pack offer";
        case Kind::Shop:
            return "shop row";
        case Kind::Nothing:
            return "nothing";
        case Kind::Held:
            return "held";
    }
    return "nothing";
}

std::optional<int> ShopRow(const std::string& sku) {
    // Skips nine characters for the two named prefixes and five otherwise: "coin_new_3" and
    // "coin_3" both give 3. A shorter sku is turned away first because substr throws when it
    // starts past the end; one of exactly that length leaves an empty number, which ParseRow
    // refuses.
    const bool named = StartsWith(sku, "coin_new_") || StartsWith(sku, "item_new_");
    const size_t skip = named ? 9 : 5;
    if (sku.size() < skip)
        return std::nullopt;
    return ParseRow(sku.substr(skip));
}

Grant Route(const std::string& sku, const Facts& facts) {
    Grant g;
    g.sku = sku;
    // A launched purchase whose price is unknown counts with DEFAULT_PRICE; one that was not
    // launched leaves spend at its default.
    if (facts.launched)
        g.spend = facts.price.value_or(DEFAULT_PRICE);

    if (auto it = NOVICE_SKUS.find(sku); it != NOVICE_SKUS.end()) {
        g.kind = Kind::Novice;
        g.show = true;
        g.type = ObtainType::CoinProp;
        g.count = it->second.first;
        g.count2 = it->second.second;
        g.ladderOpen = facts.ladderShowing;
        return g;
    }
    if (auto index = SpecialIndex(sku)) {
        g.kind = Kind::Special;
        g.show = true;
        g.type = ObtainType::CoinProp;
        std::tie(g.count, g.count2) = IAPManager::GetSpecialPackAward(*index);
        // Only an "off" pack can ask for the next step, and the last one does not: if there were 5
        // packs, index 3 would step and index 4 would not.
        if (sku.find("off") != std::string::npos) {
            g.discountOff = true;
            g.specialStep = *index + 1 < IAPManager::SPECIAL_PACK_COUNT;
        }
        return g;
    }
    // With a bank its own answer decides. Without one the prefix has to do, so that the sku is
    // still recognised and held instead of going on to the later checks.
    if (facts.hasBank ? facts.isPiggySku : StartsWith(sku, PIGGY_PREFIX)) {
        if (!facts.hasBank) {
            Log::ErrorF("purchase: {} is the bank's, but there is no bank to pay it; it stays owed", sku);
            g.kind = Kind::Held;
            // Nothing is paid yet, so the spend set at the top is taken back.
            g.spend = 0;
            return g;
        }
        g.kind = Kind::Piggy;
        g.show = true;
        g.type = ObtainType::PigCoin;
        g.count = facts.piggyCoins;
        g.emptyPiggy = true;
        return g;
    }
    if (sku.find("_pack_") != std::string::npos) {
        if (!facts.hasPacks) {
            Log::ErrorF("purchase: no pack offers to pay {} by; it stays owed", sku);
            g.kind = Kind::Held;
            g.spend = 0;
            return g;
        }
        // Here the offers are present but do not list this sku: the kind keeps its default and the
        // spend stays, unlike the held case above.
        if (!facts.pack) {
            Log::ErrorF("purchase: no pack offer {}; nothing granted", sku);
            return g;
        }
        g.kind = Kind::Pack;
        g.show = true;
        g.count = facts.pack->first;
        g.type = facts.pack->second ? ObtainType::Coin : ObtainType::Prop;
        return g;
    }
    const std::optional<int> row = ShopRow(sku);
    // Rows run from 0 to CELL_COUNT - 1; a number outside that is turned away before GetTotalCount
    // gets it.
    if (!row || *row < 0 || *row >= ShopRules::CELL_COUNT) {
        Log::ErrorF("purchase: {} is no shop row; nothing granted", sku);
        return g;
    }
    const bool isCoin = StartsWith(sku, "coin");
    g.kind = Kind::Shop;
    g.show = true;
    g.type = isCoin ? ObtainType::Coin : ObtainType::Prop;
    g.count = ShopRules::GetTotalCount(*row, isCoin, facts.usePreviousCoinReward, facts.hasBuySpecificCoins);
    g.specificCoins = sku == SPECIFIC_COINS_SKU;
    return g;
}

// Stays on the last pack once that is bought: with 5 packs, -1 gives 0, 2 gives 3 and 4 gives 4.
// packCount has to be at least 1, since std::clamp needs an upper bound not below the lower.
int NextSpecialIndex(int lastSpecialBoughtIdx, int packCount) {
    return std::clamp(lastSpecialBoughtIdx + 1, 0, packCount - 1);
}

// The first bound is exclusive and the second inclusive: a price of 3.99 gives false for index 0,
// 9.99 gives true for index 1. Other indexes give false.
bool ResetsCounters(double price, int resetIndex) {
    if (resetIndex == 0)
        return price > 3.99;
    if (resetIndex == 1)
        return price >= 9.99;
    return false;
}

}  // namespace glintwork::GrantRules
