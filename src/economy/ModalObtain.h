#pragma once
// The reward-claim dialog: the one way the game hands out coins, props, bombs and island
// diamonds. Show keeps the reward as owed (ObtainLedger) before anything moves; the dialog opens
// a gift, shows the reward over the player's balances, may offer a doubled reward for a video or
// a tripled one, flies coins to the balance on the claim and credits the wallet as it closes.
// A Show while a reward is open waits behind it; ShowLast re-shows the open one (after the
// double video) and keeps its rate. Each reward starts at its own rate, and a video never
// lowers one.

#include "economy/ObtainLedger.h"
#include "modes/diamond/EconomyServices.h"
#include "modes/diamond/Game.h"

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace glint {
class Button;
class Image;
class SkeletonAnimation;
class Text;
class Window;
class Tween;
}  // namespace glint

namespace glintwork {

class ModalObtain : public glint::Component, public IRewardDialog {
public:
    using Type = ObtainType;
    static inline glint::Ref<ModalObtain> instance;

    // A rewarded video: reward runs when it paid, skip otherwise. The app's one video entry,
    // Game.ShowVideo, unless a caller puts another here; null uses the device bridge directly.
    using VideoCall =
        std::function<void(const std::string& placementId, std::function<void()> reward, std::function<void()> skip)>;
    static inline VideoCall showVideo = &Game::ShowVideo;
    // A rewarded video through showVideo; the answer runs once, whatever the bridge does.
    static void PlayVideo(const std::string& placement, std::function<void()> reward, std::function<void()> skip);
    // The sign-in's coins for the next day (ModalSign.nextCoinCount); 0 while it does not exist.
    static inline std::function<int()> nextSignCoinCount;
    // The rating dialog (ModalRate.Show) of the app shell.
    static inline std::function<void()> showRateDialog;
    // Where the dialog's analytics go ("popup_window", "button_click" with their id, "tutorial"
    // with its step); null sends them through EventTracker.
    static inline std::function<void(const std::string& event, const std::string& id)> analytics;

    // ---- state
    int count = 0, count2 = 0, count3 = 0;
    Type type = Type::Coin;
    std::string reason;
    int rewardRate = 1;
    bool showRate = false;
    std::function<void()> closeAction;
    std::map<Type, glint::Ref<glint::GameObject>> obtainItemDict;
    bool hasDouble = false;
    bool trackTutorial = false;
    std::vector<std::pair<glint::Ref<glint::Text>, int>> textDict;
    bool isBusy = false;

    // ---- scene references (ObtainView::Build sets them)
    glint::Ref<glint::Window> window;
    glint::Ref<glint::Text> text, textTop, signText;
    glint::Ref<glint::Text> coinPropText, coinPropText2;  // the two counts of CoinProp
    glint::Ref<glint::Text> coinBombText, coinBombText2;  // and of CoinBomb
    glint::Ref<glint::GameObject> coin, prop, coinProp, coinBomb, coinDia, coinPropDia, pigCoin;
    glint::Ref<glint::SkeletonAnimation> giftAnim, cheerAnim;
    glint::Ref<glint::GameObject> coinBadge, toolBadge;
    glint::Ref<glint::Text> coinText, propText;
    glint::Ref<glint::Button> claimButton, claimButton2, claimTripleButton, claimTripleVideoButton,
        claimDoubleVideoButton;
    glint::Ref<glint::GameObject> panel, buttons;
    // Where flying pieces are made (above the window, so they outlive its leave).
    glint::Ref<glint::GameObject> flightLayer;
    // A coin and a prop piece, copied for each flight.
    std::function<glint::GameObject*(glint::GameObject* parent, bool isCoin)> makePiece;
    // Runs after the buttons change (the view stacks the visible ones).
    std::function<void()> onButtonsChanged;
    // Runs when the dialog comes up and before it goes (the view's scrim and card motion);
    // leave calls done at its end.
    std::function<void()> onEnter;
    std::function<void(std::function<void()> done)> onLeave;

    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;

    // ---- operations
    void Show(int count, Type type, const std::string& reason, bool hasTriple, std::function<void()> closeAction,
              int count2, int count3, bool hasDouble, bool trackTutorial) override;
    void ShowLast(bool hasTriple);
    void SetShowRateOnDismiss() override { showRate = true; }
    void Claim();
    void ClaimTriple();
    void ClaimDoubleVideo();
    void ClaimTripleVideo();
    void CancelPending();
    void Close();
    void OnDismiss();
    // Credits whatever was owed when the app last stopped (not the rewards this dialog holds);
    // runs once, when the profile exists.
    int SettlePending();

    // "triple_video_{yyyy-MM-dd}" of the local date.
    static std::string TodayVideoTripleKey();
    // "x{0}" of the count.
    static std::string Times(int n) { return "x" + std::to_string(n); }
    // base + (base × rate − base) × progress, to the nearest integer with halves to even.
    static int CountUpValue(int base, int rate, float progress);

    bool isOpen() const { return current_ != 0; }
    // Rewards waiting behind the open one.
    size_t queued() const { return queue_.size(); }
    int64_t currentGrant() const { return current_; }
    // The flights launched so far in this run, for tests: (launch time, isCoin).
    const std::vector<std::pair<double, bool>>& launches() const { return launches_; }
    void NoteLaunch(bool isCoin);

private:
    struct Request {
        int64_t grant = 0;
        int count = 0, count2 = 0, count3 = 0;
        Type type = Type::Coin;
        std::string reason;
        bool hasTriple = false, hasDouble = false, trackTutorial = false;
        std::function<void()> closeAction;
    };
    void Present(Request r, bool again);
    void ActiveItem();
    void SetRate(int rate);
    void RevealPrize();
    void DoMultipleClaim(std::function<void()> done);
    void AnimateCoinTranslate(bool isCoin, std::function<void()> done);
    void BuildItemDict();
    void PlayVideoForGrant(const std::string& placement, std::function<void(ModalObtain&, int64_t)> watched);
    void SetButton(const glint::Ref<glint::Button>& b, bool on);
    void ShowNext();
    glint::GameObject* PrizePanel() const;
    static void Track(const std::string& event, const std::string& id);

    std::deque<Request> queue_;
    Request shown_;        // what ShowLast shows again
    int64_t current_ = 0;  // the grant on show; 0 none
    bool claiming_ = false;
    bool settled_ = false;
    bool leaving_ = false;
    glint::Routine* pending_ = nullptr;  // the 1.2 s reveal of the second claim
    std::vector<std::pair<double, bool>> launches_;
};

}  // namespace glintwork
