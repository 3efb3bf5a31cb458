#include "modes/diamond/Game.h"

namespace glintwork {

void Game::SaveState(std::function<void()> action, bool) {
    if (action)
        action();
}
void Game::QuitGame() {}
std::string Game::GetSnapshotPath() const {
    return {};
}
int Game::GetDiamondChangeCount() const {
    return 0;
}
void Game::TestChangeSavable() {
    savable = !savable;
}

}  // namespace glintwork
