#pragma once
// A yes/no confirmation: the confirm button closes the window and runs the stored action once;
// closing it any other way runs nothing.
//
//   BuildModalQuitWarn(canvas);
//   ModalQuitWarn::instance->Show([] { /* restart */ });

#include "engine/core/Object.h"

#include <functional>

namespace glint {
class Button;
class Window;
}  // namespace glint

namespace glintwork {

class ModalQuitWarn : public glint::Component {
public:
    static inline ModalQuitWarn* instance = nullptr;

    glint::Window* window = nullptr;
    glint::Button* confirmButton = nullptr;
    glint::Button* cancelButton = nullptr;
    std::function<void()> action;

    void OnCreated() override;
    void OnDestroyed() override;
    void Show(std::function<void()> action);
    // The confirm button.
    void OnClick();
};

// Built closed under canvas, named "ModalQuitWarn".
ModalQuitWarn* BuildModalQuitWarn(glint::GameObject* canvas);

}  // namespace glintwork
