/*
 * Computes the layer's geometry, timing and bookkeeping from arguments alone, reading pixels
 * through callbacks and keeping no state between calls. Area geometry starts with Cut, which
 * stores only piece sizes; rectangles, lookups and borders are summed from those sizes on demand,
 * and the zoom rules read them too. Cells are scanned in pixel coordinates, while the fill wave
 * and the error lookup use diamond coordinates, mirrored on both axes.
 */
#include "modes/diamond/DiamondRules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace glintwork {

namespace {

int CeilToInt(float v) {
    return static_cast<int>(std::ceil(v));
}

// Sizes of the pieces along one axis: count pieces of size, with a short remainder spread over
// the last ones when there are fewer remainder pixels than pieces.
std::vector<int> Pieces(int length, int size, int count) {
    // The sizes must add up to length, which holds when count is length / size rounded up. For 50
    // pixels, size 9 and count 6, the remainder 5 is below 6, so five pieces of 10 come out
    // instead of a sliver.
    std::vector<int> out;
    int rest = length % size;
    if (rest >= 1 && rest < count) {
        out.assign(static_cast<size_t>(count - 1), size);
        // The remainder is at most count - 1 here, so no piece grows by more than one pixel and
        // the index stays in range.
        for (int i = 0; i < rest; ++i)
            out[out.size() - 1 - static_cast<size_t>(i)] += 1;
        return out;
    }
    // With a larger remainder the last piece is simply shorter: 40 pixels in 3 pieces of 14 give
    // 14, 14, 12.
    out.assign(static_cast<size_t>(count), size);
    if (count * size > length)
        out.back() = length - (count - 1) * size;
    return out;
}

std::vector<int> InnerBorders(const std::vector<int>& sizes) {
    std::vector<int> out;
    int sum = 0;
    // Written as i + 1 < size so that an empty list does not wrap around; the last sum is the full
    // length, not an inner border.
    for (size_t i = 0; i + 1 < sizes.size(); ++i) {
        sum += sizes[i];
        out.push_back(sum);
    }
    return out;
}

// The first running sum above v, or 0 past the end.
int FindPiece(const std::vector<int>& sizes, int v) {
    int sum = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        sum += sizes[i];
        if (sum > v)
            return static_cast<int>(i);
    }
    return 0;
}

bool ParseInt(std::string_view s, int& out) {
    if (s.empty())
        return false;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole field must be consumed, so trailing characters fail just as an overflowing number
    // does.
    return ec == std::errc() && ptr == s.data() + s.size();
}

}  // namespace

AreaPartition AreaPartition::Cut(int w, int h) {
    AreaPartition p;
    // An empty picture gives n = 0 and no pieces, which also keeps the divisions below away from
    // zero.
    if (w <= 0 || h <= 0)
        return p;
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    p.n = CeilToInt(fh * 0.0625f);
    // Aims at two columns per band but keeps the nominal width at 8 pixels or more. A 50 x 40
    // picture has n = 3, so 50 / 6 rounds up to 9.
    const int cw = CeilToInt(std::max(fw / static_cast<float>(2 * p.n), 8.f));
    const int bh = CeilToInt(fh / static_cast<float>(p.n));
    p.columns = Pieces(w, cw, CeilToInt(fw / static_cast<float>(cw)));
    p.bands = Pieces(h, bh, CeilToInt(fh / static_cast<float>(bh)));
    return p;
}

CellRect AreaPartition::Rect(int column, int band) const {
    if (!Has(column, band))
        return {};
    CellRect r;
    for (int c = 0; c < column; ++c)
        r.x += columns[static_cast<size_t>(c)];
    for (int b = 0; b < band; ++b)
        r.y += bands[static_cast<size_t>(b)];
    r.width = columns[static_cast<size_t>(column)];
    r.height = bands[static_cast<size_t>(band)];
    return r;
}

