#pragma once
// The diamond layer's rules as plain values: the cut of a picture into areas, the board's two
// scales and zoom timings, diamond names and cell keys, the sparkle rule, the area-fill wave,
// the replay of saved progress and the merge batches. Nothing here needs a window or a scene.
//
// Coordinates: pixel (px, py) of the picture texture, and diamond (dx, dy) = (w-1-px, h-1-py).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glintwork {

// The most cells a picture may have: a placement is saved as a 16-bit cell index.
constexpr int MAX_DIAMOND_CELLS = 65536;
// Vertices a merged mesh may hold.
constexpr int MERGED_MESH_VERTICES = 60000;
// Board-local size of a diamond over one cell's width (the templates are authored to it).
constexpr float DIAMOND_SCALE_FACTOR = 4.64f * 1.12f;

struct CellRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const CellRect&) const = default;
    bool Contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

// Columns and bands: every column one width in all bands, every band one height in all columns.
struct AreaPartition {
    int n = 0;                 // ceil(h / 16)
    std::vector<int> columns;  // widths, left to right
    std::vector<int> bands;    // heights, bottom to top

    static AreaPartition Cut(int w, int h);

    int columnCount() const { return static_cast<int>(columns.size()); }
    int bandCount() const { return static_cast<int>(bands.size()); }
    bool Has(int column, int band) const {
        return column >= 0 && band >= 0 && column < columnCount() && band < bandCount();
    }
    // The pixel rectangle of area (column, band); empty for an offset outside the partition.
    CellRect Rect(int column, int band) const;
    // Column by column, band 0 first within a column.
    std::vector<CellRect> AllRects() const;
    int IndexOf(int column, int band) const { return column * bandCount() + band; }
    // The area holding a pixel; a component past the last column (or band) gives 0.
    std::pair<int, int> FindOffset(int px, int py) const;
    // Pixel coordinates where each column (band) but the first begins.
    std::vector<int> ColumnBorders() const;
    std::vector<int> BandBorders() const;
};

// One border texture's alpha: seven texels per pixel, 0 at 7·e for every inner border e.
std::vector<uint8_t> GridTexels(const std::vector<int>& innerBorders, int pixels);

namespace DiamondScales {
// The board's scale with the whole picture in view.
float Initial(float screenWidth, float screenHeight, int pictureWidth, bool showBanner);
// The zoom factor f of the zoom scale.
float ZoomFactor(int w, const AreaPartition& areas);
// The board's scale when zoomed into an area.
float Zoom(int w, int h, const AreaPartition& areas, float initialScale);
float ZoomInSeconds(int w, bool interstitialWhenZoom);
float ZoomBackSeconds(int w, bool toNeighbourhood, bool closeEnough);
// Uniform local scale of one diamond object.
inline float Diamond(int w) {
    return (10.f / static_cast<float>(w)) * DIAMOND_SCALE_FACTOR;
}
}  // namespace DiamondScales

// Names of diamond objects: "p-f-dx-dy", p the palette index (-1 outside the palette), f 1 for a
// wrong diamond.
struct DiamondName {
    int palette = -1;
    int wrong = 0;
    int dx = 0, dy = 0;

    static std::string Make(int palette, bool wrong, int dx, int dy);
    // Read from the right, so a palette index of -1 reads back; nullopt for anything else.
    static std::optional<DiamondName> Parse(std::string_view name);
};

// The occupied-cell key. 64 bits: dx·100000 leaves 32 bits on pictures wider than 21,474.
inline int64_t HitKey(int dx, int dy) {
    return static_cast<int64_t>(dy) + static_cast<int64_t>(dx) * 100000;
}

// A diamond placed during play shows a sparkle on every k-th column and row.
bool HasSparkle(int px, int py, int w, int h);

// A cell of an area fill: due frames frames after its start, at diamond coordinates (x, y).
struct FillAnimationData {
    int frames = 0;
    int x = 0, y = 0;
    bool operator==(const FillAnimationData&) const = default;
};

// The wave of the fill tool over bound: every empty cell, sorted by its frame, starting at the
// area's top-left cell (x0, top).
std::vector<FillAnimationData> AreaFillWave(const CellRect& bound, int w, int h,
                                            const std::function<bool(int px, int py)>& isEmpty);

// A saved cell to show again when a picture is reopened.
struct SavedDiamond {
    int px = 0, py = 0;
    bool wrong = false;
    int paletteIndex = -1;  // the colour of a wrong diamond
};

// Cells whose state alpha is exactly 1, columns outer. errorAlpha (diamond coordinates, 8-bit)
// is given in fill-anywhere mode: a >= 1 marks a wrong diamond of palette entry a - 1.
std::vector<SavedDiamond> DecodeSavedProgress(int w, int h, const std::function<float(int px, int py)>& stateAlpha,
                                              const std::function<int(int dx, int dy)>& errorAlpha);

// Diamonds per merged mesh for a template of so many vertices: at least 1.
int CombineMeshPerCount(int vertexCount);
// The sizes of the merged meshes that count placed diamonds become.
std::vector<int> MergeBatchSizes(int count, int perCount);
// A merge runs once the container holds at least perCount diamonds.
inline bool ShouldMerge(int count, int perCount) {
    return count >= perCount;
}

}  // namespace glintwork
