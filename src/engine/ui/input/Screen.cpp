#include "engine/ui/input/Screen.h"

#include "engine/render/Graphics.h"

#include <algorithm>

namespace glint {

namespace {
float gDpi = 160.f;
Rect gSafeOverride{};
}  // namespace

// The size lives with the render area so that cameras and the UI never disagree.
int Screen::width() {
    return std::max(1, Graphics::screenWidth());
}
int Screen::height() {
    return std::max(1, Graphics::screenHeight());
}
void Screen::SetSize(int w, int h) {
    Graphics::SetScreenSize(w > 0 ? w : 1, h > 0 ? h : 1);
}
float Screen::dpi() {
    return gDpi;
}
void Screen::SetDpi(float d) {
    gDpi = d > 0 ? d : 160.f;
}
Rect Screen::safeArea() {
    if (gSafeOverride.width > 0 && gSafeOverride.height > 0)
        return gSafeOverride;
    return {0.f, 0.f, static_cast<float>(width()), static_cast<float>(height())};
}
void Screen::SetSafeAreaOverride(Rect r) {
    gSafeOverride = r;
}

}  // namespace glint
