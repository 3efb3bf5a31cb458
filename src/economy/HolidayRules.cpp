#include "economy/HolidayRules.h"

#include "economy/TimeLeftText.h"

#include <fmt/format.h>

#include <cmath>

namespace glintwork::HolidayRules {

namespace {

constexpr int64_t DAY_MS = 86400000;
constexpr int64_t HOUR_MS = 3600000;

// Milliseconds since 1970 of the wall-clock reading of now in its own offset.
int64_t LocalMillis(const DateTime& now) {
    return now.utcMillis + static_cast<int64_t>(now.offsetMinutes) * 60000;
}

int64_t LocalMidnight(int year, int month, int day) {
    return DateTime::DaysFromCivil(year, month, day) * DAY_MS;
}

}  // namespace

bool LocalAfter(const DateTime& now, int month, int day) {
    return LocalMillis(now) > LocalMidnight(now.Year(), month, day);
}

bool InWindow(const Holiday& h, const DateTime& now) {
    const int64_t t = LocalMillis(now);
    return t > LocalMidnight(now.Year(), h.fromMonth, h.fromDay) &&
           t < LocalMidnight(now.Year(), h.untilMonth, h.untilDay);
}

std::string RemindText(int64_t remind) {
    int64_t days = remind / DAY_MS;
    // The hours' quotient in single precision, as first shipped; a rounding up to 24 is a day.
    const float q = static_cast<float>(remind - days * DAY_MS) / static_cast<float>(HOUR_MS);
    int hours = static_cast<int>(std::floor(q));
    if (hours >= 24) {
        ++days;
        hours = 0;
    }
    return DaysHoursText(days, hours);
}

Decision Check(const State& s, const Holiday& h, const DateTime& now, int64_t nowMillis) {
    Decision d;
    if (s.complete)
        return d;
    if (!s.played && s.daysSinceInstall < MIN_INSTALL_DAYS)
        return d;
    if (s.startTime > 0) {
        d.active = RemindTime(s.startTime, nowMillis) > LEAST_ACTIVE_MS;
        if (!d.active && InWindow(h, now)) {
            d.active = DateTime::FromUnixMillis(s.startTime).Year() != now.Year();
            d.startNew = d.active;
        }
    } else {
        d.active = InWindow(h, now);
        d.startFirst = d.active;
    }
    d.showBadge = d.active && (d.startNew || !s.buttonClick);
    return d;
}

bool HintDue(int64_t remind, int lastHintDay, int todayDayOfYear) {
    // A larger stored day is from last year: a winter event runs on into January.
    return remind < HINT_BEFORE_MS && lastHintDay != todayDayOfYear;
}

bool ClearStaleAutumnStart(int64_t autumnStart, bool earlyInstall, int autumnAccCount, const DateTime& now) {
    return autumnStart > 0 && earlyInstall && autumnAccCount <= 0 && !InWindow(AUTUMN, now);
}

}  // namespace glintwork::HolidayRules
