#include "modes/level/LevelGameBoot.h"

namespace glintwork {

void BuildLevelGame(glint::GameObject* canvas, const ShellScene& shell, const GameHud& hud, Game* game) {
    (void)canvas;
    (void)shell;
    (void)hud;
    (void)game;
}

}  // namespace glintwork
