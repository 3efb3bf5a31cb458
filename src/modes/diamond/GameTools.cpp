/*
 * Spends a fill charge or a free use to plant the current area, runs the two looping hint
 * animations, and starts rewarded videos and vibration. A fill click first takes the wallet's
 * count, lets RewardRules decide, pays, clears errors where the game allows it, and then hands the
 * rectangle to the planter. The busy flag spans that whole path and is dropped here when there is
 * nothing to plant. Both hints are coroutines that loop without end, so they share CancelHints as
 * their stop, and each scheduling method calls it before starting a new one.
 */
#include "modes/diamond/Game.h"
#include "modes/diamond/GameNeighbours.h"
#include "modes/diamond/RewardRules.h"
#include "modes/diamond/ui/PaletteList.h"
#include "modes/diamond/ui/UIManager.h"

#include "core/Coroutines.h"
#include "core/DevSwitch.h"
#include "core/Facade.h"
#include "core/Utils.h"
#include "core/UtilsUi.h"
#include "core/sdk/EventTracker.h"
#include "core/sdk/Plinth.h"
#include "data/Pic.h"
#include "data/UserAgent.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Routine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace glintwork {

namespace {

bool DrawPuzzle() {
    auto* a = UserAgent::instance.Get();
    return a && a->hasDrawPuzzle;
}
bool FillAnywhere() {
    auto* a = UserAgent::instance.Get();
    return a && a->hasFillAnywhere;
}
// Without an engine the step is zero, so a running hint holds its phase.
float FrameSeconds() {
    auto* e = glint::Engine::Current();
    return e ? e->time().deltaTime : 0.f;
}
using Utils::SetActive;
// Null when the page or its button is missing; SetScale and SetAnchoredY both accept that and do
// nothing.
glint::GameObject* ForcepObject() {
    auto* page = GamePage::instance;
    return page && page->toolForcep ? page->toolForcep->gameObject() : nullptr;
}
glint::GameObject* FillButton() {
    auto* ui = UIManager::instance;
    return ui ? ui->toolFillButton : nullptr;
}
void SetAnchoredY(glint::GameObject* go, float y) {
    if (auto* rt = go ? glint::RectTransform::Of(go) : nullptr) {
        auto p = rt->anchoredPosition();
        rt->SetAnchoredPosition({p.x, y});
    }
}
void SetScale(glint::GameObject* go, float s) {
    if (go)
        go->transform().localScale = glint::Vector3(s, s, s);
}

}  // namespace

// A cell counts as empty when its state is below 0.5. The loops exclude the far edge: x = 4 with
// width 3 visits columns 4, 5 and 6. Without a board the result is 0, which a fill click treats as
// nothing to plant.
int Game::EmptyCellsInCurrentRect() const {
    if (!diamondBoard)
        return 0;
    auto r = ClampedCurrentRect();
    int n = 0;
    for (int x = r.x; x < r.x + r.width; ++x)
        for (int y = r.y; y < r.y + r.height; ++y)
            n += diamondBoard->GetState(x, y) < 0.5f ? 1 : 0;
    return n;
}

