#pragma once
// The draw puzzle's six sounds, on one component beside the controller; the settings page's sound
// switch mutes them all.
//
//   audio->Play(audio->colorStart);
//   audio->SetOn(false);
#include "engine/core/Object.h"

#include <string>
#include <vector>

namespace glint {
class AudioSource;
}

namespace glintwork {

class DrawPuzzleAudio : public glint::Component {
public:
    glint::AudioSource* areaComplete = nullptr;
    glint::AudioSource* gameComplete = nullptr;
    glint::AudioSource* colorStart = nullptr;
    glint::AudioSource* colorEnd = nullptr;
    glint::AudioSource* eraser = nullptr;
    glint::AudioSource* tool = nullptr;
    std::vector<glint::AudioSource*> audios;

    void OnCreated() override;
    // Plays source unless it is muted; nothing for none.
    void Play(glint::AudioSource* source);
    void SetOn(bool on);

    // The six sources under owner, their clips from assets/sounds/drawpuzzle (missing clips logged).
    static DrawPuzzleAudio* Build(glint::GameObject* owner, const std::string& assetsDir);
};

}  // namespace glintwork
