/*
 * Runs the offer as a cycle: ScheduleShow waits and calls Show, which moves to the next reward and
 * starts the countdown. When the countdown runs out the button hides and the next showing is
 * planned; a tap plays the video instead, and its outcome leads to the reward dialog or straight
 * to a new plan. Two things cancel late work: round_, which delayed callbacks compare with the
 * value they captured, and countdown_, whose release ends the running routine.
 */
#include "economy/RewardedPopup.h"

#include "economy/ModalObtain.h"

#include "shell/GameScene.h"

#include "core/Coroutines.h"
#include "core/Facade.h"
#include "core/Group.h"
#include "core/Utils.h"
#include "core/ui/HouseStyle.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/ui/UIManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/StringUtil.h"
#include "engine/core/Tween.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace glintwork {

using glint::Color;
using glint::GameObject;
using glint::Log;

namespace {

namespace st = style;

constexpr float BUBBLE = 200.f;
constexpr float RING_WIDTH = 14.f;
constexpr float ENTRANCE_SECONDS = 0.45f;

glint::Image* Disc(const char* name, GameObject* parent, const std::shared_ptr<glint::Sprite>& art, float size, Color c,
                   glint::Vector2 pos = {0, 0}) {
    GameObject* g = st::Node(name, parent, pos, {size, size});
    auto* img = g->AddComponent<glint::Image>();
    img->SetSprite(art);
    img->SetColor(c);
    img->raycastTarget = false;
    return img;
}

double GameTime() {
    return glint::Engine::Current()->time().timeAsDouble;
}

// Each tick is due at a whole number of ticks after the start, so waits cut to frames do not
// stretch the ten seconds.
glint::Routine Countdown(glint::Ref<RewardedPopup> self, std::shared_ptr<int> count,
                         std::function<void(RewardedPopup&, int)> tick) {
    const double start = GameTime();
    for (int k = 1;; ++k) {
        // Counted from the start and not from the last tick, so a late frame does not push later
        // ticks back. The small slack keeps a rounding error from costing a whole frame.
        const double due = start + k * static_cast<double>(RewardedPopup::TICK_SECONDS) - 1e-6;
        co_await glint::Wait::Until([due] { return GameTime() >= due; });
        RewardedPopup* p = self.Get();
        // Dropped by Dispose, or a newer countdown took over.
        if (!p || count.use_count() == 1)
            co_return;
        *count -= 1;
        // At 100 ticks count is 0 and the ring is full; one tick later it is -1, which makes tick
        // hide the button. That call drops the popup's share, but the routine's own keeps count
        // readable below.
        tick(*p, *count);
        if (*count < 0)
            co_return;
    }
}

}  // namespace

void RewardedPopup::OnCreated() {
    instance = glint::Ref<RewardedPopup>(this);
}

void RewardedPopup::OnEnabled() {
    // The page went off and on again while the button was up: its countdown died with the page.
    if (interrupted_) {
        interrupted_ = false;
        StartCountdown();
    }
}

void RewardedPopup::OnDisabled() {
    // Hide sets hiding_ around its own switch-off, so a running countdown counts as interrupted
    // just when something else, such as the page, turned the button off.
    if (countdown_ && !hiding_)
        interrupted_ = true;
    Dispose();
}

void RewardedPopup::OnDestroyed() {
    if (instance.Get() == this)
        instance.Reset();
}

bool RewardedPopup::showing() const {
    // This is the button's own switch, so it stays true while a button that is up sits on a page
    // that is off.
    return gameObject()->activeSelf();
}

bool RewardedPopup::Blocked() const {
    // When set, this replaces both checks below.
    if (playBlocked)
        return playBlocked();
    if (Game* game = Game::instance; game && game->isDone())
        return true;
    UIManager* ui = UIManager::instance;
    return ui && ui->shareGroup && ui->shareGroup->IsActive();
}

void RewardedPopup::ScheduleShow(float delay) {
    // fixDelaySeconds overrides every delay passed in, the long one after a claim included, but
    // only when it is above 0.
    const float wait = fixDelaySeconds > 0 ? static_cast<float>(fixDelaySeconds) : delay;
    glint::Ref<RewardedPopup> self(this);
    auto fire = [self, round = round_] {
        RewardedPopup* p = self.Get();
        // Reset has run since this plan was made, so it belongs to a picture already left.
        if (!p || p->round_ != round)
            return;
        glint::Component* page = p->host.Get();
        // The plan is used up here, and also when Blocked says no; nothing follows until
        // ScheduleShow is called again.
        if (page && !page->isActiveAndEnabled()) {
            Log::Info("floating offer: the game page is off; no showing");
            return;
        }
        if (!p->Blocked())
            p->Show();
    };
    if (schedule) {
        schedule(wait, std::move(fire));
    } else if (Coroutines* co = Coroutines::instance.Get()) {
        co->Post(std::move(fire), wait, true);
    } else if (glint::Component* page = host.Get(); page && page->isActiveAndEnabled()) {
        // The page runs the wait, because a hidden button is inactive when a showing is planned.
        page->StartRoutine(Utils::ExecuteAfterTime(wait, std::move(fire)));
    } else {
        Log::Warning("floating offer: nothing runs delayed actions here; no showing planned");
    }
}

