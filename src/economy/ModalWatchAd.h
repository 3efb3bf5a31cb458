#pragma once
// Coins for a video, offered as the player leaves the shop from home without having bought,
// tried or watched anything there. A skipped video, or a close, gives nothing.
//
//   ModalWatchAd::instance->Show();

#include "engine/core/Object.h"

namespace glint {
class Text;
class Window;
}  // namespace glint

namespace glintwork {

class ModalWatchAd : public glint::Component {
public:
    static inline glint::Ref<ModalWatchAd> instance;

    glint::Ref<glint::Window> leanWindow;
    glint::Ref<glint::Text> text;

    void OnCreated() override;
    void OnDestroyed() override;

    void Show();
    // The watch button.
    void WatchAd();
};

// Builds the dialog under the canvas, closed.
ModalWatchAd* BuildModalWatchAd(glint::GameObject* canvas);

}  // namespace glintwork
