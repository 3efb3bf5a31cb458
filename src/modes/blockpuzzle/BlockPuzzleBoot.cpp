/*
 * Builds the block-puzzle mode into the shell's scene: the engine object if there is none yet, the
 * play screen inside the game page, then the home screen and the settings dialog on the canvas.
 */
#include "modes/blockpuzzle/BlockPuzzleBoot.h"

#include "modes/blockpuzzle/ModelSettingTetris.h"
#include "modes/blockpuzzle/Tetris.h"
#include "modes/blockpuzzle/TetrisEntry.h"
#include "modes/blockpuzzle/TetrisListPage.h"
#include "modes/blockpuzzle/TetrisScene.h"

#include "core/Group.h"
#include "shell/GameScene.h"
#include "shell/ShellNeighbours.h"

#include "engine/core/Log.h"

namespace glintwork {

void BuildBlockPuzzle(glint::GameObject* canvas, const ShellScene& shell, const GameHud& hud, Game* game) {
    (void)hud;
    (void)game;
    // The engine object with its board and sounds.
    if (!Tetris::instance)
        BuildTetris(nullptr);
    // A page without a tetrisGroup costs only the play screen: a warning is logged and the
    // remaining steps still run.
    GameScene* page = shell.gameScene;
    if (page && page->tetrisGroup)
        BuildTetrisScene(page->tetrisGroup->gameObject());
    else
        glint::Log::Warning("block puzzle: the game page has no block-puzzle group; no screen");
    ShellNeighbours::tetris.Set(std::static_pointer_cast<ITetrisEntry>(TetrisEntry::Shared()));
    BuildTetrisHomeScene(canvas, shell.manager);
    BuildModelSettingTetris(canvas);
}

}  // namespace glintwork
