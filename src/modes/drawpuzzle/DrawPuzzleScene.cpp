/*
 * Runs the drawing puzzle's page: button and toggle events become calls on the DrawPuzzle
 * instance, and the puzzle and shell reach the page through slots filled in OnCreated. Hints, the
 * tap prompt and the tutorial hand animate in coroutines sharing three fields: isAnimating keeps
 * their loops going, pendingRoutine holds the delayed, pulsing or tapping routine that can be
 * stopped, and pendingId_ makes a superseded one drop out. Callbacks given to tweens and dialogs
 * hold the page by Ref and look it up again before use. The tutorial chains typed title, typed
 * rule, board pop and sliding hand, with touch off until the end.
 */
#include "modes/drawpuzzle/DrawPuzzleScene.h"

#include "modes/drawpuzzle/DrawPuzzle.h"
#include "modes/drawpuzzle/DrawPuzzleAudio.h"
#include "modes/drawpuzzle/DrawPuzzleNeighbours.h"
#include "modes/drawpuzzle/DrawPuzzleNumHintCell.h"
#include "modes/drawpuzzle/DrawPuzzlePageRules.h"

#include "core/DevSwitch.h"
#include "core/Facade.h"
#include "core/Group.h"
#include "core/IPlatformMethods.h"
#include "core/Utils.h"
#include "core/sdk/EventTracker.h"
#include "core/sdk/RemoteControl.h"
#include "data/UserAgent.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/ui/UIManager.h"
#include "shell/ModalMask.h"
#include "shell/ModalNotify.h"
#include "shell/ModalSetting.h"
#include "shell/SceneManager.h"
#include "shell/ShellToast.h"

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Tween.h"
#include "engine/storage/Localization.h"
#include "engine/storage/LocalizedText.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"

#include <algorithm>
#include <cmath>

