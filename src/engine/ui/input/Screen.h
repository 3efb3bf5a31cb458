#pragma once
// Screen facts as the game reads them. The size is the render area's (Graphics::SetScreenSize,
// which the host sets from the window's drawable size);
// the density is our own setting, since a virtual display (Xvfb) reports none.

#include "engine/core/Math.h"

namespace glint {

class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int width, int height);
    // Dots per inch; 160 unless set (the preference or command line of the host).
    static float dpi();
    static void SetDpi(float dpi);
    // Pixels, y up. On desktop the whole window.
    static Rect safeArea();
    // A narrower area for testing notch layouts; an empty rectangle restores the whole window.
    static void SetSafeAreaOverride(Rect r);
};

}  // namespace glint
