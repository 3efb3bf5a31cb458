#include "modes/diamond/Game.h"

#include "modes/diamond/GestureListener.h"

namespace glintwork {

class Game::TouchHandler2 : public GestureAdapter {};
class Game::TouchHandler : public GestureAdapter {};

void Game::SetupFreeDragTouchHandler() {}
void Game::ResetBoardTransform(float) {}
void Game::ResetGameBoardTransform(bool) {}

}  // namespace glintwork
