#pragma once
// The dashed connector strokes the number hint cell lays over its background: one per two-sided
// piece (TR, BR, BL, TL, TB, LR), white dashes on clear so the cell tints them with its colour.
// Drawn once, at first use.
//
//   auto sprite = DefaultDashlineSprites().GetSprite(DrawPuzzleBoard::Connect::TB);
//   image->sprite = sprite;  // null for every other piece: hide the connector
#include "modes/drawpuzzle/DrawPuzzleBoard.h"

#include <memory>

namespace glint {
class Texture2D;
}

namespace glintwork {

// Pixels a side of each stroke's square texture.
inline constexpr int DASHLINE_SIZE = 96;

// The strokes of every hint cell, shared; lives to the end of the process.
const DashlineSprites& DefaultDashlineSprites();

// One stroke: from the middle of one side through the centre to the middle of the other, in
// dashes; a clear texture for a piece that is not two-sided.
std::shared_ptr<glint::Texture2D> DrawDashline(DrawPuzzleBoard::Connect c, int size);

}  // namespace glintwork
