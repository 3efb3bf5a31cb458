/*
 * Checks how a number of watched videos and a goal become the filled part of a bar and the text
 * beside it.
 */
#include "economy/AdFreeProgress.h"

#include <gtest/gtest.h>

namespace glintwork {
namespace {

TEST(AdFreeProgressTest, TheBarAndCountStopAtTheGoalAndABadGoalShowsAsReached) {
    struct Case {
        const char* name;
        int videos, threshold;
        float fraction;
        const char* text;
    };
    // Counts are held between 0 and the goal, so 9 of 6 gives 6/6 and -4 gives 0/6. A goal of 0 or
    // less reads 0/0 with a full bar, even with no videos.
    const Case cases[] = {
        {"none yet", 0, 6, 0.f, "0/6"},
        {"half way", 3, 6, 0.5f, "3/6"},
        {"one of many", 1, 26, 1.f / 26.f, "1/26"},
        {"just reached", 6, 6, 1.f, "6/6"},
        {"past the goal", 9, 6, 1.f, "6/6"},
        {"a stored count below 0", -4, 6, 0.f, "0/6"},
        {"a goal of 0", 0, 0, 1.f, "0/0"},
        {"a goal of 0 with videos", 5, 0, 1.f, "0/0"},
        {"a goal below 0", 3, -2, 1.f, "0/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AdFreeGoal g = AdFreeGoal::Of(c.videos, c.threshold);
        EXPECT_FLOAT_EQ(g.fraction, c.fraction);
        EXPECT_EQ(g.CountText(), c.text);
    }
}

}  // namespace
}  // namespace glintwork
