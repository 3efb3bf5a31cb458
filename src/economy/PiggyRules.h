#pragma once
// The piggy bank's numbers and state, without widgets: the three tiers, which one fits, what a
// finished picture puts in, how full the bar is, when the bank empties and what a purchase
// sells. ModalPiggyBank keeps one, saves it and draws it.
//
//   PiggyRules bank;                               // state read from the preferences by the dialog
//   if (bank.Collect(coinsWon, days, remindMs)) …  // coins went in; show the bank

#include <array>
#include <cstdint>
#include <string>

namespace glintwork {

class PiggyRules {
public:
    // One tier of the bank.
    struct Data {
        int index = 0;
        int showAfterFirstStartDay = 0;  // first day since install on which it fits
        int milestone1 = 0;              // the least amount that can be bought
        int milestone2 = 0;              // the cap
        int discount = 0;                // badge "+{0}%"
        float multiplier = 1.f;          // coins put in per coin won
        const char* sku = "";
        int conditionIndex = -1;  // maxPigPackBoughtIndex must be at least this
    };
    static constexpr int TIER_COUNT = 3;
    static const std::array<Data, TIER_COUNT>& Tiers();
    // The tier sold under this product id; null for any other id.
    static const Data* TierOfSku(const std::string& sku);

    // Open in the first OPEN_DAYS of every PERIOD_DAYS counted from START_DAY after install.
    static constexpr int PERIOD_DAYS = 14, START_DAY = 7, OPEN_DAYS = 5;
    // A start-up more than this many days after the last emptying by time empties the bank.
    static constexpr int EMPTY_AFTER_DAYS = 6;

    // multiplier x coins in single precision, to the nearest integer with halves to even.
    static int Multiply(float multiplier, int coins);

    // ---- state (the dialog reads and writes the preferences)
    int pigAccCoins = 0;
    int prePigAccCoins = 0;  // the amount the dialog last counted up to
    int maxPigPackBoughtIndex = 0;
    int piggyTriggerIdx = 0;  // banks bought
    int64_t piggyLastActiveDays = 0;
    const Data* data = nullptr;  // the fitting tier after Fit
    bool isReachMilestone = false;

    // The latest tier that days since install and the tiers bought allow; whether one does.
    bool Fit(int daysSinceInstall);
    // Open (remindMs at least Utils::EPSILON_TIME) and a tier fits.
    bool CanShow(int daysSinceInstall, int64_t remindMs);
    bool IsFull() const { return data && pigAccCoins >= data->milestone2; }

    // Coins won by a finished picture: false (nothing changes) when the bank is closed, no tier
    // fits or the bank is full; else the tier's share goes in, capped.
    bool Collect(int coinsWon, int daysSinceInstall, int64_t remindMs);

    // The start-up empties the bank when the last emptying by time is more than 6 days ago.
    bool DueEmptyByTime(int daysSinceInstall) const {
        return daysSinceInstall - piggyLastActiveDays > EMPTY_AFTER_DAYS;
    }
    // Emptied; the amount last shown goes too, so an empty bank never offers itself for sale.
    void Reset();

    // The bar's share for an amount: milestone1 at the middle, milestone2 at the end.
    float Fill(int amount) const;
    // The buy button instead of the hint: the amount on show and the bank both hold milestone1.
    bool ShowsBuy(int amountShown) const;
    // TrackPiggyBank's value for a count-up from prePigAccCoins to pigAccCoins; 0 when it
    // crosses no milestone.
    int MilestoneCrossed() const;

    // A bank sold under sku: its coins now; Sell also counts the tier as bought and empties it.
    int CoinsFor(const std::string& sku) const;
    int Sell(const std::string& sku);
};

}  // namespace glintwork
