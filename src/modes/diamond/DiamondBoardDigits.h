#pragma once
// The digit atlas the board shader draws palette numbers from: the ten digits of the bundled
// DejaVu Sans as a signed-distance field, one 48 x 64 cell per digit, "0" first, left to right.
// A distance field stays sharp under any magnification and the shader anti-aliases it with its
// screen-space derivatives, so numbers read cleanly at every zoom of the board.
//
//   material->SetTexture("DigitTex", BoardDigits::Atlas());
//
// Texel alpha = 0.5 + d / (2 * SPREAD), d the distance to the glyph outline in atlas texels
// (positive inside), clamped.

#include <cstdint>
#include <memory>
#include <vector>

namespace glint {
class Texture2D;
}

namespace glintwork {

namespace BoardDigits {

constexpr int CELL_W = 48;
constexpr int CELL_H = 64;
constexpr int SPREAD = 6;

// Made once on first use and shared. Without a usable font the atlas is empty (logged): boards
// then draw without numbers instead of failing.
std::shared_ptr<glint::Texture2D> Atlas();

// Squared Euclidean distance of every cell of a w x h grid to the nearest cell marked true
// (rows bottom-up); cells far from any mark get a large value.
std::vector<float> SquaredDistance(const std::vector<bool>& marked, int w, int h);

}  // namespace BoardDigits

}  // namespace glintwork