std::vector<CellRect> AreaPartition::AllRects() const {
    std::vector<CellRect> out;
    out.reserve(columns.size() * bands.size());
    int x = 0;
    for (int cw : columns) {
        int y = 0;
        for (int bh : bands) {
            // This order matches IndexOf, so a rectangle's position in the list is its area index.
            out.push_back({x, y, cw, bh});
            y += bh;
        }
        x += cw;
    }
    return out;
}

std::pair<int, int> AreaPartition::FindOffset(int px, int py) const {
    return {FindPiece(columns, px), FindPiece(bands, py)};
}

std::vector<int> AreaPartition::ColumnBorders() const {
    return InnerBorders(columns);
}

std::vector<int> AreaPartition::BandBorders() const {
    return InnerBorders(bands);
}

std::vector<uint8_t> GridTexels(const std::vector<int>& innerBorders, int pixels) {
    std::vector<uint8_t> out(static_cast<size_t>(std::max(pixels, 0)) * 7, 255);
    for (int e : innerBorders)
        if (e > 0 && e < pixels)
            out[static_cast<size_t>(e) * 7] = 0;
    return out;
}

namespace DiamondScales {

float Initial(float screenWidth, float screenHeight, int pictureWidth, bool showBanner) {
    const float ratio = 16.f / 9.f;
    // A width that is not positive counts as 16:9, leaving the scale at 1 before the banner
    // factor. A 1080 x 2400 screen has a = 2.22, giving 0.8 * 1.06 = 0.848.
    const float a = screenWidth > 0 ? screenHeight / screenWidth : ratio;
    float s = 1.f;
    if (a > ratio)
        s = ratio / a * 1.06f;
    else if (a < ratio)
        s = a / ratio * 1.12f;
    if (showBanner)
        s *= pictureWidth <= 50 ? 0.92f : 0.88f;
    return s;
}

float ZoomFactor(int w, const AreaPartition& areas) {
    if (w >= 40)
        return w % 9 == 0 ? 2.62f : 2.82f;
    // The emptiness checks protect the middle-column and last-band reads below.
    if (w < 30 || areas.columns.empty() || areas.bands.empty())
        return 2.3f;
    const float wc = static_cast<float>(areas.columns[areas.columns.size() / 2]);
    const float hc = static_cast<float>(areas.bands.back());
    // Widths 30 to 39 follow the area's shape: a 32 x 32 picture has areas 8 wide and 16 high, so
    // the factor is 2.3 * sqrt(2 / 1.25), about 2.91.
    return 2.3f * std::sqrt((hc / wc) / 1.25f);
}

float Zoom(int w, int h, const AreaPartition& areas, float initialScale) {
    const float ratio = static_cast<float>(h) / static_cast<float>(w);
    // The height ratio is held at 0.76 or more, so a very wide picture does not zoom in without
    // bound. w must be positive.
    return (static_cast<float>(areas.n) * 0.5f) * (ZoomFactor(w, areas) / std::max(ratio, 0.76f)) * initialScale;
}

float ZoomInSeconds(int w, bool interstitialWhenZoom) {
    float d = interstitialWhenZoom ? 0.36f : 0.40f;
    return w < 40 ? d * 0.8f : d;
}

float ZoomBackSeconds(int w, bool toNeighbourhood, bool closeEnough) {
    float d = toNeighbourhood ? (closeEnough ? 0.f : 0.08f) : 0.4f;
    return w < 40 ? d * 0.8f : d;
}

}  // namespace DiamondScales

std::string DiamondName::Make(int palette, bool wrong, int dx, int dy) {
    return std::to_string(palette) + "-" + (wrong ? "1" : "0") + "-" + std::to_string(dx) + "-" + std::to_string(dy);
}

