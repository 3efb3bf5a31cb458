/*
 * Shows the day's mission state on a home page card and opens the mission, prize and compensation
 * dialogs from it. AttachMissionBar builds the card's parts and binds them to the component. After
 * that OnEnabled redraws the state each time the bar is turned on, and CheckAtStart runs its
 * payout rule once. Both wait until MissionManager is set up, and the first tap is kept in
 * preferences so that the red dot stays away.
 */
#include "economy/MissionBar.h"

#include "economy/MissionManager.h"
#include "economy/ModalCompensation.h"
#include "economy/ModalMission.h"
#include "economy/ModalMissionPrize.h"

#include "core/Utils.h"
#include "core/sdk/EventTracker.h"
#include "core/ui/HouseStyle.h"
#include "data/UserAgent.h"

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/storage/Localization.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace glintwork {

using glint::GameObject;
using glint::Log;

namespace {

// An unbound or destroyed object is skipped, so the bar works with only some of its parts present.
void SetShown(const glint::Ref<GameObject>& g, bool on) {
    if (GameObject* x = g.Get())
        x->SetActive(on);
}

// Without a prize dialog the prize is only logged; nothing here clears the pending state.
void ShowPrize(bool force) {
    if (ModalMissionPrize* prize = ModalMissionPrize::instance.Get())
        prize->Show(force);
    else
        Log::Info("missions: a prize is pending; there is no prize dialog");
}

}  // namespace

void MissionBar::OnCreated() {
    instance = glint::Ref<MissionBar>(this);
    hasClicked = glint::Preferences::Current().GetInt("hasClickMission", 0) == 1;
    SetShown(redDot, !hasClicked);
}

void MissionBar::OnDestroyed() {
    // A newer bar may have taken over instance already; only the current one clears it.
    if (instance.Get() == this)
        instance.Reset();
}

void MissionBar::OnEnabled() {
    MissionManager* missions = MissionManager::instance.Get();
    // Shown before the start-up's set-up (under the splash): the day is not known yet.
    if (!missions || !missions->inited())
        return;
    if (missions->showMissionPrize)
        ShowPrize(false);
    else
        missions->UpdateDayIdx();
    // Comes after UpdateDayIdx so that the marks show the mission it leaves in place.
    if (missions->todayMission)
        UpdateUI(missions->todayMission->done());
    CheckAtStart();
}

void MissionBar::OnStarted() {
    CheckAtStart();
}

// Called from both OnEnabled and OnStarted, because either may be the first to find the missions
// set up. An earlier call returns without setting started_, which leaves the work to a later one.
void MissionBar::CheckAtStart() {
    MissionManager* missions = MissionManager::instance.Get();
    if (started_ || !missions || !missions->inited())
        return;
    started_ = true;
    auto& prefs = glint::Preferences::Current();
    const int pending = prefs.GetInt("pending_mission_prize", -1);
    const int coins = prefs.GetInt(ModalCompensation::KEY, 0);
    // The default -1 means no prize is pending. With 12 stored, the prize opens while dayIdx is
    // 12; on day 13 it is only logged.
    const bool today = pending >= 0 && pending == missions->dayIdx;
    ModalCompensation* compensation = ModalCompensation::instance.Get();
    // One dialog at a time: the prize waits for the compensation dialog to be dismissed. With no
    // such dialog in the scene, the coins are passed over and the prize is handled at once.
    if (coins > 0 && compensation) {
        // Set before Show so the action is in place by the time the dialog can close. It captures
        // nothing, so it does not depend on this bar still existing then.
        if (today)
            compensation->SetDismissActonOnce([] { ShowPrize(true); });
        compensation->Show(coins);
        return;
    }
    if (today)
        ShowPrize(true);
    else if (pending >= 0)
        Log::InfoF("missions: the prize of day {} was not claimed on its day", pending);
}

void MissionBar::OnClick() {
    if (ModalMission* list = ModalMission::instance.Get())
        list->Show();
    if (EventTracker* tracker = EventTracker::instance.Get())
        tracker->TrackButtonClick("mission_start");
    // Only the first tap writes to preferences; OnCreated reads the same key at the next start.
    if (!hasClicked) {
        hasClicked = true;
        SetShown(redDot, false);
        auto& prefs = glint::Preferences::Current();
        prefs.SetInt("hasClickMission", 1);
        if (!prefs.Save())
            Log::Error("missions: the first tap could not be saved");
    }
}

void MissionBar::UpdateUI(bool complete) {
    // No user agent counts as the usual layout.
    const bool stitch = UserAgent::instance && UserAgent::instance->hasStitchMode;
    if (stitch) {
        // The card's own marks and hint are left as they were; only the badge follows the state.
        SetShown(taskDoneBadge, complete);
        return;
    }
    SetShown(action, !complete);
    SetShown(done, complete);
    if (glint::Text* t = text.Get())
        t->SetText(style::PhraseOr(complete ? "mission_hint2" : "mission_hint", complete ? "All done" : "3 tasks"));
}

// ---------------------------------------------------------------- layout

MissionBar* AttachMissionBar(GameObject* missionBar, GameObject* taskDoneBadge) {
    namespace st = style;
    if (!missionBar) {
        Log::Warning("missions: the home page has no mission bar");
        return nullptr;
    }
    // A shell without the inner card gets the parts placed straight on the bar.
    GameObject* card = missionBar->Find("Mission");
    if (!card)
        card = missionBar;
    // The title moves up to make room for the day's hint under it.
    if (GameObject* title = card->Find("Label"))
        if (auto* rt = glint::RectTransform::Of(title)) {
            // Only the height and vertical place change; the title keeps its own x and width.
            rt->SetAnchoredPosition({rt->anchoredPosition().x, 20});
            rt->SetSizeDelta({rt->sizeDelta().x, 56});
        }
    auto leftAnchored = [](GameObject* g, float x, float y) {
        auto* rt = glint::RectTransform::Of(g);
        rt->SetAnchorMin({0, 0.5f});
        rt->SetAnchorMax({0, 0.5f});
        rt->SetAnchoredPosition({x, y});
    };
    glint::Text* hint = st::Label("Hint", card, "", st::CAPTION, st::TEXT_SECONDARY, {0, 0}, {420, 48}, false,
                                  glint::TextAnchor::MiddleLeft);
    // 210 is half the hint's width of 420, as x places its middle; y is below the centre line,
    // under the raised title.
    leftAnchored(hint->gameObject(), st::INSET + 96 + 24 + 210, -26);

    auto rightAnchored = [](GameObject* g, float x) {
        auto* rt = glint::RectTransform::Of(g);
        rt->SetAnchorMin({1, 0.5f});
        rt->SetAnchorMax({1, 0.5f});
        rt->SetAnchoredPosition({x, 0});
    };
    GameObject* action = st::Node("Action", card, {0, 0}, {136, 72});
    rightAnchored(action, -st::INSET - 68);
    // The pill does not catch taps, which leaves them to the card behind it.
    st::Sliced(action, "pill", 36, st::BRAND)->raycastTarget = false;
    st::PhraseLabel("Label", action, "mission_go", st::CAPTION, st::ON_BRAND, {0, 0}, {120, 64}, true);

    GameObject* done = st::Node("Done", card, {0, 0}, {96, 96});
    // The same x as the go mark, 68 being half of that mark's 136, so the done mark appears in its
    // place.
    rightAnchored(done, -st::INSET - 68);
    st::IconImage("Icon", done, "check", {0, 0}, 64);
    done->SetActive(false);

    GameObject* dot = st::Node("RedDot", card, {0, 0}, {28, 28});
    leftAnchored(dot, st::INSET + 48 + 36, 36);
    st::Sliced(dot, "badge", 14, st::ALERT)->raycastTarget = false;

    auto* bar = missionBar->AddComponent<MissionBar>();
    bar->action = glint::Ref<GameObject>(action);
    bar->done = glint::Ref<GameObject>(done);
    bar->redDot = glint::Ref<GameObject>(dot);
    bar->text = glint::Ref<glint::Text>(hint);
    if (taskDoneBadge)
        bar->taskDoneBadge = glint::Ref<GameObject>(taskDoneBadge);
    hint->SetText(st::PhraseOr("mission_hint", "3 tasks"));
    // If OnCreated ran inside AddComponent, redDot was still unbound and SetShown skipped it, so
    // the dot is set here from the same preference.
    dot->SetActive(glint::Preferences::Current().GetInt("hasClickMission", 0) != 1);
    // Set up before its first showing, so the day's state is there to update.
    MissionBar::instance = glint::Ref<MissionBar>(bar);
    return bar;
}

}  // namespace glintwork
