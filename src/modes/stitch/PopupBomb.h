#pragma once
// The small hint that slides in on the game page while the bomb is armed: shown once per
// arming (further Show calls do nothing until Hide), hidden when the bomb fires or the picture
// is left.
//
//   popup->Show();          // slides down from one popup height above its resting place
//   popup->Hide(false);
#include "engine/core/Object.h"

#include <functional>
#include <memory>

namespace glint {
class Tween;
}

namespace glintwork {

class PopupBomb : public glint::Component {
public:
    static constexpr float REST_Y = -50.f;
    static constexpr float SLIDE_SECONDS = 0.2f;

    bool canShow = true;
    // The running slide.
    std::shared_ptr<glint::Tween> task;

    void Show();
    // check: stop a running slide first.
    void Hide(bool check);
};

// The popup under parent (a page rectangle anchored at its top): a card with the bomb icon, a
// line of text and a cancel (x) control that calls onCancel. Inactive.
PopupBomb* BuildPopupBomb(glint::GameObject* parent, std::function<void()> onCancel);

}  // namespace glintwork
