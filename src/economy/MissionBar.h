#pragma once
// The daily missions' entry on the home page: a card that opens the mission list, with a red dot
// until the first tap, a go mark while tasks are open and a done mark once all three are.
// Turned on (the home page shows) it opens a pending prize, else looks at the day again; at its
// first start it pays back coins left for the player, then today's pending prize.
//
//   AttachMissionBar(home->missionBar, home->taskDoneBadge);   // the shell's bar, filled in

#include "engine/core/Object.h"

namespace glint {
class Text;
}

namespace glintwork {

class MissionBar : public glint::Component {
public:
    static inline glint::Ref<MissionBar> instance;

    // ---- scene references
    glint::Ref<glint::GameObject> action, done, redDot;
    // The home page's task-done badge: the only state shown in the cross-stitch layout.
    glint::Ref<glint::GameObject> taskDoneBadge;
    glint::Ref<glint::Text> text;

    bool hasClicked = false;

    void OnCreated() override;
    void OnEnabled() override;
    void OnStarted() override;
    void OnDestroyed() override;

    void OnClick();
    void UpdateUI(bool complete);
    // The first-start rule: coins to pay back first, then today's pending prize.
    void CheckAtStart();

private:
    bool started_ = false;
};

// Fills the shell's "MissionBar" object (its card "Mission") with the states and adds the bar.
MissionBar* AttachMissionBar(glint::GameObject* missionBar, glint::GameObject* taskDoneBadge);

}  // namespace glintwork
