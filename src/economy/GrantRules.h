#pragma once
// What a completed purchase grants, decided from its product id and what the game knows at that
// moment, without widgets or the store. The grant step asks the bank, the ladder and the pack
// offers for the facts, routes with Route, and applies the result a few frames later together
// with the reward dialog's save (IAPManager::Grant).

#include "modes/diamond/EconomyServices.h"

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace glintwork::GrantRules {

// The newcomer ladder's packs: (coins, props). What a bought step grants comes from here, not
// from the ladder's own rows.
inline const std::map<std::string, std::pair<int, int>> NOVICE_SKUS = {
    {"novice_6", {1000, 5}},
    {"novice_10", {2000, 8}},
    {"novice_12", {3000, 15}},
    {"novice_13", {6000, 30}},
};

// The bank's products, for telling one apart when no bank is there to ask.
inline constexpr const char* PIGGY_PREFIX = "piggybank_";
// The price a purchase adds to the total spend when the catalogue has none for it.
inline constexpr double DEFAULT_PRICE = 1.99;
// The lack-of-coins counters start over after a larger purchase, at most this often.
inline constexpr int MAX_COUNTER_RESETS = 2;
inline constexpr const char* RESET_INDEX_KEY = "notEnoughResetIndex";
inline constexpr const char* SPECIFIC_COINS_SKU = "coin_new_2";

enum class Kind {
    Novice,   // a newcomer ladder pack
    Special,  // a special pack of the shop
    Piggy,    // the bank's content
    Pack,     // a pack offer on lack of coins
    Shop,     // a coin or item row of the shop
    Nothing,  // paid for, but nothing can be granted: logged; settled, its spend counts
    Held,     // cannot be granted yet (no bank or pack offers to ask): stays owed
};
const char* KindName(Kind k);

// What the step knows about one product at the moment of its grant.
struct Facts {
    bool ladderShowing = false;
    // The bank is registered and names this product one of its tiers, with the coins it holds.
    bool hasBank = false;
    bool isPiggySku = false;
    int piggyCoins = 0;
    // The pack offers are there to ask, and the offer of this id (ids with "_pack_"): its count
    // and whether it is coins.
    bool hasPacks = false;
    std::optional<std::pair<int, bool>> pack{};
    bool usePreviousCoinReward = false;
    bool hasBuySpecificCoins = false;
    // The player asked for this purchase in this run; its catalogue price.
    bool launched = false;
    std::optional<double> price{};
};

// The computed grant and everything it changes besides the wallet. Stored with the owed
// purchase, so that a restart pays what was decided rather than deciding again.
struct Grant {
    Kind kind = Kind::Nothing;
    std::string sku{};
    // The reward dialog's reward; show false opens no dialog.
    bool show = false;
    ObtainType type = ObtainType::Coin;
    int count = 0, count2 = 0;
    // Side effects.
    bool ladderOpen = false;   // a ladder pack bought with the ladder dialog up
    bool discountOff = false;  // a discounted special pack: the shop's discount ends
    bool specialStep = false;  // and the discount ladder moves on one pack
    bool emptyPiggy = false;
    bool specificCoins = false;  // the once-only coin pack is bought
    double spend = 0;            // added to the total spend (launched purchases only)
    bool operator==(const Grant&) const = default;
};

// The grant of a product id, by the first rule that matches: ladder pack, special pack, bank
// tier, pack offer, shop row.
Grant Route(const std::string& sku, const Facts& facts);

// The shop row of an id ("coin_new_3" -> 3; "coin_5" -> 5); none when it does not parse.
std::optional<int> ShopRow(const std::string& sku);

// The discount ladder's position after a discounted pack other than the last was bought: one
// on, but never past the last pack (two purchases settled late could otherwise pass it).
int NextSpecialIndex(int lastSpecialBoughtIdx, int packCount);

// Whether a launched purchase of this price starts the lack-of-coins counters over, after
// resetIndex earlier resets: above 3.99 for the first, at least 9.99 for the second, never more.
bool ResetsCounters(double price, int resetIndex);

}  // namespace glintwork::GrantRules
