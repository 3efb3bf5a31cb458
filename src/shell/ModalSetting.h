#pragma once
// The in-game settings dialog: the page's switches but the watermark, for use during play. It
// keeps no state of its own: it shows the page's values when it opens and hands every change to
// the page's handler.

#include "engine/core/Object.h"

#include <functional>

namespace glint {
class Button;
class Toggle;
class Window;
}  // namespace glint

namespace glintwork {

class ModalSetting : public glint::Component {
public:
    static inline ModalSetting* instance = nullptr;

    glint::Window* window = nullptr;
    glint::Toggle* soundToggle = nullptr;
    glint::Toggle* musicToggle = nullptr;
    glint::Toggle* vibrateToggle = nullptr;
    glint::Toggle* penToggle = nullptr;
    glint::Toggle* thumbToggle = nullptr;
    glint::Toggle* autoChangeToggle = nullptr;
    glint::Toggle* noErrFillToggle = nullptr;
    // The row that holds the pen toggle (the toggle's own object when unset).
    glint::GameObject* penRow = nullptr;
    // The restart control at the card's top left; it shows only while a game page has set
    // restartAction (the draw puzzle restarts its picture from it).
    glint::Button* restartButton = nullptr;
    std::function<void()> restartAction;

    void OnCreated() override;
    void OnDestroyed() override;

    // Refused while the cross-stitch tutorial runs; the pen row shows only in the diamond game.
    void Show();
    void Hide();
    void OnRestartClick();
    // The window's on event: the toggles take the page's values.
    void OnOn();
    // Every toggle of the dialog: the page's handler for that switch, with its new state.
    void OnToggleChange(glint::Toggle* toggle);
};

// The dialog under canvas: its root active, the window off, the toggles bound.
ModalSetting* BuildModalSetting(glint::GameObject* canvas);

}  // namespace glintwork
