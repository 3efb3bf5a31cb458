// Sharing a finished picture (an image, or the replay video) and the replay on the done view.
#include "modes/diamond/Game.h"

#include "engine/render/Components.h"

namespace glintwork {

glint::Transform* Game::BoardMeshTransform() {
    return boardRenderer ? &boardRenderer->transform() : nullptr;
}

void Game::Share(const std::string& platform) {
    Share(platform, true);
}

void Game::Share(const std::string& platform, bool isImage) {
    sharePlatform = platform;
    DidShare(isImage);
}

void Game::DidShare(bool isImage) {
    (void)isImage;
}

void Game::CancelGenerateVideo() {
    if (diamond)
        diamond->CancelRecord();
}

}  // namespace glintwork
