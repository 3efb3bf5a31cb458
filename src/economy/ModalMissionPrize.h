#pragma once
// The daily missions' prize: three gift boxes shaking; the player opens one for free, or all
// three after a video. The day's three prize entries are kept under "mission_config_reward_{day}".
//
//   ModalMissionPrize::instance->LoadRewards("mission_config_reward_3");   // the day's set-up
//   ModalMissionPrize::instance->Show(false);   // opens only with a prize pending

#include "economy/MissionManager.h"

#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace glintwork {

class ModalMissionPrize : public glint::Component {
public:
    static inline glint::Ref<ModalMissionPrize> instance;

    // The day's entries; empty until loaded.
    std::vector<std::shared_ptr<MissionManager::Mission>> rewards;

    void OnCreated() override;
    void OnDestroyed() override;

    void Show(bool force);
    bool IsShowing() const;
    void LoadRewards(const std::string& configKey);
};

// The dialog under the canvas, closed.
ModalMissionPrize* BuildModalMissionPrize(glint::GameObject* canvas);

}  // namespace glintwork
