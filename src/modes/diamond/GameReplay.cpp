// The replay of a finished picture's fill on the done view.
#include "modes/diamond/Game.h"

namespace glintwork {

void Game::AnimateFill(std::function<void()> doneAction) {
    (void)doneAction;
}

void Game::RestartAnimation() {
    if (diamond)
        diamond->CancelAnimate();
}

}  // namespace glintwork
