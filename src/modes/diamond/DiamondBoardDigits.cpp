/*
 * Builds the texture the board's numbers are drawn from: ten cells in a row, one per digit,
 * holding the distance to the digit's outline instead of its plain shape. Each digit is rasterised
 * at SUPER times the cell's resolution, turned into distances to ink and to blank by
 * SquaredDistance, and averaged down into its cell by WriteDistanceCell. Atlas does this once, on
 * first use, and hands out the same texture from then on.
 */
#include "modes/diamond/DiamondBoardDigits.h"

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace glintwork {

namespace BoardDigits {

namespace {

// Stands for "no mark found". A real squared distance would reach it only a million pixels away.
constexpr float FAR = 1e12f;

// One row of the lower-envelope transform (Felzenszwalb and Huttenlocher), in place. Cells at
// FAR add no parabola, so a row without marks stays FAR instead of losing precision.
void Transform1D(std::vector<float>& f, int n, std::vector<int>& v, std::vector<double>& z) {
    constexpr double INF = std::numeric_limits<double>::infinity();
    // v[0..k] holds the columns whose parabolas form the envelope so far, and z[k] is where the
    // parabola of v[k] starts to be the lowest. z needs n + 1 entries for the closing infinity.
    int k = -1;
    for (int q = 0; q < n; ++q) {
        if (f[q] >= FAR)
            continue;
        double s = -INF;
        while (k >= 0) {
            const int p = v[k];
            // The point where the parabolas of p and q cross. With zeros at p = 0 and q = 4 it is
            // 16 / 8 = 2, so cells 0 to 2 take their distance from 0 and cell 3 onwards from 4. A
            // crossing at or before z[k] means p is hidden entirely and is dropped.
            s = ((double(f[q]) + double(q) * q) - (double(f[p]) + double(p) * p)) / (2.0 * (q - p));
            if (s > z[k])
                break;
            --k;
        }
        if (k < 0)
            s = -INF;
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = INF;
    }
    if (k < 0)
        return;
    k = 0;
    // Written to a separate row because later cells still read the input values f[v[k]].
    std::vector<float> out(n);
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < q)
            ++k;
        const double dq = double(q - v[k]);
        out[q] = float(dq * dq + f[v[k]]);
    }
    for (int q = 0; q < n; ++q)
        f[q] = out[q];
}

}  // namespace

// Squared distance from each cell to the nearest marked one, in rows of w. Columns go first and
// rows then add the horizontal part: with a single mark at (0, 0), the column pass gives 16 at (0,
// 4), and the row pass gives 9 + 16 = 25 at (3, 4). Without marks all cells stay at FAR.
std::vector<float> SquaredDistance(const std::vector<bool>& marked, int w, int h) {
    std::vector<float> grid(size_t(w) * h);
    for (size_t i = 0; i < grid.size(); ++i)
        grid[i] = marked[i] ? 0.f : FAR;
    const int n = std::max(w, h);
    std::vector<float> f(n);
    std::vector<int> v(n);
    std::vector<double> z(n + 1);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y)
            f[y] = grid[size_t(y) * w + x];
        Transform1D(f, h, v, z);
        for (int y = 0; y < h; ++y)
            grid[size_t(y) * w + x] = f[y];
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            f[x] = grid[size_t(y) * w + x];
        Transform1D(f, w, v, z);
        for (int x = 0; x < w; ++x)
            grid[size_t(y) * w + x] = f[x];
    }
    return grid;
}

