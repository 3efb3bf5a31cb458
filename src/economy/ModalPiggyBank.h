#pragma once
// The piggy bank: a share of the coins won by finishing pictures goes in, up to a cap, while the
// bank is open (the first 5 days of every 14 from day 7 after install); from its first milestone
// it is for sale as a store product and pays out everything in it. The dialog counts the amount
// up when it grew; the home offer button shows the bank with the time left.
//
//   GameOffers::CheckPiggyBank(coins) -> ModalPiggyBank::instance->CheckShow(coins);
//   ShellNeighbours::piggy->CheckActive();            // the splash's offer step
//   GrantTargets::bank->EmptyPiggy(sku);              // the grant step, which then saves

#include "economy/GrantTargets.h"
#include "economy/PiggyRules.h"
#include "shell/ShellNeighbours.h"

#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <string>

namespace glint {
class Button;
class GameObject;
class Image;
class Text;
class Window;
}  // namespace glint

namespace glintwork {

class ModalPiggyBank : public glint::Component, public IPiggyEntry, public IGrantBank {
public:
    using Data = PiggyRules::Data;
    static inline glint::Ref<ModalPiggyBank> instance;

    static constexpr const char* ACC_KEY = "pigAccCoins";
    static constexpr const char* MAX_BOUGHT_KEY = "maxPigPackBoughtIndex";
    static constexpr const char* TRIGGER_KEY = "piggyTriggerIdx";
    static constexpr const char* LAST_ACTIVE_KEY = "piggyLastActiveDays";
    // The count-up starts this long after the dialog opens and runs this long.
    static constexpr float COUNT_DELAY = 0.16f, COUNT_SECONDS = 0.5f;

    // TrackPiggyBank's sink; null sends it through EventTracker.
    static inline std::function<void(int reachMilestones)> trackMilestone;

    PiggyRules bank;

    // ---- scene references (BuildModalPiggyBank sets them)
    glint::Ref<glint::Window> window;
    glint::Ref<glint::Text> accText, countdown, badgeLabel, priceText, notOkText;
    glint::Ref<glint::Text> milestones[2];
    glint::Ref<glint::Button> okButton, notOkButton;
    glint::Ref<glint::Image> processBar;

    void OnCreated() override;
    void OnDestroyed() override;

    // ---- IPiggyEntry
    bool CheckActive() override;
    bool CanShow() const override;
    void Show() override;
    std::string GetRemindText() const override;
    bool IsReachMilestone() const override { return bank.isReachMilestone; }

    // Coins won by finishing a picture.
    void CheckShow(int coins);
    // The sale with its own save, for a caller outside the grant step; the coins it sold.
    int UpdateMaxPigPackIndexAndGetCoins(const std::string& sku);

    // ---- IGrantBank (in memory; the grant step saves)
    bool IsPiggySku(const std::string& sku) const override;
    int PiggyCoins(const std::string& sku) const override;
    void EmptyPiggy(const std::string& sku) override;

    // ---- buttons
    void OnOkClick();
    void OnNoOkClick();
    void OnPigClick();
    void Hide();

    bool IsShowing() const;
    bool CountingUp() const { return countUp_ != 0; }
    float BarFill() const;
    bool BuyShown() const;

private:
    // The time and day the rules are asked about.
    static int Days();
    static int64_t RemindMs();
    // Hides the home offer button and writes the emptied bank (not saved).
    void WriteEmptied();
    void SetButtons(int amountShown);
    void SetAmount(int amount);
    void SetBar(float fill);
    void StartCountUp(float fromFill, float toFill);
    void EndCountUp(int id);
    // Bumped by every count-up, so one overtaken by a newer Show leaves the labels alone.
    int countUp_ = 0;
    int countUpSerial_ = 0;
};

// The dialog under the canvas, closed.
ModalPiggyBank* BuildModalPiggyBank(glint::GameObject* canvas);

}  // namespace glintwork
