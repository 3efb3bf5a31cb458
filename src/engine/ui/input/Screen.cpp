#include "engine/ui/input/Screen.h"

namespace glint {

namespace {
int gWidth = 1080;
int gHeight = 1920;
float gDpi = 160.f;
Rect gSafeOverride{};
}  // namespace

int Screen::width() {
    return gWidth;
}
int Screen::height() {
    return gHeight;
}
void Screen::SetSize(int w, int h) {
    gWidth = w > 0 ? w : 1;
    gHeight = h > 0 ? h : 1;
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
    return {0.f, 0.f, static_cast<float>(gWidth), static_cast<float>(gHeight)};
}
void Screen::SetSafeAreaOverride(Rect r) {
    gSafeOverride = r;
}

}  // namespace glint
