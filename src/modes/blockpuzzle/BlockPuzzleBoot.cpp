#include "modes/blockpuzzle/BlockPuzzleBoot.h"

namespace glintwork {

void BuildBlockPuzzle(glint::GameObject* canvas, const ShellScene& shell, const GameHud& hud, Game* game) {
    (void)canvas;
    (void)shell;
    (void)hud;
    (void)game;
}

}  // namespace glintwork
