#pragma once
// How a planter made from now on draws its diamonds: all of them in one instanced draw a frame,
// each with its colour per instance (true, the default: faster, the same pixels), or one draw per
// diamond with its colour in its own mesh's vertex colours (false). The benchmarks compare both.
#include "engine/core/Math.h"

namespace glint {
class GameObject;
}

namespace glintwork::DrawPuzzleDiamondDrawing {

inline bool instanced = true;

// The colour a planted diamond shows (alpha 0), however it is drawn; clear for anything else.
glint::Color32 PlantedColour(const glint::GameObject& diamond);

}  // namespace glintwork::DrawPuzzleDiamondDrawing
