/*
 * Scales a total down by a falling rate: totals up to 400 count in full, and cells past each knot
 * count at 0.9, then less, down to 0.5. BaseValues holds the result at each knot, and
 * GetCountBySize adds the share past the last knot below the total.
 */
#include "economy/IslandBuilder.h"

#include <array>
#include <cmath>
#include <memory>

namespace glintwork {

namespace {

constexpr std::array<int, 5> KNOTS{400, 900, 1600, 2500, 3600};
constexpr std::array<float, 5> RATES{0.9f, 0.8f, 0.7f, 0.6f, 0.5f};

// The rate times the cells past a knot, formed in single precision and rounded half to even, as
// the numbers were first tuned.
int RoundedShare(float rate, int cells) {
    // 15 cells at 0.9f give 13.5 in single precision, which rounds to 14; the same product kept in
    // double falls just short and would give 13.
    float product = static_cast<float>(cells) * rate;
    return static_cast<int>(std::nearbyint(static_cast<double>(product)));
}

const std::array<int, 5>& BaseValues() {
    static const std::array<int, 5> values = [] {
        std::array<int, 5> v{};
        v[0] = KNOTS[0];
        // Builds 400, 850, 1410, 2040 and 2700.
        for (size_t j = 0; j + 1 < KNOTS.size(); ++j)
            v[j + 1] = v[j] + RoundedShare(RATES[j], KNOTS[j + 1] - KNOTS[j]);
        return v;
    }();
    return values;
}

struct Rewards : IIslandRewards {
    int GetCountBySize(int total) const override { return IslandBuilder::GetCountBySize(total); }
};

}  // namespace

int IslandBuilder::GetCountBySize(int total) {
    int j = -1;
    for (size_t k = 0; k < KNOTS.size(); ++k)
        if (KNOTS[k] < total)
            j = static_cast<int>(k);
    if (j < 0)
        return total;
    // For 1000 the last knot below is 900, so j is 1 and the result is 850 + 0.8 * 100 = 930.
    return BaseValues()[j] + RoundedShare(RATES[j], total - KNOTS[j]);
}

void IslandBuilder::RegisterRewards() {
    static const auto rewards = std::make_shared<Rewards>();
    EconomyServices::islandRewards.Set(std::static_pointer_cast<IIslandRewards>(rewards));
}

}  // namespace glintwork
