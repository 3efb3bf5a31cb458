#pragma once
// Shown when a storage permission was refused: one button to the app's system settings.

#include "engine/core/Object.h"

namespace glint {
class Window;
}

namespace glintwork {

class ModalPermission : public glint::Component {
public:
    static inline ModalPermission* instance = nullptr;

    glint::Window* window = nullptr;

    void OnCreated() override;
    void OnDestroyed() override;
    void Show();
    // Closes and opens the system's settings screen of the app.
    void OnClick();
};

// The prompt under canvas: its root active, the window off.
ModalPermission* BuildModalPermission(glint::GameObject* canvas);

}  // namespace glintwork
