#pragma once
// The seven-day sign-in: once a calendar day the player claims the coins of the day on offer,
// through the reward dialog ("sign_in"); a rewarded video doubles them. After day 7 the cycle
// starts again at day 1. The day count and the time of the last claim are the profile's.
//
//   BuildModalSign(canvas);                                   // with the other dialogs
//   ShellNeighbours::Sign().Show([] { /* after it closed */ });
//
// The claimed day is recorded in the same save that keeps the reward owed, so a process killed
// with the reward dialog up pays the coins and counts the day exactly once.

#include "shell/ShellNeighbours.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <array>
#include <functional>
#include <vector>

namespace glint {
class Button;
class CanvasGroup;
class Image;
class Text;
class Toggle;
class Window;
}  // namespace glint

namespace glintwork {

// One day of the calendar, its look following its toggle: on = not signed yet.
class CellSign : public glint::Component {
public:
    glint::Ref<glint::Text> day, price;
    glint::Ref<glint::Image> bg, bg2;
    glint::Ref<glint::GameObject> doneBadge;
    // The coins drawn on the day, faded once signed.
    glint::Ref<glint::CanvasGroup> prize;
    // Day label, price label, bg.
    std::array<glint::Color, 3> onColors{}, offColors{};

    // "01".."04" in the first row (of 4 cells), "05".."07" in the second.
    void WriteDay();
    void OnStateChange(bool on);
};

class ModalSign : public glint::Component, public ISignEntry {
public:
    static inline glint::Ref<ModalSign> instance;

    static constexpr std::array<int, 7> NEW_COINS{50, 300, 100, 300, 100, 200, 300};
    static constexpr std::array<int, 7> PREVIOUS_COINS{50, 200, 500, 200, 200, 200, 500};

    // Where the settings reminder goes; null: the home page's settings badge.
    static inline std::function<void(bool active)> settingBadge;

    // ---- state
    std::vector<glint::Ref<glint::Toggle>> days;  // day order
    std::array<int, 7> signCounts = NEW_COINS;
    int index = 0;  // the day on offer, 7 after a week claimed today
    int coinCount = 0;
    bool canSign = false;
    int nextCoinCount = 0;
    std::function<void()> closeAction;

    // ---- scene references (BuildModalSign sets them)
    glint::Ref<glint::Window> window;
    glint::Ref<glint::Button> doubleClaim, claim, claimed;

    void OnCreated() override;
    void OnDestroyed() override;

    void Show(std::function<void()> closeAction) override;
    void Show() { Show(nullptr); }
    void OnVisibleChange(bool visible);
    void OnClaimClick();
    void OnDoubleClaimClick();
    void OnCloseClick();

    // The table Dao.useNewRewardCoins picks (the new one without a catalogue).
    static std::array<int, 7> CoinTable();
    CellSign* Cell(int i) const;

private:
    void CollectDays();
    void Grant(int coins);
    static void SetSettingBadge(bool active);
};

ModalSign* BuildModalSign(glint::GameObject* canvas);

}  // namespace glintwork
