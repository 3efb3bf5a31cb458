#pragma once
// The game screen's short note that a daily task is done: it drops in from the top edge with the
// count of tasks done and its bar, stays a moment and goes back up. Another task done while it
// is out only updates the count.
//
//   PopupMission::instance->Show(2);

#include "engine/core/Object.h"

#include <array>

namespace glint {
class Image;
class Text;
}  // namespace glint

namespace glintwork {

class PopupMission : public glint::Component {
public:
    static inline glint::Ref<PopupMission> instance;
    static constexpr float MOVE_SECONDS = 0.2f, STAY_SECONDS = 0.8f, OFF_SECONDS = 1.22f, SHOWN_Y = -50.f;

    glint::Ref<glint::Text> text;
    glint::Ref<glint::Image> progress;
    bool canShow = true;

    void OnCreated() override;
    void OnDestroyed() override;

    void UpdateCount(int count);
    void Show(int count);
    // The count shown (tests).
    int count() const { return count_; }

private:
    int count_ = 0;
};

// Under the game page's root, hidden, anchored at the top edge.
PopupMission* BuildPopupMission(glint::GameObject* gamePage);

}  // namespace glintwork
