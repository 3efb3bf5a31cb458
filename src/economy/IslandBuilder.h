#pragma once
// The island builder. So far only the island diamonds of a finished picture, which the diamond
// mode reads through EconomyServices.

#include "modes/diamond/EconomyServices.h"

namespace glintwork {

class IslandBuilder {
public:
    // Island diamonds for a finished picture of total = width × height cells: every cell up to
    // 400, then fewer per cell for larger pictures (a falling rate between fixed sizes).
    static int GetCountBySize(int total);
    // Puts GetCountBySize behind EconomyServices::islandRewards.
    static void RegisterRewards();
};

}  // namespace glintwork
