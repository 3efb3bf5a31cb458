// The board's label atlas, drawn once from the bundled font as a signed-distance field.
#include "modes/stitch/StitchGlyphs.h"

#include "modes/diamond/DiamondBoardDigits.h"

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace glintwork::StitchGlyphs {

namespace {

char GlyphChar(int i) {
    return i < 26 ? char('A' + i) : char('0' + (i - 26));
}

using BoardDigits::GlyphRaster;
using BoardDigits::SUPER;

GlyphRaster Rasterise(glint::Font* font, int pixelSize, char ch) {
    GlyphRaster r = BoardDigits::Rasterise(font, pixelSize, std::string(1, ch));
    if (r.w == 0)
        glint::Log::ErrorF("stitch glyphs: '{}' cannot be rasterised", ch);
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

    std::array<GlyphRaster, COUNT> glyphs;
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
        const GlyphRaster& r = glyphs[size_t(i)];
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

    auto raw = atlas->rawTextureData();
    for (int i = 0; i < COUNT; ++i) {
        const GlyphRaster& r = glyphs[size_t(i)];
        if (r.maxX < r.minX)
            continue;
        // Centred on its own ink across and on the shared ink line up and down.
        const int offX = (hiW - (r.maxX - r.minX + 1)) / 2 - r.minX;
        const int lowY = narrowed[size_t(i)] ? r.minY : inkMinY, highY = narrowed[size_t(i)] ? r.maxY : inkMaxY;
        const int offY = (hiH - (highY - lowY + 1)) / 2 - lowY;
        BoardDigits::WriteDistanceCell(r, offX, offY, CELL_W, CELL_H, SPREAD, raw, atlas->width(), i * CELL_W);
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
