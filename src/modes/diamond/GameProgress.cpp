#include "modes/diamond/Game.h"

namespace glintwork {

int Game::GetRewardCount(int) {
    return 1;
}
int Game::GetRewardCountNew(int) {
    return 1;
}
int Game::GetPartRewardCount(int, int) {
    return 0;
}
int Game::GetPartRewardCountNew(int, int) {
    return 0;
}
int Game::GetPartRewardCount(float, float&, int, bool) {
    return 0;
}
int Game::GetTotalRewards() const {
    return 0;
}
void Game::UpdateProgress() {}
void Game::UpdateProgressBar(float) {}
float Game::CalculateProgress(glint::Color) const {
    return 0;
}
void Game::OnFillItem(int, glint::GameObject*) {}
void Game::OnDiamondCountChanged(glint::Color, glint::Vector2Int, int, bool, bool) {}

}  // namespace glintwork
