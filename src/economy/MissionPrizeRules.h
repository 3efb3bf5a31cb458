#pragma once
// The rules of the missions' prize, apart from the dialog: the stored form of a day's three
// entries, the draw of new ones, the third gift's exchange, what a gift shows and how many coin
// pieces fly.
//
//   auto entries = MissionPrizeRules::Parse("50,0,0;0,1,0;200,0,0");
//   MissionPrizeRules::SwapForGift(entries, 2);   // the third gift holds entry 0 now

#include "economy/MissionManager.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace glintwork::MissionPrizeRules {

using Entry = MissionManager::Mission;

inline constexpr int ENTRY_COUNT = 3;

// "c,p,pics" entries joined by ";". A field that is not a number (or missing) reads as 0, and a
// negative one as 0 too: a prize never takes from the wallet.
std::vector<Entry> Parse(std::string_view text);
std::string Write(const std::vector<Entry>& entries);

// A fresh draw: small {50 coins}, {1 prop} (+ {1 picture}) and big {150 coins}, {200 coins},
// {3 props} (+ {2 pictures}); the pictures only with the old catalogue and a bonus candidate.
// Both lists are shuffled with a generator seeded by seed; the entries are small[0], small[1],
// big[0].
std::vector<Entry> GetPrizes(bool useNewAssets, int bonusCandidates, uint32_t seed);

// Tapping the third gift exchanges entries 0 and 2 first, so the free gift is always a small one.
template <class T>
void SwapForGift(std::vector<T>& entries, int gift) {
    if (gift == 2 && entries.size() >= 3) {
        using std::swap;
        swap(entries[0], entries[2]);
    }
}

// What a gift shows: its first positive amount in the order pictures, props, coins, diamonds.
enum class Kind { None, Pics, Props, Coins, Diamonds };
struct Shown {
    Kind kind = Kind::None;
    int amount = 0;
    bool operator==(const Shown&) const = default;
};
Shown FirstPositive(const Entry& entry);

// Pieces flying for the opened gift's coins: 5 below 50, else min(coins / 10, 18).
int ClaimPieces(int coins);
// Pieces flying for one entry's coins when all three are claimed: coins / 10 below 100, else
// min(coins / 10, 15) - 2.
int ClaimAllPieces(int coins);

// The three entries added up.
Entry Sum(const std::vector<Entry>& entries);
// The entry with the most coins (the first of equals); -1 when none has coins.
int MostCoins(const std::vector<Entry>& entries);

}  // namespace glintwork::MissionPrizeRules
