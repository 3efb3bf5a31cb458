/*
 * Checks that a time in milliseconds becomes text in whole days and hours.
 */
#include "economy/TimeLeftText.h"

#include <gtest/gtest.h>

namespace glintwork {
namespace {

constexpr int64_t MIN = 60'000;
constexpr int64_t HOUR = 60 * MIN;
constexpr int64_t DAY = 24 * HOUR;

TEST(TimeLeftTextTest, WholeDaysAndHoursWithEmptyPartsLeftOut) {
    // Minutes are dropped beside a larger part, so 2 days 30 minutes is "2d", but the result never
    // falls below "1h", even for zero or negative time.
    const struct {
        int64_t ms;
        const char* text;
    } cases[] = {
        {2 * DAY + 30 * MIN, "2d"},
        {50 * MIN, "1h"},
        {26 * HOUR, "1d 2h"},
        {3 * DAY + 5 * HOUR + 59 * MIN, "3d 5h"},
        {4 * DAY + 23 * HOUR + 59 * MIN, "4d 23h"},
        {7 * HOUR, "7h"},
        {0, "1h"},
        {-5 * HOUR, "1h"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeLeftText(c.ms), c.text) << c.ms;
}

}  // namespace
}  // namespace glintwork