void Game::OnToolFillClick() {
    // The wallet is the truth: charges bought or won since the opening count.
    if (auto* user = UserAgent::instance.Get(); user && user->props != fillCount)
        UpdateItemCount(user->props);
    // The snapshot is taken after the wallet sync above, so the decision sees the current number
    // of charges.
    RewardRules::FillState state;
    state.pictureDone = isDone();
    state.busy = busy;
    state.selectIndex = currentSelectIndex;
    state.openColours = int(allColors.size());
    state.areaColours = int(currentColors.size());
    state.charges = fillCount;
    state.freeUses = extraFillCount;
    auto decision = RewardRules::DecideFill(state);
    if (decision == RewardRules::FillDecision::Refuse)
        return;
    // Opening the shop returns before busy is raised or a count changes, so the click costs
    // nothing.
    if (decision == RewardRules::FillDecision::OpenShop) {
        if (auto* s = GameNeighbours::shell.Get())
            s->ShowShop("bottom");
        return;
    }
    // With nothing left to fill (no empty cell, no wrong diamond to replace) a use would be paid
    // for nothing, and busy would wait for a completion that never comes.
    if (EmptyCellsInCurrentRect() + (FillAnywhere() ? GetErrorCount(currentArea) : 0) <= 0)
        return;
    hasUsedTool = true;
    busy = true;
    auto* agent = UserAgent::instance.Get();
    // After paying, the count is read back from the agent instead of being lowered locally, which
    // keeps the label equal to the wallet. Without an agent the local count drops by one, for
    // example from 3 to 2.
    if (decision == RewardRules::FillDecision::UseCharge) {
        if (agent) {
            agent->AddProps(-1, "game");
            UpdateItemCount(agent->props);
        } else {
            UpdateItemCount(fillCount - 1);
        }
    } else {
        // A free use leaves the wallet alone. For a theme picture the remaining number is also
        // written to its record; for other pictures it changes only in this object.
        extraFillCount -= 1;
        if (auto* ui = UIManager::instance; ui && ui->fillFreeCountText)
            ui->fillFreeCountText->SetText(std::to_string(extraFillCount));
        if (pic && pic->IsThemePic()) {
            try {
                pic->Update([&] { pic->Random = extraFillCount; });
            } catch (const std::exception& e) {
                // The use stays counted for this opening; the record keeps its older count.
                glint::Log::ErrorF("fill tool: free uses of {} not stored: {}", pic->NameText(), e.what());
            }
        }
        UpdateItemCountUI();
    }
    auto* offers = GameNeighbours::offers.Get();
    if (offers)
        offers->MissionUseProp();
    if (!isTutorialMode)
        trackUseTool = true;
    else if (!DrawPuzzle() && offers)
        offers->AchievementUseProp();
    // Errors go before the recount below, so cells emptied here are included in toPlant.
    if (FillAnywhere())
        ClearCurrentAreaErrors();
    // Stops a bounce that may still be moving the button just pressed and puts it back to its rest
    // pose.
    CancelHints();
    // Only the area's completion ends busy: with nothing to plant it would never come.
    int toPlant = EmptyCellsInCurrentRect();
    if (diamond && toPlant > 0)
        diamond->PlantArea(currentRect);
    else
        busy = false;
    PlayAudio(audioUseProp);
    if (isTutorialMode) {
        if (auto* t = EventTracker::instance.Get())
            t->TrackTutorial("guide_end");
    } else if (agent) {
        agent->SetHasUseFillTool();
    }
    // The last-use time moves only when a use is counted, so a quick series of clicks is measured
    // from the last counted use and not from the previous click. The new total is saved before the
    // offers check it.
    int64_t now = Utils::CurrentTimeMillis();
    if (RewardRules::CountsAsNewUse(now, lastPropUseTime)) {
        usedPropCount += 1;
        auto& prefs = glint::Preferences::Current();
        prefs.SetInt("usedPropCount", usedPropCount);
        prefs.Save();
        if (offers)
            offers->CheckPropPack(usedPropCount);
        lastPropUseTime = now;
    }
}

// The badges depend on the tutorial flag and the free uses, so this must run after either changes.
// The number is written even while its badge is hidden.
void Game::UpdateItemCountUI() {
    auto* ui = UIManager::instance;
    if (!ui)
        return;
    auto badges = RewardRules::Badges(isTutorialMode, extraFillCount);
    SetActive(ui->toolFillFreeBadge, badges.free);
    if (ui->fillFreeCountText) {
        SetActive(ui->fillFreeCountText->gameObject()->parent(), badges.free);
        ui->fillFreeCountText->SetText(std::to_string(extraFillCount));
    }
    SetActive(ui->toolFillCountBadge, badges.charge);
}

void Game::UpdateItemCount(int count) {
    fillCount = count;
    if (labelFill)
        labelFill->SetText(std::to_string(count));
}

// Cancelling first leaves one hint running at most and resets whatever the old one had scaled.
void Game::ScheduleSelectColorHint() {
    CancelHints();
    selectColorRoutine = StartRoutine(SelectColorHint());
}

// The cancel comes before the mode check, so an earlier hint ends even when no new one starts.
void Game::ScheduleToolsHint() {
    CancelHints();
    // Only the fill-anywhere game has wrong diamonds and the tweezers to point at.
    if (!FillAnywhere())
        return;
    toolsHintRoutine = StartRoutine(ToolsHint());
}

// Waits, gives up if the picture is done or no swatch is in view, and otherwise sends a scale wave
// through the swatches until CancelHints stops it.
glint::Routine Game::SelectColorHint() {
    co_await glint::Wait::Seconds(RewardRules::HINT_DELAY);
    // The swatches are the children of the list's content, visible or recycled.
    auto items = [this] {
        // The list is collected anew on each call, so no item pointer is kept across a frame in
        // which the list could change.
        std::vector<glint::GameObject*> out;
        if (scrollList && scrollList->content)
            for (const auto& c : scrollList->content->children())
                out.push_back(c.get());
        return out;
    };
    auto anchoredX = [](glint::GameObject* item) {
        auto* rt = glint::RectTransform::Of(item);
        return rt ? rt->anchoredPosition().x : -1.f;
    };
    // Both bounds are exclusive: an item at x = 999 is in view, one at 0 or 1000 is not. The -1
    // given for an item without a RectTransform fails the test too.
    bool visible = false;
    for (auto* item : items()) {
        float x = anchoredX(item);
        visible = visible || (x > 0.f && x < 1000.f);
    }
    // The routine clears its own handle before ending, so CancelHints does not try to stop one
    // that has finished.
    if (isDone() || !visible) {
        selectColorRoutine = nullptr;
        co_return;
    }
    // Once per showing: the popup appears with the first few hints only.
    if (selectColorHintShowCount < RewardRules::SELECT_COLOR_POPUP_MAX) {
        // The showing is counted and saved before the page is looked up, so it counts even when
        // there is no popup to open.
        selectColorHintShowCount += 1;
        auto& prefs = glint::Preferences::Current();
        prefs.SetInt("selectColorHintShowCount", selectColorHintShowCount);
        prefs.Save();
        if (auto* page = GamePage::instance; page && page->selectColorPopup)
            page->selectColorPopup->SetActive(true);
    }
    float t = 0.f;
    while (true) {
        for (auto* item : items()) {
            float s = RewardRules::SelectColorWaveScale(anchoredX(item), t);
            // A result of zero or less leaves the swatch's scale as it is.
            if (s > 0.f)
                SetScale(item, s);
        }
        co_await glint::Wait::NextFrame();
        t += FrameSeconds();
    }
}

