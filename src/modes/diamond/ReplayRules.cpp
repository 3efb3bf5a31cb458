#include "modes/diamond/ReplayRules.h"

#include "core/Utils.h"

#include <algorithm>
#include <cmath>

namespace glintwork::ReplayRules {

uint32_t XorShift(uint32_t s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

int CompareLuminance(const glint::Color& a, const glint::Color& b) {
    double d = (double(Utils::GetColorLuminance(a)) - double(Utils::GetColorLuminance(b))) * 1000.0;
    // nearbyint in the default rounding mode gives halves to the even neighbour.
    return static_cast<int>(std::nearbyint(d));
}

std::vector<glint::Color> SortByLuminance(std::vector<glint::Color> palette) {
    // The rounded comparison is not a strict weak order (near-equal colours are "equal" without that
    // being transitive), so std::sort may not use it. The exact luminance orders every pair the
    // rounded comparison tells apart the same way and leaves the near-equal ones in some order.
    std::vector<std::pair<float, glint::Color>> keyed;
    keyed.reserve(palette.size());
    for (const auto& c : palette)
        keyed.emplace_back(Utils::GetColorLuminance(c), c);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        palette[i] = keyed[i].second;
    return palette;
}

namespace {

float SquaredDistance(const glint::Color& a, const glint::Color& b) {
    float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da;
}

struct Cell {
    int px, py;
};

// The saved record keeps each cell once; a damaged one (a cell twice, an index past the picture)
// would leave cells out of the replay, so the colours are replayed instead.
bool CoversEachCellOnce(const std::vector<uint16_t>& steps, int total) {
    std::vector<bool> seen(static_cast<size_t>(total), false);
    for (int m = 0; m < total; ++m) {
        const uint16_t i = steps[static_cast<size_t>(m)];
        if (i >= total || seen[i])
            return false;
        seen[i] = true;
    }
    return true;
}

}  // namespace

std::vector<uint16_t> Order(int w, int h, const std::vector<glint::Color>& palette,
                            const std::function<glint::Color(int px, int py)>& pixelAt,
                            const std::vector<uint16_t>* steps, bool preferManualSteps, int64_t nowMillis) {
    const int total = w > 0 && h > 0 ? w * h : 0;
    if (preferManualSteps && steps && int(steps->size()) >= total && CoversEachCellOnce(*steps, total))
        return {steps->begin(), steps->begin() + total};

    std::vector<glint::Color> pixels;
    pixels.reserve(total);
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px)
            pixels.push_back(pixelAt(px, py));
    // Two palette entries closer than the match distance would both claim a cell; it is placed once.
    std::vector<bool> taken(total, false);

    std::vector<uint16_t> order;
    order.reserve(total);
    uint32_t s = XorShift(static_cast<uint32_t>(static_cast<uint64_t>(nowMillis)));
    for (const auto& colour : SortByLuminance(palette)) {
        std::vector<Cell> cells;
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < w; ++px) {
                int i = px + py * w;
                if (!taken[i] && SquaredDistance(pixels[i], colour) < 1e-10f) {
                    taken[i] = true;
                    cells.push_back({px, py});
                }
            }
        if (s & 1u) {
            std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
                if (a.py != b.py)
                    return a.py > b.py;
                return (a.py & 1) ? a.px < b.px : a.px > b.px;
            });
        } else {
            std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
                if (a.px != b.px)
                    return a.px < b.px;
                return (a.px & 1) ? a.py > b.py : a.py < b.py;
            });
        }
        for (const Cell& c : cells)
            order.push_back(static_cast<uint16_t>((w - 1 - c.px) + (h - 1 - c.py) * w));
        s = XorShift(s);
    }
    return order;
}

int FrameBudget(int w) {
    return w <= 50 ? 480 : 720;
}

int FrameOf(int m, int budget, int total) {
    if (total <= 0)
        return 0;
    return static_cast<int>(int64_t(m) * budget / total);
}

}  // namespace glintwork::ReplayRules
