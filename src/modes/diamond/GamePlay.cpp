/*
 * Turns screen points into board cells and runs the play loop: peel an area, zoom in, place or
 * take off diamonds, zoom back. A tap is cast into the scene, mapped to a cell and decided by
 * PlayRules. Peel records the chosen area and hands over to ZoomCurrentRect, whose completion
 * opens play by setting canTap; ZoomBack closes it, and a forced one peels the next unfinished
 * area when it is over. busy marks a running zoom, and zoomGeneration keeps the completion of an
 * overtaken zoom from touching either flag. Tutorial steps are masks chosen by step name from the
 * same state.
 */
#include "core/Coroutines.h"
#include "core/DevSwitch.h"
#include "core/Group.h"
#include "core/UtilsUi.h"
#include "core/sdk/EventTracker.h"
#include "core/sdk/RemoteControl.h"
#include "data/Pic.h"
#include "data/UserAgent.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/render/Camera.h"
#include "engine/render/Components.h"
#include "engine/render/Physics.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/input/Input.h"
#include "modes/diamond/EconomyServices.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GameNeighbours.h"
#include "modes/diamond/GameTouch.h"
#include "modes/diamond/PlayRules.h"
#include "modes/diamond/ui/PaletteList.h"
#include "modes/diamond/ui/UIManager.h"

#include <algorithm>
#include <cmath>

