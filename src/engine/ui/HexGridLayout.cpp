/*
 * Computes honeycomb positions and applies them in the vertical layout pass. Apply collects the
 * children that have a RectTransform, and CellCentre places each index inside the box that
 * ContentSize gives for the same count, so the whole block sits centred on the parent, whose own
 * size is left alone.
 */
#include "engine/ui/HexGridLayout.h"

#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <vector>

namespace glint {

int HexGridLayout::Lines(int count) const {
    const int cols = std::max(1, columns);
    return count <= 0 ? 0 : (count + cols - 1) / cols;
}

Vector2 HexGridLayout::ContentSize(int count) const {
    if (count <= 0)
        return {0.f, 0.f};
    const int cols = std::min(std::max(1, columns), count);
    const int lines = Lines(count);
    // The last column adds a full cell, the others one step each: 11 columns of width 100 without
    // spacing take 10 * 75 + 100 = 850.
    const float width = (cols - 1) * ColumnStep() + cellSize.x;
    // A second column hangs half a line lower than the first.
    const float drop = cols > 1 ? LineStep() * 0.5f : 0.f;
    const float height = (lines - 1) * LineStep() + cellSize.y + drop;
    return {width, height};
}

Vector2 HexGridLayout::CellCentre(int index, int count) const {
    const int cols = std::max(1, columns);
    // An index at or past count enlarges the box to index + 1 cells, so the place asked for lies
    // inside it.
    const Vector2 size = ContentSize(std::max(count, index + 1));
    const int line = index / cols;
    const int column = index % cols;
    const float x = -size.x * 0.5f + cellSize.x * 0.5f + column * ColumnStep();
    float y = size.y * 0.5f - cellSize.y * 0.5f - line * LineStep();
    if (column % 2 == 1)
        y -= LineStep() * 0.5f;
    return {x, y};
}

void HexGridLayout::Apply() {
    // Children destroyed this frame take no place, though listed until its end; inactive ones
    // keep theirs.
    std::vector<RectTransform*> cells;
    for (const auto& child : gameObject()->children())
        if (!child->destroyed() && !child->destroyPending())
            if (auto* rt = RectTransform::Of(child.get()))
                cells.push_back(rt);
    const int count = static_cast<int>(cells.size());
    for (int i = 0; i < count; ++i) {
        RectTransform* rt = cells[size_t(i)];
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetPivot({0.5f, 0.5f});
        rt->SetSizeDelta(cellSize);
        rt->SetAnchoredPosition(CellCentre(i, count));
    }
}

}  // namespace glint
