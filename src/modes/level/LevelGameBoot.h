#pragma once
// Adds the mode's objects to the main scene: its pages under the canvas, its part of the game
// page, and the entries the shell reaches it by.

#include "modes/diamond/GameScreen.h"
#include "shell/ShellScene.h"

namespace glint {
class GameObject;
}

namespace glintwork {

class Game;
class LevelGame;

// The level-game object beside the board root (free-standing without a world): the board, the
// input and the controller on it.
LevelGame* BuildLevelGameObject(Game* game);

void BuildLevelGame(glint::GameObject* canvas, const ShellScene& shell, const GameHud& hud, Game* game);

}  // namespace glintwork
