#pragma once
// The achievement reward dialog: one card per reward, paged sideways with dots under them and the
// coin balance above. A card claims its coins (after 1.2 s), or twice as many for a video; the
// last claim closes the dialog, and closing runs the close action once.
//
//   ModalAchievement::instance->Show(tasks);
//   ModalAchievement::instance->SetCloseAction([] { /* after it closed */ });
//
// A card credits only while its reward is unclaimed, so a second dialog of the same level (from
// the achievement page) pays nothing.

#include "economy/AchievementRules.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <vector>

namespace glint {
class Button;
class Image;
class PageSwiper;
class Text;
class Window;
class Routine;
}  // namespace glint

namespace glintwork {

// A card of the dialog.
class CellAchievement2 : public glint::Component {
public:
    using TaskPtr = std::shared_ptr<AchievementTask>;

    glint::Ref<glint::Image> image;
    glint::Ref<glint::Text> content, coinText;
    // The claim buttons; the last child is the claimed state.
    glint::Ref<glint::GameObject> buttonContainer;
    glint::Ref<glint::Button> claimButton;

    TaskPtr task;
    bool claimed = false;
    // Pieces started by the last coin fly (tests watch them).
    int flownPieces = 0;

    void Bind(const TaskPtr& t);
    void OnClaimClick();
    void OnClaimDoubleClick();
    void ClaimTriple();
    void OnDisabled() override;

private:
    void HandleClaim(int coins);
    void Finish();
    int serial_ = 0;
    bool fromPage_ = false;
};

class ModalAchievement : public glint::Component {
public:
    using TaskPtr = std::shared_ptr<AchievementTask>;

    static inline glint::Ref<ModalAchievement> instance;

    int total = 0;
    std::vector<TaskPtr> lastTasks;
    glint::Vector2 startAnchor{0, 0};
    std::function<void()> closeAction;

    // ---- scene references (BuildModalAchievement sets them)
    glint::Ref<glint::Window> window;
    glint::Ref<glint::GameObject> achievementContainer, pageIndicatorContainer;
    glint::Ref<glint::PageSwiper> pageSwiper;
    // Child 0 is the coin icon.
    glint::Ref<glint::GameObject> coinBadge;
    glint::Ref<glint::Text> coinBadgeText;
    // Width of a page in the container's units (a screen).
    float pageWidth = 1080.f;

    void OnCreated() override;
    void OnDestroyed() override;

    void Show(const TaskPtr& task) { Show(std::vector<TaskPtr>{task}); }
    void Show(const std::vector<TaskPtr>& tasks);
    void ShowLast();
    // One card fewer; true when it was the last and the window went.
    bool CheckHide();
    void OnPageSwipe(int page);
    void OnDismiss();
    void SetCloseAction(std::function<void()> action) { closeAction = std::move(action); }
    bool IsShowing() const;
    void Close();

    std::vector<CellAchievement2*> Cards() const;
};

ModalAchievement* BuildModalAchievement(glint::GameObject* canvas);
// A card in the dialog's container (the dialog makes one per reward).
CellAchievement2* BuildAchievementCard(glint::GameObject* container);

}  // namespace glintwork
