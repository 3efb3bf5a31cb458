/*
 * Checks the date rules behind the seasonal events: when one runs, starts or shows its badge, what
 * its countdown says, when the expiry hint is due and when an old start is cleared. The tests run
 * from tables whose rows carry a label, the inputs and the expected answers, and a failure prints
 * the label or the input. The rules get the time as an argument, so no clock is read and the rows
 * do not depend on each other. Dates are built as local wall time with a UTC offset, because
 * windows go by the local date while stored starts are UTC milliseconds.
 */
#include "economy/HolidayRules.h"

#include <gtest/gtest.h>

#include <string>

namespace glintwork::testing {

namespace H = HolidayRules;

namespace {

constexpr int64_t DAY_MS = 86400000;
constexpr int64_t HOUR_MS = 3600000;
constexpr int64_t MINUTE_MS = 60000;

// Builds the instant at which a clock offsetMinutes ahead of UTC shows the given time. The offset
// is subtracted to reach UTC and passed on so that the local date can be recovered: midnight on 24
// October at the default 120 is 22:00 UTC on the 23rd.
DateTime Local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0, int offsetMinutes = 120) {
    // The LL suffix makes the product 64-bit from the hour on.
    const int64_t local = DateTime::DaysFromCivil(y, mo, d) * DAY_MS + ((h * 60LL + mi) * 60 + s) * 1000 + ms;
    return DateTime::FromUnixMillis(local - offsetMinutes * 60000LL, offsetMinutes);
}

}  // namespace

TEST(HolidayRulesTest, EventDecision) {
    const int64_t nov5 = Local(2026, 11, 5, 12).utcMillis;
    // One second past midnight, because the window does not yet include midnight itself, as the
    // first case shows.
    const int64_t oct24 = Local(2026, 10, 24, 0, 0, 1).utcMillis;
    const int64_t lastYear = Local(2025, 10, 30).utcMillis;
    const int64_t dec30 = Local(2026, 12, 30, 21).utcMillis;
    struct Case {
        const char* what;
        // Braced in the rows as: complete, played, days counted, start in UTC milliseconds, badge
        // tapped.
        H::State state;
        const H::Holiday* holiday;
        DateTime now;
        // The first three flags are separate answers: an event already running is active with
        // neither start flag set, and a row that starts one sets just one of the two.
        bool active, startFirst, startNew, badge;
    };
    // Nothing played and no start stored, but 5 days counted, which is above the two days that an
    // unplayed event asks for.
    const H::State fresh{false, false, 5, 0, false};
    // The autumn rows put the window after 24 October 00:00 and before 6 November 00:00, the
    // winter rows after 18 December 00:00 and before 31 December 00:00. A started event goes by
    // its own ten days instead: begun on 24 October at 00:00:01, it is over on 4 November although
    // the window is still open.
    const Case cases[] = {
        {"24 Oct 00:00:00 exactly", fresh, &H::AUTUMN, Local(2026, 10, 24), false, false, false, false},
        {"24 Oct the next instant", fresh, &H::AUTUMN, Local(2026, 10, 24, 0, 0, 0, 1), true, true, false, true},
        {"5 Nov 23:59:59", fresh, &H::AUTUMN, Local(2026, 11, 5, 23, 59, 59), true, true, false, true},
        {"6 Nov 00:00", fresh, &H::AUTUMN, Local(2026, 11, 6), false, false, false, false},
        {"23 Oct, west of UTC",
         {false, false, 5, 0, false},
         &H::AUTUMN,
         Local(2026, 10, 23, 23, 0, 0, 0, -300),
         false,
         false,
         false,
         false},
        // An event begun on 5 November runs its ten days, past the window's end.
        {"15 Nov, 2 s left",
         {false, true, 5, nov5, true},
         &H::AUTUMN,
         DateTime::FromUnixMillis(nov5 + H::EVENT_MS - 2000, 120),
         true,
         false,
         false,
         false},
        {"15 Nov, 1 s left",
         {false, true, 5, nov5, true},
         &H::AUTUMN,
         DateTime::FromUnixMillis(nov5 + H::EVENT_MS - 1000, 120),
         false,
         false,
         false,
         false},
        {"16 Nov", {false, true, 5, nov5, false}, &H::AUTUMN, Local(2026, 11, 16), false, false, false, false},
        // Over within the window of the same year: no second event.
        {"same year, over", {false, true, 5, oct24, true}, &H::AUTUMN, Local(2026, 11, 4), false, false, false, false},
        // A new year's window starts a new event, and the old tap no longer hides the badge.
        {"a new year", {false, true, 5, lastYear, true}, &H::AUTUMN, Local(2026, 10, 25), true, false, true, true},
        {"a new year, outside the window",
         {false, true, 5, lastYear, true},
         &H::AUTUMN,
         Local(2026, 10, 1),
         false,
         false,
         false,
         false},
        {"tapped in this event",
         {false, true, 5, oct24, true},
         &H::AUTUMN,
         Local(2026, 10, 26),
         true,
         false,
         false,
         false},
        {"under 2 days, unplayed",
         {false, false, 1, 0, false},
         &H::AUTUMN,
         Local(2026, 10, 26),
         false,
         false,
         false,
         false},
        {"under 2 days, played",
         {false, true, 1, oct24, false},
         &H::AUTUMN,
         Local(2026, 10, 26),
         true,
         false,
         false,
         true},
        {"2 days, unplayed", {false, false, 2, 0, false}, &H::AUTUMN, Local(2026, 10, 26), true, true, false, true},
        {"complete", {true, true, 5, oct24, false}, &H::AUTUMN, Local(2026, 10, 26), false, false, false, false},
        {"18 Dec 00:00", fresh, &H::WINTER, Local(2026, 12, 18), false, false, false, false},
        {"18 Dec the next instant", fresh, &H::WINTER, Local(2026, 12, 18, 0, 0, 0, 1), true, true, false, true},
        {"30 Dec late", fresh, &H::WINTER, Local(2026, 12, 30, 23, 59), true, true, false, true},
        {"31 Dec", fresh, &H::WINTER, Local(2026, 12, 31), false, false, false, false},
        // Begun on 30 December: still running in January, a new year but not a new event.
        {"30 Dec into January",
         {false, true, 5, dec30, true},
         &H::WINTER,
         Local(2027, 1, 4),
         true,
         false,
         false,
         false},
        {"30 Dec, after its ten days",
         {false, true, 5, dec30, true},
         &H::WINTER,
         Local(2027, 1, 10),
         false,
         false,
         false,
         false},
    };
    for (const Case& c : cases) {
        // The instant is passed twice: as a local date for the window and as UTC milliseconds for
        // the time elapsed since the start.
        const H::Decision d = H::Check(c.state, *c.holiday, c.now, c.now.utcMillis);
        EXPECT_EQ(d.active, c.active) << c.what;
        EXPECT_EQ(d.startFirst, c.startFirst) << c.what;
        EXPECT_EQ(d.startNew, c.startNew) << c.what;
        EXPECT_EQ(d.showBadge, c.badge) << c.what;
    }
}

