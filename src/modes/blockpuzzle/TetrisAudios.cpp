#include "modes/blockpuzzle/TetrisAudios.h"

#include "engine/storage/Audio.h"

namespace glintwork {

void TetrisAudios::Play(glint::AudioSource* source) {
    if (!source || source->mute())
        return;
    source->Play();
}
void TetrisAudios::SetMute(bool mute) {
    muted_ = mute;
}
std::vector<glint::AudioSource*> TetrisAudios::All() const {
    return {};
}
TetrisAudios* TetrisAudios::Build(glint::GameObject* owner, const std::string&) {
    return glint::GameObject::Create("TetrisAudios", owner)->AddComponent<TetrisAudios>();
}

}  // namespace glintwork
