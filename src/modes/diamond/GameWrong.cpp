#include "modes/diamond/Game.h"

namespace glintwork {

void Game::UpdateErrorDict() {}
void Game::UpdateWrongLabel(int, bool) {}
int Game::GetErrorCount(glint::Vector2Int area) const {
    auto it = wrongCounts.find(area);
    return it == wrongCounts.end() ? 0 : it->second;
}
void Game::ZoomWrongArea() {}
void Game::ClearCurrentAreaErrors() {}

}  // namespace glintwork