// Both buttons follow the same bounce curve, the fill button shifted by TOOLS_BOUNCE_OFFSET.
glint::Routine Game::ToolsHint() {
    co_await glint::Wait::Seconds(RewardRules::HINT_DELAY);
    float t = 0.f;
    while (true) {
        float f1 = RewardRules::ToolsBounce(t, 0.f);
        float f2 = RewardRules::ToolsBounce(t, RewardRules::TOOLS_BOUNCE_OFFSET);
        const float g = RewardRules::TOOLS_BOUNCE_GROWTH, k = RewardRules::TOOLS_BOUNCE_SCALE;
        if (auto* forcep = ForcepObject()) {
            SetScale(forcep, 1.f + k * f1);
            // The height is blended from the stored rest height and not from the current one, so
            // frames do not add up to a drift. If the rest height were 100 and g were 1.2, f1 = 0
            // gives 100, 0.5 gives 110 and 1 gives 120.
            SetAnchoredY(forcep, toolStartAnchorY[0] + (g * toolStartAnchorY[0] - toolStartAnchorY[0]) * f1);
        }
        if (auto* fill = FillButton()) {
            SetScale(fill, 1.f + k * f2);
            SetAnchoredY(fill, toolStartAnchorY[1] + (g * toolStartAnchorY[1] - toolStartAnchorY[1]) * f2);
        }
        co_await glint::Wait::NextFrame();
        t += FrameSeconds();
    }
}

// A handle is set from scheduling on, so this also cancels a hint still in its delay; with no
// handle set it changes nothing. Each routine is stopped before its objects are reset, so that it
// cannot scale them again.
void Game::CancelHints() {
    if (selectColorRoutine) {
        StopRoutine(selectColorRoutine);
        selectColorRoutine = nullptr;
        if (auto* page = GamePage::instance; page && page->selectColorPopup)
            page->selectColorPopup->SetActive(false);
        if (scrollList && scrollList->content)
            for (const auto& item : scrollList->content->children())
                SetScale(item.get(), 1.f);
    }
    if (toolsHintRoutine) {
        StopRoutine(toolsHintRoutine);
        toolsHintRoutine = nullptr;
        // Both buttons grow in the bounce, so both are put back to their rest size.
        SetScale(ForcepObject(), 1.f);
        SetScale(FillButton(), 1.f);
        // toolStartAnchorY holds the rest heights, the tweezers at index 0 and the fill button at
        // 1.
        SetAnchoredY(ForcepObject(), toolStartAnchorY[0]);
        SetAnchoredY(FillButton(), toolStartAnchorY[1]);
    }
}

// Without a reward action neither callback runs. Otherwise the reward follows a watched video, and
// the optional skip action follows a missing network or an unrewarded end.
void Game::ShowVideo(const std::string& placementId, std::function<void()> rewardAction,
                     std::function<void()> skipRewardAction) {
    if (!rewardAction) {
        glint::Log::WarningF("video {} asked without a reward action", placementId);
        return;
    }
    // With the switch on, the reward is granted without a video, after a delay of 0.3 when a
    // coroutine host exists and at once otherwise.
    if (DevSwitch::enabled) {
        if (auto* c = Coroutines::instance.Get())
            c->Post(std::move(rewardAction), 0.3f, false);
        else
            rewardAction();
        return;
    }
    auto* plinth = Plinth::Instance();
    if (!plinth || !plinth->CheckNetworkAvailable()) {
        if (skipRewardAction)
            skipRewardAction();
        return;
    }
    if (auto* t = EventTracker::instance.Get()) {
        t->SetPlacementId(placementId);
        t->TrackVideoStart();
    }
    // Both callbacks are moved into the closure because the result can arrive after this method
    // has returned; whatever they capture must live until then.
    Facade::platformMethods().ShowVideo(
        [reward = std::move(rewardAction), skip = std::move(skipRewardAction)](bool rewarded) {
            if (rewarded)
                reward();
            else if (skip)
                skip();
        });
}

// A missing shell counts as vibration being allowed.
void Game::Vibrate() {
    auto* shell = GameNeighbours::shell.Get();
    if (shell && !shell->VibrateOn())
        return;
    Facade::platformMethods().Vibrate();
}

}  // namespace glintwork