namespace glintwork {

using glint::GameObject;
using glint::Log;
using glint::RectTransform;
using glint::Vector2;
using glint::Vector3;
namespace pr = pagerules;

namespace {

// Null is accepted, so callers can pass optional inspector-style references and the parent lookups
// below without testing them first.
void SetActive(GameObject* g, bool on) {
    if (g)
        g->SetActive(on);
}

// Gives null for a null object and for one at the root, so lookups can be nested, as
// ShowNumberCells does to climb two levels.
GameObject* ParentOf(const GameObject* g) {
    glint::Transform* p = g ? g->transform().parent() : nullptr;
    return p ? p->gameObject() : nullptr;
}

GameObject* ParentOf(const glint::Component* c) {
    return c ? ParentOf(c->gameObject()) : nullptr;
}

std::string Phrase(const std::string& key) {
    return glint::Localization::Main().Get(key);
}

void Track(const std::string& event) {
    if (EventTracker* tracker = EventTracker::instance.Get())
        tracker->TrackCounting(event);
}

glint::Preferences& Prefs() {
    return glint::Preferences::Current();
}

// Without a running engine the step is 0, so the loops that add it to their clock hold their
// position instead of jumping.
float FrameTime() {
    glint::Engine* e = glint::Engine::Current();
    return e ? e->time().deltaTime : 0.f;
}

// The toggle's cap: its first child, which the pulse scales and the stop resets.
glint::Transform* Cap(glint::Toggle* t) {
    // GetChild(0) needs at least one child, hence the count test.
    if (!t || t->gameObject()->childCount() == 0)
        return nullptr;
    return &t->gameObject()->GetChild(0)->transform();
}

}  // namespace

// ---------------------------------------------------------------- life cycle

void DrawPuzzleScene::OnCreated() {
    // The shared page's own creation step (its red dot, its home button) is not this page's.
    BaseScene::OnCreated();
    // Read once when the page is created; ToolHintFires picks how a hint shows from these two
    // counts.
    eraserHintShowCount = Prefs().GetInt(pr::KEY_ERASER_HINT_SHOW_COUNT, 0);
    autoHintShowCount = Prefs().GetInt(pr::KEY_AUTO_HINT_SHOW_COUNT, 0);
    // The same page fills four slots, two for the puzzle's side and two for the shell's.
    // OnDestroyed has to empty the same four.
    DrawPuzzleNeighbours::page.Set(this);
    DrawPuzzleNeighbours::toolHints.Set(this);
    ShellNeighbours::drawPuzzle.Set(this);
    ShellNeighbours::drawPuzzleTools.Set(this);
}

void DrawPuzzleScene::OnStarted() {
    // The in-game settings dialog carries the restart control of this page.
    if (ModalSetting* setting = ModalSetting::instance) {
        // The dialog keeps this action and may call it after the page is gone, so it holds a Ref
        // and checks it rather than capturing this.
        glint::Ref<DrawPuzzleScene> self(this);
        setting->restartAction = [self] {
            if (DrawPuzzleScene* p = self.Get())
                p->OnRestartClick();
        };
    }
}

void DrawPuzzleScene::OnDestroyed() {
    GameScene::OnDestroyed();
    // Both tweens step outside the page's routines, so they are killed by hand before the objects
    // they move go away.
    if (lastTweenState)
        lastTweenState->Kill();
    if (lastIndicatorTweenState)
        lastIndicatorTweenState->Kill();
    // A slot is emptied only while it still points here. If another page has registered itself
    // since, resetting blindly would cut that one off.
    if (DrawPuzzleNeighbours::page.Get() == this)
        DrawPuzzleNeighbours::page.Reset();
    if (DrawPuzzleNeighbours::toolHints.Get() == this)
        DrawPuzzleNeighbours::toolHints.Reset();
    if (ShellNeighbours::drawPuzzle.Get() == this)
        ShellNeighbours::drawPuzzle.Reset();
    if (ShellNeighbours::drawPuzzleTools.Get() == this)
        ShellNeighbours::drawPuzzleTools.Reset();
    if (ModalSetting::instance)
        ModalSetting::instance->restartAction = nullptr;
}

// Starts a routine only while the page is active and enabled; otherwise it is dropped and null
// comes back. StorePending accepts that null, and StopPending then finds nothing to stop.
glint::Routine* DrawPuzzleScene::Run(glint::Routine&& r) {
    if (!gameObject()->activeInHierarchy() || !enabled())
        return nullptr;
    return StartRoutine(std::move(r));
}

void DrawPuzzleScene::StorePending(glint::Routine* r) {
    pendingRoutine = r;
}

// Stops the stored routine and raises pendingId_, so that a routine holding the old id fails its
// check if it still gets to run. With nothing stored the id stays as it is, which is why callers
// raise it themselves before starting a new routine.
void DrawPuzzleScene::StopPending() {
    if (!pendingRoutine)
        return;
    StopRoutine(pendingRoutine);
    pendingRoutine = nullptr;
    ++pendingId_;
}

// ---------------------------------------------------------------- controls

void DrawPuzzleScene::OnEraserToggleChange(bool b) {
    // Switching off goes back to NORMAL, not to the mode that was active before the tool.
    if (DrawPuzzle* puzzle = DrawPuzzle::instance)
        puzzle->SetMode(b ? DrawPuzzle::Mode::ERASER : DrawPuzzle::Mode::NORMAL);
    // Touching either tool ends its hint: the bubble, the pulse and the number cells go together.
    StopAnimateTool();
}

void DrawPuzzleScene::OnHintToggleChange(bool b) {
    if (DrawPuzzle* puzzle = DrawPuzzle::instance)
        puzzle->SetMode(b ? DrawPuzzle::Mode::AUTO : DrawPuzzle::Mode::NORMAL);
    StopAnimateTool();
    // Switching the hint tool off while the mask is up counts as finishing the tool step of the
    // tutorial.
    if (!b && ModalMask::instance && ModalMask::instance->IsShowing())
        if (DrawPuzzle* puzzle = DrawPuzzle::instance)
            puzzle->MarkTutorialToolDone();
}

// Handles a tap on the hint tool when no props are left. It does nothing while props remain,
// because then the toggle itself takes the tap (see UpdateHintState).
void DrawPuzzleScene::OnHintClick() {
    UserAgent* user = UserAgent::instance.Get();
    if (!user || user->props > 0)
        return;
    // On a device without a video ready there is nothing to offer, so the tap is ignored. Off
    // device the check is skipped.
    if (DeviceSwitch::onDevice && !Facade::platformMethods().HasVideo())
        return;
    glint::Ref<DrawPuzzleScene> self(this);
    Game::ShowVideo(
        "tool",
        [self] {
            // The prop is credited before the page is looked up, so the reward still arrives if
            // the page was destroyed during the video.
            if (UserAgent* u = UserAgent::instance.Get())
                u->AddProps(1, "game");
            if (DrawPuzzleScene* p = self.Get())
                p->UpdateHintState();
        },
        nullptr);
}

void DrawPuzzleScene::OnBackClick() {
    DrawPuzzle* puzzle = DrawPuzzle::instance;
    // Back() runs first and may use up the press; the dirty state is read after it. Without a
    // puzzle both flags are false, and AnswerBack decides from the pair.
    const bool tookIt = puzzle && puzzle->Back();
    const bool dirty = puzzle && puzzle->IsDirty();
    switch (pr::AnswerBack(tookIt, dirty)) {
        case pr::BackAnswer::Nothing:
            return;
        case pr::BackAnswer::Leave:
            Dispose();
            return;
        case pr::BackAnswer::AskFirst:
            break;
    }
    // With no dialog to ask the question, the page leaves at once; otherwise the back button would
    // do nothing.
    if (!ModalNotify::instance) {
        Log::Warning("draw puzzle page: no quit notice in this scene; leaving");
        Dispose();
        return;
    }
    glint::Ref<DrawPuzzleScene> self(this);
    ModalNotify::instance->Show(ModalNotify::Type::Quit, [self] {
        if (DrawPuzzleScene* p = self.Get())
            p->Dispose();
    });
}

void DrawPuzzleScene::OnZoomOutClick() {
    if (DrawPuzzle* puzzle = DrawPuzzle::instance)
        puzzle->ZoomBack(nullptr, false);
}

void DrawPuzzleScene::OnRestartClick() {
    if (DrawPuzzle* puzzle = DrawPuzzle::instance)
        puzzle->Restart(true);
    if (ModalSetting::instance)
        ModalSetting::instance->Hide();
}

void DrawPuzzleScene::OnShareClick(const std::string& platform) {
    if (EventTracker* tracker = EventTracker::instance.Get())
        tracker->TrackShareClick(platform, "pic");
    // The platform is copied into the lambda because the permission check may call it after this
    // method has returned. The puzzle is looked up when the lambda runs, not here.
    auto share = [platform] {
        if (DrawPuzzle* puzzle = DrawPuzzle::instance)
            puzzle->Share(platform);
    };
    // Saving to the gallery on a device writes to external storage, so the share is handed to the
    // permission check as its callback instead of being run directly.
    if (platform == "Gallery" && DeviceSwitch::onDevice) {
        Facade::platformMethods().CheckPermission("ExternalStorageWrite", true, share);
        return;
    }
    share();
}

// Leaves the page for home. The puzzle quits while the page is still active; then the page is
// hidden, both tools are switched off so the next game starts without one, and home is shown
// before a possible interstitial.
void DrawPuzzleScene::Dispose() {
    // The flag is cleared as it is used, so the prompt is taken down once per ShowTapRegion.
    if (hideTapRegionWhenQuit) {
        hideTapRegionWhenQuit = false;
        HideTapRegion();
    }
    if (DrawPuzzle* puzzle = DrawPuzzle::instance)
        puzzle->QuitGame();
    gameObject()->SetActive(false);
    if (hintToggle)
        hintToggle->SetIsOn(false);
    if (eraserToggle)
        eraserToggle->SetIsOn(false);
    if (SceneManager* manager = SceneManager::instance)
        manager->ShowHome();
    if (RemoteControl* remote = RemoteControl::instance.Get(); remote && remote->canShowInterstitial)
        remote->ShowInterstitial("backToHome");
}

void DrawPuzzleScene::SetIndicatorBgColor(const glint::Color& colour) {
    if (indicatorBg)
        indicatorBg->SetColor(colour);
    // The number's colour is worked out from the background by the same function the hint cells
    // offer, so both follow one rule.
    if (indicatorText)
        indicatorText->SetColor(DrawPuzzleNumHintCell::TextColorOn(colour));
}

// ---------------------------------------------------------------- hint props

void DrawPuzzleScene::UpdateHintState() {
    UserAgent* user = UserAgent::instance.Get();
    const int props = user ? user->props : 0;
    const bool has = props > 0;
    SetActive(CounterBadge(), has);
    SetActive(hintAd, !has);
    if (hintToggle) {
        hintToggle->SetEnabled(has);
        // Without props a tap asks for the video instead of switching the tool.
        if (GameObject* tap = hintToggle->gameObject()->Find("hintClick"))
            tap->SetActive(!has);
    }
    // At zero the old number stays in the label, which does no harm because its badge is hidden.
    if (has && hintCountText)
        hintCountText->SetText(std::to_string(props));
}

void DrawPuzzleScene::DidUseTool() {
    // The prop is taken before the refresh, so using the last one, 1 to 0, swaps the badge for the
    // ad mark straight away.
    if (UserAgent* user = UserAgent::instance.Get())
        user->AddProps(-1, "game");
    UpdateHintState();
}

// ---------------------------------------------------------------- tool hints

void DrawPuzzleScene::AnimateTool(bool isEraser, const std::vector<Point>* path) {
    // A hint still waiting or pulsing would show after the new one is stopped.
    StopPending();
    // The id is raised even when StopPending had nothing to stop, so the new routine carries a
    // number no earlier one has.
    const int id = ++pendingId_;
    // The path is copied into the routine, since the caller's vector need not live through the
    // delay. A null pointer becomes an empty path, for which ShowNumberCells draws nothing.
    StorePending(Run(DelayedToolHint(isEraser, path ? *path : std::vector<Point>{}, id)));
}

glint::Routine DrawPuzzleScene::DelayedToolHint(bool isEraser, std::vector<Point> path, int id) {
    co_await glint::Wait::Seconds(pr::ToolHintDelay(isEraser));
    // A newer hint or a cancel raised the id during the wait, so this one ends without showing.
    if (id != pendingId_)
        co_return;
    // This routine is about to finish and may store a new one. Clearing the handle first keeps
    // later code from trying to stop a routine that is still running this very call.
    pendingRoutine = nullptr;
    ToolHintFires(isEraser, std::move(path));
}

// Asks the page rules what to show for this tool at its current count, stores a new count if they
// give one, then carries out one of three outcomes: text with number cells for the hint tool, a
// pulsing toggle, or nothing further.
void DrawPuzzleScene::ToolHintFires(bool isEraser, std::vector<Point> path) {
    const int count = isEraser ? eraserHintShowCount : autoHintShowCount;
    const pr::HintShowing showing = pr::ToolHintShowing(isEraser, count);
    if (showing.store) {
        Prefs().SetInt(isEraser ? pr::KEY_ERASER_HINT_SHOW_COUNT : pr::KEY_AUTO_HINT_SHOW_COUNT, *showing.store);
        // Saved at once, so the count survives if the app is closed during the hint.
        Prefs().Save();
    }
    if (showing.text)
        ShowHintText(isEraser ? "hint_eraser" : "hint_number");
    // The hint tool's text comes with the numbered path and takes the place of the pulse. For the
    // eraser the text can appear together with the pulse.
    if (showing.text && !isEraser) {
        ShowNumberCells(path);
        return;
    }
    if (!showing.pulse)
        return;
    // Set before the routine starts, because its loop tests the flag before its first step.
    isAnimating = true;
    const int id = ++pendingId_;
    StorePending(Run(AnimeToolRunner(isEraser, id)));
}

// Lays a numbered cell over each point of the path, all in the colour of the path's first point,
// and starts the wave that scales them. The cells go into tempObjectList, which StopAnimateTool
// destroys.
void DrawPuzzleScene::ShowNumberCells(const std::vector<Point>& path) {
    DrawPuzzle* puzzle = DrawPuzzle::instance;
    GameObject* container = ParentOf(ParentOf(indicatorBg));
    if (!puzzle || path.empty() || !container || !hintCellTemplate)
        return;
    const glint::Color colour = puzzle->GetColor(path[0]);
    float scale = 1.f;
    // A missing canvas, or a scale factor of zero or less, counts as 1, so the division below
    // stays defined.
    if (GameObject* canvasObject = glint::GameObject::FindGlobal("Canvas"))
        if (auto* canvas = canvasObject->GetComponent<glint::Canvas>())
            scale = canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.f;
    // Cell size is measured in screen points but the cells are sized in canvas units. A cell 90
    // points wide on a canvas with scale factor 1.5 becomes 60 units.
    const float size = GetCellSize(RectTransform::Of(container)) / scale;
    const std::vector<DrawPuzzleBoard::Connect> sides = puzzle->GetConnects(path);
    std::vector<glint::Ref<GameObject>> cells;
    for (size_t i = 0; i < path.size(); ++i) {
        DrawPuzzleNumHintCell* cell = hintCellTemplate(container);
        if (!cell)
            continue;
        // Each cell is listed twice: tempObjectList is for destroying it later, the local list
        // goes to the animation. Both are Refs, so either side copes with a cell that is already
        // gone.
        tempObjectList.emplace_back(cell->gameObject());
        cells.emplace_back(cell->gameObject());
        MoveCell(&cell->gameObject()->transform(), path[i]);
        // Numbers start at 1 while indices start at 0. A point without a matching entry in sides
        // falls back to ZERO instead of reading past the end.
        cell->SetNumAndColor(static_cast<int>(i) + 1, colour,
                             i < sides.size() ? sides[i] : DrawPuzzleBoard::Connect::ZERO, size);
    }
    isAnimating = true;
    // This wave is not stored as pending, so StopPending does not reach it. It ends when
    // isAnimating turns false or one of its cells is gone.
    Run(AnimateNumCells(std::move(cells)));
    puzzle->SetAutoPath(path);
}

// Scales the tool's cap by elapsed time, frame by frame. The toggle and its cap are looked up
// again on each pass, so the loop ends if either disappears. It does not restore the scale;
// StopAnimateTool does that.
glint::Routine DrawPuzzleScene::AnimeToolRunner(bool isEraser, int id) {
    glint::Ref<glint::Toggle> toggle(isEraser ? eraserToggle : hintToggle);
    float t = 0.f;
    while (isAnimating && id == pendingId_) {
        glint::Toggle* tg = toggle.Get();
        GameObject* cap = tg ? tg->gameObject()->Find("Cap") : nullptr;
        if (!cap)
            break;
        t += FrameTime();
        cap->transform().localScale = Vector3(pr::ToolPulseScale(t));
        co_await glint::Wait::NextFrame();
    }
}

// Runs a repeating wave over the cells. One pass lasts a fixed time per cell, so longer paths take
// longer: five cells take five times NUM_WAVE_SECONDS_PER_CELL.
glint::Routine DrawPuzzleScene::AnimateNumCells(std::vector<glint::Ref<GameObject>> cells) {
    const int n = static_cast<int>(cells.size());
    const float dur = pr::NUM_WAVE_SECONDS_PER_CELL * static_cast<float>(n);
    float t = 0.f;
    while (true) {
        if (!isAnimating)
            co_return;
        // Waiting a frame before restarting matters when the list is empty: dur is then 0, this
        // branch is taken on each pass, and without the wait the loop would never yield.
        if (t >= dur) {
            co_await glint::Wait::NextFrame();
            t = 0.f;
            continue;
        }
        for (int i = 0; i < n; ++i) {
            GameObject* g = cells[static_cast<size_t>(i)].Get();
            // One missing cell ends the whole wave, since the cells are removed as a group.
            if (!g || g->destroyed())
                co_return;
            if (auto* cell = g->GetComponent<DrawPuzzleNumHintCell>())
                cell->SetScale(pr::NumWaveScale(i, n, t, dur));
        }
        co_await glint::Wait::NextFrame();
        t += FrameTime();
    }
}

// Ends a tool hint at whatever stage it has reached. Because isAnimating is shared, clearing it
// also ends the number wave, the tap prompt's loop and a sliding hand.
void DrawPuzzleScene::StopAnimateTool() {
    isAnimating = false;
    SetActive(HintBubble(), false);
    // The caps are reset only when a stored routine was cut off, since a pulse stopped partway
    // leaves its cap enlarged or shrunk.
    if (pendingRoutine) {
        StopPending();
        for (glint::Toggle* t : {eraserToggle, hintToggle})
            if (glint::Transform* cap = Cap(t))
                cap->localScale = Vector3(1.f);
    }
    for (auto it = tempObjectList.rbegin(); it != tempObjectList.rend(); ++it)
        if (GameObject* g = it->Get())
            GameObject::Destroy(g);
    tempObjectList.clear();
}

void DrawPuzzleScene::ShowHintText(const std::string& key) {
    if (!hintText)
        return;
    // A label with a LocalizedText gets the key and lets that component supply the words; a plain
    // label is given the looked-up phrase.
    if (auto* label = hintText->gameObject()->GetComponent<glint::LocalizedText>())
        label->SetKey(key);
    else
        hintText->SetText(Phrase(key));
    SetActive(HintBubble(), true);
}

// ---------------------------------------------------------------- indicator and arrow

void DrawPuzzleScene::MoveIndicator(Vector2 screenPos, int num, int max) {
    if (lastIndicatorTweenState) {
        lastIndicatorTweenState->Kill();
        lastIndicatorTweenState.reset();
    }
    GameObject* indicator = ParentOf(indicatorBg);
    if (indicator) {
        indicator->transform().localScale = Vector3(1.f);
        indicator->SetActive(true);
        indicator->transform().SetPosition({screenPos.x, screenPos.y, indicator->transform().position().z});
    }
    // The fill is the share reached: 3 of 4 gives 0.75. A max of zero or less gives 0 rather than
    // a division by zero.
    if (indicatorProcess)
        indicatorProcess->SetFillAmount(max > 0 ? static_cast<float>(num) / static_cast<float>(max) : 0.f);
    if (indicatorText)
        indicatorText->SetText(std::to_string(num));
    // Bubble and arrow take turns: the arrow is hidden here and comes back when HideIndicator has
    // finished shrinking.
    SetArrowShown(false);
}

// Shrinks the bubble to nothing and then puts an arrow in its place, turned to arrowConnect.
// MoveIndicator can interrupt it by killing the tween.
void DrawPuzzleScene::HideIndicator(DrawPuzzleBoard::Connect arrowConnect) {
    if (lastIndicatorTweenState)
        lastIndicatorTweenState->Kill();
    GameObject* indicator = ParentOf(indicatorBg);
    // A bubble that is missing, hidden or already below a fifth of its size gets no new shrink,
    // and the arrow is left as it was.
    if (!indicator || !indicator->activeSelf() || indicator->transform().localScale.x < 0.2f) {
        lastIndicatorTweenState.reset();
        return;
    }
    glint::Ref<DrawPuzzleScene> self(this);
    glint::Ref<GameObject> ind(indicator);
    auto state = Utils::Transition(
        indicator->transform().localScale.x, 0.f, pr::INDICATOR_SHRINK_SECONDS,
        [self, ind, arrowConnect](float v) {
            DrawPuzzleScene* p = self.Get();
            GameObject* g = ind.Get();
            if (!p || !g)
                return;
            // The eased value is held at 0 or above, so the bubble cannot be drawn mirrored.
            g->transform().localScale = Vector3(std::max(v, 0.f));
            if (v > 0.f)
                return;
            // The final step, at zero: the handle is released, the bubble switched off, and the
            // arrow moved to where it stood before being turned and shown.
            p->lastIndicatorTweenState.reset();
            g->SetActive(false);
            if (p->arrow)
                p->arrow->SetPosition(g->transform().position());
            p->SetArrowRotation(arrowConnect);
        },
        glint::Ease::InQuad);
    lastIndicatorTweenState = state;
}

void DrawPuzzleScene::SetArrowRotation(DrawPuzzleBoard::Connect c) {
    if (!arrow)
        return;
    // No angle for this connection means there is no direction to show, so the arrow is hidden.
    std::optional<float> z = pr::ArrowRotation(c);
    if (!z) {
        arrow->gameObject()->SetActive(false);
        return;
    }
    arrow->SetLocalEulerAngles({0.f, 0.f, *z});
    arrow->gameObject()->SetActive(true);
}

void DrawPuzzleScene::SetArrowShown(bool shown) {
    if (arrow)
        arrow->gameObject()->SetActive(shown);
}

// Cell positions come from the puzzle's ClampCenter; without a puzzle this gives the origin for
// each cell.
Vector2 DrawPuzzleScene::CellWorldPoint(Point cell) const {
    DrawPuzzle* puzzle = DrawPuzzle::instance;
    return puzzle ? puzzle->ClampCenter(cell) : Vector2{0.f, 0.f};
}

float DrawPuzzleScene::GetCellSize(RectTransform* parent) const {
    (void)parent;
    // Screen points are this canvas's world points.
    return CellWorldPoint({1, 1}).x - CellWorldPoint({0, 0}).x;
}

void DrawPuzzleScene::MoveCell(glint::Transform* t, Point pos) const {
    if (!t)
        return;
    const Vector2 p = CellWorldPoint(pos);
    // Only x and y move; the depth is kept so the drawing order does not change.
    t->SetPosition({p.x, p.y, t->position().z});
}

// ---------------------------------------------------------------- tap region

void DrawPuzzleScene::ShowTapRegion() {
    // Tells Dispose and a closable StartTutorial to take the prompt down when the game is left.
    hideTapRegionWhenQuit = true;
    GameObject* parent = HandParent();
    // The hand shares its parent with other children, such as leftovers of a slide, so they are
    // all switched off before the needed ones are turned back on.
    if (parent)
        for (int i = 0; i < parent->childCount(); ++i)
            parent->GetChild(i)->SetActive(false);
    SetActive(parent, true);
    if (tutorialHand) {
        tutorialHand->gameObject()->SetActive(true);
        tutorialHand->SetAnchoredPosition({0, 0});
    }
    ShellToast::Show(Phrase("tap_region"), pr::TAP_REGION_TOAST_SECONDS);
    // The pill can be moved only after Show has created the toast. Its x is kept and just its
    // height changes.
    if (GameObject* toast = ShellToast::Current())
        if (GameObject* pill = toast->Find("Pill"))
            if (auto* rt = RectTransform::Of(pill))
                rt->SetAnchoredPosition({rt->anchoredPosition().x, pr::TAP_REGION_TOAST_BOTTOM});
    if (tutorialHandRing)
        tutorialHandRing->gameObject()->SetActive(true);
    isAnimating = true;
    // Stops a waiting or pulsing tool hint so that two routines do not compete for the pending
    // slot. StopPending leaves isAnimating alone, so the flag set above still holds.
    StopPending();
    const int id = ++pendingId_;
    StorePending(Run(AnimTap(id)));
}

// Repeats a tap with the hand and a spreading ring. With d as TAP_SECONDS, the hand shrinks for d
// and grows back for d, then the loop rests for d, so one round takes about 3d.
glint::Routine DrawPuzzleScene::AnimTap(int id) {
    const float d = pr::TAP_SECONDS;
    while (isAnimating && id == pendingId_) {
        // A shared flag, because the sequence's completion callback may fire after this round of
        // the loop has ended.
        auto done = std::make_shared<bool>(false);
        if (tutorialHand) {
            glint::Transform* t = tutorialHand;
            auto seq = glint::Tweens::NewSequence();
            seq->Append(glint::Tweens::Scale(t, 0.8f, d)->SetEase(glint::Ease::Smooth).shared_from_this());
            seq->Append(glint::Tweens::Scale(t, 1.f, d)->SetEase(glint::Ease::Smooth).shared_from_this());
            seq->SetTarget(tutorialHand->gameObject()).OnComplete([done] { *done = true; });
        } else {
            *done = true;
        }
        if (tutorialHandRing) {
            // The ring restarts small and opaque each round. It spreads during d; the fade starts
            // at 0.5d and lasts d, so it is invisible by 1.5d, before the next round begins.
            tutorialHandRing->localScale = Vector3(0.6f);
            glint::Tweens::Scale(tutorialHandRing, 1.5f, d)
                ->SetEase(glint::Ease::Smooth)
                .SetTarget(tutorialHandRing->gameObject());
            if (auto* img = tutorialHandRing->gameObject()->GetComponent<glint::Image>()) {
                glint::Color c = img->color();
                c.a = 1.f;
                img->SetColor(c);
                c.a = 0.f;
                glint::UITweens::ColorTo(img, c, d)->SetDelay(0.5f * d).SetEase(glint::Ease::Smooth);
            }
        }
        const bool* pressed = done.get();
        // Waits for the hand to finish or for a stop. The raw pointer stays valid because done
        // lives in this coroutine's frame across the wait.
        co_await glint::Wait::Until([this, pressed] { return *pressed || !isAnimating; });
        // Tested again after the wait, since a stop also wakes it; this skips the pause and the
        // next round.
        if (!isAnimating || id != pendingId_)
            break;
        co_await glint::Wait::Seconds(d);
    }
}

void DrawPuzzleScene::HideTapRegion() {
    if (tutorialHand)
        tutorialHand->gameObject()->SetActive(false);
    SetActive(HandParent(), false);
    ShellToast::Hide();
    isAnimating = false;
    StopPending();
}

// ---------------------------------------------------------------- tutorials

glint::GameObject* DrawPuzzleScene::TextPanel() const {
    // This group finds containers through the parent of a known child, so moving that child in the
    // scene changes what gets shown or hidden.
    return tutorialTitle ? ParentOf(tutorialTitle) : nullptr;
}
glint::GameObject* DrawPuzzleScene::TutorialLayer() const {
    return ParentOf(tutorialStart);
}
glint::GameObject* DrawPuzzleScene::HandParent() const {
    if (!tutorialHand)
        return nullptr;
    glint::Transform* p = tutorialHand->parent();
    return p ? p->gameObject() : nullptr;
}
glint::GameObject* DrawPuzzleScene::HintBubble() const {
    return hintText ? ParentOf(hintText) : nullptr;
}
glint::GameObject* DrawPuzzleScene::CounterBadge() const {
    return hintCountText ? ParentOf(hintCountText) : nullptr;
}

void DrawPuzzleScene::SetTogglesShown(bool shown) {
    if (eraserToggle)
        eraserToggle->gameObject()->SetActive(shown);
    if (hintToggle)
        hintToggle->gameObject()->SetActive(shown);
}

void DrawPuzzleScene::SetGameGroup(bool on) {
    // The UI manager's group comes first; the page's own is used when there is no manager or the
    // manager has no group.
    if (UIManager* ui = UIManager::instance; ui && ui->gameGroup)
        ui->gameGroup->SetActive(on);
    else if (gameGroup)
        gameGroup->SetActive(on);
}

void DrawPuzzleScene::SetTextShown(glint::Text* t, bool shown) {
    if (t)
        t->gameObject()->SetActive(shown);
}

// Types text into a label over the given time and then calls done once. The label is held by Ref
// and may vanish midway: the typing is then skipped, but done still runs so the chain goes on.
std::shared_ptr<glint::Tween> DrawPuzzleScene::TypeOut(glint::Text* label, const std::string& text, float seconds,
                                                       std::function<void()> done) {
    glint::Ref<glint::Text> ref(label);
    auto fired = std::make_shared<bool>(false);
    if (label)
        label->SetText("");
    auto state = Utils::Transition(
        0.f, 1.f, seconds,
        [ref, text, fired, done](float f) {
            // Guards against a further step after completion, which would otherwise call done a
            // second time.
            if (*fired)
                return;
            glint::Text* l = ref.Get();
            if (f < 1.f) {
                if (l)
                    l->SetText(pr::TypedPrefix(text, f));
                return;
            }
            *fired = true;
            // The last step writes the full text itself, so the result does not depend on how the
            // prefix is rounded.
            if (l)
                l->SetText(text);
            if (done)
                done();
        },
        glint::Ease::Smooth);
    return state;
}

void DrawPuzzleScene::ShowTutorial() {
    Log::Info("draw puzzle: the first-start tutorial");
    // The scene manager brings up the page and drops the loading screen; without one the page just
    // activates itself.
    if (SceneManager* manager = SceneManager::instance) {
        manager->ShowGameScene();
        manager->HideLoading();
    } else {
        gameObject()->SetActive(true);
    }
    SetActive(TutorialLayer(), true);
    // Only the start panel shows at first. The text panel, tools and game group stay hidden until
    // StartTutorial and later steps bring them up.
    SetActive(tutorialStart, true);
    SetActive(TextPanel(), false);
    SetActive(tutorialCloseButton, false);
    SetTogglesShown(false);
    SetGameGroup(false);
    SetZoomOutButtonShown(false);
    for (glint::RectTransform* hint : tutorialSlideHints)
        if (hint)
            hint->gameObject()->SetActive(false);
}

// Starts the first tutorial step: title, then rule text, then the board, then the sliding hand,
// each begun by the previous one's completion. closable marks a tutorial that gets a close button
// and may be opened over a running game.
void DrawPuzzleScene::StartTutorial(bool closable) {
    SetTogglesShown(false);
    SetGameGroup(false);
    SetActive(tutorialCloseButton, closable);
    for (glint::RectTransform* hint : tutorialSlideHints)
        if (hint)
            hint->gameObject()->SetActive(false);
    SetZoomOutButtonShown(false);
    std::string title = Phrase("basic_rule");
    // Removes the number placeholder wherever it occurs, so "Rule {0}" becomes "Rule ". The 3 is
    // the length of "{0}".
    for (size_t at; (at = title.find("{0}")) != std::string::npos;)
        title.erase(at, 3);
    const std::string content = Phrase("rule1");
    DrawPuzzle* puzzle = DrawPuzzle::instance;
    // A game in progress is quit first, and its tap prompt is taken down so its hand and loop do
    // not run into the tutorial.
    if (closable) {
        if (puzzle)
            puzzle->QuitGame();
        if (hideTapRegionWhenQuit) {
            hideTapRegionWhenQuit = false;
            HideTapRegion();
        }
    }
    SetActive(TutorialLayer(), true);
    SetActive(tutorialStart, false);
    SetActive(TextPanel(), true);
    SetTextShown(tutorialTitle, true);
    SetTextShown(tutorialContent, true);
    if (tutorialContent)
        tutorialContent->SetText("");
    // Touch stays off until boardDone, so the player cannot draw while the text is typing or the
    // board is growing.
    if (puzzle)
        puzzle->touchEnable = false;
    Track("guide_puzzle1_start");
    glint::Ref<DrawPuzzleScene> self(this);
    lastTweenState = TypeOut(tutorialTitle, title, pr::TITLE_TYPE_SECONDS, [self, content] {
        DrawPuzzleScene* p = self.Get();
        if (!p)
            return;
        // The handle is replaced at each stage, so lastTweenState refers to the running step and
        // CancelTutorialAnimate can stop the chain there.
        p->lastTweenState = p->TypeOut(p->tutorialContent, content, pr::TypeSeconds(content), [self] {
            DrawPuzzleScene* page = self.Get();
            if (!page)
                return;
            if (DrawPuzzle* dp = DrawPuzzle::instance)
                dp->InitTutorial(0).Forget();
            page->lastTweenState.reset();
            Game* game = Game::instance;
            glint::Transform* board = game ? game->boardTransform() : nullptr;
            auto boardDone = [self] {
                DrawPuzzleScene* pg = self.Get();
                if (!pg)
                    return;
                pg->AnimateSlide(Point{0, 1}, Point{2, 1}, 0);
                if (DrawPuzzle* dp = DrawPuzzle::instance)
                    dp->touchEnable = true;
                Track("guide_puzzle1_end");
            };
            // With no board to grow, the last step runs directly; otherwise touch would stay
            // disabled.
            if (!board) {
                boardDone();
                return;
            }
            board->localScale = Vector3(0.f);
            page->lastTweenState = glint::Tweens::Scale(board, 1.f, pr::BOARD_POP_SECONDS)
                                       ->SetEase(glint::Ease::Smooth)
                                       .OnComplete(boardDone)
                                       .shared_from_this();
        });
    });
}

// Types the rule for a later step with touch off, then runs doneAction and gives touch back. Index
// 2 reads "rule2" and tracks "guide_puzzle2_start" and "guide_puzzle2_end".
void DrawPuzzleScene::UpdateContent(int index, std::function<void()> doneAction) {
    Track(fmt::format("guide_puzzle{}_start", index));
    const std::string content = Phrase(fmt::format("rule{}", index));
    if (DrawPuzzle* puzzle = DrawPuzzle::instance)
        puzzle->touchEnable = false;
    glint::Ref<DrawPuzzleScene> self(this);
    lastTweenState = TypeOut(tutorialContent, content, pr::TypeSeconds(content), [self, index, doneAction] {
        if (doneAction)
            doneAction();
        if (DrawPuzzleScene* p = self.Get())
            p->lastTweenState.reset();
        if (DrawPuzzle* puzzle = DrawPuzzle::instance)
            puzzle->touchEnable = true;
        Track(fmt::format("guide_puzzle{}_end", index));
    });
}

void DrawPuzzleScene::AnimateSlide(Point p0, Point p1, int index) {
    // Positions are taken once, here, so the hand does not follow a board that moves during the
    // slide.
    const Vector2 start = CellWorldPoint(p0), end = CellWorldPoint(p1);
    isAnimating = true;
    Run(AnimSlide(start, end, index));
}

void DrawPuzzleScene::AnimateSlide(const std::vector<Point>& pts, int index) {
    std::vector<Vector2> positions;
    positions.reserve(pts.size());
    for (Point p : pts)
        positions.push_back(CellWorldPoint(p));
    // The polyline routine reads a point and its successor, so fewer than two points must not
    // reach it.
    if (positions.size() < 2)
        return;
    isAnimating = true;
    Run(AnimSlidePoly(std::move(positions), index));
}

namespace {

void PlaceWorld(glint::Transform* t, Vector2 p) {
    if (t)
        t->SetPosition({p.x, p.y, t->position().z});
}

Vector2 Lerp(Vector2 a, Vector2 b, float f) {
    return a + (b - a) * f;
}

}  // namespace

glint::Routine DrawPuzzleScene::AnimSlide(Vector2 start, Vector2 end, int index) {
    // An index outside the list gives no hint object; the hand still moves.
    glint::RectTransform* hint =
        index >= 0 && index < static_cast<int>(tutorialSlideHints.size()) ? tutorialSlideHints[size_t(index)] : nullptr;
    SetActive(HandParent(), true);
    if (tutorialHand) {
        tutorialHand->gameObject()->SetActive(true);
        tutorialHand->localScale = Vector3(1.f);
    }
    if (hint)
        hint->gameObject()->SetActive(true);
    float t = 0.f;
    while (isAnimating) {
        const float p = Utils::BackOut(std::min(t / pr::SLIDE_SECONDS, 1.f));
        PlaceWorld(tutorialHand, Lerp(start, end, std::clamp(p, 0.f, 1.f)));
        // The hint shares the hand's path but is held to its middle part. For a slide from x = 100
        // to x = 200 the hand covers 100 to 200 and the hint 128 to 180.
        PlaceWorld(hint, Lerp(start, end, std::clamp(p, 0.28f, 0.8f)));
        t += FrameTime();
        if (t >= pr::SLIDE_SECONDS) {
            co_await glint::Wait::NextFrame();
            t = 0.f;
        }
        co_await glint::Wait::NextFrame();
    }
}

glint::Routine DrawPuzzleScene::AnimSlidePoly(std::vector<Vector2> positions, int index) {
    glint::RectTransform* hint =
        index >= 0 && index < static_cast<int>(tutorialSlideHints.size()) ? tutorialSlideHints[size_t(index)] : nullptr;
    SetActive(HandParent(), true);
    if (tutorialHand) {
        tutorialHand->gameObject()->SetActive(true);
        tutorialHand->localScale = Vector3(1.f);
    }
    if (hint)
        hint->gameObject()->SetActive(true);
    size_t k = 0;
    float t = 0.f;
    while (isAnimating) {
        // The segment moves on when the eased value first reaches 1. An ease that overshoots gets
        // there before POLY_SEGMENT_SECONDS is over, and the clamp keeps the hand on the line.
        const float p = Utils::BackOut(std::min(t / pr::POLY_SEGMENT_SECONDS, 1.f));
        const Vector2 at = Lerp(positions[k], positions[k + 1], std::clamp(p, 0.f, 1.f));
        PlaceWorld(tutorialHand, at);
        PlaceWorld(hint, at);
        if (p >= 1.f) {
            t = 0.f;
            ++k;
            // k + 1 must stay a valid index. With three points the segments are k = 0 and 1; when
            // k becomes 2, 3 >= 3 holds, so it returns to 0 after a pause.
            if (k + 1 >= positions.size()) {
                k = 0;
                co_await glint::Wait::Seconds(pr::POLY_PAUSE_SECONDS);
                continue;
            }
        } else {
            t += FrameTime();
            if (t >= pr::POLY_SEGMENT_SECONDS)
                t = 0.f;
        }
        co_await glint::Wait::NextFrame();
    }
}

// Stops whatever the tutorial has in motion, both tweens and routines, and hides the hand and
// slide hints. The texts and panels are left for CloseTutorial.
void DrawPuzzleScene::CancelTutorialAnimate() {
    for (auto* state : {&lastTweenState, &lastIndicatorTweenState})
        if (*state) {
            (*state)->Kill();
            state->reset();
        }
    isAnimating = false;
    // This takes in the slides, which are not stored as pending. The pending handle is then stale,
    // so it is cleared rather than passed to StopRoutine.
    StopAllRoutines();
    pendingRoutine = nullptr;
    ++pendingId_;
    HideTutorialHand();
    for (glint::RectTransform* hint : tutorialSlideHints)
        if (hint)
            hint->gameObject()->SetActive(false);
}

void DrawPuzzleScene::CloseTutorial() {
    CancelTutorialAnimate();
    if (tutorialTitle)
        tutorialTitle->SetText("");
    if (tutorialContent)
        tutorialContent->SetText("");
    SetActive(TextPanel(), false);
    SetActive(tutorialCloseButton, false);
    HideTutorialHand();
    SetTogglesShown(true);
    SetGameGroup(true);
    // Comes last, once animations are stopped and the tools and game group are back, so the
    // restarted game finds its normal layout.
    if (DrawPuzzle* puzzle = DrawPuzzle::instance)
        puzzle->Restart(false);
}

void DrawPuzzleScene::ShowToolsTutorial() {
    SetActive(TextPanel(), false);
    SetTogglesShown(true);
    if (DrawPuzzle* puzzle = DrawPuzzle::instance)
        puzzle->InitTutorial(2).Forget();
    // Must follow SetTogglesShown, since the badge belongs to the hint tool. The tools are visible
    // but locked while the mask leads the player through them.
    SetActive(CounterBadge(), false);
    SetToolsInteractable(false);
    if (ModalMask* mask = ModalMask::instance)
        mask->Show(mask::Type::DrawPuzzle, mask::Step::TOOL);
    else
        Log::Warning("draw puzzle page: no tutorial mask for the tools");
}

void DrawPuzzleScene::SetToolsInteractable(bool b) {
    if (eraserToggle)
        eraserToggle->SetInteractable(b);
    if (hintToggle)
        hintToggle->SetInteractable(b);
}

void DrawPuzzleScene::HideTutorialHand() {
    if (tutorialHand)
        tutorialHand->gameObject()->SetActive(false);
}

void DrawPuzzleScene::HideSlideHint(int index) {
    if (index >= 0 && index < static_cast<int>(tutorialSlideHints.size()) && tutorialSlideHints[size_t(index)])
        tutorialSlideHints[size_t(index)]->gameObject()->SetActive(false);
}

bool DrawPuzzleScene::IsTutorialCloseButtonShown() const {
    return tutorialCloseButton && tutorialCloseButton->activeSelf();
}

std::shared_ptr<glint::Texture2D> DrawPuzzleScene::TutorialTexture(int index) const {
    if (index < 0 || index >= static_cast<int>(tutorialTextures.size()))
        return nullptr;
    return tutorialTextures[size_t(index)];
}

// ---------------------------------------------------------------- layouts

void DrawPuzzleScene::UpdateUI(bool isShare) {
    SetTogglesShown(!isShare);
    if (UIManager* ui = UIManager::instance) {
        if (ui->shareGroup)
            ui->shareGroup->SetActive(isShare);
    }
    SetGameGroup(!isShare);
    if (isShare)
        if (Game* game = Game::instance) {
            game->SetupFreeDragTouchHandler();
            game->enableTouch = true;
            game->singleFingerPanEnable = false;
        }
}

void DrawPuzzleScene::SetZoomOutButtonShown(bool shown) {
    SetActive(zoomOutButton, shown);
}

bool DrawPuzzleScene::IsEraserOn() const {
    return eraserToggle && eraserToggle->isOn();
}
void DrawPuzzleScene::SetEraserOn(bool on) {
    if (eraserToggle)
        eraserToggle->SetIsOn(on);
}
bool DrawPuzzleScene::IsHintOn() const {
    return hintToggle && hintToggle->isOn();
}
void DrawPuzzleScene::SetHintOn(bool on) {
    if (hintToggle)
        hintToggle->SetIsOn(on);
}

// ---------------------------------------------------------------- the shell's calls

bool DrawPuzzleScene::InitGame(const std::shared_ptr<Pic>& pic) {
    DrawPuzzle* puzzle = DrawPuzzle::instance;
    if (!puzzle || !pic)
        return false;
    puzzle->InitGame(pic).Forget();
    return true;
}

void DrawPuzzleScene::SetSoundOn(bool on) {
    if (DrawPuzzle* puzzle = DrawPuzzle::instance; puzzle && puzzle->audio)
        puzzle->audio->SetOn(on);
}

void DrawPuzzleScene::DisableTouch() {
    if (DrawPuzzle* puzzle = DrawPuzzle::instance)
        puzzle->touchEnable = false;
}

void DrawPuzzleScene::EnableTouchDelay() {
    // On an inactive page no routine could run, so the delayed enable is not requested at all.
    if (!DrawPuzzle::instance || !gameObject()->activeInHierarchy())
        return;
    Run(Utils::ExecuteAfterTime(pr::TOUCH_DELAY_SECONDS, [] {
        // The puzzle is looked up again after the delay, as it may have gone in the meantime.
        if (DrawPuzzle* puzzle = DrawPuzzle::instance)
            puzzle->touchEnable = true;
    }));
}

GameObject* DrawPuzzleScene::EraserToggle() const {
    return eraserToggle ? eraserToggle->gameObject() : nullptr;
}
GameObject* DrawPuzzleScene::HintToggle() const {
    return hintToggle ? hintToggle->gameObject() : nullptr;
}
void DrawPuzzleScene::SetHintInteractable(bool b) {
    if (hintToggle)
        hintToggle->SetInteractable(b);
}
Vector2 DrawPuzzleScene::ClampCenter(int x, int y) const {
    return CellWorldPoint({x, y});
}
void DrawPuzzleScene::SetTouchEnable(bool on) {
    if (DrawPuzzle* puzzle = DrawPuzzle::instance)
        puzzle->touchEnable = on;
}

}  // namespace glintwork
