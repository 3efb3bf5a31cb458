// Stand-in until the prize dialog is built: loads nothing, shows nothing.
#include "economy/ModalMissionPrize.h"

namespace glintwork {

void ModalMissionPrize::OnCreated() { instance = glint::Ref<ModalMissionPrize>(this); }
void ModalMissionPrize::OnDestroyed() {
    if (instance.Get() == this)
        instance.Reset();
}
void ModalMissionPrize::Show(bool) {}
bool ModalMissionPrize::IsShowing() const { return false; }
void ModalMissionPrize::LoadRewards(const std::string&) {}

ModalMissionPrize* BuildModalMissionPrize(glint::GameObject* canvas) {
    glint::GameObject* go = glint::GameObject::Create("ModalMissionPrize", canvas, false);
    return go->AddComponent<ModalMissionPrize>();
}

}  // namespace glintwork
