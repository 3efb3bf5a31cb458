/*
 * Works out from the count of cleared levels, and from the remembered names of the first listing,
 * what the level list shows and where continue leads.
 */
#include "modes/blockpuzzle/TetrisListRules.h"

#include <algorithm>

namespace glintwork {

int TetrisListRules::Limit(int clearLevels) {
    return clearLevels < LIST_LIMIT ? LIST_LIMIT : 0;
}

TetrisListRules::Digits TetrisListRules::DigitsOf(int number) {
    Digits d;
    d.units = number % 10;
    // Tens stay unset below 10: 7 gives units 7 alone, 30 gives units 0 and tens 3.
    if (number / 10 > 0)
        d.tens = number / 10;
    return d;
}

const char* TetrisListRules::BottomPhrase(int clearLevels) {
    return clearLevels >= LIST_LIMIT ? "under_construstion" : "clear_previous_unlock";
}

void TetrisListRules::Remember(const std::vector<std::string>& names) {
    if (allPicNames_.empty())
        allPicNames_ = names;
}

bool TetrisListRules::IsFirstPic(const std::string& name) const {
    return !allPicNames_.empty() && allPicNames_.front() == name;
}

std::optional<TetrisListRules::Next> TetrisListRules::MoveToNext(int lastClickIndex, int clearLevels) const {
    const int next = lastClickIndex + 1;
    // The last level has no follower, nor has an empty listing.
    if (next < 0 || next >= static_cast<int>(allPicNames_.size()))
        return std::nullopt;
    return Next{allPicNames_[static_cast<size_t>(next)], next, std::max(next, clearLevels)};
}

}  // namespace glintwork
