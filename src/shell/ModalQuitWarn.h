#pragma once
// A yes/no confirmation: the confirm button closes the window and runs the stored action once;
// closing it any other way runs nothing.
//
//   BuildModalQuitWarn(canvas);
//   ModalQuitWarn::instance->Show([] { /* restart */ });

#include "shell/ActionDialog.h"

namespace glint {
class Button;
class Window;
}  // namespace glint

namespace glintwork {

class ModalQuitWarn : public ActionDialog<ModalQuitWarn> {
public:
    glint::Button* confirmButton = nullptr;
    glint::Button* cancelButton = nullptr;

    // The confirm button.
    void OnClick() { Confirm(); }
};

// Built closed under canvas, named "ModalQuitWarn".
ModalQuitWarn* BuildModalQuitWarn(glint::GameObject* canvas);

}  // namespace glintwork
