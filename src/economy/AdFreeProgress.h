#pragma once
// How far the player is towards play without ads earned by rewarded videos: one goal for a day
// and one for good, each a number of videos. The progress dialog draws each as "3/6" and a bar.
//
//   AdFreeGoal g = AdFreeGoal::Of(rc.todayCount(), rc.rewarded_to_removeads_daily);
//   bar.width = maxWidth * g.fraction;   label = g.CountText();

#include <string>

namespace glintwork {

struct AdFreeGoal {
    // Videos counted towards the goal: never below 0 nor past the goal.
    int count = 0;
    // Videos the goal takes; a goal of 0 or less (a bad online value) counts as 0, already reached.
    int threshold = 0;
    // Share of the full bar, 0..1; a reached goal, or one of 0, fills it.
    float fraction = 0.f;

    static AdFreeGoal Of(int videos, int threshold);
    // "{count}/{threshold}".
    std::string CountText() const;
};

}  // namespace glintwork
