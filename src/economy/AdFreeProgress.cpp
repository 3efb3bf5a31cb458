#include "economy/AdFreeProgress.h"

#include <fmt/format.h>

#include <algorithm>

namespace glintwork {

AdFreeGoal AdFreeGoal::Of(int videos, int threshold) {
    AdFreeGoal g;
    g.threshold = std::max(threshold, 0);
    g.count = std::clamp(videos, 0, g.threshold);
    // A goal of 0 has nothing left to watch: a full bar rather than a division by zero.
    g.fraction = g.threshold > 0 ? static_cast<float>(g.count) / static_cast<float>(g.threshold) : 1.f;
    return g;
}

std::string AdFreeGoal::CountText() const {
    return fmt::format("{}/{}", count, threshold);
}

}  // namespace glintwork
