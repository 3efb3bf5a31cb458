#include "modes/diamond/Game.h"

#include "modes/diamond/GestureDetector.h"
#include "modes/diamond/GestureListener.h"

namespace glintwork {

class Game::TouchHandler2 : public GestureAdapter {};
class Game::TouchHandler : public GestureAdapter {};

void Game::SetupFreeDragTouchHandler() {}
void Game::ResetBoardTransform(float) {}
void Game::ResetGameBoardTransform(bool) {}

}  // namespace glintwork

namespace glintwork {

// Made here, where the handler's class is complete.
std::shared_ptr<Game::TouchHandler2> Game::NewTouchHandler2() {
    return std::make_shared<TouchHandler2>();
}
void Game::InstallTouchHandler2() {
    if (gestureDetector)
        gestureDetector->listener = _touchHandler2;
}
void Game::ResetTouchHandler2() {
    if (_touchHandler2)
        _touchHandler2->reset();
}

}  // namespace glintwork
