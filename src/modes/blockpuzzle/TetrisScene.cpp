#include "modes/blockpuzzle/TetrisScene.h"

#include "data/Pic.h"

namespace glintwork {

void TetrisScene::OnCreated() {
    ITetrisScene::current.Set(this);
}
void TetrisScene::OnEnabled() {}
void TetrisScene::OnDisabled() {}
void TetrisScene::OnDestroyed() {}

void TetrisScene::SetBusy(bool busy, bool block, bool global) {
    (void)block;
    (void)global;
    isBusy = busy;
}

void TetrisScene::UpdateUI(const std::shared_ptr<Pic>& p, bool skipEnterAnimate, std::function<void()> action) {
    (void)skipEnterAnimate;
    pic = p;
    if (action)
        action();
}

bool TetrisScene::UpdateProgress(int delta) {
    return reveal.Add(delta);
}
bool TetrisScene::CheckSuccess(int delta) const {
    return reveal.CheckSuccess(delta);
}
int TetrisScene::GetDisplayProgressPercentage() const {
    return reveal.DisplayPercentage();
}
void TetrisScene::SaveSate(bool track) {
    (void)track;
}

TetrisBlock* TetrisScene::AddBlock(int x, int y, int colorIndex, bool shiny, const std::string& prefix) {
    (void)x;
    (void)y;
    (void)colorIndex;
    (void)shiny;
    (void)prefix;
    return nullptr;
}

TetrisBlock* TetrisScene::AddBlock(int x, int y, const std::shared_ptr<glint::Sprite>& sprite,
                                   glint::RectTransform* container, float alpha) {
    (void)x;
    (void)y;
    (void)sprite;
    (void)container;
    (void)alpha;
    return nullptr;
}

TetrisBlock* TetrisScene::AddTempBlock(int x, int y, int colorIndex) {
    (void)x;
    (void)y;
    (void)colorIndex;
    return nullptr;
}

glint::RectTransform* TetrisScene::AddStrip(bool horizontal, glint::Color colour) {
    (void)horizontal;
    (void)colour;
    return nullptr;
}

std::shared_ptr<glint::Sprite> TetrisScene::GetBlockSprite(int colorIndex) {
    if (colorIndex < 0 || colorIndex >= static_cast<int>(blockSprites.size()))
        return nullptr;
    return blockSprites[static_cast<size_t>(colorIndex)];
}

void TetrisScene::ShowComboBgEffect() {}
void TetrisScene::ShowSuccess(bool animate, std::function<void()> endAction) {
    (void)animate;
    if (endAction)
        endAction();
}
void TetrisScene::ShowFail(const TetrisStates* states, std::function<void()> onEndShow) {
    (void)states;
    isFailed = true;
    if (onEndShow)
        onEndShow();
}
void TetrisScene::ShowTutorial(int step) {
    (void)step;
}
void TetrisScene::OnBackClick() {}
void TetrisScene::Dispose(bool quit) {
    (void)quit;
}

void TetrisScene::OnContinueClick() {}
void TetrisScene::OnSettingClick() {}
void TetrisScene::OnRestartClick() {}
void TetrisScene::OnReviveClick() {}
void TetrisScene::OnWatchAdClick() {}
void TetrisScene::OnShareClick(const std::string& platform) {
    (void)platform;
}

glint::Vector2 TetrisScene::CellPosition(int x, int y) const {
    return {blockSize * 0.5f + blockSize * static_cast<float>(y),
            -blockSize * 0.5f - blockSize * static_cast<float>(x)};
}

void TetrisScene::ReActive() {
    isFailed = false;
}
void TetrisScene::ActiveThumb() {}
void TetrisScene::ActiveThumb(bool shown) {
    (void)shown;
}
void TetrisScene::TrackReStart(bool skipStart) {
    (void)skipStart;
}

TetrisScene* BuildTetrisScene(glint::GameObject* tetrisGroup) {
    if (!tetrisGroup)
        return nullptr;
    return tetrisGroup->AddComponent<TetrisScene>();
}

}  // namespace glintwork
