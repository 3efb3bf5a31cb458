#include "modes/stitch/StitchBoot.h"

namespace glintwork {

void BuildStitch(glint::GameObject* canvas, const ShellScene& shell, const GameHud& hud, Game* game) {
    (void)canvas;
    (void)shell;
    (void)hud;
    (void)game;
}

}  // namespace glintwork
