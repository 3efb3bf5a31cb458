#pragma once
// Places its children on a honeycomb of flat-topped hexagons: child i goes to line i / columns,
// column i % columns, lines from the top, columns from the left. Odd columns sit half a cell
// lower, so columns interlock; a cell is cellSize (the hexagon's bounding box) and neighbouring
// columns overlap by a quarter of the width. Every child is centred on its place: anchors and
// pivot at the middle, its anchored position measured from the middle of this rectangle, so a
// caller can compare children's positions directly. Inactive children keep their place;
// children destroyed this frame take none.
//
//   auto* hex = layoutObject->AddComponent<glint::HexGridLayout>();
//   hex->columns = 11;
//   hex->cellSize = {116, 100};
//   glint::Vector2 size = hex->ContentSize(110);   // the rectangle 110 cells need

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Layout.h"

namespace glint {

class HexGridLayout : public Component, public ILayoutController {
public:
    int columns = 11;
    Vector2 cellSize{100.f, 86.6f};
    // Extra space between neighbouring cells, along the columns and the lines.
    Vector2 spacing{0.f, 0.f};

    // The centre of cell index, from the middle of the rectangle that count cells fill.
    Vector2 CellCentre(int index, int count) const;
    // The width and height count cells fill.
    Vector2 ContentSize(int count) const;

    void SetLayoutHorizontal() override {}
    void SetLayoutVertical() override { Apply(); }
    // Places the children now.
    void Apply();

private:
    int Lines(int count) const;
    float ColumnStep() const { return cellSize.x * 0.75f + spacing.x; }
    float LineStep() const { return cellSize.y + spacing.y; }
};

}  // namespace glint
