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
#include <span>
#include <string>
#include <vector>

namespace glint {
class Texture2D;
class Font;
}  // namespace glint

namespace glintwork {

namespace BoardDigits {

constexpr int CELL_W = 48;
constexpr int CELL_H = 64;
constexpr int SPREAD = 6;

// Made once on first use and shared. Without a usable font the atlas is empty (logged): boards
// then draw without numbers instead of failing.
std::shared_ptr<glint::Texture2D> Atlas();

// Atlas texels are the mean of SUPER x SUPER distances measured on a finer raster.
constexpr int SUPER = 4;

// One glyph of the font drawn white on clear at pixelSize: alpha bytes, bottom row first, and the
// box of its ink (alpha >= 128; maxX < minX without ink). Empty (w 0) when it cannot be drawn.
struct GlyphRaster {
    std::vector<uint8_t> alpha;
    int w = 0, h = 0;
    int minX = 0, maxX = -1, minY = 0, maxY = -1;
};
GlyphRaster Rasterise(glint::Font* font, int pixelSize, const std::string& text);

// Writes the distance-field cell of a glyph into an Alpha8 atlas: the raster lies at (offX, offY)
// on the cell's fine grid (cellW * SUPER x cellH * SUPER); the cell starts at column cellX of an
// atlas atlasWidth texels wide.
void WriteDistanceCell(const GlyphRaster& r, int offX, int offY, int cellW, int cellH, int spread,
                       std::span<uint8_t> raw, int atlasWidth, int cellX);

// Squared Euclidean distance of every cell of a w x h grid to the nearest cell marked true
// (rows bottom-up); cells far from any mark get a large value.
std::vector<float> SquaredDistance(const std::vector<bool>& marked, int w, int h);

}  // namespace BoardDigits

}  // namespace glintwork
