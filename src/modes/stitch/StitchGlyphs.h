#pragma once
// The glyph atlas the board shader draws cell labels from: "A".."Z" then "0".."9" of the
// bundled DejaVu Sans as a signed-distance field, one 48 x 64 cell per glyph, left to right.
//
//   material->SetTexture("GlyphTex", StitchGlyphs::Atlas());
//
// Texel alpha = 0.5 + d / (2 * SPREAD), d the distance to the outline in atlas texels (positive
// inside), clamped.
#include <memory>

namespace glint {
class Texture2D;
}

namespace glintwork {

namespace StitchGlyphs {

constexpr int CELL_W = 48;
constexpr int CELL_H = 64;
constexpr int SPREAD = 6;
constexpr int COUNT = 36;

// Made once on first use and shared; empty (logged) without a usable font.
std::shared_ptr<glint::Texture2D> Atlas();

}  // namespace StitchGlyphs

}  // namespace glintwork
