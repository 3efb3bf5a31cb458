#include "modes/diamond/ui/UIManager.h"

namespace glintwork {

bool UIManager::soundOn() const {
    return true;
}
bool UIManager::vibrateOn() const {
    return true;
}
bool UIManager::watermarkOn() const {
    return true;
}
void UIManager::OnCreated() {
    instance = this;
}
void UIManager::OnFrame() {}
void UIManager::OnDestroyed() {
    if (instance == this)
        instance = nullptr;
}
float UIManager::GetBannerHeight() const {
    return 0;
}
void UIManager::UpdateBanner(bool) {}
void UIManager::RectifyImportPanel(bool) {}
void UIManager::ToggleShareUI(bool show) {
    ToggleShareUI(show, shareGroup);
}
void UIManager::ToggleShareUI(bool, Group*) {}
void UIManager::OnBackClick(bool) {}
void UIManager::DisposeSinew() {}
void UIManager::ShowShare(bool) {}
void UIManager::SetDone(const std::string&, bool, bool) {}
bool UIManager::ShowFillTutorialIfNeed() {
    return false;
}
void UIManager::PlaySinew(glint::GameObject*, float) {}
void UIManager::UpdateToolFitImage(bool, bool) {}
void UIManager::SetBgColor(const std::vector<glint::Color>&) {}
void UIManager::OnToolFitClick() {}
void UIManager::OnEyeToggleChange(bool) {}
void UIManager::OnMusicStageChange(bool) {}
void UIManager::OnSoundStageChange(bool) {}
void UIManager::OnVibrateStageChange(bool) {}
void UIManager::OnPenStageChange(bool) {}
void UIManager::OnGalleryClick() {}
void UIManager::OnMyWorkClick() {}
void UIManager::OnVideoTypeChange(bool) {}
void UIManager::OnImageItemClick(int) {}
void UIManager::CheckTutorial() {}

void GamePage::OnCreated() {
    instance = this;
}
void GamePage::OnDestroyed() {
    if (instance == this)
        instance = nullptr;
}
void GamePage::SetForcepsActive(bool) {}
void GamePage::CancelPending() {}

}  // namespace glintwork
