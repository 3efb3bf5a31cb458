#include "shell/SceneManager.h"

#include "shell/BaseScene.h"

#include "data/Pic.h"

namespace glintwork {

void SceneManager::OnCreated() {
    instance = this;
}

void SceneManager::OnStarted() {}

void SceneManager::OnFrame() {}

void SceneManager::OnDestroyed() {
    if (instance == this)
        instance = nullptr;
}

void SceneManager::OnAppFocus(bool) {}

void SceneManager::ShowGame(const std::shared_ptr<Pic>&, std::function<void()>) {}
void SceneManager::ShowHome() {}
void SceneManager::ShowLevel(int) {}
void SceneManager::ShowTetris(const std::shared_ptr<Pic>&) {}
void SceneManager::ShowGameScene() {}
void SceneManager::ShowMore(const std::string&) {}
void SceneManager::ShowMore(int, bool) {}
void SceneManager::ShowTheme(const std::shared_ptr<Pic>&) {}
void SceneManager::ShowImportScene() {}
void SceneManager::ShowMyWorkScene() {}
void SceneManager::ShowGallery() {}
void SceneManager::ShowLoading(int) {}
void SceneManager::HideLoading() {}

void SceneManager::SetCurrentScene(BaseScene* scene) {
    currentScene = scene;
}

bool SceneManager::IsCurrentHome() const {
    return false;
}

void SceneManager::CheckNewbieVisible() {}
void SceneManager::SetNewbieButton(int) {}
void SceneManager::ClearNewbieButton() {}
void SceneManager::ApplyCanvasMatch() {}
void SceneManager::RestoreCanvasMatch() {}
void SceneManager::Quit() {}

}  // namespace glintwork
