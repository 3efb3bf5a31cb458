#pragma once
// What answers the shell's draw-puzzle calls until the draw-puzzle page exists: the first run
// opens the tools-tutorial board with its wrong path laid; the other calls only log. A component
// beside the controller, so its board goes with the game world.
//
//   puzzleObject->AddComponent<DrawPuzzleTutorialStandIn>();   // BuildDrawPuzzleWorld
//   ShellNeighbours::drawPuzzle.Get()->ShowTutorial();

#include "modes/drawpuzzle/DrawPuzzleBoard.h"

#include "shell/ShellNeighbours.h"

#include "engine/core/Object.h"
#include "engine/core/Task.h"

#include <memory>

namespace glintwork {

class DrawPuzzleTutorialStandIn : public glint::Component, public IDrawPuzzleEntry {
public:
    void ShowTutorial() override;
    bool InitGame(const std::shared_ptr<Pic>& pic) override;
    void SetSoundOn(bool on) override;
    void DisableTouch() override;
    void EnableTouchDelay() override;

    void OnCreated() override;
    void OnDestroyed() override;

    // The board opened last; null before the first ShowTutorial or when its set-up failed.
    DrawPuzzleBoard* board() const { return board_.get(); }

private:
    glint::Task<void> OpenToolsTutorial();
    std::unique_ptr<DrawPuzzleBoard> board_;
};

}  // namespace glintwork
