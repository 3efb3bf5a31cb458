/*
 * Reads, writes, draws and adds up prize entries as plain values, without the dialog. Write
 * produces the text that Parse reads back; diamonds are not part of it and come back as 0. The
 * draw takes its randomness from the seed alone, so with the same library equal arguments give
 * equal prizes.
 */
#include "economy/MissionPrizeRules.h"

#include "core/Utils.h"

#include <algorithm>
#include <random>

namespace glintwork::MissionPrizeRules {

namespace {

// Empty parts are kept: "a;" gives "a" and "", and an empty text gives one empty part, so Parse
// returns one entry of zeros for it. The parts point into s and must not outlive its characters.
std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t at = s.find(sep, start);
        parts.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return parts;
        start = at + 1;
    }
}

// The arguments follow the stored order, coins, props, pictures, not the order of the struct's
// fields.
Entry Make(int coins, int props, int pics) {
    Entry e;
    e.coins = coins;
    e.props = props;
    e.pics = pics;
    return e;
}

template <class T>
void Shuffle(std::vector<T>& list, std::mt19937& rng) {
    // Fisher-Yates from the end: position n - 1 takes a random element of the first n, which may
    // be its own.
    for (size_t n = list.size(); n > 1; --n) {
        std::uniform_int_distribution<size_t> pick(0, n - 1);
        size_t k = pick(rng);
        std::swap(list[k], list[n - 1]);
    }
}

}  // namespace

std::vector<Entry> Parse(std::string_view text) {
    std::vector<Entry> entries;
    for (std::string_view part : Split(text, ';')) {
        auto fields = Split(part, ',');
        // "50,-2" becomes 50 coins, 0 props and 0 pictures; fields after the third are ignored.
        auto field = [&](size_t i) { return i < fields.size() ? std::max(0, Utils::ToInt(fields[i], 0)) : 0; };
        entries.push_back(Make(field(0), field(1), field(2)));
    }
    return entries;
}

std::string Write(const std::vector<Entry>& entries) {
    std::string out;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0)
            out += ';';
        out += std::to_string(entries[i].coins) + "," + std::to_string(entries[i].props) + "," +
               std::to_string(entries[i].pics);
    }
    return out;
}

std::vector<Entry> GetPrizes(bool useNewAssets, int bonusCandidates, uint32_t seed) {
    const bool pictures = !useNewAssets && bonusCandidates > 0;
    std::vector<Entry> small{Make(50, 0, 0), Make(0, 1, 0)};
    std::vector<Entry> big{Make(150, 0, 0), Make(200, 0, 0), Make(0, 3, 0)};
    if (pictures) {
        small.push_back(Make(0, 0, 1));
        big.push_back(Make(0, 0, 2));
    }
    std::mt19937 rng(seed);
    Shuffle(small, rng);
    Shuffle(big, rng);
    // small holds two entries or more, so both indexes are valid; with pictures one of its three
    // is left out.
    return {small[0], small[1], big[0]};
}

Shown FirstPositive(const Entry& e) {
    if (e.pics > 0)
        return {Kind::Pics, e.pics};
    if (e.props > 0)
        return {Kind::Props, e.props};
    if (e.coins > 0)
        return {Kind::Coins, e.coins};
    if (e.diamonds > 0)
        return {Kind::Diamonds, e.diamonds};
    return {};
}

int ClaimPieces(int coins) {
    // 40 coins give 5 pieces, 170 give 17 and 200 give 18.
    return coins < 50 ? 5 : std::min(coins / 10, 18);
}

int ClaimAllPieces(int coins) {
    // 90 coins give 9 pieces, 100 give 8 and 200 give 13; below 10 coins there are none.
    return coins < 100 ? coins / 10 : std::min(coins / 10, 15) - 2;
}

Entry Sum(const std::vector<Entry>& entries) {
    Entry total;
    for (const Entry& e : entries) {
        total.coins += e.coins;
        total.props += e.props;
        total.pics += e.pics;
        total.diamonds += e.diamonds;
    }
    return total;
}

int MostCoins(const std::vector<Entry>& entries) {
    int best = -1;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i)
        if (entries[i].coins > 0 && (best < 0 || entries[i].coins > entries[best].coins))
            best = i;
    return best;
}

}  // namespace glintwork::MissionPrizeRules
