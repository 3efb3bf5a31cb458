/*
 * Checks how an island's total is cut down to a reward count, from small and negative totals up to
 * the largest int, and that the diamond mode gets that count through EconomyServices only after
 * registration.
 */
#include "economy/IslandBuilder.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>

namespace glintwork {
namespace {

TEST(IslandRewards, CountBySizeFollowsTheRatesBetweenKnots) {
    // Halves round to even: 405 is 400 + 4.5 → 404, 3601 is 2700 + 0.5 → 2700.
    const std::pair<int, int> cases[] = {
        {400, 400},   {401, 401},    {405, 404},   {415, 414},   {500, 490},   {900, 850},         {1000, 930},
        {1600, 1410}, {2000, 1690},  {2500, 2040}, {3000, 2340}, {3600, 2700}, {3601, 2700},       {3603, 2702},
        {5000, 3400}, {10000, 5900}, {1, 1},       {0, 0},       {-7, -7},     {INT_MIN, INT_MIN},
    };
    for (auto [total, want] : cases)
        EXPECT_EQ(IslandBuilder::GetCountBySize(total), want) << "total " << total;
}

TEST(IslandRewards, HugeTotalsDoNotOverflow) {
    // The exact value is near 2700 + 0.5 × 2147480047, about 1.07 billion; a wrapped one would be
    // negative or small.
    EXPECT_GT(IslandBuilder::GetCountBySize(INT_MAX), 1000000000);
}

TEST(IslandRewards, TheDiamondModeReachesThemOnceRegistered) {
    EconomyServices::ResetAll();
    // With nothing registered the service answers 0.
    EXPECT_EQ(EconomyServices::GetCountBySize(1000), 0);
    IslandBuilder::RegisterRewards();
    EXPECT_EQ(EconomyServices::GetCountBySize(1000), 930);
    // The registration is global, so it is cleared for the tests that follow.
    EconomyServices::ResetAll();
}

}  // namespace
}  // namespace glintwork