std::optional<DiamondName> DiamondName::Parse(std::string_view name) {
    // The last three fields are always plain numbers; what stands before them is the palette
    // index, which may itself carry a minus sign.
    size_t cut[3];
    size_t end = name.size();
    for (int i = 2; i >= 0; --i) {
        // Searching from end - 1 steps past the dash found before. "-1-0-3-4" is cut at 6, 4 and
        // 2, leaving "-1" as the palette; a dash at 0 would leave no palette and is refused.
        // Negative coordinates do not read back, since their extra dash leaves an empty field.
        size_t at = end == 0 ? std::string_view::npos : name.rfind('-', end - 1);
        if (at == std::string_view::npos || at == 0)
            return std::nullopt;
        cut[i] = at;
        end = at;
    }
    DiamondName d;
    if (!ParseInt(name.substr(0, cut[0]), d.palette) ||
        !ParseInt(name.substr(cut[0] + 1, cut[1] - cut[0] - 1), d.wrong) ||
        !ParseInt(name.substr(cut[1] + 1, cut[2] - cut[1] - 1), d.dx) || !ParseInt(name.substr(cut[2] + 1), d.dy))
        return std::nullopt;
    if (d.wrong != 0 && d.wrong != 1)
        return std::nullopt;
    return d;
}

bool HasSparkle(int px, int py, int w, int h) {
    const int k = std::max(w, h) <= 50 ? 3 : 5;
    // Both coordinates must be multiples of k, so about one cell in 9 sparkles on small pictures
    // and one in 25 on larger ones.
    return px % k == 0 && py % k == 0;
}

std::vector<FillAnimationData> AreaFillWave(const CellRect& bound, int w, int h,
                                            const std::function<bool(int px, int py)>& isEmpty) {
    std::vector<FillAnimationData> out;
    const int top = std::min(bound.y + bound.height, h) - 1;
    // Frames per cell of distance, chosen by the unclipped area of bound.
    const float step = bound.width * bound.height > 90 ? 2.4f : 2.2f;
    const int x1 = std::min(bound.x + bound.width, w), y1 = std::min(bound.y + bound.height, h);
    for (int px = std::max(bound.x, 0); px < x1; ++px)
        for (int py = std::max(bound.y, 0); py < y1; ++py) {
            if (!isEmpty(px, py))
                continue;
            // Distance is counted in steps along the axes from the top-left cell, and the frame is
            // truncated: 3 cells at 2.2 are due at frame 6.
            const int distance = std::abs(px - bound.x) + std::abs(py - top);
            out.push_back({static_cast<int>(step * static_cast<float>(distance)), w - 1 - px, h - 1 - py});
        }
    // Stable, so cells due on the same frame keep their column-by-column order.
    std::stable_sort(out.begin(), out.end(),
                     [](const FillAnimationData& a, const FillAnimationData& b) { return a.frames < b.frames; });
    return out;
}

std::vector<SavedDiamond> DecodeSavedProgress(int w, int h, const std::function<float(int px, int py)>& stateAlpha,
                                              const std::function<int(int dx, int dy)>& errorAlpha) {
    std::vector<SavedDiamond> out;
    for (int px = 0; px < w; ++px)
        for (int py = 0; py < h; ++py) {
            // The comparison is exact, so a cell with a partial alpha is not restored, even if it
            // has an error mark.
            if (stateAlpha(px, py) != 1.f)
                continue;
            SavedDiamond d{px, py, false, -1};
            if (errorAlpha) {
                int a = errorAlpha(w - 1 - px, h - 1 - py);
                if (a >= 1) {
                    d.wrong = true;
                    d.paletteIndex = a - 1;
                }
            }
            out.push_back(d);
        }
    return out;
}

int CombineMeshPerCount(int vertexCount) {
    if (vertexCount <= 0)
        return MERGED_MESH_VERTICES;
    // A template with more vertices than the limit still gets one diamond per mesh; 7000 vertices
    // give 8.
    return std::max(1, MERGED_MESH_VERTICES / vertexCount);
}

std::vector<int> MergeBatchSizes(int count, int perCount) {
    std::vector<int> out;
    // A step of zero or less would keep the loop from ending. A count of 250 with 100 per mesh
    // gives 100, 100, 50, and a count of zero gives no batches.
    perCount = std::max(perCount, 1);
    for (int left = count; left > 0; left -= perCount)
        out.push_back(std::min(left, perCount));
    return out;
}

}  // namespace glintwork