// Returns a raster with the glyph's alpha and the bounds of its ink, meaning pixels of alpha 128
// or more. If the font face, the rendering or the conversion fails, the result comes back
// untouched, which Build recognises by w being 0.
GlyphRaster Rasterise(glint::Font* font, int pixelSize, const std::string& text) {
    GlyphRaster r;
    // Rasterised here rather than through the shared glyph cache: these large one-off glyphs
    // would take a good part of the labels' atlas for good.
    TTF_Font* face = font ? font->Face(pixelSize, glint::FontStyle::Normal) : nullptr;
    SDL_Surface* surf = face ? TTF_RenderUTF8_Blended(face, text.c_str(), {255, 255, 255, 255}) : nullptr;
    SDL_Surface* argb = surf ? SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (surf)
        SDL_FreeSurface(surf);
    if (!argb)
        return r;
    r.w = argb->w;
    r.h = argb->h;
    r.alpha.resize(size_t(r.w) * r.h);
    // The minimums start past the last pixel, so the first ink pixel replaces them.
    r.minX = r.w;
    r.minY = r.h;
    SDL_LockSurface(argb);
    for (int row = 0; row < r.h; ++row) {
        // Pitch is in bytes and may include padding, so rows are stepped by it and not by the
        // width.
        const auto* src = static_cast<const uint32_t*>(argb->pixels) + size_t(row) * (argb->pitch / 4);
        const int y = r.h - 1 - row;  // surfaces run top-down, textures bottom-up
        for (int x = 0; x < r.w; ++x) {
            const uint8_t a = uint8_t(src[x] >> 24);
            r.alpha[size_t(y) * r.w + x] = a;
            if (a >= 128) {
                r.minX = std::min(r.minX, x), r.maxX = std::max(r.maxX, x);
                r.minY = std::min(r.minY, y), r.maxY = std::max(r.maxY, y);
            }
        }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return r;
}

void WriteDistanceCell(const GlyphRaster& r, int offX, int offY, int cellW, int cellH, int spread,
                       std::span<uint8_t> raw, int atlasWidth, int cellX) {
    const int hiW = cellW * SUPER, hiH = cellH * SUPER;
    std::vector<bool> inside(size_t(hiW) * hiH), outside(size_t(hiW) * hiH);
    for (int y = 0; y < hiH; ++y)
        for (int x = 0; x < hiW; ++x) {
            // offX and offY say where the glyph's own origin lands in the fine cell; what falls
            // outside the raster counts as blank.
            const int sx = x - offX, sy = y - offY;
            const bool ink = sx >= 0 && sy >= 0 && sx < r.w && sy < r.h && r.alpha[size_t(sy) * r.w + sx] >= 128;
            inside[size_t(y) * hiW + x] = ink;
            outside[size_t(y) * hiW + x] = !ink;
        }
    const auto toInk = SquaredDistance(inside, hiW, hiH);
    const auto toBlank = SquaredDistance(outside, hiW, hiH);
    for (int ty = 0; ty < cellH; ++ty)
        for (int tx = 0; tx < cellW; ++tx) {
            float sum = 0.f;
            for (int sy = 0; sy < SUPER; ++sy)
                for (int sx = 0; sx < SUPER; ++sx) {
                    const size_t i = size_t(ty * SUPER + sy) * hiW + (tx * SUPER + sx);
                    // Pixel centres lie half a pixel off the outline on either side.
                    sum += inside[i] ? std::sqrt(toBlank[i]) - 0.5f : 0.5f - std::sqrt(toInk[i]);
                }
            // The first division averages the fine pixels of a texel, the second converts fine
            // pixels into atlas texels.
            const float d = sum / (SUPER * SUPER) / SUPER;
            // The outline itself maps to 0.5, and spread texels to either side reach 1 or 0. With
            // a spread of 4, a texel 2 inside gets 0.5 + 2 / 8 = 0.75, stored as 191.
            const float a = std::clamp(0.5f + d / (2.f * spread), 0.f, 1.f);
            const size_t at = size_t(ty) * atlasWidth + cellX + tx;
            if (at < raw.size())
                raw[at] = uint8_t(std::lround(a * 255.f));
        }
}

namespace {

// Returns a texture even when there is no font or no ink; it is then blank, so callers can bind it
// without a test.
std::shared_ptr<glint::Texture2D> Build() {
    auto atlas = glint::Texture2D::Create(CELL_W * 10, CELL_H, glint::TextureFormat::Alpha8, false, true);
    atlas->name = "BoardDigits";
    atlas->SetFilterMode(glint::FilterMode::Bilinear);
    atlas->SetWrapMode(glint::TextureWrapMode::Clamp);
    atlas->Fill({0, 0, 0, 0});

    glint::Font* font = glint::FontLibrary::Default().get();
    if (!font) {
        glint::Log::Error("board digits: no font, numbers are not drawn");
        atlas->Apply(false);
        return atlas;
    }
    // Glyphs about 72 % of the cell high, rasterised at the fine resolution.
    const int hiW = CELL_W * SUPER, hiH = CELL_H * SUPER;
    const int pixelSize = int(std::lround(hiH * 0.72 / 0.729));  // DejaVu digits are 0.729 em high

    GlyphRaster glyphs[10];
    // The common ink height is known only after all ten digits are rasterised, hence one loop to
    // measure and a second to write.
    int inkMinY = std::numeric_limits<int>::max(), inkMaxY = -1;
    for (int digit = 0; digit < 10; ++digit) {
        GlyphRaster& r = glyphs[digit];
        r = Rasterise(font, pixelSize, std::to_string(digit));
        if (r.w == 0) {
            glint::Log::ErrorF("board digits: digit {} cannot be rasterised", digit);
            continue;
        }
        if (r.maxX >= r.minX) {
            inkMinY = std::min(inkMinY, r.minY);
            inkMaxY = std::max(inkMaxY, r.maxY);
        }
    }
    if (inkMaxY < 0) {
        atlas->Apply(false);
        return atlas;
    }

    auto raw = atlas->rawTextureData();
    for (int digit = 0; digit < 10; ++digit) {
        const GlyphRaster& r = glyphs[digit];
        if (r.maxX < r.minX)
            continue;
        // Centred on its own ink horizontally and on the ink of all digits vertically, so that
        // the digits of a number share one baseline.
        const int offX = (hiW - (r.maxX - r.minX + 1)) / 2 - r.minX;
        const int offY = (hiH - (inkMaxY - inkMinY + 1)) / 2 - inkMinY;
        WriteDistanceCell(r, offX, offY, CELL_W, CELL_H, SPREAD, raw, atlas->width(), digit * CELL_W);
    }
    atlas->Apply(false);
    return atlas;
}

}  // namespace

std::shared_ptr<glint::Texture2D> Atlas() {
    // Built on the first call and kept for the rest of the run. The default font has to be
    // available by then, because a blank atlas is kept too and not built again.
    static std::shared_ptr<glint::Texture2D> atlas = Build();
    return atlas;
}

}  // namespace BoardDigits

}  // namespace glintwork
