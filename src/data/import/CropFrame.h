#pragma once
// The crop frame's geometry, apart from the widgets: a rectangle inside the photo's rectangle
// that keeps one aspect ratio while a handle resizes it from the opposite side.

namespace glintwork {

// Left, bottom, width, height in the crop area's units.
struct CropRect {
    float left = 0.f, bottom = 0.f, width = 0.f, height = 0.f;
    float Right() const { return left + width; }
    float Top() const { return bottom + height; }
    bool operator==(const CropRect&) const = default;
};

// The frame after a handle at (dx, dy) (each -1, 0 or 1: a corner, or an edge with the other 0)
// moved by (moveX, moveY) from where the drag began over start. The side (or corner) opposite
// the handle stays; across an edge handle the frame grows about its centre, as far as the photo. The result keeps
// the ratio (width / height), lies inside bound, and is at least minSide a side unless the
// bound is smaller.
CropRect ResizeCrop(const CropRect& start, const CropRect& bound, float ratio, int dx, int dy, float moveX, float moveY,
                    float minSide);

}  // namespace glintwork
