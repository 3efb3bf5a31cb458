#pragma once
// The holiday islands' calendar without widgets: each season's window and keys, when an event
// runs or starts, the countdown text, and when the expiry hint is due. The entrance applies the
// decisions to its widgets and the preferences.
//
//   auto& h = HolidayRules::Current(catalogue.checkXMas);
//   auto d = HolidayRules::Check(state, h, Utils::Now(), Utils::CurrentTimeMillis());
//   if (d.startNew) { /* store start = now, forget the tap and the hint day */ }

#include "core/DateTime.h"

#include <cstdint>
#include <string>

namespace glintwork::HolidayRules {

// An event lasts ten days from its stored start, whatever the window's end.
inline constexpr int64_t EVENT_MS = 864000000;
// An event with this little left counts as over.
inline constexpr int64_t LEAST_ACTIVE_MS = 1000;
// The expiry hint is offered with less than this left.
inline constexpr int64_t HINT_BEFORE_MS = 259200000;
// A never-played holiday is offered only from this many whole days after install.
inline constexpr int MIN_INSTALL_DAYS = 2;

inline constexpr const char* KEY_BUTTON_CLICK = "islandHolidayButtonClick";
inline constexpr const char* KEY_LAST_HINT_DAY = "lastHolidayExpireHintDay";

struct Holiday {
    int configIdx;
    const char* startTimeKey;  // 64-bit, Utils::SetLong
    const char* completeKey;   // int, 1 = complete
    const char* accCountKey;   // invested diamonds
    const char* nameKey;       // the gallery menu title
    // The window in the current year, both ends exclusive: after from 00:00, before until 00:00.
    int fromMonth, fromDay, untilMonth, untilDay;
};

inline constexpr Holiday AUTUMN{
    15, "islandHalloweenLastStartTime", "isHolidayComplete", "halloweenIslandDiamondAccCount", "islands_16", 10, 24, 11,
    6};
inline constexpr Holiday WINTER{
    19, "islandXmasLastStartTime", "isHolidayComplete2", "XMasIslandDiamondAccCount", "islands_20", 12, 18, 12, 31};

inline const Holiday& Current(bool checkXMas) {
    return checkXMas ? WINTER : AUTUMN;
}

// Whether the local time of now is later than 00:00 of month/day of now's year.
bool LocalAfter(const DateTime& now, int month, int day);
// Whether the local time of now lies inside the holiday's window of now's year.
bool InWindow(const Holiday& h, const DateTime& now);

// Time left in an event begun at start; negative once it is over.
inline int64_t RemindTime(int64_t start, int64_t nowMillis) {
    return start + EVENT_MS - nowMillis;
}
// "9d 5h", "2d", "3h"; never less than "1h", also after the end.
std::string RemindText(int64_t remind);

// What the decision reads of the preferences and the builder.
struct State {
    bool complete = false;  // the current holiday's island
    bool played = false;    // diamonds already put into it
    int daysSinceInstall = 0;
    int64_t startTime = 0;  // stored start of the current holiday, 0 = none
    bool buttonClick = false;
};

struct Decision {
    bool active = false;
    // Store start = now; forget the tap (preference 0) and delete the hint day.
    bool startNew = false;
    // Start a first event: store start = now only.
    bool startFirst = false;
    bool showBadge = false;  // the home tab bar's island badge
};

Decision Check(const State& s, const Holiday& h, const DateTime& now, int64_t nowMillis);

// At an entrance tap: whether the expiry hint opens (at most once a day; lastHintDay 0 = never).
bool HintDue(int64_t remind, int lastHintDay, int todayDayOfYear);

// The upgrade fix of early installs: an autumn start stored by a version up to "5.5.0" that
// never received a diamond is forgotten unless now is inside this year's autumn window.
bool ClearStaleAutumnStart(int64_t autumnStart, bool earlyInstall, int autumnAccCount, const DateTime& now);

}  // namespace glintwork::HolidayRules
