/*
 * Answers questions of the diamond play loop from the arguments alone, with two small holders of
 * input state beside them. FindNextPeel picks an area, and its NextArea is what IsCloseEnough
 * judges. CellAtBoardPoint maps a hit on the board to a cell, and DecideTap weighs such facts
 * about a tap once they are gathered as flags. PinchZoomBack and TiltInput carry values from one
 * event to the next, so they depend on events arriving in order.
 */
#include "modes/diamond/PlayRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace glintwork::PlayRules {

NextArea FindNextPeel(int currentPeelIdx, int w, int columns, int bands, const AreaQuery& query) {
    NextArea best;
    if (w <= 0)
        return best;
    // Undoes band + column * w: with w = 30, index 65 is column 2, band 5.
    const int cx = currentPeelIdx / w;
    const int cy = currentPeelIdx % w;
    auto distance = [&](int c, int b) { return std::abs(c - cx) + std::abs(b - cy); };

    for (int c = 0; c < columns; ++c)
        for (int b = 0; b < bands; ++b) {
            if (query.peeled && query.peeled(b + c * w))
                continue;
            const int d = distance(c, b);
            if (d < best.distance) {
                best = {c, b, d};
                if (d == 1)
                    return best;
            }
        }
    if (best.found())
        return best;

    for (int c = 0; c < columns; ++c)
        for (int b = 0; b < bands; ++b) {
            if (!query.needsWork || !query.needsWork(c, b))
                continue;
            const int d = distance(c, b);
            if (d < best.distance) {
                best = {c, b, d};
                // The scan stops at the first area under 7, so the result need not be the nearest
                // one; the current area itself, at distance 0, qualifies too.
                if (d < 7)
                    return best;
            }
        }
    return best;
}

// When no area was found the distance is INT_MAX, so only the picture's size can make this true.
bool IsCloseEnough(const NextArea& next, int w, int h) {
    return next.distance == 1 || std::max(w, h) > 50;
}

// The refusals come first, so the later branches can assume one finger, a hit and a cell inside
// the zoomed area. What neither places nor removes ends as Point, for example an occupied cell
// without tweezers or an empty one with them.
TapAction DecideTap(const TapInput& in) {
    const bool tweezers = in.canFillAnywhere && in.tweezers;
    if (in.fingers > 1)
        return TapAction::Refuse;
    if (in.canFillAnywhere && !in.colorSelected && !tweezers)
        return TapAction::Refuse;
    if (!in.hit)
        return TapAction::Refuse;
    if (in.tutorial && !in.canFillAnywhere && in.slideCellsFilled)
        return TapAction::Refuse;
    if (!in.inCurrentRect)
        return TapAction::Refuse;
    if (!in.occupied && !tweezers && in.fillable) {
        // Outside fill anywhere colorDiffers is ignored, and an empty fillable cell gives Place.
        const bool wrong = in.canFillAnywhere && in.colorDiffers;
        if (wrong && in.tutorial)
            return TapAction::Refuse;
        return wrong ? TapAction::PlaceWrong : TapAction::Place;
    }
    if (in.occupied && tweezers)
        return TapAction::Remove;
    return TapAction::Point;
}

// The limit equals a distance of 1e-5; one channel off by 1/255 already gives about 1.5e-5
// squared, so neighbouring 8-bit colours differ.
bool ColorsDiffer(float r1, float g1, float b1, float a1, float r2, float g2, float b2, float a2) {
    const float dr = r1 - r2, dg = g1 - g2, db = b1 - b2, da = a1 - a2;
    return dr * dr + dg * dg + db * db + da * da >= 1e-10f;
}

BoardCell CellAtBoardPoint(float localX, float localZ, int w, int h) {
    BoardCell cell;
    if (w <= 0 || h <= 0)
        return cell;
    const float fw = float(w);
    // floor, not a plain cast, keeps a point just left of the board at -1 instead of pulling it
    // into cell 0. With w = 50, localX = 0 gives dx = 25 and px = 24; the edge localX = 5 gives dx
    // = 50 and px = -1, which is near the board but not in the picture.
    cell.dx = int(std::floor((localX + 5.f) * fw / 10.f));
    cell.dy = int(std::floor((localZ + 5.f * float(h) / fw) * fw / 10.f));
    cell.nearBoard = std::abs(cell.dx) <= w && std::abs(cell.dy) <= h;
    cell.px = w - 1 - cell.dx;
    cell.py = h - 1 - cell.dy;
    cell.inPicture = cell.nearBoard && cell.px >= 0 && cell.px < w && cell.py >= 0 && cell.py < h;
    return cell;
}

// Fingers going from 200 to 170 apart give 0.85 and ask for the zoom back. While the gate is
// closed distances are not recorded, so lastDistance keeps the value of the event that closed it.
bool PinchZoomBack::OnPinch(float distance) {
    if (!pinchEnable)
        return false;
    bool zoomBack = false;
    if (lastDistance > EPSILON && !isIOS && distance / lastDistance < SHRINK) {
        pinchEnable = false;
        zoomBack = true;
    }
    lastDistance = distance;
    return zoomBack;
}

float PinchScale(float scale, float distance, float lastDistance, float minScale, float maxScale) {
    // Without a previous distance there is no ratio to apply, and dividing by it must be avoided.
    if (lastDistance <= 0.f)
        return std::clamp(scale, minScale, maxScale);
    return std::clamp(scale * distance / lastDistance, minScale, maxScale);
}

// The exact test on rotationX keeps a board that already leans from being tilted again.
bool ShouldTilt(bool singleFingerPanEnable, int lod, int w, float rotationX, float scaleX) {
    return singleFingerPanEnable && lod == 1 && w > 80 && rotationX == 0.f && std::fabs(scaleX - 0.8f) <= 0.1f;
}

bool ShowNumbers(float scaleX, int w) {
    return scaleX > float(w) / 30.f * 1.2f;
}

void TiltInput::Add(float deltaX, float deltaY) {
    // The running sum is clamped, not just the result, so a drag back from the limit takes effect
    // at once.
    ry = std::clamp(ry - deltaY, -TILT_INPUT_LIMIT, TILT_INPUT_LIMIT);
    rx = std::clamp(rx + deltaX, -TILT_INPUT_LIMIT, TILT_INPUT_LIMIT);
}

}  // namespace glintwork::PlayRules
