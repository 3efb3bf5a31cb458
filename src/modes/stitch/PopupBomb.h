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
    // The popup hangs from a strip this far below the page's top: the top band's height.
    static constexpr float TOP_INSET = 224.f;
    static constexpr const char* HOLDER_NAME = "PopupBombHolder";

    bool canShow = true;
    // The running slide.
    std::shared_ptr<glint::Tween> task;

    void Show();
    // check: stop a running slide first.
    void Hide(bool check);
};

// The popup under parent (a page rectangle), hung below its top band: a card with the armed bomb,
// a line of text and a cancel (x) control that calls onCancel. Inactive.
PopupBomb* BuildPopupBomb(glint::GameObject* parent, std::function<void()> onCancel);

}  // namespace glintwork
