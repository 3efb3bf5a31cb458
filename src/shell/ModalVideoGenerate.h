#pragma once
// The dialog shown while a share video is made: a progress bar and a cancel button that stops
// the recording (nothing is shared then).
//
//   BuildModalVideoGenerate(canvas);        // registered as the game's video progress
//   ModalVideoGenerate::instance->Show();
//   ModalVideoGenerate::instance->UpdateProcess(0.4f);

#include "modes/diamond/GameNeighbours.h"

#include "engine/core/Object.h"

#include <functional>

namespace glint {
class Button;
class Image;
class Window;
}  // namespace glint

namespace glintwork {

class ModalVideoGenerate : public glint::Component, public IVideoProgress {
public:
    static inline ModalVideoGenerate* instance = nullptr;

    glint::Window* window = nullptr;
    glint::Image* process = nullptr;
    glint::Button* cancelButton = nullptr;
    // What the cancel stops: Game::CancelGenerateVideo unless replaced (tests).
    std::function<void()> cancelRecording;

    void OnCreated() override;
    void OnDestroyed() override;
    void Show() override;
    // value 0..1 (clamped).
    void UpdateProcess(float value) override;
    void Hide() override;
    // The cancel button.
    void Cancel();
};

// Built closed under canvas, named "ModalVideoGenerate".
ModalVideoGenerate* BuildModalVideoGenerate(glint::GameObject* canvas);

}  // namespace glintwork
