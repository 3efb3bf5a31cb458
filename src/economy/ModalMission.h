#pragma once
// The mission list: today's three tasks, one row each with its progress and a go button, the
// bar of tasks done towards the gift, and the day's three prize entries.
//
//   ModalMission::instance->Show();   // nothing while today's tasks are not set up

#include "economy/MissionManager.h"

#include "engine/core/Object.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace glint {
class Button;
class Image;
class Sprite;
class Text;
class Window;
}  // namespace glint

namespace glintwork {

// One task of the list.
class ItemMission : public glint::Component {
public:
    static constexpr const char* AD_PLACEMENT = "mission_ad";

    glint::Ref<glint::Text> content, process;
    glint::Ref<glint::Image> icon;
    glint::Ref<glint::GameObject> videoBadge, doneBadge;
    glint::Ref<glint::Button> button;
    MissionManager::Task task;

    // The phrase key of a task ("complete_pic", "mission_pic_animal", "watch_video", ...); empty
    // for kinds the list does not show.
    static std::string PhraseKey(const MissionManager::Task& task);
    // "<color=#26D278>1</color>/2".
    static std::string ProgressText(const MissionManager::Task& task);

    void Bind(const MissionManager::Task& task);
    void OnClick();
};

class ModalMission : public glint::Component {
public:
    static inline glint::Ref<ModalMission> instance;

    glint::Ref<glint::Window> window;
    glint::Ref<glint::Image> processIndicator;
    glint::Ref<glint::GameObject> giftBg, container, rewardsContainer;
    // Coins, props, pictures.
    std::array<std::shared_ptr<glint::Sprite>, 3> rewardSprites;

    void OnCreated() override;
    void OnDestroyed() override;

    void Show();
    void Hide();
    bool IsShowing() const;
    ItemMission* Row(int i) const;
    // The reward items made at the last Show.
    int RewardCount() const;
};

ModalMission* BuildModalMission(glint::GameObject* canvas);

}  // namespace glintwork
