#include "modes/blockpuzzle/BlockPuzzleBoot.h"

#include "modes/blockpuzzle/ModelSettingTetris.h"
#include "modes/blockpuzzle/Tetris.h"
#include "modes/blockpuzzle/TetrisListPage.h"

namespace glintwork {

void BuildBlockPuzzle(glint::GameObject* canvas, const ShellScene& shell, const GameHud& hud, Game* game) {
    (void)canvas;
    (void)shell;
    (void)hud;
    (void)game;
    BuildTetris(nullptr);
    BuildTetrisHomeScene(canvas, shell.manager);
    BuildModelSettingTetris(canvas);
}

}  // namespace glintwork
