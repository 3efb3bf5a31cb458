#include "modes/diamond/Game.h"

namespace glintwork {

bool Game::Tap(glint::Vector2) {
    return false;
}
void Game::TryPeel(glint::Vector2) {}
bool Game::FindBoardCellPos(glint::Vector2, glint::Vector2Int& pos) const {
    pos = {0, 0};
    return false;
}
void Game::Peel(glint::Vector2Int) {}
void Game::ZoomCurrentRect() {}
void Game::ZoomBack(bool, std::function<void()>, bool) {}
NextPeel Game::FindNextPeel() const {
    return {};
}
bool Game::Back() {
    return false;
}
void Game::EnterBuildMode() {}
void Game::ScheduleShowZoomBackTutorial() {}
void Game::CancelZoomBackTutorial() {}
void Game::OnPinchSmall() {}
void Game::HideFillTutorial() {}
bool Game::IsFillable(int, int) const {
    return false;
}
void Game::OnColorItemClick(int) {}
void Game::AutoSelectNextInRect(int) {}
void Game::OnForcepsOn() {}
void Game::InitScrollList() {}

}  // namespace glintwork
