#pragma once
// The frame of a sheet that rises from the foot of the screen: a scrim behind it that takes a
// tap beside it, a card whose lower corners go below the screen, a grip, a title and a close
// button; and an invisible window that keeps the Back key while the sheet is up.

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace glint {
class Button;
class RectTransform;
class Window;
}  // namespace glint

namespace glintwork {

struct SheetFrame {
    // How far the shadow reaches above the card: a parked sheet goes this much lower as well.
    static constexpr float SHADOW_RISE = 8.f;

    glint::GameObject* scrim = nullptr;
    glint::Button* scrimButton = nullptr;
    // Anchored to the foot, pivot at its bottom edge, parked below the screen.
    glint::GameObject* panel = nullptr;
    glint::RectTransform* rt = nullptr;
    glint::Button* close = nullptr;
    glint::Window* backGuard = nullptr;
};

SheetFrame BuildSheetFrame(glint::GameObject* root, float height, const char* titleKey, glint::Color scrimColour,
                           bool shadow);

}  // namespace glintwork