void RewardedPopup::Show() {
    // Read again at each showing and used from the next ScheduleShow on; a missing or unreadable
    // number gives -1, which leaves the callers' delays in force.
    fixDelaySeconds =
        glint::str::ParseInt<int>(Facade::platformMethods().GetSystemProperty(DELAY_PROPERTY)).value_or(-1);
    // Moved on before reward() is read: the first showing goes from -1 to 0 and offers 150 coins,
    // the second offers 2 props, and the sixth wraps round to 150 coins.
    ++index;
    const auto [coins, props] = reward();
    const bool isCoin = coins > 0;
    if (glint::Image* icon = image.Get())
        if (const auto& s = sprites[isCoin ? 0 : 1])
            icon->SetSprite(s);
    if (glint::Text* label = text.Get())
        label->SetText("x" + std::to_string(isCoin ? coins : props));
    SetProgress(0);

    GameObject* g = gameObject();
    // Active before StartCountdown, which falls back to this component as the runner when the host
    // cannot run it.
    g->SetActive(true);
    g->SetAsLastSibling();
    // The entrance, from the start each time: a bounce up from small.
    glint::Transform* t = &g->transform();
    t->localScale = glint::Vector3(0.2f);
    glint::Tweens::Scale(t, 1.f, ENTRANCE_SECONDS)->SetEase(glint::Ease::OutBack).SetTarget(g);
    StartCountdown();
}

void RewardedPopup::StartCountdown() {
    Dispose();
    glint::Component* runner = host.Get();
    if (!runner || !runner->isActiveAndEnabled())
        runner = this;
    // A new counter and not the old one set back: a routine still waiting on the old counter then
    // finds itself its sole owner and stops, instead of counting down alongside the new one.
    countdown_ = std::make_shared<int>(TICKS);
    auto tick = [](RewardedPopup& p, int count) {
        if (count >= 0) {
            // With 99 ticks left the ring shows 0.01, with 50 left one half.
            p.SetProgress(static_cast<float>(TICKS - count) / TICKS);
            return;
        }
        p.Dispose();
        p.Hide();
        p.ScheduleShow(AGAIN_SECONDS);
    };
    runner->StartRoutine(Countdown(glint::Ref<RewardedPopup>(this), countdown_, tick));
}

void RewardedPopup::SetProgress(float share) {
    if (glint::Image* r = ring.Get())
        r->SetFillAmount(std::clamp(share, 0.f, 1.f));
}

void RewardedPopup::Hide() {
    // The flag must be up before SetActive, whose OnDisabled would otherwise take this for an
    // interruption and restart the countdown at the next showing.
    hiding_ = true;
    gameObject()->SetActive(false);
    hiding_ = false;
    // Also covers a Hide while the page is off: the button must not resume counting when the page
    // returns.
    interrupted_ = false;
}

void RewardedPopup::Dispose() {
    countdown_.reset();
}

void RewardedPopup::OnClick() {
    // Without a video the tap does nothing; the button stays up and its countdown goes on.
    if (!Facade::platformMethods().HasVideo())
        return;
    Hide();
    glint::Ref<RewardedPopup> self(this);
    const int round = round_;
    auto watched = [self, round] {
        RewardedPopup* p = self.Get();
        if (!p || p->round_ != round)
            return;
        // Taken before Reset sets index to -1, for which reward() would give the last entry, 250
        // coins, whatever was on offer.
        const auto [coins, props] = p->reward();
        p->Reset();
        ModalObtain* dialog = ModalObtain::instance.Get();
        if (!dialog) {
            Log::Warning("floating offer: no reward dialog; the reward is not given");
            p->ScheduleShow(AFTER_CLAIM_SECONDS);
            return;
        }
        // Captures round_ anew, since Reset has just raised it; with the older round the dialog's
        // close would never plan the next offer.
        auto closed = [self, round = p->round_] {
            if (RewardedPopup* q = self.Get(); q && q->round_ == round)
                q->ScheduleShow(AFTER_CLAIM_SECONDS);
        };
        const bool isCoin = coins >= 1;
        dialog->Show(isCoin ? coins : props, isCoin ? ObtainType::Coin : ObtainType::Prop, "", false, std::move(closed),
                     0, 0, false, false);
    };
    auto notWatched = [self, round] {
        // No Reset on this path, so index stays and the next showing offers the next reward in the
        // rotation.
        if (RewardedPopup* p = self.Get(); p && p->round_ == round)
            p->ScheduleShow(AGAIN_SECONDS);
    };
    ModalObtain::PlayVideo(PLACEMENT, std::move(watched), std::move(notWatched));
}

