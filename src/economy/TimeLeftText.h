#pragma once
// Time left as the timed offers show it on their dialogs and the home offer button: "3d 5h", "2d", "7h".

#include <cstdint>
#include <string>

namespace glintwork {

// "{days}d {hours}h" with empty parts left out; "1h" when both are 0 (never an empty text).
std::string DaysHoursText(int64_t days, int hours);

// Whole days and whole hours of ms; an hour count above 23 carries into a day.
std::string TimeLeftText(int64_t ms);

}  // namespace glintwork
