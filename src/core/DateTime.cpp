/*
 * Converts between Unix milliseconds and calendar fields with integer arithmetic, and reads HTTP
 * dates into the same milliseconds. Fields shifts the instant by its offset, splits it into a day
 * number and a time of day, and serves the single-field getters and ToIsoString. DaysFromCivil is
 * the inverse of CivilFromDays and also supports the day of year and the HTTP parser. The system's
 * time zone data is consulted only in LocalOffsetMinutes.
 */
#include "core/DateTime.h"

#include <fmt/format.h>

#include <ctime>

namespace glintwork {

namespace {
constexpr int64_t MS_PER_DAY = 86400000LL;

// Rounds towards minus infinity, where C++ division rounds towards zero. One millisecond before
// 1970 must fall on day -1: -1 / 86400000 is 0 with a remainder of -1, and the differing signs
// subtract one.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// After H. Hinnant's civil_from_days.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    // Counts from 1 March of year 0, so the leap day ends each counted year; 146097 days make a
    // 400-year era. Day 0 becomes 719468: era 4, doe 135080, yoe 369, doy 306, mp 10, which gives
    // day 1, month 1 and, with the year carried, 1970.
    z += 719468;
    int64_t era = FloorDiv(z, 146097);
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t yy = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}
}  // namespace

int64_t DateTime::UtcDayNumber(int64_t ms) {
    return FloorDiv(ms, MS_PER_DAY);
}

int64_t DateTime::DaysFromCivil(int y, int m, int d) {
    // January and February belong to the previous counted year, as in CivilFromDays. For 5 March
    // 2024 era is 5, yoe 24, doy 4 and doe 8770, so the result is 730485 + 8770 - 719468 = 19787.
    y -= m <= 2;
    int64_t era = FloorDiv(y, 400);
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

int DateTime::LocalOffsetMinutes(int64_t ms) {
    std::time_t secs = static_cast<std::time_t>(FloorDiv(ms, 1000));
    std::tm tm{};
    // An instant the system cannot convert is read at offset 0.
    if (!localtime_r(&secs, &tm))
        return 0;
    return static_cast<int>(tm.tm_gmtoff / 60);
}

DateTime DateTime::LocalFromUnixMillis(int64_t ms) {
    return {ms, LocalOffsetMinutes(ms)};
}

DateTime::Civil DateTime::Fields() const {
    // After this shift the local fields come out of plain UTC arithmetic.
    int64_t local = utcMillis + static_cast<int64_t>(offsetMinutes) * 60000;
    int64_t days = FloorDiv(local, MS_PER_DAY);
    // Stays within 0 to 86399999 before 1970 too, because days was rounded down; the divisions
    // below rely on that.
    int64_t msOfDay = local - days * MS_PER_DAY;
    Civil c{};
    CivilFromDays(days, c.year, c.month, c.day);
    c.hour = static_cast<int>(msOfDay / 3600000);
    c.minute = static_cast<int>(msOfDay / 60000 % 60);
    c.second = static_cast<int>(msOfDay / 1000 % 60);
    c.millisecond = static_cast<int>(msOfDay % 1000);
    c.dayOfYear = static_cast<int>(days - DaysFromCivil(c.year, 1, 1) + 1);
    // 1970-01-01 was a Thursday.
    c.dayOfWeek = static_cast<int>(((days % 7) + 7 + 4) % 7);
    return c;
}

// Each getter works out the full set of fields again; nothing is cached.
int DateTime::Year() const {
    return Fields().year;
}
int DateTime::Month() const {
    return Fields().month;
}
int DateTime::Day() const {
    return Fields().day;
}
int DateTime::DayOfYear() const {
    return Fields().dayOfYear;
}
int DateTime::DayOfWeek() const {
    return Fields().dayOfWeek;
}
int DateTime::Hour() const {
    return Fields().hour;
}
int DateTime::Minute() const {
    return Fields().minute;
}
int DateTime::Second() const {
    return Fields().second;
}
int DateTime::Millisecond() const {
    return Fields().millisecond;
}

std::string DateTime::ToIsoString() const {
    Civil c = Fields();
    // The sign is printed separately, so hours and minutes come from the absolute value: -210
    // gives "-03:30".
    int off = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}{}{:02}:{:02}", c.year, c.month, c.day, c.hour,
                       c.minute, c.second, c.millisecond, offsetMinutes < 0 ? '-' : '+', off / 60, off % 60);
}

std::optional<int64_t> ParseHttpDate(std::string_view s) {
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // "Tue, 05 Mar 2024 10:20:30 GMT"
    if (s.size() != 29)
        return std::nullopt;
    // Accepts digits only, so a sign or a padding space fails. The fixed length checked above
    // keeps the indexes in range.
    auto num = [&](size_t at, size_t len, int& out) {
        out = 0;
        for (size_t i = at; i < at + len; ++i) {
            if (s[i] < '0' || s[i] > '9')
                return false;
            out = out * 10 + (s[i] - '0');
        }
        return true;
    };
    if (s.substr(3, 2) != ", " || s[7] != ' ' || s[11] != ' ' || s[16] != ' ' || s[19] != ':' || s[22] != ':' ||
        s.substr(25) != " GMT")
        return std::nullopt;
    int weekday = -1, month = -1;
    for (int i = 0; i < 7; ++i)
        if (s.substr(0, 3) == kDays[i])
            weekday = i;
    for (int i = 0; i < 12; ++i)
        if (s.substr(8, 3) == kMonths[i])
            month = i + 1;
    int day, year, hh, mm, ss;
    // The tests stop at the first failure, so the numbers are read further down only when all of
    // them were filled.
    if (weekday < 0 || month < 0 || !num(5, 2, day) || !num(12, 4, year) || !num(17, 2, hh) || !num(20, 2, mm) ||
        !num(23, 2, ss))
        return std::nullopt;
    if (year < 1 || day < 1 || hh > 23 || mm > 59 || ss > 59)
        return std::nullopt;
    static constexpr int kDaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int maxDay = kDaysIn[month - 1] + (month == 2 && leap ? 1 : 0);
    if (day > maxDay)
        return std::nullopt;
    int64_t days = DateTime::DaysFromCivil(year, month, day);
    // Day 19787 leaves 5 modulo 7, and (5 + 7 + 4) % 7 is 2, which matches "Tue" for 5 March 2024.
    if (((days % 7) + 7 + 4) % 7 != weekday)
        return std::nullopt;
    return days * MS_PER_DAY + (hh * 3600 + mm * 60 + ss) * 1000LL;
}

}  // namespace glintwork
