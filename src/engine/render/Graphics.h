#pragma once
// Drawing entry points outside the cameras' scene pass, and the screen size.
//
//   Graphics::SetScreenSize(720, 1280);       // the host, on resize (the device does it too)

namespace glint {

class Graphics {
public:
    // Screen size in pixels; known without a device too (headless layout and cameras).
    static void SetScreenSize(int width, int height);
    static int screenWidth();
    static int screenHeight();

    // Called by the device as its context goes away.
    static void OnDeviceLost();
};

}  // namespace glint
