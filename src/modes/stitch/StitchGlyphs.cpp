// The board's label atlas, drawn once from the bundled font as a signed-distance field.
#include "modes/stitch/StitchGlyphs.h"

#include "modes/diamond/DiamondBoardDigits.h"

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace glintwork::StitchGlyphs {

namespace {

// Each atlas texel is the mean of SUPER x SUPER distances measured on a finer raster.
constexpr int SUPER = 4;

char GlyphChar(int i) {
    return i < 26 ? char('A' + i) : char('0' + (i - 26));
}

struct Raster {
    std::vector<uint8_t> alpha;  // bottom row first
    int w = 0, h = 0;
    int minX = 0, maxX = -1, minY = 0, maxY = -1;  // ink bounds
};

Raster Rasterise(glint::Font* font, int pixelSize, char ch) {
    Raster r;
    TTF_Font* face = font->Face(pixelSize, glint::FontStyle::Normal);
    const char text[2] = {ch, 0};
    SDL_Surface* surf = face ? TTF_RenderUTF8_Blended(face, text, {255, 255, 255, 255}) : nullptr;
    SDL_Surface* argb = surf ? SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (surf)
        SDL_FreeSurface(surf);
    if (!argb) {
        glint::Log::ErrorF("stitch glyphs: '{}' cannot be rasterised", ch);
        return r;
    }
    r.w = argb->w;
    r.h = argb->h;
    r.alpha.resize(size_t(r.w) * r.h);
    r.minX = r.w;
    r.minY = r.h;
    SDL_LockSurface(argb);
    for (int row = 0; row < r.h; ++row) {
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

std::shared_ptr<glint::Texture2D> Build() {
    auto atlas = glint::Texture2D::Create(CELL_W * COUNT, CELL_H, glint::TextureFormat::Alpha8, false, true);
    atlas->name = "StitchGlyphs";
    atlas->SetFilterMode(glint::FilterMode::Bilinear);
    atlas->SetWrapMode(glint::TextureWrapMode::Clamp);
    atlas->Fill({0, 0, 0, 0});

    glint::Font* font = glint::FontLibrary::Default().get();
    if (!font) {
        glint::Log::Error("stitch glyphs: no font, labels are not drawn");
        atlas->Apply(false);
        return atlas;
    }
    const int hiW = CELL_W * SUPER, hiH = CELL_H * SUPER;
    // Capitals and digits of DejaVu Sans are 0.729 em high; they fill 72 % of the cell.
    const int pixelSize = int(std::lround(hiH * 0.72 / 0.729));

    std::array<Raster, COUNT> glyphs;
    std::array<bool, COUNT> narrowed{};
    const int maxInkW = hiW * 9 / 10;
    int inkMinY = std::numeric_limits<int>::max(), inkMaxY = -1;
    for (int i = 0; i < COUNT; ++i) {
        glyphs[size_t(i)] = Rasterise(font, pixelSize, GlyphChar(i));
        // A glyph wider than its cell (W, M) is drawn smaller and centred on its own ink.
        const int inkW = glyphs[size_t(i)].maxX - glyphs[size_t(i)].minX + 1;
        if (inkW > maxInkW) {
            glyphs[size_t(i)] = Rasterise(font, pixelSize * maxInkW / inkW, GlyphChar(i));
            narrowed[size_t(i)] = true;
        }
        const Raster& r = glyphs[size_t(i)];
        // The tail of Q hangs below the line the others share.
        if (r.maxX >= r.minX && GlyphChar(i) != 'Q' && !narrowed[size_t(i)]) {
            inkMinY = std::min(inkMinY, r.minY);
            inkMaxY = std::max(inkMaxY, r.maxY);
        }
    }
    if (inkMaxY < 0) {
        atlas->Apply(false);
        return atlas;
    }

    std::vector<bool> inside(size_t(hiW) * hiH), outside(size_t(hiW) * hiH);
    auto raw = atlas->rawTextureData();
    for (int i = 0; i < COUNT; ++i) {
        const Raster& r = glyphs[size_t(i)];
        if (r.maxX < r.minX)
            continue;
        // Centred on its own ink across and on the shared ink line up and down.
        const int offX = (hiW - (r.maxX - r.minX + 1)) / 2 - r.minX;
        const int lowY = narrowed[size_t(i)] ? r.minY : inkMinY, highY = narrowed[size_t(i)] ? r.maxY : inkMaxY;
        const int offY = (hiH - (highY - lowY + 1)) / 2 - lowY;
        for (int y = 0; y < hiH; ++y)
            for (int x = 0; x < hiW; ++x) {
                const int sx = x - offX, sy = y - offY;
                const bool ink = sx >= 0 && sy >= 0 && sx < r.w && sy < r.h && r.alpha[size_t(sy) * r.w + sx] >= 128;
                inside[size_t(y) * hiW + x] = ink;
                outside[size_t(y) * hiW + x] = !ink;
            }
        const auto toInk = BoardDigits::SquaredDistance(inside, hiW, hiH);
        const auto toBlank = BoardDigits::SquaredDistance(outside, hiW, hiH);
        for (int ty = 0; ty < CELL_H; ++ty)
            for (int tx = 0; tx < CELL_W; ++tx) {
                float sum = 0.f;
                for (int sy = 0; sy < SUPER; ++sy)
                    for (int sx = 0; sx < SUPER; ++sx) {
                        const size_t k = size_t(ty * SUPER + sy) * hiW + (tx * SUPER + sx);
                        // Pixel centres lie half a pixel off the outline on either side.
                        sum += inside[k] ? std::sqrt(toBlank[k]) - 0.5f : 0.5f - std::sqrt(toInk[k]);
                    }
                const float d = sum / (SUPER * SUPER) / SUPER;
                const float a = std::clamp(0.5f + d / (2.f * SPREAD), 0.f, 1.f);
                raw[size_t(ty) * atlas->width() + i * CELL_W + tx] = uint8_t(std::lround(a * 255.f));
            }
    }
    atlas->Apply(false);
    return atlas;
}

}  // namespace

std::shared_ptr<glint::Texture2D> Atlas() {
    static std::shared_ptr<glint::Texture2D> atlas = Build();
    return atlas;
}

}  // namespace glintwork::StitchGlyphs
