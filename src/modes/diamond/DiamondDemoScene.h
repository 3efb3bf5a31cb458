#pragma once
// A development scene of the diamond layer on the real board, without the game controller:
// a picture file on the board, one area zoomed into and filled by the fill tool's wave, the
// zoom back, then every other area filled and the diamonds merged.
//
//   glintwork --dev --headless --frames 200 --screenshot shot.png --scene diamond-demo --picture F.png

#include <string>

namespace glintwork {

inline constexpr const char* DIAMOND_DEMO_SCENE = "diamond-demo";

// Registers the scene with the current engine; an empty path takes a picture of the assets.
void RegisterDiamondDemoScene(const std::string& picturePath);

}  // namespace glintwork
