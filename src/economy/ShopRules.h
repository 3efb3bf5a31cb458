#pragma once
// The shop's numbers and decisions, without widgets: what each cell offers and shows, what a
// completed pack grants, where a section scrolls to, when the discounted special pack is on,
// and when leaving offers a video. ShopScene applies them to its layout.

#include "economy/SpecialOffer.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace glintwork::ShopRules {

inline constexpr int CELL_COUNT = 6;
// The cells' coin amounts: the current table, and the one installs from before 2.5.1 keep.
inline constexpr std::array<int, CELL_COUNT> COIN_COUNTS{100, 600, 1800, 3600, 6000, 9000};
inline constexpr std::array<int, CELL_COUNT> PREVIOUS_COIN_COUNTS{100, 500, 2800, 6000, 13000, 35000};
// Bonus coins; entry 0 is the video bonus, read from WATCH_AD_BONUS_KEY.
inline constexpr std::array<int, CELL_COUNT> COIN_COUNTS_PLUS{0, 0, 90, 360, 1200, 2700};
inline constexpr std::array<int, CELL_COUNT> ITEM_COUNTS{1, 1, 5, 10, 20, 50};
inline constexpr std::array<int, CELL_COUNT> ITEM_COUNTS_PLUS{0, 0, 2, 5, 12, 40};
inline constexpr std::array<int, CELL_COUNT> ITEM_PRICES{0, 500, 2500, 5000, 10000, 25000};
// One per diamond style of UserAgent::diamondOwns.
inline constexpr std::array<int, 5> DIAMOND_PRICES{50, 500, 1000, 4000, 12000};

// Coin cell 2 pays this bonus until the player bought it once.
inline constexpr int ONCE_ONLY_INDEX = 2;
inline constexpr int ONCE_ONLY_BONUS = 900;
inline constexpr const char* ONCE_ONLY_LABEL = "once_only";

inline constexpr const char* WATCH_AD_BONUS_KEY = "watchAdExtraRewardCount";
inline constexpr int VIDEO_BONUS_STEP = 10;
inline constexpr int VIDEO_BONUS_MAX = 100;

// Start (Unix ms, a 64-bit preference) of the discount on the third special pack, set by the offer.
using glintwork::KEY_SPECIAL_PACK_OFF;
inline constexpr int64_t DISCOUNT_MS = SPECIAL_PACK_OFF_MS;
// A discount this close to its end shows no countdown (and so does not revert by itself).
inline constexpr int64_t COUNTDOWN_MIN_MS = 2000;
inline constexpr int SPECIAL_CELL_COUNT = 3;

// Unused as built: nothing counts videos per day, so the limit never applies.
inline constexpr int WATCH_AD_LIMIT_COUNT = 5;

// The coin table the cells show and a completed pack grants.
const std::array<int, CELL_COUNT>& CoinTable(bool usePreviousCoinReward);
// The bonus coins of coin cell i (i = 0: videoBonus).
int CoinBonus(int index, int videoBonus, bool hasBuySpecificCoins);
// What a completed store purchase of cell `index` grants: coins from the cells' own table, or
// props. 0 outside the cells.
int GetTotalCount(int index, bool isCoin, bool usePreviousCoinReward, bool hasBuySpecificCoins);

// The texts of a cell with base amount count1 and bonus count2.
struct CellFace {
    bool badgeShown = false;
    std::string badgeText;  // "+50%"
    std::string baseText;   // the base amount, empty without a bonus
    std::string totalText;  // base + bonus
    bool operator==(const CellFace&) const = default;
};
CellFace Face(int count1, int count2);

// The video bonus after one more coin-cell video: +10 up to 100.
int NextVideoBonus(int bonus);

// The content's local y for a section, none to keep the current position. The y values are the
// local y of "CoinContainer", "ItemContainer" and "SpecialPack3" in the content.
std::optional<float> ScrollTarget(const std::string& to, float coinY, float itemY, float pack3Y);

// Whether the third special pack shows the discount ladder (start = KEY_SPECIAL_PACK_OFF).
bool DiscountOn(int64_t start, int64_t now);
// The pack index the third special-pack cell shows.
int ThirdPackIndex(int64_t start, int64_t now, int lastSpecialBoughtIdx);
// Time left on the discount's countdown; none when 2 s or less remain.
std::optional<int64_t> CountdownLeft(int64_t start, int64_t now);
// The "+{0}%" badge of special pack `index`.
int SpecialBadge(int index);

// Leaving the shop offers a video for coins.
bool ShouldOfferExit(const std::string& preScene, bool hasLaunchPurchase, bool hasTryPurchaseOrWatchAd, bool hasVideo);

// The coins the owned diamond styles cost.
int OwnDiamondsValue(const std::array<bool, 5>& owns);

// One showing of the page: whether the "golds" click is reported.
struct Visit {
    bool skipTrackOnce = false;
    // Show: true when "golds" is to be reported; clears the skip.
    bool TakeTrack() {
        const bool track = !skipTrackOnce;
        skipTrackOnce = false;
        return track;
    }
};

}  // namespace glintwork::ShopRules
