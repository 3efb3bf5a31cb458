#pragma once
// The notice dialog: the challenge notice before a harder draw puzzle and the warning before
// leaving a puzzle with unsaved changes. Its action runs only when the player takes the action
// button, once, after the window has closed.
//
//   ModalNotify* notice = BuildModalNotify(canvas);
//   ModalNotify::instance->Show(ModalNotify::Type::Challenge, [] { /* open the puzzle */ });

#include "engine/core/Object.h"

#include <array>
#include <functional>
#include <memory>

namespace glint {
class Button;
class Image;
class LocalizedText;
class Sprite;
class Text;
class Window;
}  // namespace glint

namespace glintwork {

class ModalNotify : public glint::Component {
public:
    enum class Type { Quit = 0, Challenge = 1 };
    static inline ModalNotify* instance = nullptr;

    glint::Window* window = nullptr;
    glint::Image* actionImage = nullptr;
    glint::Text* actionText = nullptr;
    glint::Text* content = nullptr;
    glint::Text* title = nullptr;
    glint::Button* actionButton = nullptr;
    std::array<std::shared_ptr<glint::Sprite>, 2> actionSprites;
    std::function<void()> action;
    bool fireAction = false;
    bool enableTouchWhenDismiss = false;

    void OnCreated() override;
    void OnDestroyed() override;
    void Show(Type type, std::function<void()> action);
    // The action button.
    void OnClick();
    // The window has turned off.
    void OnDismiss();
};

// Built closed under canvas, named "ModalNotify".
ModalNotify* BuildModalNotify(glint::GameObject* canvas);

}  // namespace glintwork
