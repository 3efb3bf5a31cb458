/*
 * Runs the reward dialog, from a reward being owed to its being credited. Show writes a grant to
 * ObtainLedger and then presents it, or queues it while another is open or leaving. Present fills
 * panels, labels and buttons, and the claim methods raise the rate, count the labels up or fly
 * pieces to the balance badges. Close, or the window being switched off, goes through OnDismiss,
 * which credits the grant, and ShowNext then takes the next request. current_ holds the open
 * grant's id and is 0 when there is none, so delayed callbacks compare it with the id they
 * captured.
 */
#include "economy/ModalObtain.h"

#include "core/Facade.h"
#include "core/Utils.h"
#include "core/UtilsAnimation.h"
#include "core/sdk/EventTracker.h"
#include "data/UserAgent.h"
#include "economy/IslandBuilder.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Tween.h"
#include "engine/platform/SkeletonAnimation.h"
#include "engine/storage/Localization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/input/Screen.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace glintwork {

using glint::Ease;
using glint::GameObject;
using glint::Ref;
using glint::Routine;
using glint::Vector3;
namespace Wait = glint::Wait;
namespace Tweens = glint::Tweens;

namespace {

// Every type but Prop brings coins, so a type added later counts as a coin kind unless it is
// excluded here.
bool IsCoinKind(ObtainType t) {
    return t != ObtainType::Prop;
}
bool IsPropKind(ObtainType t) {
    return t == ObtainType::Prop || t == ObtainType::CoinProp || t == ObtainType::CoinPropDia;
}
// These two types can carry a third count, count3, and their labels sit under children named
// "Coin", "Prop" and "Dia".
bool IsDiaKind(ObtainType t) {
    return t == ObtainType::CoinDia || t == ObtainType::CoinPropDia;
}

void SetActive(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.Get())
        o->SetActive(on);
}
void SetText(const Ref<glint::Text>& t, const std::string& s) {
    if (glint::Text* l = t.Get())
        l->SetText(s);
}
void SetScale(GameObject* g, float s) {
    if (g)
        g->transform().localScale = Vector3(s, s, 1.f);
}
// Scales the object from where it is to `to`; then runs done.
void ScaleTo(GameObject* g, float to, float duration, Ease ease, std::function<void()> done = nullptr) {
    // A null object ends the call here and done is not run, so nothing that must happen in every
    // case can hang on it.
    if (!g)
        return;
    Ref<GameObject> ref(g);
    // The start scale is read once, at the call, so a caller that wants growth from nothing has to
    // set scale 0 first. Only x is read, because SetScale keeps x and y equal.
    float from = g->transform().localScale.x;
    auto t = Tweens::Progress(duration, [ref, from, to](float p) { SetScale(ref.Get(), from + (to - from) * p); });
    t->SetEase(ease).SetTarget(g);
    if (done)
        t->OnComplete(std::move(done));
}
// The count label under a panel's child of that name (its child 0 holds it).
glint::Text* ChildLabel(GameObject* panel, const char* name) {
    if (!panel)
        return nullptr;
    GameObject* c = panel->Find(name);
    if (!c)
        return nullptr;
    // A label on the named child itself wins; otherwise the search goes into the subtree of its
    // first child. Null comes back when the panel, the child or the label is absent, and callers
    // test for it.
    if (auto* t = c->GetComponent<glint::Text>())
        return t;
    GameObject* first = c->childCount() > 0 ? c->GetChild(0) : nullptr;
    return first ? first->GetComponentInChildren<glint::Text>(true) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- life cycle

void ModalObtain::OnCreated() {
    instance = this;
    Facade::slots.modalObtain.Set(this);
    EconomyServices::rewardDialog.Set(this);
    IslandBuilder::RegisterRewards();
    if (UserAgent::instance)
        SettlePending();
}

void ModalObtain::OnStarted() {
    // A profile made after the dialog: what was owed is settled now.
    if (!settled_)
        SettlePending();
    BuildItemDict();
    // Wide screens: the button row moves up.
    float w = static_cast<float>(glint::Screen::width()), h = static_cast<float>(glint::Screen::height());
    // Dividing the offset pulls the row towards its anchor. A ratio of 1.2 gives 1.6 / 1.2 = 1.33,
    // so y = -400 becomes -300. Ratios from 1.6 up to 1.78 give a divisor of 1 and change nothing.
    if (auto* rt = glint::RectTransform::Of(buttons.Get()); rt && w > 0) {
        float ratio = h / w;
        if (ratio < 1.7777778f) {
            auto p = rt->anchoredPosition();
            rt->SetAnchoredPosition({p.x, p.y / std::max(0.9f * 1.7777778f / ratio, 1.f)});
        }
    }
    // Turned off from outside (not by Close): credited all the same, and the next reward follows
    // a frame later, once the window has finished switching off.
    if (auto* win = window.Get())
        win->onOff.AddListener([self = Ref<ModalObtain>(this)] {
            // Close holds leaving_ true while it turns the window off, so its own switch-off stops
            // here and is not handled twice.
            if (!self || self->leaving_)
                return;
            self->OnDismiss();
            self->StartRoutine(Utils::ExecuteNextFrame([self] {
                if (self)
                    self->ShowNext();
            }));
        });
}

void ModalObtain::OnDestroyed() {
    // If a newer dialog has already taken over instance, the pointer is left to it.
    if (instance.Get() == this)
        instance.Reset();
}

int ModalObtain::SettlePending() {
    // Without a profile settled_ stays false, which is what makes OnStarted try again.
    if (!UserAgent::instance)
        return 0;
    settled_ = true;
    // The grant on show and the queued ones are collected here and handed to SettleAll as this
    // dialog's own, since OnDismiss credits each of them when its turn ends.
    std::set<int64_t> mine;
    if (current_)
        mine.insert(current_);
    for (const auto& r : queue_)
        mine.insert(r.grant);
    return ObtainLedger::SettleAll(mine);
}

// ---------------------------------------------------------------- showing

void ModalObtain::Show(int count_, Type type_, const std::string& reason_, bool hasTriple, std::function<void()> close,
                       int count2_, int count3_, bool hasDouble_, bool trackTutorial_) {
    // The ledger entry is made before the choice between showing and queueing, so a reward that
    // has to wait is on record as well. The request keeps only the grant's id and what is needed
    // for display.
    ObtainGrant g;
    g.type = type_;
    g.count = count_;
    g.count2 = count2_;
    g.count3 = count3_;
    g.reason = reason_;
    g.rate = hasTriple ? 3 : 1;
    g.trackTutorial = trackTutorial_;
    Request r;
    r.grant = ObtainLedger::Add(g);
    r.count = count_;
    r.count2 = count2_;
    r.count3 = count3_;
    r.type = type_;
    r.reason = reason_;
    r.hasTriple = hasTriple;
    r.hasDouble = hasDouble_;
    r.trackTutorial = trackTutorial_;
    r.closeAction = std::move(close);
    // leaving_ counts as occupied too: OnDismiss has already set current_ to 0 by then, but the
    // window is still closing. ShowNext picks the request up afterwards.
    if (current_ != 0 || leaving_) {
        queue_.push_back(std::move(r));
        return;
    }
    Present(std::move(r), false);
}

void ModalObtain::ShowLast(bool hasTriple) {
    if (current_ == 0) {
        glint::Log::Warning("ModalObtain.ShowLast: no reward on show");
        return;
    }
    // shown_ is kept without its close action, so the action is put back from the member.
    // hasDouble also comes from the member, because ClaimDoubleVideo clears it just before calling
    // here.
    Request r = shown_;
    r.hasTriple = hasTriple;
    r.hasDouble = hasDouble;
    r.trackTutorial = false;
    r.closeAction = closeAction;
    Present(std::move(r), true);
}

void ModalObtain::Present(Request r, bool again) {
    // Stops the delayed claimButton2 of the previous showing, which would otherwise appear among
    // the new buttons.
    CancelPending();
    // Has to be set before SetRate runs further down, since SetRate looks the ledger entry up by
    // current_.
    current_ = r.grant;
    claiming_ = false;
    // 1. the reward
    trackTutorial = again ? trackTutorial : r.trackTutorial;
    closeAction = r.closeAction;
    hasDouble = r.hasDouble;
    reason = r.reason;
    count3 = r.count3;
    count2 = r.count2;
    type = r.type;
    count = r.count;
    textDict.clear();
    shown_ = r;
    shown_.closeAction = nullptr;
    if (!again)
        rewardRate = 1;  // a new reward never takes the rate of the one before

    // 2. panels
    ActiveItem();

    // 3. balances
    bool coinKind = IsCoinKind(type), propKind = IsPropKind(type);
    SetActive(coinBadge, coinKind);
    SetActive(toolBadge, propKind);
    if (GameObject* b = coinBadge.Get(); b && b->parent())
        b->parent()->SetActive(coinKind || propKind);
    if (coinKind || propKind) {
        // These are the balances before the reward, as crediting waits for OnDismiss. Fly later
        // writes the raised figures over them.
        UserAgent* user = UserAgent::instance.Get();
        SetText(coinText, fmt::format("{}", user ? user->coins : 0));
        SetText(propText, fmt::format("{}", user ? user->props : 0));
    }

    // 4. triple
    if (r.hasTriple) {
        // Sets the rate at once, not at the tap, so a reward offered with triple is credited
        // threefold even when its window is simply switched off.
        SetRate(3);
        SetButton(claimTripleButton, true);
        SetButton(claimButton, false);
    } else {
        SetButton(claimButton, true);
        SetButton(claimTripleButton, false);
    }
    SetButton(claimTripleVideoButton, false);

    // 5. double
    SetButton(claimButton2, false);
    // Runs after the triple step and overrides its claimButton. The player first sees the video
    // button alone, and the plain claim, claimButton2, joins it 1.2 seconds later.
    if (hasDouble) {
        SetButton(claimButton, false);
        SetButton(claimDoubleVideoButton, true);
        Ref<ModalObtain> self(this);
        pending_ = StartRoutine(Utils::ExecuteAfterTime(1.2f, [self] {
            if (!self)
                return;
            self->pending_ = nullptr;
            self->SetButton(self->claimButton2, true);
        }));
    } else {
        SetButton(claimDoubleVideoButton, false);
    }

    // 6. the window
    if (auto* w = window.Get())
        w->TurnOn();
    if (onEnter)
        onEnter();

    // 7. texts
    SetText(text, type == Type::Coin || type == Type::Prop ? Times(count) : "");
    SetText(textTop, "");
    // A sign-in reward moves its count from text to textTop and uses signText for the next day's
    // coins. It has to follow the general assignments above, which it overwrites.
    if (reason == "sign_in") {
        SetText(text, "");
        std::string phrase =
            glint::Localization::Main().TryGet("sign_reward_next").value_or("Come back tomorrow for {0} coins");
        SetText(signText, Utils::ReplaceWithNumber(phrase, nextSignCoinCount ? nextSignCoinCount() : 0, "", ""));
        SetText(textTop, Times(count));
    } else {
        SetText(signText, "");
    }
    if (type == Type::CoinProp) {
        SetText(coinPropText, Times(count));
        SetText(coinPropText2, Times(count2));
    } else if (type == Type::CoinBomb) {
        SetText(coinBombText, Times(count));
        SetText(coinBombText2, Times(count2));
    }

    // 8.
    Track("popup_window", "complete_gift");

    // 9. the piggy bank shows its pig first
    if (type == Type::PigCoin) {
        // RevealPrize shrinks the pig to 0, so its scale is restored for each new piggy bank. The
        // claim button stays hidden until the coins have replaced the pig.
        SetScale(pigCoin.Get(), 1.f);
        SetButton(claimButton, false);
    }

    // 10. the gift opens, then the prize grows
    SetActive(panel, false);
    glint::SkeletonAnimation* gift = giftAnim.Get();
    const glint::SkeletonData* data = gift ? gift->skeleton().data() : nullptr;
    // With no such animation in the skeleton, or no skeleton at all, the prize is revealed
    // straight away, so the dialog never waits for an end callback that cannot come.
    if (data && data->FindAnimation("baokai")) {
        Ref<ModalObtain> self(this);
        int64_t grant = current_;
        Utils::Play(
            gift, "baokai",
            [self, grant] {
                // The animation can outlast its reward; by then another grant may be open, and its
                // own reveal must not be started early.
                if (self && self->current_ == grant)
                    self->RevealPrize();
            },
            false);
    } else {
        RevealPrize();
    }
    if (onButtonsChanged)
        onButtonsChanged();
}

GameObject* ModalObtain::PrizePanel() const {
    if (type == Type::CoinProp)
        return coinProp.Get();
    if (type == Type::Prop)
        return prop.Get();
    // The fallback for all other types. For PigCoin this is the panel that takes the pig's place
    // once the pig has shrunk away.
    return coin.Get();
}

// The panels are wired after the component is made, so the map is built on first need.
void ModalObtain::BuildItemDict() {
    for (auto [k, g] : std::initializer_list<std::pair<Type, GameObject*>>{{Type::Coin, coin.Get()},
                                                                           {Type::Prop, prop.Get()},
                                                                           {Type::CoinProp, coinProp.Get()},
                                                                           {Type::CoinBomb, coinBomb.Get()},
                                                                           {Type::CoinDia, coinDia.Get()},
                                                                           {Type::CoinPropDia, coinPropDia.Get()},
                                                                           {Type::PigCoin, pigCoin.Get()}})
        if (g)
            obtainItemDict[k] = Ref<GameObject>(g);
}

void ModalObtain::ActiveItem() {
    GameObject* mine = nullptr;
    // Present can run before OnStarted has filled the map, so it is built here when still empty.
    if (obtainItemDict.empty())
        BuildItemDict();
    // Exactly the panel of the current type is switched on. This also brings back a whole panel
    // that Fly hid when its last piece left.
    for (auto& [k, ref] : obtainItemDict) {
        GameObject* g = ref.Get();
        if (!g)
            continue;
        g->SetActive(k == type);
        if (k == type)
            mine = g;
    }
    // Each label is stored in textDict with its unmultiplied count. DoMultipleClaim later counts
    // up from these pairs, so a label left out of the list keeps its first number.
    if (type == Type::CoinBomb || IsDiaKind(type)) {
        if (glint::Text* t = ChildLabel(mine, "Coin")) {
            t->SetText(Times(count));
            textDict.emplace_back(Ref<glint::Text>(t), count);
        }
        if (count3 > 0)
            if (glint::Text* t = ChildLabel(mine, "Dia")) {
                t->SetText(Times(count3));
                textDict.emplace_back(Ref<glint::Text>(t), count3);
            }
    } else if (type == Type::Coin) {
        if (text)
            textDict.emplace_back(text, count);
    }
    // Fly hides the child its pieces start from, such as the coin line of CoinProp. Without this
    // loop that line would still be missing the next time the panel is used.
    if (mine)
        for (int i = 0; i < mine->childCount(); ++i)
            mine->GetChild(i)->SetActive(true);
    // The second count multiplies too, so it counts up with the rest; a prop line without props
    // stays hidden.
    if (type == Type::CoinBomb && coinBombText)
        textDict.emplace_back(coinBombText2, count2);
    if (IsDiaKind(type) && mine)
        if (GameObject* p = mine->Find("Prop")) {
            p->SetActive(count2 > 0);
            if (glint::Text* t = ChildLabel(mine, "Prop"); t && count2 > 0) {
                t->SetText(Times(count2));
                textDict.emplace_back(Ref<glint::Text>(t), count2);
            }
        }
}

void ModalObtain::RevealPrize() {
    SetActive(panel, true);
    GameObject* prize = PrizePanel();
    SetScale(prize, 0.f);
    ScaleTo(prize, 1.f, 0.16f, Ease::OutSine);
    if (type != Type::PigCoin)
        return;
    Ref<ModalObtain> self(this);
    int64_t grant = current_;
    StartRoutine(Utils::ExecuteAfterTime(0.1f, [self, grant] {
        if (!self || self->current_ != grant)
            return;
        if (auto* cheer = self->cheerAnim.Get()) {
            const glint::SkeletonData* data = cheer->skeleton().data();
            if (data && data->FindAnimation("animation"))
                Utils::Play(cheer, "animation", nullptr, false);
        }
        // The steps are chained: after 0.1 s the cheer plays and the pig shrinks for 0.3 s, and
        // only then do the coins appear and the claim button come on. The grant is checked again
        // at each step because the dialog may have closed meanwhile.
        ScaleTo(self->pigCoin.Get(), 0.f, 0.3f, Ease::OutQuad, [self, grant] {
            if (!self || self->current_ != grant)
                return;
            GameObject* c = self->coin.Get();
            SetScale(c, 0.f);
            if (c)
                c->SetActive(true);
            ScaleTo(c, 1.f, 0.1f, Ease::OutElastic);
            SetText(self->text, Times(self->count));
            self->SetButton(self->claimButton, true);
            if (self->onButtonsChanged)
                self->onButtonsChanged();
        });
    }));
}

void ModalObtain::SetButton(const Ref<glint::Button>& b, bool on) {
    glint::Button* btn = b.Get();
    // onButtonsChanged fires only on a real change, so callers may set the same state repeatedly.
    if (!btn || btn->gameObject()->activeSelf() == on)
        return;
    btn->gameObject()->SetActive(on);
    if (onButtonsChanged)
        onButtonsChanged();
}

void ModalObtain::SetRate(int rate) {
    rewardRate = rate;
    // The ledger entry is updated together with the member, as the credit is made from the entry
    // and not from what is on screen. An unchanged rate writes nothing.
    if (auto g = ObtainLedger::Find(current_); g && g->rate != rate) {
        g->rate = rate;
        ObtainLedger::Update(*g);
    }
}

// ---------------------------------------------------------------- claims

void ModalObtain::Claim() {
    if (current_ == 0 || claiming_ || leaving_)
        return;
    // Blocks a second tap while pieces fly. OnDismiss clears it, and so does Present.
    claiming_ = true;
    CancelPending();
    Ref<ModalObtain> self(this);
    auto close = [self] {
        if (self)
            self->Close();
    };
    switch (type) {
        case Type::Coin:
        case Type::CoinBomb:
        case Type::PigCoin:
            AnimateCoinTranslate(true, close);
            break;
        case Type::Prop:
            AnimateCoinTranslate(false, close);
            break;
        case Type::CoinProp:
            // Two flights run side by side but only the coin flight gets the close callback. It
            // lasts longer, with ten staggered pieces against one, and closing from both would cut
            // it short.
            AnimateCoinTranslate(false, nullptr);
            AnimateCoinTranslate(true, close);
            break;
        case Type::CoinDia:
        case Type::CoinPropDia:
            // A finished picture's reward moves too: its coins fly before it closes.
            if (count >= 1 && count3 >= 1) {
                AnimateCoinTranslate(true, close);
                break;
            }
            Close();
            break;
        default:
            Close();
            break;
    }
}

void ModalObtain::ClaimTriple() {
    if (current_ == 0 || claiming_ || leaving_ || isBusy)
        return;
    // The labels count up first and Close follows; no pieces fly on this path, unlike in Claim.
    claiming_ = true;
    CancelPending();
    SetRate(3);
    Ref<ModalObtain> self(this);
    DoMultipleClaim([self] {
        if (self)
            self->Close();
    });
}

void ModalObtain::ClaimDoubleVideo() {
    PlayVideoForGrant("game_finish_reward", [](ModalObtain& dialog, int64_t grant) {
        Ref<ModalObtain> self(&dialog);
        // Order matters: hasDouble is cleared so that ShowLast does not offer the video again, and
        // the rate is set before the re-showing, which keeps it. The claim button that ShowLast
        // turns on is hidden until the count-up ends. The player then claims as usual, and the
        // flight uses the raised rate.
        self->hasDouble = false;
        // The double never lowers a reward that was already tripled.
        self->SetRate(std::max(self->rewardRate, 2));
        self->ShowLast(false);
        self->SetButton(self->claimButton, false);
        self->StartRoutine(Utils::ExecuteAfterTime(0.4f, [self, grant] {
            if (!self || self->current_ != grant)
                return;
            self->DoMultipleClaim([self, grant] {
                if (!self || self->current_ != grant)
                    return;
                self->SetButton(self->claimButton, true);
                if (self->onButtonsChanged)
                    self->onButtonsChanged();
            });
        }));
    });
}

void ModalObtain::ClaimTripleVideo() {
    PlayVideoForGrant("game_progress_reward", [](ModalObtain& dialog, int64_t) {
        dialog.SetRate(3);
        // Counts the watched videos under today's key, after the reward callback and not at the
        // tap. A failed save is logged and the claim still goes ahead.
        auto& prefs = glint::Preferences::Current();
        std::string key = TodayVideoTripleKey();
        prefs.SetInt(key, prefs.GetInt(key, 0) + 1);
        if (!prefs.Save())
            glint::Log::Error("rewards: the preference store could not be saved");
        dialog.Claim();
    });
}

void ModalObtain::PlayVideoForGrant(const std::string& placement, std::function<void(ModalObtain&, int64_t)> watched) {
    if (current_ == 0 || claiming_ || leaving_)
        return;
    CancelPending();
    Ref<ModalObtain> self(this);
    int64_t grant = current_;
    // Watched too late (another grant open, or this one leaving): nothing changes.
    PlayVideo(
        placement,
        [self, grant, watched] {
            if (!self || self->current_ != grant || self->leaving_)
                return;
            watched(*self.Get(), grant);
        },
        nullptr);
}

void ModalObtain::PlayVideo(const std::string& placement, std::function<void()> reward, std::function<void()> skip) {
    // A bridge that calls back twice pays once.
    auto once = std::make_shared<bool>(false);
    // Both handlers share one flag, so the first call decides: a skip after a reward is ignored,
    // and so is a reward after a skip.
    auto onReward = [once, reward] {
        if (*once)
            return;
        *once = true;
        if (reward)
            reward();
    };
    auto onSkip = [once, skip] {
        if (*once)
            return;
        *once = true;
        if (skip)
            skip();
    };
    // When the showVideo hook is set it replaces the platform call completely.
    if (showVideo) {
        showVideo(placement, onReward, onSkip);
        return;
    }
    Facade::platformMethods().ShowVideo([onReward, onSkip](bool rewarded) { rewarded ? onReward() : onSkip(); });
}

void ModalObtain::CancelPending() {
    // pending_ tracks only the delayed claimButton2. The other routines are not stopped; they
    // check the grant or self when they wake.
    if (pending_)
        StopRoutine(pending_);
    pending_ = nullptr;
}

int ModalObtain::CountUpValue(int base, int rate, float progress) {
    // Goes in a line from base to base * rate: base 50 at rate 3 gives 50, 100 and 150 at progress
    // 0, 0.5 and 1. Working in double keeps the product from overflowing int before the
    // conversion.
    double v = base + (static_cast<double>(base) * rate - base) * static_cast<double>(progress);
    return static_cast<int>(std::nearbyint(v));
}

void ModalObtain::DoMultipleClaim(std::function<void()> done) {
    // A call during a running count-up is dropped together with its done callback.
    if (isBusy)
        return;
    isBusy = true;
    Ref<ModalObtain> self(this);
    // Labels and rate are copied, so a Present that clears textDict midway does not disturb the
    // running tween. Callers must set the rate beforehand.
    auto labels = textDict;
    int rate = rewardRate;
    auto step = [labels, rate](float p) {
        for (auto& [label, base] : labels)
            if (glint::Text* t = label.Get())
                t->SetText(Times(CountUpValue(base, rate, p)));
    };
    auto t = Tweens::Progress(0.4f, step);
    t->SetEase(Ease::Smooth).SetTarget(gameObject());
    t->OnComplete([self, done] {
        if (!self)
            return;
        // The final numbers stand for 0.24 s before done runs, and isBusy holds until then, which
        // keeps ClaimTriple out.
        self->StartRoutine(Utils::ExecuteAfterTime(0.24f, [self, done] {
            if (!self)
                return;
            self->isBusy = false;
            if (done)
                done();
        }));
    });
}

namespace {

Routine Fly(Ref<ModalObtain> self, bool isCoin, std::function<void()> done) {
    ModalObtain* m = self.Get();
    GameObject* badge = isCoin ? m->coinBadge.Get() : m->toolBadge.Get();
    GameObject* target = badge && badge->childCount() > 0 ? badge->GetChild(0) : badge;
    GameObject* from = m->coin.Get();
    if (m->type == ObtainType::CoinProp && m->coinProp) {
        GameObject* cp = m->coinProp.Get();
        // In the coinProp panel child 0 is the prop and child 1 the coins.
        int idx = isCoin ? 1 : 0;
        if (cp->childCount() > idx)
            from = cp->GetChild(idx);
    } else if (IsDiaKind(m->type)) {
        GameObject* panel = m->type == ObtainType::CoinDia ? m->coinDia.Get() : m->coinPropDia.Get();
        if (GameObject* c = panel ? panel->Find("Coin") : nullptr)
            from = c;
    }
    GameObject* layer = m->flightLayer ? m->flightLayer.Get() : (from ? from->parent() : nullptr);
    // With nothing to fly, or nowhere to fly to, done still runs, so a claim closes and credits
    // without its animation.
    if (!target || !from || !layer || !m->makePiece) {
        if (done)
            done();
        co_return;
    }
    Ref<GameObject> fromRef(from);
    Vector3 start = from->transform().position(), dest = target->transform().position();
    int pieces = isCoin ? 10 : 1;
    // A lone prop that closes the dialog flies in 0.2 s; coins, and the prop beside them in
    // CoinProp, take 0.3 s.
    float flight = (!isCoin && done) ? 0.2f : 0.3f;
    for (int i = 0; i < pieces; ++i) {
        // Fetched anew on each pass because the dialog may be destroyed during the wait at the end
        // of the previous one.
        m = self.Get();
        if (!m)
            co_return;
        GameObject* piece = m->makePiece(layer, isCoin);
        if (!piece)
            break;
        piece->transform().SetPosition(start);
        SetScale(piece, 3.8f);
        Ref<GameObject> ref(piece);
        m->NoteLaunch(isCoin);
        bool last = i == pieces - 1;
        auto move = Tweens::Progress(flight, [ref, start, dest](float p) {
            if (GameObject* g = ref.Get()) {
                g->transform().SetPosition(start + (dest - start) * p);
                SetScale(g, 3.8f + (1.f - 3.8f) * p);
            }
        });
        move->SetEase(Ease::Smooth).SetTarget(piece);
        if (!last) {
            move->OnComplete([ref] {
                if (GameObject* g = ref.Get())
                    GameObject::Destroy(g);
            });
            // Gaps grow by 10 ms: none after the first coin, 10 ms after the second, 80 ms after
            // the ninth. The tenth therefore leaves at least 360 ms after the first.
            int delayMs = std::min(10 * i, 100);
            if (delayMs > 0)
                co_await Wait::Seconds(delayMs / 1000.f);
            continue;
        }
        // The last piece: the prize leaves its place and the balance shows what it becomes.
        if (GameObject* f = fromRef.Get())
            f->SetActive(false);
        UserAgent* user = UserAgent::instance.Get();
        int coins = user ? user->coins : 0, props = user ? user->props : 0;
        // Prop keeps its amount in count, while the mixed types keep it in count2, shown here as
        // at least 1.
        int propGain = m->type == ObtainType::Prop ? m->count : std::max(m->count2, 1);
        // A forecast for display only, as nothing is credited yet: 200 coins with a count of 50 at
        // rate 3 reads 350. A prop without a done callback gets its figure on landing instead.
        if (isCoin)
            m->coinText ? m->coinText->SetText(fmt::format("{}", coins + m->count * m->rewardRate)) : void();
        else if (done)
            m->propText ? m->propText->SetText(fmt::format("{}", props + propGain * m->rewardRate)) : void();
        move->OnComplete([self, ref, isCoin, props, propGain, done] {
            if (ModalObtain* mm = self.Get(); mm && !isCoin && mm->propText)
                mm->propText->SetText(fmt::format("{}", props + propGain * mm->rewardRate));
            if (GameObject* g = ref.Get())
                GameObject::Destroy(g);
            if (done)
                done();
        });
    }
}

}  // namespace

void ModalObtain::NoteLaunch(bool isCoin) {
    auto* e = glint::Engine::Current();
    launches_.emplace_back(e ? e->time().timeAsDouble : 0.0, isCoin);
}

void ModalObtain::AnimateCoinTranslate(bool isCoin, std::function<void()> done) {
    StartRoutine(Fly(Ref<ModalObtain>(this), isCoin, std::move(done)));
}

// ---------------------------------------------------------------- closing

void ModalObtain::Close() {
    if (current_ == 0 || leaving_)
        return;
    // Set before OnDismiss and the close action, so a reward that the action shows is queued and
    // not presented in a window about to turn off.
    leaving_ = true;
    OnDismiss();
    // Moved out of the member before it runs, so it cannot run twice.
    auto action = std::move(closeAction);
    closeAction = nullptr;
    if (action)
        action();
    Ref<ModalObtain> self(this);
    auto finish = [self] {
        if (!self)
            return;
        // The window goes off while leaving_ is still true, so the onOff listener ignores it; only
        // then may ShowNext present.
        if (auto* w = self->window.Get())
            w->TurnOff();
        self->leaving_ = false;
        self->ShowNext();
    };
    if (onLeave)
        onLeave(finish);
    else
        finish();
}

void ModalObtain::ShowNext() {
    if (current_ != 0 || leaving_ || queue_.empty())
        return;
    // Requests come out oldest first, one per closing. The request leaves the queue before it is
    // presented.
    Request r = std::move(queue_.front());
    queue_.pop_front();
    Present(std::move(r), false);
}

void ModalObtain::OnDismiss() {
    CancelPending();
    if (current_ == 0)
        return;
    // current_ is cleared before the credit, so a second call returns early and late callbacks for
    // this grant no longer match.
    int64_t grant = current_;
    current_ = 0;
    claiming_ = false;
    // Brings the entry in line with the rate on show, never below 1, before Credit uses it.
    if (auto g = ObtainLedger::Find(grant); g && g->rate != rewardRate) {
        g->rate = std::max(rewardRate, 1);
        ObtainLedger::Update(*g);
    }
    bool credited = ObtainLedger::Credit(grant);
    if (count >= 1) {
        if (credited && IsDiaKind(type) && count3 >= 1 && trackTutorial) {
            Track("tutorial", "guide_reward");
            trackTutorial = false;
        }
        Track("button_click", "complete_gift");
        reason.clear();
    }
    // Reset only after the ledger and tracking steps above, which still read the counts and the
    // rate.
    count = count2 = count3 = 0;
    rewardRate = 1;
    if (showRate) {
        showRate = false;
        StartRoutine(Utils::ExecuteAfterFrames(4, [] {
            if (showRateDialog)
                showRateDialog();
        }));
    }
    if (auto* c = cheerAnim.Get())
        c->gameObject()->SetActive(false);
}

// ---------------------------------------------------------------- helpers

std::string ModalObtain::TodayVideoTripleKey() {
    DateTime now = Utils::Now();
    // A key per calendar day, zero-padded, so the count starts again from 0 each day without being
    // reset.
    return fmt::format("triple_video_{:04d}-{:02d}-{:02d}", now.Year(), now.Month(), now.Day());
}

void ModalObtain::Track(const std::string& event, const std::string& id) {
    // The hook takes every event when set. Otherwise the tracker gets it, and without a tracker
    // the event is dropped.
    if (analytics) {
        analytics(event, id);
        return;
    }
    EventTracker* e = EventTracker::instance.Get();
    if (!e)
        return;
    if (event == "tutorial")
        e->TrackTutorial(id);
    else if (event == "button_click")
        e->TrackButtonClick(id);
    else
        e->TrackEvent(event, Parameters{{"popup_id", id}});
}

}  // namespace glintwork
