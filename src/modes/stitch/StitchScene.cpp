// The home page's cross-stitch list.
#include "modes/stitch/StitchScene.h"

#include "data/Pic.h"

namespace glintwork {

void StitchScene::OnCreated() {
    BaseScene::OnCreated();
    instance = this;
}
void StitchScene::OnDestroyed() {
    if (instance == this)
        instance = nullptr;
}
void StitchScene::Show() {
    show = true;
}
void StitchScene::Hide() {
    show = false;
}
int StitchScene::GetItemCount() {
    return 0;
}
void StitchScene::SetCell(glint::GameObject* cell, int index) {
    (void)cell;
    (void)index;
}
bool StitchScene::Accept(bool b) {
    return b && show;
}
std::shared_ptr<Pic> StitchScene::GetPic(int index) {
    (void)index;
    return nullptr;
}
StitchScene* BuildStitchScene(glint::GameObject* homePage) {
    (void)homePage;
    return nullptr;
}

}  // namespace glintwork
