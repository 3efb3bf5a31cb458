// The controller's life cycle, opening, camera, palette, bomb, progress, saving and leaving.
#include "modes/stitch/StitchGame.h"

namespace glintwork {

class StitchGame::Listeners {};
class StitchGame::Host {};

StitchGame::StitchGame() = default;
StitchGame::~StitchGame() = default;

void StitchGame::OnCreated() {
    instance = this;
}
void StitchGame::OnStarted() {}
void StitchGame::OnFrame() {}
void StitchGame::OnDestroyed() {
    if (instance == this)
        instance = nullptr;
}
void StitchGame::OnAppPause(bool paused) {
    (void)paused;
}
void StitchGame::OnAppQuit() {}
void StitchGame::InitGame(std::shared_ptr<Pic> p) {
    pic = std::move(p);
}
glint::Task<void> StitchGame::OpenPicture(std::shared_ptr<Pic> p) {
    (void)p;
    co_return;
}
void StitchGame::Back() {}
void StitchGame::Quit() {}
void StitchGame::OnToolFitClick(bool scaleDown) {
    (void)scaleDown;
}
void StitchGame::UpdateBombLabel() {}
void StitchGame::TapZoom(glint::Vector2 pos) {
    (void)pos;
}
void StitchGame::OnColorItemClick(int index) {
    (void)index;
}
void StitchGame::OnToolBombClick() {}
void StitchGame::OnCancelBombClick() {}
void StitchGame::SetTouchable(bool b) {
    (void)b;
}
void StitchGame::SetDone() {}
void StitchGame::SaveState(std::function<void()> action) {
    if (action)
        action();
}
void StitchGame::TrackEndEvent(bool isDone) {
    (void)isDone;
}
int StitchGame::toolCount() const {
    return 0;
}
GameTopBar* StitchGame::gameTopBar() const {
    return nullptr;
}
glint::GameObject* StitchGame::toolFitButton() const {
    return nullptr;
}
void StitchGame::OnProgressChange(float currentProgress, float totalProgress, bool batchChange) {
    (void)currentProgress;
    (void)totalProgress;
    (void)batchChange;
}
void StitchGame::OnBusyChange(bool b) {
    (void)b;
}
bool StitchGame::OnTap(glint::Vector2 pos) {
    (void)pos;
    return false;
}
bool StitchGame::OnPan(glint::Vector2 pivot, glint::Vector2 offset) {
    (void)pivot;
    (void)offset;
    return false;
}
bool StitchGame::OnPanEnd() {
    return false;
}
bool StitchGame::OnPinch(glint::Vector2 pivot, glint::Vector2 offset, float scale) {
    (void)pivot;
    (void)offset;
    (void)scale;
    return false;
}
void StitchGame::OnPinchEnd() {}
void StitchGame::ResetCamera() {}
void StitchGame::Zoom(glint::Vector3 position, float size) {
    (void)position;
    (void)size;
}
void StitchGame::ReInitScrollList() {}
void StitchGame::InitScrollList() {}
void StitchGame::OnFillItem(int index, glint::GameObject* item) {
    (void)index;
    (void)item;
}
float StitchGame::OnWidthItem(int index) const {
    (void)index;
    return StitchPlay::SWATCH_WIDTH;
}
void StitchGame::SetPreviewAlphaFor(float size) {
    (void)size;
}
bool StitchGame::inited() const {
    return false;
}
bool StitchGame::touchable() const {
    return false;
}
bool StitchGame::isTutorialMode() const {
    return false;
}
int StitchGame::pendingTutorialStep() const {
    return 0;
}
void StitchGame::SetPendingTutorialStep(int step) {
    (void)step;
}
void StitchGame::FailOpening(const std::string& reason) {
    (void)reason;
}
void StitchGame::ApplyCamera() {}
void StitchGame::PositionBombButton() {}

}  // namespace glintwork
