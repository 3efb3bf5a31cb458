/*
 * Turns a span of milliseconds into a short label by splitting it into whole days and leftover
 * whole hours and printing only the parts above zero.
 */
#include "economy/TimeLeftText.h"

#include <fmt/format.h>

namespace glintwork {

namespace {
constexpr int64_t DAY_MS = 86'400'000;
constexpr int64_t HOUR_MS = 3'600'000;
}  // namespace

std::string DaysHoursText(int64_t days, int hours) {
    // Less than an hour, or a negative span, still reads 1h.
    if (days <= 0 && hours <= 0)
        return "1h";
    if (days <= 0)
        return fmt::format("{}h", hours);
    if (hours <= 0)
        return fmt::format("{}d", days);
    return fmt::format("{}d {}h", days, hours);
}

std::string TimeLeftText(int64_t ms) {
    int64_t days = ms / DAY_MS;
    int hours = static_cast<int>((ms - days * DAY_MS) / HOUR_MS);
    if (hours > 23) {
        ++days;
        hours = 0;
    }
    return DaysHoursText(days, hours);
}

}  // namespace glintwork
