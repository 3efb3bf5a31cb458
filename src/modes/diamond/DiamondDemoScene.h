#pragma once
// A development scene of the diamond layer on the real board, without the game controller:
// a picture file on the board, one area zoomed into and filled by the fill tool's wave, the
// zoom back, then every other area filled and the diamonds merged.
//
//   glintwork --dev --headless --frames 200 --screenshot shot.png --scene diamond-demo --picture F.png

#include <string>

namespace glint {
class Camera;
}  // namespace glint

namespace glintwork {

inline constexpr const char* DIAMOND_DEMO_SCENE = "diamond-demo";

// Registers the scene with the current engine; an empty path takes a picture of the assets.
void RegisterDiamondDemoScene(const std::string& picturePath);

// The scene's main camera, looking straight down at the board: pixel (0, 0) at the bottom left,
// the board's width filling a 9:16 screen's width at the initial scale. The layer's tests and
// benchmarks look through it too.
glint::Camera* CreateTopDownCamera();

}  // namespace glintwork
