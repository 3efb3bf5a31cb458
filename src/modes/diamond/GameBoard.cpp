#include "modes/diamond/Game.h"

namespace glintwork {

void Game::InitGame(std::shared_ptr<glint::Texture2D>) {}
glint::Color Game::RectifyColor(glint::Color c) {
    return c;
}
glint::Color Game::GetPixel(int, int) const {
    return {1, 1, 1, 1};
}
void Game::InitStateTextures() {}
void Game::UpdatePeelArea(glint::Vector2Int) {}
void Game::SetHighLightIndex(int) {}
int Game::OriginIndex(int) const {
    return 0;
}
glint::Vector3 Game::GetDiamondPosition(int, int) const {
    return {};
}
void Game::SetDone(bool) {}
void Game::ChangeSparkScale(float) {}

}  // namespace glintwork
