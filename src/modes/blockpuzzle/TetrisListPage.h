#pragma once
// Builds the level list page in the house look (title bar with Back, the list, the note under
// it) and registers it as the shell's block-puzzle list. BuildBlockPuzzle calls it.
//
//   TetrisHomeScene* list = BuildTetrisHomeScene(canvas, shell.manager);

#include <memory>

namespace glint {
class GameObject;
}

namespace glintwork {

class TetrisHomeScene;
class NumberAtlas;
class SceneManager;

// The digit sprites "0".."9", drawn at load: white rounded strokes for a coloured plate.
std::shared_ptr<const NumberAtlas> MakeNumberAtlas();

// The page, inactive, under the manager's home page (so it goes and comes back with it around a
// game; under canvas without a manager); the manager's tetrisHomeScene points at it.
TetrisHomeScene* BuildTetrisHomeScene(glint::GameObject* canvas, SceneManager* manager);

}  // namespace glintwork
