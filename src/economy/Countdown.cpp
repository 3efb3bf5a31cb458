/*
 * Turns the milliseconds left into a labelled clock line; the overload without a label looks up
 * the phrase and calls the other.
 */
#include "economy/Countdown.h"

#include "core/ui/HouseStyle.h"

#include <fmt/format.h>

#include <algorithm>

namespace glintwork {

std::string CountdownText(int64_t msLeft) {
    return CountdownText(style::PhraseOr("countdown", "Ends in"), msLeft);
}

std::string CountdownText(const std::string& label, int64_t msLeft) {
    const int64_t s = std::max<int64_t>(msLeft, 0) / 1000;
    // For example, 90061000 ms is 90061 s and shows 25:01:01.
    return fmt::format("{}: {:02}:{:02}:{:02}", label, s / 3600, s / 60 % 60, s % 60);
}

}  // namespace glintwork
