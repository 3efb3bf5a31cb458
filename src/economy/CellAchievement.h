#pragma once
// A row of the achievement page: the badge (grey before a goal's first level), the goal's title
// and detail, the progress bar, and for an unclaimed reward the to-be-claimed badge and gift;
// tapping such a row opens its reward dialog again. On the other rows the gift stays, and a tap
// on it shows the reward the next level pays.

#include "economy/AchievementRules.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <memory>

namespace glint {
class Image;
class Text;
}  // namespace glint

namespace glintwork {

class CellAchievement : public glint::Component {
public:
    glint::Ref<glint::Image> image, bg;
    glint::Ref<glint::Text> title, content, progressText, coinTip;
    glint::Color bgColors[2]{};  // normal, pending
    glint::Ref<glint::Image> progress;
    glint::Ref<glint::GameObject> tobeClaimBadge, gift;

    std::shared_ptr<AchievementTask> task;

    void Bind(const std::shared_ptr<AchievementTask>& t);
    void OnClick();
    void OnGiftClick();
    void SetProgress(float v);
    void OnDisabled() override;

private:
    float fullLength_ = -1.f, minLength_ = 0.f;
    int serial_ = 0;
};

// A row under the page's list content.
glint::GameObject* BuildCellAchievement(glint::GameObject* content);
inline constexpr float ACHIEVEMENT_CELL_HEIGHT = 248.f;

}  // namespace glintwork
