#pragma once
// The shell's part of the main scene: every page and dialog of the shell under the main canvas,
// in drawing order, the pages wired to each other, and the page manager with its references.
// The manager is created inactive; Activate starts it once the caller has added what lies
// above the shell (the reward dialog), so that its dialogs count among the manager's windows.
//
//   GameHud hud = BuildGameHud(canvas, game);
//   ShellScene shell = BuildShellScene(canvas, hud, game);
//   ObtainView::Build(canvas);
//   shell.Activate();          // the splash starts the start-up sequence

#include "modes/diamond/GameScreen.h"

#include <functional>

namespace glint {
class GameObject;
}

namespace glintwork {

class Game;
class SceneManager;
class SplashScene;
class GameScene;
class HomeScene;
class SettingScene;

struct ShellScene {
    SceneManager* manager = nullptr;
    SplashScene* splash = nullptr;
    GameScene* gameScene = nullptr;
    HomeScene* home = nullptr;
    SettingScene* settings = nullptr;
    glint::GameObject* managerObject = nullptr;
    glint::GameObject* splashObject = nullptr;

    // Starts the manager, then the splash (its start-up sequence runs from the next frame).
    void Activate();
};

// Puts a game page of another style on the HUD in place of the shared one (the draw puzzle's).
using GamePageBuilder = std::function<GameScene*(const GameHud& hud)>;

// canvas: the main canvas ("Canvas", 1080 x 1920 reference); the game HUD must already be under it.
// attachGamePage: null for the shared game page.
ShellScene BuildShellScene(glint::GameObject* canvas, const GameHud& hud, Game* game,
                           const GamePageBuilder& attachGamePage = nullptr);

}  // namespace glintwork
