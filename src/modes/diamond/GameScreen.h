#pragma once
// The game screen: the 3D board world with its controller, and the page over it.
//
//   Game* game = BuildGameWorld(worldRoot);          // camera, board root, pen, audio, Game
//   GameHud hud = BuildGameHud(canvasRoot, game);     // UIManager, GamePage, palette, top bar
#include "engine/core/Object.h"

namespace glintwork {

class Game;
class GamePage;
class UIManager;

// Camera (with its rest pose "Origin"), board root, board mesh, containers, pen, base block,
// snapshot plane, gesture detector, audio sources and the Game component, under parent (or at
// the scene root when null). The controller is created active.
Game* BuildGameWorld(glint::GameObject* parent);

struct GameHud {
    UIManager* ui = nullptr;
    GamePage* page = nullptr;
};
// The game page under a canvas: top bar, palette list, tool buttons, badges, share group, and the
// references of game set to them.
GameHud BuildGameHud(glint::GameObject* canvasRoot, Game* game);

}  // namespace glintwork
