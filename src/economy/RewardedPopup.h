#pragma once
// The floating video offer on the game page: a coin bubble that comes up on a timer while a
// picture is played, stays for ten seconds while its ring fills, and pays coins or fill-tool
// charges in a fixed rotation when the player watches a video for it.
//
//   popup->ScheduleShow(60);   // the board was built
//   popup->Reset();            // the player left the picture: the rotation, the button and any plan go
//
// The countdown runs on the page's own component (host), so the button's life does not end it;
// leaving the page does.

#include "engine/core/Object.h"

#include <array>
#include <functional>
#include <memory>
#include <utility>

namespace glint {
class Image;
class Sprite;
class Text;
}  // namespace glint

namespace glintwork {

class GameScene;

class RewardedPopup : public glint::Component {
public:
    static inline glint::Ref<RewardedPopup> instance;
    static constexpr const char* PLACEMENT = "video_buoy";
    static constexpr const char* DELAY_PROPERTY = "debug.velmora.ct";
    static constexpr int TICKS = 100;
    static constexpr float TICK_SECONDS = 0.1f;
    static constexpr float AGAIN_SECONDS = 50.f;
    static constexpr float AFTER_CLAIM_SECONDS = 300.f;
    static constexpr float FIRST_SECONDS = 60.f;

    // Runs action after delay seconds of game time. Null: a cancelable post of Coroutines (so
    // its StopAll drops the plan too), or a routine of the popup when there is none.
    using Scheduler = std::function<void(float delay, std::function<void()> action)>;
    static inline Scheduler schedule;

    // (coins, props): coins when the first is above 0, else props.
    std::array<std::pair<int, int>, 5> rewards{{{150, 0}, {0, 2}, {200, 0}, {0, 2}, {250, 0}}};
    int index = -1;
    int fixDelaySeconds = 0;

    // ---- scene references (BuildRewardedPopup sets them)
    glint::Ref<glint::Image> image;
    std::array<std::shared_ptr<glint::Sprite>, 2> sprites;  // coin, fill tool
    glint::Ref<glint::Text> text;
    glint::Ref<glint::Image> ring;  // radial fill: the share of the countdown gone
    glint::Ref<glint::Component> host;
    // Whether a plan that comes due must show nothing: the picture is done or the share layout
    // is up. Null reads the diamond game and its page.
    std::function<bool()> playBlocked;

    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

    void ScheduleShow(float delay);
    void Show();
    void OnClick();
    // Restarts the rotation, hides the button, stops the countdown and withdraws the pending
    // plan and any answer still due (a video, the reward dialog's close).
    void Reset();
    void Dispose();

    bool showing() const;
    // The countdown ticks left; -1 when none runs.
    int ticksLeft() const { return countdown_ ? *countdown_ : -1; }
    std::pair<int, int> reward() const { return rewards[static_cast<size_t>(((index % 5) + 5) % 5)]; }

private:
    bool Blocked() const;
    void Hide();
    void StartCountdown();
    void SetProgress(float share);
    // Bumped by Reset: a plan or an answer of an earlier round finds it changed and does nothing.
    int round_ = 0;
    // The running countdown's ticks; shared with its routine, which stops once it is dropped.
    std::shared_ptr<int> countdown_;
    bool hiding_ = false;
    // Turned off with the page while up: the countdown starts again when it comes back.
    bool interrupted_ = false;
};

// The button under the game page's root, hidden, with the page as its countdown's host.
RewardedPopup* BuildRewardedPopup(GameScene* page);
// The same under any parent; host runs the countdown (the popup itself when null).
RewardedPopup* BuildRewardedPopup(glint::GameObject* parent, glint::Component* host);

}  // namespace glintwork
