#pragma once
// The block puzzle's sounds on one component; the settings page mutes them all.
//
//   audios->Play(audios->dragStart);
//   audios->SetMute(true);
#include "engine/core/Object.h"

#include <string>
#include <vector>

namespace glint {
class AudioSource;
}

namespace glintwork {

class TetrisAudios : public glint::Component {
public:
    glint::AudioSource* dragStart = nullptr;
    glint::AudioSource* dragEnd = nullptr;
    glint::AudioSource* gameStart = nullptr;
    glint::AudioSource* success = nullptr;
    glint::AudioSource* diamondDisappear = nullptr;
    // One per combo step, then the cheers; the last cheer is the all-clear's.
    std::vector<glint::AudioSource*> combos;
    std::vector<glint::AudioSource*> cheers;

    static constexpr int COMBO_SOUNDS = 5;
    static constexpr int CHEER_SOUNDS = 4;

    // Plays source unless it is muted; nothing for none.
    void Play(glint::AudioSource* source);
    void SetMute(bool mute);
    bool IsMuted() const { return muted_; }
    // Every source, for muting.
    std::vector<glint::AudioSource*> All() const;

    // The sources under owner, clips from assets/sounds/blockpuzzle (missing clips logged).
    static TetrisAudios* Build(glint::GameObject* owner, const std::string& assetsDir);

private:
    bool muted_ = false;
};

}  // namespace glintwork
