#include "data/import/CropFrame.h"

#include <algorithm>
#include <cmath>

namespace glintwork {

CropRect ResizeCrop(const CropRect& start, const CropRect& bound, float ratio, int dx, int dy, float moveX, float moveY,
                    float minSide) {
    if (!(ratio > 0.f) || !std::isfinite(ratio))
        ratio = 1.f;
    dx = dx > 0 ? 1 : dx < 0 ? -1 : 0;
    dy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
    if (!std::isfinite(moveX))
        moveX = 0.f;
    if (!std::isfinite(moveY))
        moveY = 0.f;

    // How far the frame may reach from the side that stays (the whole photo across an edge handle).
    const float cx = start.left + start.width / 2.f, cy = start.bottom + start.height / 2.f;
    auto span = [](int d, float lo, float hi, float startLo, float startHi) {
        if (d > 0)
            return hi - startLo;
        if (d < 0)
            return startHi - lo;
        return hi - lo;
    };
    const float maxW = std::max(0.f, span(dx, bound.left, bound.Right(), start.left, start.Right()));
    const float maxH = std::max(0.f, span(dy, bound.bottom, bound.Top(), start.bottom, start.Top()));

    // The width the pointer asks for: a corner follows the smaller of its two pulls.
    const float wantW = start.width + static_cast<float>(dx) * moveX;
    const float wantH = start.height + static_cast<float>(dy) * moveY;
    float w;
    if (dx != 0 && dy != 0)
        w = std::min(wantW, wantH * ratio);
    else if (dx != 0)
        w = wantW;
    else if (dy != 0)
        w = wantH * ratio;
    else
        w = start.width;

    const float minW = std::max(minSide, minSide * ratio);
    w = std::max(w, minW);
    // The photo wins over the least size: the frame never leaves it.
    w = std::min({w, maxW, maxH * ratio});
    const float h = w / ratio;

    CropRect r;
    r.width = w;
    r.height = h;
    // Across an edge handle the frame grows about its centre, pushed back inside at the photo's side.
    auto across = [](float centre, float size, float lo, float hi) {
        return std::clamp(centre - size / 2.f, lo, std::max(lo, hi - size));
    };
    r.left = dx > 0 ? start.left : dx < 0 ? start.Right() - w : across(cx, w, bound.left, bound.Right());
    r.bottom = dy > 0 ? start.bottom : dy < 0 ? start.Top() - h : across(cy, h, bound.bottom, bound.Top());
    return r;
}

}  // namespace glintwork
