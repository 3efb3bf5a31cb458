/*
 * Offers a rewarded video in place of an interstitial, in a plain dialog and in an older one that
 * adds coins and a countdown which starts the video by itself. Show receives the action that lets
 * the interstitial go ahead: refusing runs it through Decline, choosing the video drops it. Both
 * dialogs record the choice and its time in RemoteControl, and a video that paid also sets
 * ridInterstitialAdStartTime. In the older dialog watchChosen_ and the cancellation source keep
 * the button, the countdown and the close button from acting on the same offer twice. Without
 * RemoteControl the offer still works on fallback numbers, but nothing is recorded.
 */
#include "economy/ModalRidAd.h"

#include "economy/ModalObtain.h"

#include "shell/DecoLook.h"
#include "shell/CloseWindow.h"

#include "core/Facade.h"
#include "core/IPlatformMethods.h"
#include "core/Utils.h"
#include "core/sdk/EventTracker.h"
#include "core/sdk/RemoteControl.h"
#include "core/ui/HouseStyle.h"
#include "modes/diamond/EconomyServices.h"
#include "modes/diamond/Game.h"

#include "engine/core/Log.h"
#include "engine/storage/LocalizedText.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Widgets.h"

#include <fmt/format.h>

namespace glintwork {

using glint::GameObject;
using glint::Log;

namespace {

constexpr const char* PLACEMENT = "interstitial_remove";
// The older offer grows its minutes by one per paid video up to this.
constexpr int MAX_REMOVE_AD_MINUTES = 10;

void PlayVideo(std::function<void()> reward) {
    ModalObtain::PlayVideo(PLACEMENT, std::move(reward), nullptr);
}

// For code that writes to the pacing, where a missing object is worth a warning. Code that just
// reads a number takes the instance directly and falls back quietly.
RemoteControl* Pacing() {
    RemoteControl* rc = RemoteControl::instance.Get();
    if (!rc)
        Log::Warning("watch-instead offer: no advertisement pacing to record in");
    return rc;
}

// The offer refused: the pacing hears of it and the interstitial it stood for goes ahead, once.
void Decline(std::function<void()>& notWatchAction) {
    if (RemoteControl* rc = Pacing()) {
        rc->isRidCloseYes = false;
        rc->ridCloseTime = Utils::ElapsedRealtime();
    }
    // The action is taken out and the member cleared before the call. An action that leads to a
    // new Show can then store its own without losing it, and a second Decline finds nothing to
    // run. The explicit null is needed because a moved-from std::function has an unspecified
    // value.
    std::function<void()> action = std::move(notWatchAction);
    notWatchAction = nullptr;
    if (action)
        action();
}

// RemoteControl's defaults stand in when it is missing.
int RemoveAdMinutes() {
    RemoteControl* rc = RemoteControl::instance.Get();
    return rc ? rc->dialog_removeAd_time : 6;
}

void SetText(const glint::Ref<glint::Text>& t, const std::string& s) {
    if (glint::Text* x = t.Get())
        x->SetText(s);
}

void TurnOff(const glint::Ref<glint::Window>& w) {
    // A second TurnOff would restart the leaving motion.
    if (glint::Window* x = w.Get(); x && x->on())
        x->TurnOff();
}

// Both offers take their minutes from the same number and differ in the phrase key; with 6 minutes
// the fallback reads "+6 minutes without ads".
std::string MinutesLine(const char* key) {
    return Utils::ReplaceWithNumber(style::PhraseOr(key, "+{0} minutes without ads"), RemoveAdMinutes(), "", "");
}

}  // namespace

// ---------------------------------------------------------------- new style

void ModalRidAd2::OnCreated() {
    instance = glint::Ref<ModalRidAd2>(this);
    SdkNeighbours::ridAd2.Set(this);
}

void ModalRidAd2::OnDestroyed() {
    // A newer dialog may have registered itself already; its reference must survive this one's
    // end.
    if (instance.Get() == this)
        instance.Reset();
}

void ModalRidAd2::Show(std::function<void()> action) {
    // Stored before the window opens, so a refusal finds it. An action left from an earlier
    // showing is replaced without being run.
    notWatchAction = std::move(action);
    SetText(watchText, MinutesLine("no_ad_minutes"));
    if (glint::Window* w = leanWindow.Get())
        w->TurnOn();
}

// The window stays open during the video and is closed by OnWatched, so after a video that did not
// pay the player can try again or close the offer.
void ModalRidAd2::WatchAd() {
    // The interstitial is given up whether or not the video pays.
    notWatchAction = nullptr;
    // The dialog may be destroyed while the video plays; the callback then finds an empty Ref and
    // does nothing.
    glint::Ref<ModalRidAd2> self(this);
    PlayVideo([self] {
        if (ModalRidAd2* d = self.Get())
            d->OnWatched();
    });
}

void ModalRidAd2::OnWatched() {
    if (RemoteControl* rc = Pacing()) {
        // One reading serves both fields, so the start time and the close time are equal. Here the
        // accepted offer is recorded once the video has paid, whereas ModalRidAd records it as
        // soon as the video is chosen.
        const int64_t now = Utils::ElapsedRealtime();
        rc->ridInterstitialAdStartTime = now;
        rc->isRidCloseYes = true;
        rc->ridCloseTime = now;
    }
    TurnOff(leanWindow);
}

void ModalRidAd2::Cancel() {
    // Empty after a watch that did not pay: the interstitial was already given up.
    Decline(notWatchAction);
    TurnOff(leanWindow);
}

// ---------------------------------------------------------------- older style

void ModalRidAd::OnCreated() {
    instance = glint::Ref<ModalRidAd>(this);
    SdkNeighbours::ridAd.Set(this);
}

void ModalRidAd::OnDestroyed() {
    // Stops a countdown still waiting, which would otherwise outlive the component.
    Dispose();
    if (instance.Get() == this)
        instance.Reset();
}

void ModalRidAd::Show(std::function<void()> action) {
    // Cleared for each showing; left over from an earlier watch, it would make Cancel ignore a
    // refusal and the interstitial would never go ahead.
    watchChosen_ = false;
    // Starts the countdown before the window is on. That works because the countdown first looks
    // at the window after its first second.
    Fill();
    if (glint::Window* w = leanWindow.Get())
        w->TurnOn();
    notWatchAction = std::move(action);
    if (EventTracker* t = EventTracker::instance.Get()) {
        t->TrackAdButtonShow(PLACEMENT);
        t->TrackEvent("popup_window", {{"popup_id", PLACEMENT}});
    }
}

void ModalRidAd::Fill() {
    RemoteControl* rc = RemoteControl::instance.Get();
    SetText(noAdText, MinutesLine("plus_minutes"));
    SetText(coinText, fmt::format("+{}", rc ? rc->dialog_removeAd_coins : 100));
    // Asked once per showing: it decides both whether the button can be pressed and whether a
    // countdown starts.
    const bool video = Facade::platformMethods().HasVideo();
    if (glint::Button* b = button.Get())
        b->SetInteractable(video);
    if (!video) {
        // A countdown left by an earlier showing must not play a video that is not there.
        Dispose();
        SetText(watchText, style::PhraseOr("watch_video", "Watch video"));
        return;
    }
    // Ends an earlier countdown before count is set, since two running at once would both lower
    // it.
    Dispose();
    count = rc ? rc->dialog_removeAd_countdown : 5;
    SetWatchLabel();
    // A new source for each countdown, because a cancelled one cannot be used again.
    cts = std::make_shared<glint::CancellationTokenSource>();
    CountDown(cts).Forget();
}

void ModalRidAd::SetWatchLabel() {
    // With 5 left the fallback caption reads "Watch video(5)".
    SetText(watchText, fmt::format("{}({})", style::PhraseOr("watch_video", "Watch video"), count));
}

// Holds its own share of the source, because Dispose drops the member while this coroutine may
// still be waiting on the token.
glint::Task<void> ModalRidAd::CountDown(std::shared_ptr<glint::CancellationTokenSource> source) {
    glint::Ref<ModalRidAd> self(this);
    while (true) {
        try {
            // Waits one second of unscaled time, so slowed or stopped game time does not hold the
            // countdown up.
            co_await glint::Tasks::Delay(1000, glint::DelayType::Unscaled, source->Token());
        } catch (const glint::OperationCanceledException&) {
            // Cancelling is the normal way to end a countdown, so it is not logged.
            co_return;
        }
        // The wait can finish just before a cancel or the dialog's destruction. Both are checked
        // before members such as leanWindow and count are touched.
        if (source->IsCancellationRequested() || !self)
            co_return;
        // A closed offer never plays, whoever closed it.
        glint::Window* w = leanWindow.Get();
        if (!w || !w->on()) {
            source->Cancel();
            co_return;
        }
        // The 0 is shown for a full second too: starting at 5 the caption goes 4, 3, 2, 1, 0, and
        // the sixth second brings -1 and plays the video.
        --count;
        if (count >= 0) {
            SetWatchLabel();
            continue;
        }
        // Closed before the video here, unlike a press of the button, which leaves the window up
        // until OnWatched.
        TurnOff(leanWindow);
        // WatchAd cancels this same source through Dispose; the local share keeps it alive and the
        // coroutine returns right after.
        WatchAd();
        co_return;
    }
}

void ModalRidAd::Dispose() {
    if (cts)
        cts->Cancel();
    cts.reset();
}

void ModalRidAd::WatchAd() {
    // A press of the button stops the countdown, which would otherwise start a second video.
    Dispose();
    watchChosen_ = true;
    if (RemoteControl* rc = Pacing()) {
        rc->isRidCloseYes = true;
        rc->ridCloseTime = Utils::ElapsedRealtime();
    }
    notWatchAction = nullptr;
    RemoteControl* rc = RemoteControl::instance.Get();
    // Fixed when the video is chosen, so the payout does not change if the online number is
    // updated during the video.
    const int coins = rc ? rc->dialog_removeAd_coins : 100;
    glint::Ref<ModalRidAd> self(this);
    PlayVideo([self, coins] {
        if (ModalRidAd* d = self.Get())
            d->OnWatched(coins);
    });
}

void ModalRidAd::OnWatched(int coins) {
    if (RemoteControl* rc = Pacing()) {
        rc->ridInterstitialAdStartTime = Utils::ElapsedRealtime();
        // The next offer promises one minute more: 6 becomes 7, and so on up to 10. A value
        // already at 10 or above is left as it is.
        if (rc->dialog_removeAd_time < MAX_REMOVE_AD_MINUTES)
            rc->SetFixDialogRemoveAdTime(rc->dialog_removeAd_time + 1);
    }
    EconomyServices::ShowReward(coins, ObtainType::Coin, PLACEMENT, false, nullptr, 0, 0, false, false);
    // Watched from the button the offer is still up; it is spent now.
    TurnOff(leanWindow);
}

// Neither closes the window nor stops the countdown; the close button's listeners do both.
void ModalRidAd::Cancel() {
    // After WatchAd the close was recorded as chosen and the interstitial given up.
    if (watchChosen_)
        return;
    Decline(notWatchAction);
}

// ---------------------------------------------------------------- layout

namespace {

namespace st = style;

// The picture of the offer: a television crossed out, on a soft panel.
void BuildNoAdArt(GameObject* card, glint::Vector2 pos) {
    GameObject* art = st::Node("Art", card, pos, {360, 300});
    st::Sliced(art, "card", st::CARD_RADIUS, st::REWARD_BG)->raycastTarget = false;
    st::IconImage("Icon", art, "ad", {-8, 8}, 200);
    st::IconImage("No", art, "close", {84, -72}, 96);
}

glint::Text* BuildMinutesLine(GameObject* card, float y, float width) {
    return st::Label("Minutes", card, "", st::TITLE, st::TEXT, {0, y}, {width, 96}, true);
}

// The watch button: its caption is set in code (it carries the countdown).
glint::Button* BuildWatchButton(GameObject* card, float y, glint::Text** label) {
    // The caption goes back through label because the callers treat it differently: one gives it a
    // fixed phrase, the other writes the countdown into it.
    const float w = 640;
    GameObject* g = st::Node("Watch", card, {0, y}, {w, st::PRIMARY_H});
    glint::Image* face = st::Sliced(g, "pill", st::PRIMARY_H / 2, st::BRAND);
    auto* b = g->AddComponent<glint::Button>();
    b->targetGraphic = face;
    b->transition = glint::Selectable::Transition::Scale;
    b->pressedScale = 0.94f;
    // The icon's centre is at -320 + 72 = -248, so it spans -280 to -216. The label, 488 wide
    // around 36, spans -208 to 280, which leaves 40 free at both ends of the button.
    st::IconImage("Icon", g, "video", {-w / 2 + 72, 0}, 64);
    *label = st::Label("Label", g, "", st::BUTTON, st::ON_BRAND, {36, 0}, {w - 80 - 72, st::PRIMARY_H}, true);
    AddDisabledLook(b, st::BRAND);
    return b;
}

}  // namespace

ModalRidAd2* BuildModalRidAd2(GameObject* canvas) {
    const glint::Vector2 size{880, 880};
    st::Dialog d = st::DialogFrame("ModalRidAd2", canvas, "rid_ad_title", size);
    BuildNoAdArt(d.card, {0, 110});
    glint::Text* minutes = BuildMinutesLine(d.card, -120, size.x - 2 * st::MARGIN);
    glint::Text* caption = nullptr;
    glint::Button* watch = BuildWatchButton(d.card, -size.y / 2 + st::MARGIN + st::PRIMARY_H / 2, &caption);
    caption->SetText(st::PhraseOr("watch_video", "Watch video"));
    // The caption follows the language; the minutes line is refreshed by each Show.
    caption->gameObject()->AddComponent<glint::LocalizedText>()->SetKey("watch_video");

    // The root is not deactivated first as in BuildModalRemoveAds: OnCreated here just registers
    // the dialog and reads none of the references set below.
    auto* dialog = d.root->AddComponent<ModalRidAd2>();
    dialog->leanWindow = glint::Ref<glint::Window>(d.window);
    // In this dialog watchText is the minutes line; in ModalRidAd the same name is the button's
    // caption, and the minutes are in noAdText.
    dialog->watchText = glint::Ref<glint::Text>(minutes);
    dialog->button = glint::Ref<glint::Button>(watch);

    glint::Ref<ModalRidAd2> ref(dialog);
    watch->onClick.AddListener([ref] {
        if (ModalRidAd2* x = ref.Get())
            x->WatchAd();
    });
    d.close->onClick.AddListener([ref] {
        if (ModalRidAd2* x = ref.Get())
            x->Cancel();
    });
    CloseWindowAtOnce(d.window);
    return dialog;
}

ModalRidAd* BuildModalRidAd(GameObject* canvas) {
    const glint::Vector2 size{880, 1080};
    st::Dialog d = st::DialogFrame("ModalRidAd", canvas, "rid_ad_title", size);
    BuildNoAdArt(d.card, {0, 190});
    glint::Text* minutes = BuildMinutesLine(d.card, -50, size.x - 2 * st::MARGIN);

    // The coin bonus under the minutes.
    GameObject* bonus = st::Node("Coins", d.card, {0, -180}, {300, 104});
    st::Sliced(bonus, "pill", 52, st::REWARD_BG)->raycastTarget = false;
    st::IconImage("Icon", bonus, "coin", {-84, 0}, 80);
    // The "+0" stands until Fill writes the real bonus at the first Show.
    glint::Text* coins = st::Label("Count", bonus, "+0", st::BODY + 8, st::TEXT, {40, 0}, {180, 96}, true);

    glint::Text* caption = nullptr;
    // No LocalizedText is added to this caption: Fill and SetWatchLabel write it, and a second
    // writer could wipe out the countdown.
    glint::Button* watch = BuildWatchButton(d.card, -size.y / 2 + st::MARGIN + st::PRIMARY_H / 2, &caption);

    auto* dialog = d.root->AddComponent<ModalRidAd>();
    dialog->leanWindow = glint::Ref<glint::Window>(d.window);
    dialog->noAdText = glint::Ref<glint::Text>(minutes);
    dialog->coinText = glint::Ref<glint::Text>(coins);
    dialog->watchText = glint::Ref<glint::Text>(caption);
    dialog->button = glint::Ref<glint::Button>(watch);

    glint::Ref<ModalRidAd> ref(dialog);
    watch->onClick.AddListener([ref] {
        if (ModalRidAd* x = ref.Get())
            x->WatchAd();
    });
    // The frame's own listener closes the window; a declined offer also stops its countdown.
    d.close->onClick.AddListener([ref] {
        if (ModalRidAd* x = ref.Get()) {
            x->Cancel();
            x->Dispose();
        }
    });
    CloseWindowAtOnce(d.window);
    return dialog;
}

}  // namespace glintwork
