#include "modes/diamond/Game.h"

#include "data/Pic.h"
#include "engine/render/Components.h"

namespace glintwork {

// Stand-ins until the opening is written.
glint::Transform* Game::boardTransform() const {
    return boardRenderer ? boardRenderer->transform().parent() : nullptr;
}
bool Game::shouldShowPen() const {
    return false;
}
void Game::OnCreated() {
    instance = this;
}
void Game::OnStarted() {}
void Game::OnFrame() {}
void Game::OnDestroyed() {
    if (instance == this)
        instance = nullptr;
}
void Game::OnAppPause(bool) {}
void Game::OnAppQuit() {}
void Game::InitGame(std::shared_ptr<Pic>) {}
void Game::EnableTouch(bool) {}
void Game::DisableTouch() {}
void Game::EnableTouchDelay() {}
void Game::SetPenActive(bool) {}
void Game::PlayAudio(glint::AudioSource*) {}
void Game::SetTableShowBg(bool) {}
void Game::Reset() {}
void Game::ClearPic() {}
glint::Task<void> Game::OpenPicture(std::shared_ptr<Pic>) {
    co_return;
}

}  // namespace glintwork
