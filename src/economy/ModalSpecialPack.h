#pragma once
// The special pack offer for players who have bought in the store before: after every third
// finished pixel picture, at most once in 72 hours, it starts the 24-hour discount of the shop's
// third special pack and shows what the discounted pack holds, a countdown and a way to the shop.
//
//   ModalSpecialPack::instance->CheckShow();   // the diamond game, once a game ends

#include "engine/core/Object.h"

#include <cstdint>
#include <memory>

namespace glint {
class Text;
class Window;
}  // namespace glint

namespace glintwork {

class ModalSpecialPack : public glint::Component {
public:
    static inline glint::Ref<ModalSpecialPack> instance;
    static constexpr const char* LAST_ACTIVE_KEY = "lastSpecialActiveDate";
    static constexpr const char* LAST_COUNT_KEY = "lastSpecialPicCompleteCount";
    static constexpr int64_t GAP_MS = 259'200'000;  // 72 hours
    // With this little left the dialog shows no countdown.
    static constexpr int64_t NO_COUNTDOWN_MS = 2000;

    // ---- scene references (BuildModalSpecialPack sets them)
    glint::Ref<glint::Window> window;
    glint::Ref<glint::Text> coins, props, countdown;

    int64_t lastSpecialActiveDate = 0;
    int lastSpecialPicCompleteCount = 0;

    void OnCreated() override;
    void OnDisabled() override;
    void OnDestroyed() override;

    // Starts the offer when due; returns whether it did.
    bool CheckShow();
    void Show();
    // The button: to the shop at the pack.
    void OnClick();
    // Also the close control.
    void Hide();

    bool countdownRunning() const { return cts_ != nullptr; }

private:
    // The running countdown's time left; shared with its routine, which stops once it is dropped.
    std::shared_ptr<int64_t> cts_;
};

// The dialog under the canvas, closed.
ModalSpecialPack* BuildModalSpecialPack(glint::GameObject* canvas);

}  // namespace glintwork