TEST(HolidayRulesTest, StartYearIsReadInUtc) {
    // Stored at 00:30 on 1 January local, 23:30 on 31 December UTC: a year before for the rule, so
    // this year's window starts a new event.
    const int64_t start = Local(2026, 1, 1, 0, 30, 0, 0, 60).utcMillis;
    // January's event is long over by now, so the answer hangs on the year alone. Read in local
    // time the start would fall in 2026, this year's event would count as already held and
    // startNew would be false.
    const DateTime now = Local(2026, 10, 25, 12, 0, 0, 0, 60);
    EXPECT_TRUE(H::Check({false, true, 5, start, true}, H::AUTUMN, now, now.utcMillis).startNew);
}

TEST(HolidayRulesTest, CountdownText) {
    struct Case {
        int64_t remind;
        const char* text;
    };
    // Whole days come first, then whole hours if there are some; minutes are dropped, so 9d 5h 30m
    // reads "9d 5h". Under a day the hours stand alone and never go below 1, which also covers
    // zero and negative times.
    const Case cases[] = {
        {9 * DAY_MS + 5 * HOUR_MS + 30 * MINUTE_MS, "9d 5h"},
        {2 * DAY_MS, "2d"},
        {2 * DAY_MS + 23 * HOUR_MS, "2d 23h"},
        {3 * HOUR_MS + 10 * MINUTE_MS, "3h"},
        {HOUR_MS, "1h"},
        {30 * MINUTE_MS, "1h"},
        {0, "1h"},
        {-5000, "1h"},
        {-DAY_MS - 12 * HOUR_MS, "1h"},
        // One ms short of a day: the single-precision hours round to 24, which is a day.
        {3 * DAY_MS - 1, "3d"},
        {DAY_MS - 1, "1d"},
        {DAY_MS - 4 * MINUTE_MS, "23h"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(H::RemindText(c.remind), c.text) << c.remind;
    // The time left is start plus event length minus now: 1000 + EVENT_MS - (1000 + EVENT_MS - 5)
    // = 5.
    EXPECT_EQ(H::RemindTime(1000, 1000 + H::EVENT_MS - 5), 5);
}

TEST(HolidayRulesTest, ExpiryHintOncePerDay) {
    const int64_t twoDays23 = 2 * DAY_MS + 23 * HOUR_MS;
    struct Case {
        const char* what;
        int64_t remind;
        int lastDay, today;
        bool due;
    };
    // The hint needs less than three days left, with exactly three not enough, and a day number
    // other than the one it was last shown on. The days are compared for being different, not
    // later: 364 against 2 must still be due after the turn of the year.
    const Case cases[] = {
        {"first tap, 2d 23h left", twoDays23, 0, 300, true},
        {"again the same day", twoDays23, 300, 300, false},
        {"next day", twoDays23 - DAY_MS, 300, 301, true},
        {"3 days exactly", 3 * DAY_MS, 0, 300, false},
        {"over", -10, 299, 300, true},
        // Shown on 30 December, the winter event still running on 2 January.
        {"into January", DAY_MS, 364, 2, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(H::HintDue(c.remind, c.lastDay, c.today), c.due) << c.what;
}

TEST(HolidayRulesTest, StaleAutumnStartOfEarlyInstalls) {
    // An autumn start from the year before; the rows change one condition at a time from the
    // first, which is the one that clears it.
    const int64_t start = Local(2025, 10, 30).utcMillis;
    struct Case {
        const char* what;
        int64_t start;
        bool early;
        int acc;
        DateTime now;
        bool clear;
    };
    // Clearing takes four things together: a stored start, an early install, nothing played and a
    // date outside this year's window. Inside the window the start is left alone.
    const Case cases[] = {
        {"early, never played, outside", start, true, 0, Local(2026, 3, 1), true},
        {"inside this year's window", start, true, 0, Local(2026, 10, 30), false},
        {"played", start, true, 10, Local(2026, 3, 1), false},
        {"later install", start, false, 0, Local(2026, 3, 1), false},
        {"no start", 0, true, 0, Local(2026, 3, 1), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(H::ClearStaleAutumnStart(c.start, c.early, c.acc, c.now), c.clear) << c.what;
}

}  // namespace glintwork::testing
