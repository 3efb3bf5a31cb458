#include "engine/render/Gl.h"
// (Gl.h first: libepoxy must come before other GL headers.)
#include "engine/render/Graphics.h"

namespace glint {

namespace {
int gScreenW = 720, gScreenH = 1280;
}

void Graphics::SetScreenSize(int width, int height) {
    if (width > 0 && height > 0)
        gScreenW = width, gScreenH = height;
}
int Graphics::screenWidth() {
    return gScreenW;
}
int Graphics::screenHeight() {
    return gScreenH;
}

void Graphics::OnDeviceLost() {}

}  // namespace glint