namespace glintwork {

using glint::Vector2;
using glint::Vector2Int;
using glint::Vector3;

namespace {

constexpr float PEN_HIDE_SECONDS = 0.3f;
constexpr float ZOOM_BACK_TUTORIAL_SECONDS = 3.f;
constexpr float TUTORIAL_TOOL_DELAY = 2.f;
// Given to SetHighlightIndex in place of a colour index while the tweezers are chosen.
constexpr int TWEEZERS_HIGHLIGHT = 100;

bool FillAnywhere() {
    return UserAgent::instance && UserAgent::instance->hasFillAnywhere;
}
bool CanFillAnywhere() {
    return UserAgent::instance && UserAgent::instance->canFillAnywhere;
}
// With no UserAgent the answer is yes, unlike the two fill flags above, which then read as off.
bool InterstitialWhenPlaying() {
    return !UserAgent::instance || UserAgent::instance->hasInterstitialWhenPlaying;
}
void RequestInterstitial(bool area, bool fromBuildMode) {
    if (RemoteControl::instance)
        RemoteControl::instance->ShowInterstitial(area, true, false, fromBuildMode);
}
using Utils::SetActive;
void ShowMask(const char* step) {
    if (auto* m = GameNeighbours::mask.Get())
        m->Show(step);
}
void HideMask() {
    if (auto* m = GameNeighbours::mask.Get())
        m->Hide();
}
// The thumbnail is shown and hidden through its parent object, so that is what callers get. The
// result is null when the page, the thumbnail or its parent is missing.
glint::GameObject* ThumbHolder() {
    GamePage* page = GamePage::instance;
    if (!page || !page->thumb)
        return nullptr;
    glint::Transform* parent = page->thumb->transform().parent();
    return parent ? parent->gameObject() : nullptr;
}
glint::Routine HideAfter(Game* game, float seconds) {
    co_await glint::Wait::Seconds(seconds);
    // The handle is cleared before the pen is hidden, so HidePenLater does not try to stop a
    // routine that has already done its wait.
    game->penHideRoutine = nullptr;
    game->SetPenActive(false);
}
glint::Routine ZoomBackTutorial(Game* game) {
    co_await glint::Wait::Seconds(ZOOM_BACK_TUTORIAL_SECONDS);
    auto* offers = GameNeighbours::offers.Get();
    // Checked after the wait, not before it: the hint is due only if the board is still open to
    // taps and no achievement covers it. Leaving here also leaves the shown count as it was.
    if (!game->canTap || (offers && offers->AchievementIsShowing()))
        co_return;
    game->tutorialRoutine = nullptr;
    if (UserAgent::instance)
        UserAgent::instance->IncreaseGameZoomBackTutorialCount();
    ShowMask("ZOOM_BACK");
}

}  // namespace

// ---------------------------------------------------------------- pen and rays

void Game::ShowPenForPlacement() {
    if (shouldShowPen())
        SetPenActive(true);
}

void Game::HidePenLater() {
    // Restarts the countdown: with a pending hide stopped first, the pen goes 0.3 seconds after
    // the last call, not after the first. An inactive object starts no routine and leaves the
    // handle null.
    if (penHideRoutine)
        StopRoutine(penHideRoutine);
    penHideRoutine = isActiveAndEnabled() ? StartRoutine(HideAfter(this, PEN_HIDE_SECONDS)) : nullptr;
}

bool Game::PenHolderShowing() const {
    glint::Transform* holder = pen ? pen->parent() : nullptr;
    return holder && holder->gameObject()->activeSelf();
}

// Uses the game's own camera, or the main one when none is set. point is written only on a hit, so
// callers must look at the result before they read it.
bool Game::RayHit(Vector2 screenPoint, Vector3& point) const {
    glint::Camera* camera = cam ? cam : glint::Camera::main();
    if (!camera)
        return false;
    glint::RaycastHit hit;
    if (!glint::Physics::Raycast(camera->ScreenPointToRay(screenPoint), hit))
        return false;
    point = hit.point;
    return true;
}

bool Game::DiamondCellAt(Vector3 worldPoint, Vector2Int& diamondCell) const {
    glint::Transform* board = boardTransform();
    if (!board)
        return false;
    // In the board's local space its position, rotation and scale in the scene no longer matter,
    // and x and z alone give the cell.
    const Vector3 local = board->InverseTransformPoint(worldPoint);
    const PlayRules::BoardCell cell = PlayRules::CellAtBoardPoint(local.x, local.z, boardSize.x, boardSize.y);
    // The cell is written even when the result is false for a point off the board; only a missing
    // board leaves it untouched.
    diamondCell = {cell.dx, cell.dy};
    return cell.nearBoard;
}

bool Game::TweezersOn() const {
    return FillAnywhere() && GamePage::instance && GamePage::instance->toolForcep &&
           GamePage::instance->toolForcep->isOn();
}

// tutorialPoints hold diamond cells, the kind IsOccupied takes. An empty list counts as filled, a
// missing diamond layer does not.
bool Game::SlideCellsFilled() const {
    if (!diamond)
        return false;
    for (const Vector2Int& p : tutorialPoints)
        if (!diamond->IsOccupied(p.x, p.y))
            return false;
    return true;
}

// ---------------------------------------------------------------- finding cells and areas

bool Game::FindBoardCellPos(Vector2 screenPoint, Vector2Int& pos) const {
    // An early refusal leaves {0, 0}, which is also a real cell, so only the return value tells a
    // hit from a miss.
    pos = {0, 0};
    if (glint::Input::touchCount() > 1)
        return false;
    Vector3 hit;
    Vector2Int d;
    if (!RayHit(screenPoint, hit) || !DiamondCellAt(hit, d))
        return false;
    // Diamond cells run against picture cells on both axes. On a board 10 wide, diamond column 0
    // is picture column 9 and diamond column 7 is picture column 2; the same formula leads back.
    pos = {boardSize.x - 1 - d.x, boardSize.y - 1 - d.y};
    return pos.x >= 0 && pos.x < boardSize.x && pos.y >= 0 && pos.y < boardSize.y;
}

void Game::TryPeel(Vector2 screenPoint) {
    Vector2Int pos;
    if (diamond && FindBoardCellPos(screenPoint, pos))
        Peel(diamond->FindAreaOffset(pos));
}

// Takes a picture cell. When filling anywhere is allowed, each cell on the board will do and no
// colour need be selected; otherwise the cell must have the selected colour. The index is checked
// against allColors because finished colours leave that list, so an older index can lie past its
// end.
bool Game::IsFillable(int x, int y) const {
    if (x < 0 || y < 0 || x >= boardSize.x || y >= boardSize.y)
        return false;
    if (CanFillAnywhere())
        return true;
    if (currentSelectIndex < 0 || currentSelectIndex >= int(allColors.size()))
        return false;
    return GetPixel(x, y) == allColors[currentSelectIndex];
}

// Leaves area at its default when nothing is found. OnZoomBackDone therefore compares distance
// with NextPeel::NONE before it uses area.
NextPeel Game::FindNextPeel() const {
    NextPeel result;
    if (!diamond || boardSize.x <= 0)
        return result;
    const Vector2Int counts = diamond->GetCellCounts();
    const bool anywhere = FillAnywhere();
    // The first test takes a flat area index as kept in hasPeeledList, the second a column and a
    // band. An area still needs work while it is not filled up and, with hasFillAnywhere, also
    // when it is full but holds wrong diamonds.
    PlayRules::AreaQuery q{[this](int index) { return hasPeeledList.count(index) > 0; },
                           [this, anywhere](int c, int b) {
                               if (!diamond->IsAreaAllFill({c, b}))
                                   return true;
                               return anywhere && GetErrorCount({c, b}) > 0;
                           }};
    const PlayRules::NextArea next = PlayRules::FindNextPeel(currentPeelIdx, boardSize.x, counts.x, counts.y, q);
    result.distance = next.distance;
    if (next.found())
        result.area = {next.column, next.band};
    return result;
}

// ---------------------------------------------------------------- placing

bool Game::Tap(Vector2 screenPoint) {
    // True comes back only when a diamond was placed. Taking one off or just moving the pen gives
    // false, the same as a refusal.
    PlayRules::TapInput in;
    in.canFillAnywhere = CanFillAnywhere();
    in.tweezers = FillAnywhere() && TweezersOn();
    in.fingers = glint::Input::touchCount();
    in.colorSelected = currentSelectIndex >= 0;
    in.tutorial = isTutorialMode;
    if (!diamond || boardSize.x <= 0)
        return false;
    // The rules stop at the first refusal; the costly facts below are gathered only as far as needed.
    if (in.fingers > 1 || (in.canFillAnywhere && !in.colorSelected && !in.tweezers))
        return false;
    Vector3 hit;
    in.hit = RayHit(screenPoint, hit);
    if (!in.hit)
        return false;
    in.slideCellsFilled = isTutorialMode && !in.canFillAnywhere && SlideCellsFilled();
    Vector2Int d;
    const bool near = DiamondCellAt(hit, d);
    // px and py are the picture cell, d the mirrored diamond cell. currentRect, IsFillable and
    // GetPixel work with the first, IsOccupied, Plant and UnPlant with the second; mixing them
    // would act on the opposite side of the board.
    const int px = boardSize.x - 1 - d.x, py = boardSize.y - 1 - d.y;
    in.inCurrentRect = near && px >= currentRect.x && px < currentRect.x + currentRect.width && py >= currentRect.y &&
                       py < currentRect.y + currentRect.height;
    // Outside the open area the three cell facts keep their defaults, so no pixel or diamond is
    // looked up for a point off the board.
    if (in.inCurrentRect) {
        in.occupied = diamond->IsOccupied(d.x, d.y);
        in.fillable = IsFillable(px, py);
        const glint::Color c = GetPixel(px, py);
        in.colorDiffers =
            PlayRules::ColorsDiffer(c.r, c.g, c.b, c.a, currentColor.r, currentColor.g, currentColor.b, currentColor.a);
    }

    const PlayRules::TapAction action = PlayRules::DecideTap(in);
    using A = PlayRules::TapAction;
    switch (action) {
        case A::Refuse:
            return false;
        case A::Place:
        case A::PlaceWrong:
            // Planting comes before the tutorial step, because TapTutorialAfterPlace asks
            // IsOccupied about the cells and has to find this one filled.
            diamond->Plant(d.x, d.y, action == A::PlaceWrong);
            PlayAudio(audioPaintDown);
            Vibrate();
            if (isTutorialMode)
                TapTutorialAfterPlace(d);
            return true;
        case A::Remove:
            diamond->UnPlant(d.x, d.y);
            if (isTutorialMode)
                TapTutorialAfterRemove();
            break;
        case A::Point:
            break;
    }
    // Reached after a removal or a plain point. The holder moves over the cell but keeps its
    // height, which belongs to BobPen.
    if (glint::Transform* holder = pen ? pen->parent() : nullptr) {
        const Vector3 at = GetDiamondPosition(d.x, d.y);
        holder->localPosition = {at.x, holder->localPosition.y, at.z};
    }
    return false;
}

void Game::TapTutorialAfterPlace(Vector2Int cell) {
    // This test comes first, so filling tutorialPoint asks for the slide even if the slide cells
    // happen to be full.
    if (cell == tutorialPoint) {
        ShowMask("SLIDE");
        return;
    }
    // Until each slide cell is filled, the mask is taken away only once tutorialPoint is occupied
    // and the new diamond lies on a slide cell.
    if (!SlideCellsFilled()) {
        bool slideCell = false;
        for (const Vector2Int& p : tutorialPoints)
            slideCell = slideCell || p == cell;
        if (diamond->IsOccupied(tutorialPoint.x, tutorialPoint.y) && slideCell)
            HideMask();
        return;
    }
    const bool wrongLeft = CanFillAnywhere() && GetErrorCount(currentArea) >= 1;
    ShowMask(wrongLeft ? "TOOL2" : "TOOL");
}

void Game::TapTutorialAfterRemove() {
    if (!SlideCellsFilled())
        return;
    // Steps by the number of wrong diamonds left in the area. At two the mask goes and TOOL
    // follows after the delay, unless the tool has been used by then; at none TOOL is shown at
    // once. Any other number changes nothing.
    const int wrong = GetErrorCount(currentArea);
    if (wrong == 2) {
        HideMask();
        if (Coroutines::instance)
            Coroutines::instance->Post(
                [this] {
                    if (!hasUsedTool)
                        ShowMask("TOOL");
                },
                TUTORIAL_TOOL_DELAY, true);
    } else if (wrong == 0) {
        if (Coroutines::instance)
            Coroutines::instance->StopAll();
        ShowMask("TOOL");
    }
}

// ---------------------------------------------------------------- peel and zoom

void Game::Peel(Vector2Int areaPos) {
    // Flat area index: band plus column times the board width. On a board 50 wide, column 2 and
    // band 3 give 103. FinishArea looks areas up with the same formula, so both must change
    // together.
    const int index = areaPos.y + areaPos.x * boardSize.x;
    // In the tutorial only tutorialArea opens; a tap elsewhere has no effect and leaves the mask
    // up.
    if (isTutorialMode) {
        if (index != tutorialArea)
            return;
        HideMask();
    }
    currentPeelIdx = index;
    peelSet.insert(index);
    UpdatePeelArea(areaPos);
    UIManager* ui = UIManager::instance;
    // A first peel enters the area in both lists. OnDiamondCountChanged takes it out of
    // newPeeledList at the next change in play, while hasPeeledList keeps it for FindNextPeel and
    // FinishArea.
    if (hasPeeledList.count(index)) {
        if (ui)
            SetActive(ui->peelSheetCanvas, false);
    } else {
        hasPeeledList.insert(index);
        newPeeledList.insert(index);
    }
    ZoomCurrentRect();
}

void Game::ZoomCurrentRect() {
    if (busy || (pic && isDone()) || !diamond)
        return;
    UIManager* ui = UIManager::instance;
    // An area with no colours left can still be looked at: the zoom runs, but without the colour
    // list, a selection or the colours panel.
    const bool open = !currentColors.empty();
    if (open) {
        // The list is filled before a colour is selected, since AutoSelectNextInRect looks for a
        // swatch first.
        InitScrollList();
        if (ui)
            SetActive(ui->bottomBarBg, true);
        AutoSelectNextInRect(isTutorialMode ? 8 : 0);
    }
    busy = true;
    if (diamondBoard) {
        diamondBoard->SetCoverTintFactor(0.f);
        diamondBoard->SetHighlightAllPeels(false);
    }
    if (ui && ui->colorsPanel) {
        const bool show = open && !isTutorialMode;
        ui->colorsPanel->SetActive(show);
        if (show)
            if (auto* bg = ui->colorsPanel->GetComponent<glint::Image>())
                bg->SetEnabled(true);
    }
    // A forced zoom-back may overtake this zoom. The number it takes makes the comparison below
    // fail, so the late completion cannot open the board to taps again.
    const int generation = ++zoomGeneration;
    diamond->ZoomIn(currentRect, [this, generation] {
        if (generation == zoomGeneration)
            OnZoomInDone();
    });
    if (FillAnywhere() && diamondBoard)
        diamondBoard->ActiveErrorPlane(false);
}

void Game::OnZoomInDone() {
    canTap = true;
    busy = false;
    if (_touchHandler2)
        _touchHandler2->pinchEnable = true;
    ChangeSparkScale(sparkInitScale);
    if (!shouldShowPen())
        SetPenActive(false);

    UIManager* ui = UIManager::instance;
    const bool open = !currentColors.empty();
    if (ui) {
        SetActive(ui->toolFillButton, open);
        if (!isTutorialMode) {
            SetActive(ui->toolFitButton, true);
            ui->UpdateToolFitImage(true, true);
        }
        // peelSet holds each index once, so this waits for a second distinct area; peeling the
        // same one twice is not enough. The answer is kept so that HideFillTutorial knows whether
        // there is something to hide.
        if (open && peelSet.size() > 1)
            hideFillTutorial = ui->ShowFillTutorialIfNeed();
    }
    if (isTutorialMode && diamond && !diamond->IsOccupied(tutorialPoint.x, tutorialPoint.y))
        ShowMask("TAP");
    // With nothing left to fill here, the next step is to zoom out, so that hint is scheduled.
    // ZoomBack cancels it if the player gets there first.
    if (!open && UserAgent::instance && UserAgent::instance->CanShowGameZoomBackTutorial())
        ScheduleShowZoomBackTutorial();

    // UpdateProgress gathers these coins during play. The field is zeroed before the reward is
    // shown, so neither the next zoom-in nor FinishPicture pays them a second time.
    if (rewardCoinCount > 0) {
        const int coins = rewardCoinCount;
        rewardCoinCount = 0;
        EconomyServices::ShowReward(coins, ObtainType::Coin, "", true, nullptr, 0, 0, true, false);
        if (EventTracker::instance)
            EventTracker::instance->TrackProgressReward();
        // PaidParts reads this count when the coins still due are worked out.
        if (FillAnywhere() && pic)
            pic->Update([p = pic.get()] { p->RewardCount = p->RewardCount() + 1; });
    }
    // Set by a forced zoom-back and cleared before the request, so one step to a new area asks at
    // most once here.
    if (showInterstialWhenZoom && InterstitialWhenPlaying()) {
        showInterstialWhenZoom = false;
        RequestInterstitial(true, false);
    }
    if (FillAnywhere())
        UpdateWrongLabel(0, false);
    if (auto* shell = GameNeighbours::shell.Get(); shell && shell->ThumbOn())
        SetActive(ThumbHolder(), true);
}

void Game::ZoomBack(bool force, std::function<void()> doneAction, bool showInterstitial) {
    // A manual call is dropped while a zoom runs, a forced one goes through. A dropped call does
    // not run doneAction.
    if ((busy && !force) || !diamond)
        return;
    // Taps are closed first, then the delayed hints and page work that belong to the zoomed-in
    // board are cancelled.
    canTap = false;
    busy = true;
    CancelZoomBackTutorial();
    CancelHints();
    if (GamePage::instance)
        GamePage::instance->CancelPending();
    UIManager* ui = UIManager::instance;
    if (ui)
        SetActive(ui->bottomBarBg, false);
    if (diamondBoard) {
        diamondBoard->SetPeelArea({0.f, 0.f, 0.f, 0.f});
        diamondBoard->SetHighlightIndex(NO_HIGHLIGHT);
        diamondBoard->SetCoverTintFactor(1.f);
        diamondBoard->SetHighlightAllPeels(true);
    }
    SetPenActive(false);
    if (ui) {
        SetActive(ui->toolFillButton, false);
        SetActive(ui->toolFitButton, false);
        SetActive(ui->colorsPanel, false);
    }
    if (FillAnywhere() && GamePage::instance) {
        SetActive(GamePage::instance->mistakeBadge, false);
        GamePage::instance->SetForcepsActive(false);
    }
    // A large scale of 0 keeps the initial size instead of dividing by it. With an initial scale
    // of 1 and a large scale of 4 the sparks get 0.25.
    ChangeSparkScale(zoomLargeScale != 0.f ? sparkInitScale / zoomLargeScale : sparkInitScale);

    NextPeel next;
    bool close = false;
    // Only a forced zoom-back goes on to another area. The search is made before the zoom starts,
    // because the zoom is told through close whether that area is near enough.
    if (force) {
        next = FindNextPeel();
        PlayRules::NextArea n{next.area.x, next.area.y, next.distance};
        close = PlayRules::IsCloseEnough(n, boardSize.x, boardSize.y);
    }
    // A forced zoom-back may start while a manual one runs; both complete, and only the newest
    // zoom's completion moves the flags on, so a stale one cannot clear busy under a newer zoom.
    const int generation = ++zoomGeneration;
    diamond->ZoomBack(force, close,
                      [this, force, next, doneAction = std::move(doneAction), showInterstitial, generation] {
                          if (generation != zoomGeneration) {
                              // An overtaken zoom still runs doneAction: FinishArea saves the
                              // state in it, and that must not be lost.
                              if (doneAction)
                                  doneAction();
                              return;
                          }
                          OnZoomBackDone(force, next, doneAction, showInterstitial);
                      });
    HideFillTutorial();
    SetActive(ThumbHolder(), false);
}

void Game::OnZoomBackDone(bool force, NextPeel next, const std::function<void()>& doneAction, bool showInterstitial) {
    // Comes before Peel, because the action from FinishArea calls UpdatePeelArea for its own
    // choice; run later, that call would follow the one Peel makes and have the last word.
    if (doneAction)
        doneAction();
    // Must be cleared before Peel: ZoomCurrentRect returns at once while busy is set, and the next
    // area would not zoom in.
    busy = false;
    if (force) {
        // Set before Peel, whose zoom reads the flag on completion. Without a RemoteControl it
        // counts as on.
        showInterstialWhenZoom = !RemoteControl::instance || RemoteControl::instance->show_playing_interstitial;
        if (next.distance != NextPeel::NONE)
            Peel(next.area);
    }
    if (showInterstitial && InterstitialWhenPlaying())
        RequestInterstitial(true, false);
    if (FillAnywhere()) {
        UpdateWrongLabel(0, true);
        // Turned on only after a manual zoom-back. A forced one may go straight on to the next
        // area, and ZoomCurrentRect turns the plane off there.
        if (!force && diamondBoard)
            diamondBoard->ActiveErrorPlane(true);
    }
}

// ---------------------------------------------------------------- back key and build mode

bool Game::Back() {
    // Returns true during a zoom without doing anything, then leaves an open area if there is one.
    // On a finished picture it enters build mode, provided the player owns diamonds and the island
    // is not complete. In the tutorial the last line still returns true.
    if (busy)
        return true;
    if (canTap) {
        ZoomBack(false, nullptr, false);
        return true;
    }
    auto* island = GameNeighbours::island.Get();
    const bool islandOpen = island && !island->IsAllComplete();
    if (pic && isDone() && UserAgent::instance && UserAgent::instance->diamonds > 0 && islandOpen) {
        EnterBuildMode();
        RequestInterstitial(false, true);
        return true;
    }
    return isTutorialMode;
}

void Game::EnterBuildMode() {
    if (UIManager* ui = UIManager::instance) {
        if (ui->shareGroup)
            ui->shareGroup->SetActive(false);
        SetActive(ui->hand, false);
    }
    SetPenActive(false);
    if (pen)
        pen->gameObject()->SetActive(false);
    // Resetting sharedMesh lets go of the filter's hold on the mesh, while the cubes object itself
    // stays.
    if (cubes)
        if (auto* filter = cubes->gameObject()->GetComponent<glint::MeshFilter>())
            filter->sharedMesh.reset();
    if (diamond)
        diamond->Dispose();
    if (diamondBoard)
        diamondBoard->Dispose();
    if (auto* island = GameNeighbours::island.Get())
        island->Init(-1, false, isTutorialMode, false, true);
}

// ---------------------------------------------------------------- tutorials and pinch

void Game::ScheduleShowZoomBackTutorial() {
    // Cancelling first keeps to one countdown at a time. An inactive object starts none, and the
    // handle stays null.
    CancelZoomBackTutorial();
    if (isActiveAndEnabled())
        tutorialRoutine = StartRoutine(ZoomBackTutorial(this));
}

void Game::CancelZoomBackTutorial() {
    if (tutorialRoutine)
        StopRoutine(tutorialRoutine);
    tutorialRoutine = nullptr;
}

// A pinch is a manual zoom-back, but it is ignored while a mask is up, so the tutorial step on
// screen is not left behind.
void Game::OnPinchSmall() {
    auto* mask = GameNeighbours::mask.Get();
    if (!(mask && mask->IsShowing()))
        ZoomBack(false, nullptr, false);
}

void Game::HideFillTutorial() {
    // Runs after each diamond change and each zoom-back, so it returns at once unless OnZoomInDone
    // noted that the tutorial was shown.
    if (!hideFillTutorial)
        return;
    hideFillTutorial = false;
    if (UIManager::instance)
        SetActive(UIManager::instance->firstFillTutorial, false);
}

// ---------------------------------------------------------------- colours

void Game::OnColorItemClick(int index) {
    if (pic && isDone())
        return;
    // The index counts in allColors, the colours still open in the whole picture, not in the
    // area's currentColors.
    if (index < 0 || index >= int(allColors.size()))
        return;
    currentSelectIndex = index;
    currentColor = RectifyColor(allColors[index]);
    SetHighLightIndex(index);
    // Picking a colour ends the tweezers, as OnForcepsOn ends the colour selection; the two
    // exclude each other.
    if (FillAnywhere() && GamePage::instance && GamePage::instance->toolForcep)
        GamePage::instance->toolForcep->SetIsOn(false);
    CancelHints();
    if (DevSwitch::enabled) {
        // Clamped before scaling, so a channel outside 0 to 1 still prints as two digits. A value
        // of 0.5 becomes 127.5, rounds to 128 and prints as 80.
        auto byte = [](float v) { return int(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
        glint::Log::InfoF("setColor {:02X}{:02X}{:02X} index:{}", byte(currentColor.r), byte(currentColor.g),
                          byte(currentColor.b), index);
    }
}

void Game::AutoSelectNextInRect(int preIdx) {
    if (currentColors.empty() || !pic)
        return;
    const int n = int(currentColors.size());
    // Wraps in both directions: with 5 colours, 8 becomes 3 and -1 becomes 4. The second addition
    // is needed because the remainder of a negative number is negative or zero in C++.
    const int i = ((preIdx % n) + n) % n;
    const glint::Color c = currentColors[i];
    if (ItemColor* swatch = ItemColor::FindNext(c)) {
        ItemColor::lastSelectIndex = -1;
        swatch->OnClick();
        return;
    }
    // No swatch was found, so the colour is selected directly. lastSelectIndex is then set by
    // hand, and OnFillItem draws the matching swatch as selected when it is filled.
    int position = -1;
    for (int k = 0; k < int(allColors.size()); ++k)
        if (allColors[k] == c) {
            position = k;
            break;
        }
    if (position < 0)
        return;
    OnColorItemClick(position);
    ItemColor::lastSelectIndex = position;
}

void Game::OnForcepsOn() {
    ItemColor::ClearLastSelect();
    // No colour is selected from here on, and Tap gets past its early check only because the
    // tweezers are on.
    currentSelectIndex = -1;
    if (diamondBoard)
        diamondBoard->SetHighlightIndex(TWEEZERS_HIGHLIGHT);
    CancelHints();
}

void Game::InitScrollList() {
    if (!scrollList)
        return;
    // The opening hides the list while the board is built; filling it brings it back.
    scrollList->gameObject()->SetActive(true);
    scrollList->SetBindings([this](int i, glint::GameObject* item) { OnFillItem(i, item); },
                            [this](int i) { return OnWidthItem(i); });
    // The count is taken here, so FinishColorInArea calls this method again after it has removed a
    // colour.
    const int count = int(currentColors.size());
    scrollList->SetCount(count);
    if (count > 0)
        SetActive(scrollScrim, true);
    colorScrollInited = true;
}

}  // namespace glintwork