void RewardedPopup::Reset() {
    // Raising the round withdraws plans and answers without having to find them; a new
    // ScheduleShow is needed to start the cycle again.
    ++round_;
    index = -1;
    Hide();
    Dispose();
}

// ---------------------------------------------------------------- the button

RewardedPopup* BuildRewardedPopup(GameScene* page) {
    if (!page) {
        Log::Warning("floating offer: there is no game page to float on");
        return nullptr;
    }
    RewardedPopup* popup = BuildRewardedPopup(page->gameObject(), page);
    page->rewardedPopup = popup->gameObject();
    return popup;
}

RewardedPopup* BuildRewardedPopup(GameObject* parent, glint::Component* host) {
    // At the right edge, between the bar's row and the palette, clear of the tools on the left.
    GameObject* root =
        st::Node("rewardedPopup", parent, {-st::MARGIN - BUBBLE / 2, 160}, {BUBBLE, BUBBLE + 40}, {1.f, 0.5f});
    const auto disc = style::DiscSprite(0);
    const auto ringArt = style::DiscSprite(1.f - 2 * RING_WIDTH / BUBBLE);

    Disc("Shadow", root, disc, BUBBLE, st::Hex(0x000000, 0.12f), {0, 14});
    Disc("Track", root, ringArt, BUBBLE, st::REWARD_BG, {0, 20});
    glint::Image* ring = Disc("Ring", root, ringArt, BUBBLE, st::REWARD, {0, 20});
    ring->SetType(glint::Image::Type::Filled);
    ring->SetFillMethod(glint::Image::FillMethod::Radial360);
    ring->SetFillOrigin(2);  // from the top
    ring->SetFillClockwise(true);
    ring->SetFillAmount(0);
    // 200 - 28 - 8 = 164 across, which leaves a gap of 4 units between the face and the ring's
    // inner edge.
    glint::Image* face = Disc("Face", root, disc, BUBBLE - 2 * RING_WIDTH - 8, st::CARD, {0, 20});
    glint::Image* icon = st::IconImage("Icon", root, "coin", {0, 34}, 104);

    // The amount on a pill across the bubble's foot, and the video mark at its shoulder.
    GameObject* pill = st::Node("Amount", root, {0, -BUBBLE / 2 + 26}, {156, 64});
    st::Sliced(pill, "pill", 32, st::BRAND);
    glint::Text* label = st::Label("Text", pill, "x150", 40, st::ON_BRAND, {0, 0}, {148, 60}, true);
    GameObject* mark = st::Node("Video", root, {BUBBLE / 2 - 30, BUBBLE / 2 - 6}, {68, 68});
    Disc("Disc", mark, disc, 68, st::ALERT);
    st::IconImage("Icon", mark, "play", {2, 0}, 40);

    auto* button = root->AddComponent<glint::Button>();
    // Disc turns ray casts off, so the face needs them back on to take the button's taps.
    face->raycastTarget = true;
    button->targetGraphic = face;
    button->transition = glint::Selectable::Transition::Scale;
    button->pressedScale = 0.92f;

    // Switched off before the component is added, so its references are in place by the time it is
    // first enabled.
    root->SetActive(false);
    auto* popup = root->AddComponent<RewardedPopup>();
    popup->image = glint::Ref<glint::Image>(icon);
    // In the order Show picks them: 0 for coins, 1 for props.
    popup->sprites = {st::Icon("coin"), st::Icon("wand")};
    popup->text = glint::Ref<glint::Text>(label);
    popup->ring = glint::Ref<glint::Image>(ring);
    popup->host = glint::Ref<glint::Component>(host ? host : static_cast<glint::Component*>(popup));
    // Reachable before its first showing creates it.
    RewardedPopup::instance = glint::Ref<RewardedPopup>(popup);
    glint::Ref<RewardedPopup> ref(popup);
    button->onClick.AddListener([ref] {
        if (RewardedPopup* p = ref.Get())
            p->OnClick();
    });
    return popup;
}

}  // namespace glintwork
