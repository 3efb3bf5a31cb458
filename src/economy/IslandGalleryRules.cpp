/*
 * Pure functions turn a gallery position, the building progress and the screen size into answers
 * for the page, and keep no state between calls. Forward and Backward give the next position, or
 * nothing at an edge or while busy; UpdateGalleryControl then says which buttons suit a position.
 * Forward stops at mainIslandCount itself, which is the coming-soon page, one past the last main
 * island. SnapshotRect starts from the corner that CalculateBoardBottomLeft finds and turns it
 * into whole pixels.
 */
#include "economy/IslandGalleryRules.h"

#include <algorithm>
#include <cmath>

namespace glintwork {

IslandGalleryRules::Controls IslandGalleryRules::UpdateGalleryControl(int index, bool hideAll, const State& s) {
    Controls c;
    if (hideAll)
        return c;
    c.previous = index > 0;
    c.next = index < s.mainIslandCount;
    // A position past the islands has nothing to share. With 5 in both counts, index 5 keeps
    // previous, has no next and stops here.
    if (index >= s.islandCount)
        return c;
    const bool built = s.lastStep >= s.parts;
    // Islands before the current one can be shared whatever the step counts say. Below, index is
    // at least currentIslandIdx, so the last-island case also means the current island, which is
    // shared only once its parts are built.
    if (index < s.currentIslandIdx)
        c.share = true;
    else if ((index == s.currentIslandIdx && s.wallet <= 0) || s.currentIslandIdx >= s.islandCount - 1)
        c.share = built;
    return c;
}

std::optional<IslandGalleryRules::Step> IslandGalleryRules::Forward(int showIslandIdx, int mainIslandCount,
                                                                    int showBuildButtonIndex, bool busy) {
    const int index = showIslandIdx + 1;
    if (busy || index > mainIslandCount)
        return std::nullopt;
    return Step{index, index == mainIslandCount, index == showBuildButtonIndex};
}

std::optional<IslandGalleryRules::Step> IslandGalleryRules::Backward(int showIslandIdx, int showBuildButtonIndex,
                                                                     bool busy) {
    const int index = showIslandIdx - 1;
    if (busy || index < 0)
        return std::nullopt;
    return Step{index, false, index == showBuildButtonIndex};
}

std::optional<IslandGalleryRules::Rectify> IslandGalleryRules::RectifyGalleryMenu(int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0)
        return std::nullopt;
    // A 1080 by 2340 screen gives 2.167 / 1.778 = 1.22 and is rectified; 1080 by 1920 gives 1 and
    // is not.
    const float ratio = static_cast<float>(screenHeight) / static_cast<float>(screenWidth) / REFERENCE_ASPECT;
    if (ratio <= TALL_RATIO)
        return std::nullopt;
    return Rectify{MENU_FACTOR, SHARE_FACTOR};
}

size_t IslandGalleryRules::RectifiedChildren(const std::vector<std::string>& childNames) {
    const auto close = std::find_if(childNames.begin(), childNames.end(),
                                    [](const std::string& n) { return n.rfind("Close", 0) == 0; });
    // With no such child the distance is the whole count, so every child moves.
    return static_cast<size_t>(close - childNames.begin());
}

IslandGalleryRules::Point IslandGalleryRules::CalculateBoardBottomLeft(Point marker, int screenWidth,
                                                                       int screenHeight) {
    // Marker (0, 420) on 1080 by 1920: min(1080, 1500) / 2 = 540, so the corner is (540 - 540, 960
    // - 540) = (0, 420).
    const float half = std::min(screenWidth - 2 * marker.x, screenHeight - marker.y) * 0.5f;
    return {static_cast<float>(screenWidth / 2) - half, static_cast<float>(screenHeight / 2) - half};
}

IslandGalleryRules::Rect IslandGalleryRules::SnapshotRect(Point marker, int screenWidth, int screenHeight) {
    const Point corner = CalculateBoardBottomLeft(marker, screenWidth, screenHeight);
    // A marker off the screen must not make the capture read outside it; the height follows the
    // width kept, so the picture keeps its 3:4.
    Rect r;
    r.x = std::clamp(static_cast<int>(corner.x), 0, std::max(screenWidth, 0));
    r.y = std::clamp(static_cast<int>(corner.y), 0, std::max(screenHeight, 0));
    const int width = static_cast<int>(std::min(screenWidth - 2 * corner.x, screenHeight - corner.y));
    r.width = std::clamp(width, 0, screenWidth - r.x);
    // Default rounding is to nearest, ties to even.
    r.height = std::clamp(static_cast<int>(std::nearbyint(r.width * 4.0 / 3.0)), 0, screenHeight - r.y);
    return r;
}

}  // namespace glintwork
