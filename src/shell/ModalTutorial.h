#pragma once
// The one-button prompt of the draw-puzzle tutorial that leads into its tools tutorial.
//
//   BuildModalTutorial(canvas);
//   ModalTutorial::instance->Show();

#include "engine/core/Object.h"

namespace glint {
class Button;
class Window;
}  // namespace glint

namespace glintwork {

class ModalTutorial : public glint::Component {
public:
    static inline ModalTutorial* instance = nullptr;

    glint::Window* window = nullptr;
    glint::Button* button = nullptr;

    void OnCreated() override;
    void OnDestroyed() override;
    void Show();
    // The button: the window closes and the tools tutorial starts.
    void OnClick();
};

// Built closed under canvas, named "ModalTutorial".
ModalTutorial* BuildModalTutorial(glint::GameObject* canvas);

}  // namespace glintwork
