#pragma once
// An instant with the UTC offset it is read in: Unix milliseconds plus minutes east of UTC.
// The default value is midnight of 1 January of year 1 at offset 0, the "no date" marker.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glintwork {

struct DateTime {
    static constexpr int64_t MIN_MILLIS = -62135596800000LL;  // 0001-01-01T00:00:00Z

    int64_t utcMillis = MIN_MILLIS;
    int offsetMinutes = 0;

    static DateTime FromUnixMillis(int64_t ms, int offsetMinutes = 0) { return {ms, offsetMinutes}; }
    // With the device's UTC offset at that instant.
    static DateTime LocalFromUnixMillis(int64_t ms);
    static int LocalOffsetMinutes(int64_t ms);
    // Days since 1970-01-01 of a proleptic Gregorian date, and back.
    static int64_t DaysFromCivil(int year, int month, int day);
    // The UTC date of an instant as days since 1970-01-01 (earlier instants count down).
    static int64_t UtcDayNumber(int64_t ms);

    bool IsDefault() const { return utcMillis == MIN_MILLIS && offsetMinutes == 0; }
    bool operator==(const DateTime&) const = default;

    // Calendar fields as read in the instant's own offset.
    int Year() const;
    int Month() const;      // 1..12
    int Day() const;        // 1..31
    int DayOfYear() const;  // 1..366
    int DayOfWeek() const;  // 0 = Sunday
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    // The same instant read at UTC.
    DateTime ToUniversalTime() const { return {utcMillis, 0}; }
    // "yyyy-MM-ddTHH:mm:ss.fff+hh:mm".
    std::string ToIsoString() const;

private:
    struct Civil {
        int year, month, day, hour, minute, second, millisecond, dayOfYear, dayOfWeek;
    };
    Civil Fields() const;
};

// An HTTP date with the exact form "ddd, dd MMM yyyy HH:mm:ss 'GMT'" (invariant culture), as UTC
// Unix milliseconds; nullopt when the text has any other form or names a wrong weekday.
std::optional<int64_t> ParseHttpDate(std::string_view text);

}  // namespace glintwork
