#pragma once
// Coins owed to the player from the preference "to_be_return_coins": shown with the amount, and
// paid when the dialog goes away, however it goes. The key is cleared in the same save as the
// coins, so a kill before the dismissal pays at the next start and one after it never twice.
//
//   ModalCompensation::instance->SetDismissActonOnce([] { ... });
//   ModalCompensation::instance->Show(coins);

#include "engine/core/Object.h"

#include <functional>

namespace glint {
class Text;
class Window;
}  // namespace glint

namespace glintwork {

class ModalCompensation : public glint::Component {
public:
    static inline glint::Ref<ModalCompensation> instance;
    static constexpr const char* KEY = "to_be_return_coins";

    glint::Ref<glint::Text> text;
    glint::Ref<glint::Window> window;
    int returnCoins = 0;
    std::function<void()> dismissAction;

    void OnCreated() override;
    void OnDestroyed() override;

    void Show(int coins);
    void SetDismissActonOnce(std::function<void()> action) { dismissAction = std::move(action); }
    void OnDismiss();
    bool IsShowing() const;
};

ModalCompensation* BuildModalCompensation(glint::GameObject* canvas);

}  // namespace glintwork
