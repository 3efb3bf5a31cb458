#pragma once
// The draw puzzle's part of the game world, built into the new style's main scene ("Dia3") on
// top of the diamond mode's world: the puzzle is drawn on that world's board plane (under its
// board root, which carries the collider the touch rays hit), so what is added here is the
// board material, the camera's "Orth" pose (the straight-down orthographic view a board opens
// with; "Origin" is the finished view's pose) and the controller.
//
//   Game* game = BuildGameWorld(nullptr);
//   DrawPuzzle* puzzle = BuildDrawPuzzleWorld(game);

#include <memory>

namespace glint {
class Material;
}

namespace glintwork {

class DrawPuzzle;
class Game;

// A fresh board material (assets/shaders/drawpuzzle_board) with the digit atlas its numbers are
// drawn from; null (logged) without the shader.
std::shared_ptr<glint::Material> LoadDrawPuzzleBoardMaterial();

// Adds "Orth" (and "Origin" if the camera lacks it) under the game's camera and the inactive-
// until-wired "DrawPuzzle" object beside the board root. Null (logged) without a camera.
DrawPuzzle* BuildDrawPuzzleWorld(Game* game);

}  // namespace glintwork
