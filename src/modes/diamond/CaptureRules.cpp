/*
 * Works out the square of the screen that a share image or video captures. The points of
 * CornerPoints, once projected to the screen by the caller, go into Corner, whose result feeds
 * Size; Recentre then uses that size. The functions share no state.
 */
#include "modes/diamond/CaptureRules.h"

#include <algorithm>
#include <cmath>

namespace glintwork::CaptureRules {

std::pair<glint::Vector3, glint::Vector3> CornerPoints(int w, int h, float boardInitScale) {
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    // A zero scale or an empty picture gives a = 0, which puts both points at the origin instead
    // of dividing by zero.
    const float a = boardInitScale != 0.f && w > 0 ? (10.f / fw) / boardInitScale : 0.f;
    const glint::Vector3 corner(a * (-0.45f * fw + (fw - 1.f) + 0.5f), 0.01f, a * (-0.45f * fh + (fh - 1.f) + 0.5f));
    const glint::Vector3 centre(a * (-0.45f * fw + static_cast<float>(w / 2) + 0.5f), 0.01f,
                                a * (-0.45f * fh + static_cast<float>(h / 2) + 0.5f));
    return {corner, centre};
}

glint::Vector2 Corner(glint::Vector2 c1, glint::Vector2 c2, int screenW, int screenH) {
    const float half = std::min(static_cast<float>(screenW) - 2.f * c1.x, static_cast<float>(screenH) - c1.y) / 2.f;
    return {std::max(c2.x - half, 0.f), std::max(c2.y - half, 0.f)};
}

int Size(glint::Vector2 corner, int screenW, int screenH, bool isVideo) {
    const float side = std::min(static_cast<float>(screenW) - 2.f * corner.x, static_cast<float>(screenH) - corner.y);
    // A corner off the screen leaves nothing to capture: never a negative side.
    int size = std::isfinite(side) && side > 0.f ? static_cast<int>(side) : 0;
    // Screen 1080 x 1920 with corner (90, 500) gives min(900, 1420) = 900, and a video drops 900 %
    // 16 = 4 to reach 896.
    if (isVideo)
        size -= size % 16;
    return size;
}

glint::Vector2 Recentre(glint::Vector2 c2, int size, int screenW, int screenH) {
    const float half = static_cast<float>(size) / 2.f;
    // Kept at 0 or above so that clamp gets an ordered range.
    const float maxX = std::max(0.f, static_cast<float>(screenW - size));
    const float maxY = std::max(0.f, static_cast<float>(screenH - size));
    return {std::clamp(c2.x - half, 0.f, maxX), std::clamp(c2.y - half, 0.f, maxY)};
}

ShareRectI WatermarkRect(int size, int wmW, int wmH) {
    return {size - wmW, size, size - 2 * wmH, size - wmH};
}

}  // namespace glintwork::CaptureRules
