/*
 * Saves the open picture and takes the game apart when the player leaves it. SaveState encodes the
 * board, the step record and the wrong diamonds first, then writes them to the picture in one
 * update, so a failed encode leaves the stored picture as it was. QuitGame stops what is still
 * running and hands its closing work to SaveState as the action, or runs it directly when nothing
 * needs saving. ResetPictureState comes last, because saving and the end-of-game report still read
 * the progress, the tool flag and the board that it clears.
 */
#include "modes/diamond/Game.h"

#include "core/Coroutines.h"
#include "core/DevSwitch.h"
#include "core/sdk/EventTracker.h"
#include "core/sdk/RemoteControl.h"
#include "data/AppPaths.h"
#include "data/CoreBridges.h"
#include "data/Dao.h"
#include "data/Pic.h"
#include "data/UserAgent.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Routine.h"
#include "engine/render/Components.h"
#include "engine/render/Texture.h"
#include "modes/diamond/BoardRules.h"
#include "modes/diamond/DiamondObject.h"
#include "modes/diamond/EconomyServices.h"
#include "modes/diamond/GameNeighbours.h"
#include "modes/diamond/GestureDetector.h"
#include "modes/diamond/GestureListener.h"
#include "modes/diamond/ui/GameTopBar.h"
#include "modes/diamond/ui/ItemColor.h"
#include "modes/diamond/ui/PaletteList.h"
#include "modes/diamond/ui/UIManager.h"

namespace glintwork {

// Gives the step record reduced by BoardRules::CompactSteps, without changing the live one;
// SaveState does the writing back. With no board or no record the result is empty. On an
// unfinished picture a step is kept only if its cell is occupied and carries no wrong diamond.
std::vector<uint16_t> Game::CompactedSteps() const {
    if (!diamond)
        return {};
    auto live = diamond->GetSteps();
    if (!live)
        return {};
    // A finished picture holds every cell, while its replay may show only some of them: the
    // board then says nothing about the record.
    if (isDone())
        return BoardRules::CompactSteps(*live, nullptr);
    // The width is held at 1 or more so that the modulo and division below cannot divide by zero.
    // Steps are row-major cell indexes: on a board 5 wide, index 7 is x = 7 % 5 = 2, y = 7 / 5 =
    // 1.
    const int w = std::max(boardSize.x, 1);
    return BoardRules::CompactSteps(*live, [&](int index) {
        const int x = index % w, y = index / w;
        if (!diamond->IsOccupied(x, y))
            return false;
        // A wrong diamond now on the cell is not the placement the record holds.
        return !(errorStateTexture && errorStateTexture->GetPixel32(x, y).a > 0);
    });
}

// Runs the action exactly once on every path, including a skipped or failed save, since QuitGame
// relies on it to leave the screen. The call is synchronous, so the action has finished when this
// returns. With updatePicOnly the work stops after the action: no end-of-game report, no rating
// check, and isChange stays set, so quitting later saves again.
void Game::SaveState(std::function<void()> action, bool updatePicOnly) {
    auto runAction = [&] {
        if (action)
            action();
    };
    // With the developer switch on, TestChangeSavable can turn saving off. Tutorials are still
    // saved, and the action still runs.
    if (!isTutorialMode && !savable && DevSwitch::enabled) {
        runAction();
        return;
    }
    if (!pic || !itemInfo || !stateTexture) {
        glint::Log::Warning("game: nothing to save, no picture is open");
        runAction();
        return;
    }

    // Both flags are read up front. The update below overwrites IsComplete, so reading wasComplete
    // after it would hide the change from unfinished to complete that the theme count depends on.
    // The report and the rating facts use this same done value after the action has run.
    const bool done = isDone();
    const bool wasComplete = pic->IsComplete();
    lastSaveFailed = false;
    try {
        stateTexture->Apply(false);
        std::vector<uint8_t> stateBytes;
        // A finished picture stores the single byte 1 in place of a state image; an unfinished one
        // stores the PNG of its state texture.
        if (done) {
            stateBytes = {1};
        } else {
            stateBytes = stateTexture->EncodeToPNG();
            if (stateBytes.empty())
                throw std::runtime_error("the state image could not be encoded");
        }
        // An empty optional means that the stored field is left alone, which differs from writing
        // an empty value. The steps and the error image below follow the same rule.
        std::optional<std::string> peelText;
        if (!hasPeeledList.empty()) {
            for (int area : newPeeledList)
                hasPeeledList.erase(area);
            peelText = BoardRules::JoinPeelList(hasPeeledList);
        }
        // The live record keeps each cell once too, so later saves and the replay agree.
        auto live = diamond ? diamond->GetSteps() : nullptr;
        // Has to be read before the live record is replaced. If three diamonds were placed and all
        // were taken off, hadSteps is true while compacted is empty, and that is the case where
        // the stored steps must be emptied.
        const bool hadSteps = live && !live->empty();
        std::vector<uint16_t> compacted = CompactedSteps();
        if (live)
            *live = compacted;
        // Nothing placed leaves the record as it was; a record whose diamonds were all taken
        // off by the tweezers is emptied, so none of them comes back in a replay.
        std::optional<std::vector<uint8_t>> stepBytes;
        if (hadSteps)
            stepBytes = BoardRules::EncodeSteps(compacted, boardSize.x * boardSize.y);
        std::optional<std::vector<uint8_t>> errorBytes;
        if (errorStateTexture) {
            errorBytes = errorStateTexture->EncodeToPNG();
            if (errorBytes->empty())
                throw std::runtime_error("the error image could not be encoded");
        }
        const std::string snapshotPath = GetSnapshotPath();
        // Everything that can fail to encode has been prepared by now, so the fields change
        // together: the completion flag, the progress and the image bytes describe the same
        // moment.
        pic->Update([&] {
            pic->SnapshotPath = snapshotPath;
            pic->IsComplete = done;
            pic->Progress = itemInfo->progress;
            if (peelText)
                pic->PeelIndexes = *peelText;
            if (stepBytes)
                pic->Steps = *stepBytes;
            pic->IndexBytes = stateBytes;
            if (errorBytes)
                pic->ErrorSnapshot = *errorBytes;
        });
        // Counted once, when the picture turns complete.
        if (inited && done && !wasComplete && pic->IsThemePic())
            if (Dao* dao = Dao::instance.Get())
                if (auto theme = dao->FindTheme(*pic); theme && theme->CompleteCount() < theme->TotalCount())
                    theme->Update([&] { theme->CompleteCount = theme->CompleteCount() + 1; });
    } catch (const std::exception& e) {
        // The exception ends here so that the action still runs and the player can leave. The flag
        // keeps isChange set further down, which leaves the picture marked as unsaved.
        lastSaveFailed = true;
        glint::Log::ErrorF("game: the picture {} could not be saved: {}", pic->NameText(), e.what());
        if (auto* s = GameNeighbours::shell.Get())
            s->ShowMessage("Your progress could not be saved");
    }

    // When quitting, this action is the completion of QuitGame, which sends the end-of-game report
    // itself and sets hasTrackGameEnd. The block below is then skipped, so the end is reported
    // once.
    runAction();
    if (updatePicOnly)
        return;
    if (!hasTrackGameEnd) {
        if (EventTracker* tracker = EventTracker::instance.Get())
            tracker->TrackGameEnd(ToPicFacts(*pic), done, hasUsedTool, GetDiamondChangeCount());
        hasTrackGameEnd = true;
        if (auto* offers = GameNeighbours::offers.Get())
            offers->CheckSpecialPack();
    }
    if (!lastSaveFailed)
        isChange = false;

    // The facts are gathered after the action but before QuitGame resets the picture, so inited
    // still tells that a picture was open. Without the offers or the tracker, the fields they
    // would fill keep their defaults.
    BoardRules::RatingFacts facts;
    facts.alreadyArmed = hasShowRate;
    facts.open = inited;
    facts.done = done;
    if (auto* offers = GameNeighbours::offers.Get())
        facts.isFirstRate = offers->IsFirstRate();
    if (EventTracker* tracker = EventTracker::instance.Get()) {
        facts.photoCompleteCount = tracker->photoCompleteCount;
        facts.pixelCompleteCount = tracker->pixelCompleteCount;
        facts.adjustCompleteCount = tracker->completeCount();
    }
    facts.hasClickRate = glint::Preferences::Current().GetInt("hasClickRate", 0);
    if (BoardRules::ShouldArmRating(facts)) {
        // Passed as alreadyArmed at the next save, so the rule knows that the rating prompt has
        // been set up before.
        hasShowRate = true;
        EconomyServices::SetShowRateOnDismiss();
    }
}

// Leaves the game in a fixed order: stop pending work, hide the pen and hints, save if needed, run
// the completion, then reset. A game that was never inited has nothing to save or stop and goes
// straight home.
void Game::QuitGame() {
    if (scrollList)
        scrollList->ClearBindings();
    if (!inited) {
        if (auto* s = GameNeighbours::shell.Get())
            s->ShowHome();
        return;
    }
    UserAgent* user = UserAgent::instance.Get();
    const bool immediately = user && user->showStitchTutorialImmediately;
    if (isTutorialMode && !immediately && !(user && user->hasDrawPuzzle))
        if (auto* s = GameNeighbours::shell.Get())
            s->SetBlockTouch(true);
    if (auto* offers = GameNeighbours::offers.Get())
        offers->ResetRewardedPopup();
    if (GamePage::instance)
        GamePage::instance->CancelPending();
    if (tutorialRoutine) {
        StopRoutine(tutorialRoutine);
        tutorialRoutine = nullptr;
    }
    if (glint::GameObject* holder = PenHolder())
        holder->SetActive(false);
    if (pen)
        pen->gameObject()->SetActive(false);
    if (cubes)
        if (auto* filter = cubes->gameObject()->GetComponent<glint::MeshFilter>())
            filter->sharedMesh.reset();
    CancelHints();
    if (gameTopBar)
        gameTopBar->CancelPending();

    // The hand-off to the cross-stitch tutorial. The category page's first group is not ours to
    // read yet, so the immediate hand-off counts it as hidden.
    bool show = false;
    // The hand-off needs an ordinary picture, a user with stitch mode and a hasShowStitchTutorial
    // that is still false. The completion sets that flag, so a later quit does not hand off again.
    const bool eligible = pic && !pic->IsTutorial() && !hasShowStitchTutorial && user && user->hasStitchMode;
    if (!immediately)
        show = eligible;
    else
        show = eligible && pic->NameText() == "pixel_tuijian_18";

    // Capturing this directly is fine for the lifetime, as the completion is called before
    // QuitGame returns, either below or inside SaveState. The value of show is copied because it
    // was decided before the save.
    auto completion = [this, show] {
        if (diamond)
            diamond->Dispose();
        if (auto* offers = GameNeighbours::offers.Get())
            offers->SkipNewComerOnce(show);
        if (auto* s = GameNeighbours::shell.Get())
            s->ShowHome();
        if (show) {
            hasShowStitchTutorial = true;
            glint::Preferences::Current().SetInt("hasShowStitchTutorialInGame", 1);
            auto handOff = [] {
                Dao* dao = Dao::instance.Get();
                auto stitch = dao ? dao->FindTutorialStitch(true) : nullptr;
                // Only a stitch tutorial whose creation and update times are equal is opened; one
                // that has been updated since is left alone.
                if (stitch && stitch->CreatedAt() == stitch->UpdatedAt())
                    if (auto* s = GameNeighbours::shell.Get())
                        s->ShowGame(stitch);
            };
            if (Coroutines* c = Coroutines::instance.Get())
                c->Post(handOff);
            else
                handOff();
        }
        if (!isTutorialMode)
            if (RemoteControl* rc = RemoteControl::instance.Get())
                rc->ShowInterstitial(false, false, false, false);
        // Sends the report when no save was made, or ahead of the one in SaveState. It has to run
        // before the reset, which clears hasUsedTool.
        if (!hasTrackGameEnd) {
            if (EventTracker* tracker = EventTracker::instance.Get(); tracker && pic)
                tracker->TrackGameEnd(ToPicFacts(*pic), isDone(), hasUsedTool, GetDiamondChangeCount());
            hasTrackGameEnd = true;
            if (auto* offers = GameNeighbours::offers.Get())
                offers->CheckSpecialPack();
        }
    };
    // A custom or complete picture without a snapshot is saved even if nothing changed, so that
    // its snapshot path gets recorded.
    const bool firstSnapshot = pic && !pic->HasSnapshot() && (pic->IsCustom() || pic->IsComplete());
    if (isChange || firstSnapshot)
        SaveState(completion, false);
    else
        completion();
    ResetPictureState();
}

// Returns the controller to the state of having no picture open: flags, counts, palette, touch
// handler and panels. Each panel or service is checked first, since the reset may run with parts
// of the page absent.
void Game::ResetPictureState() {
    // Clearing inited also disarms a delayed replay: AnimateFill returns at once when it is false,
    // even if ReplayLater had already queued the call.
    trackUseTool = hasUsedTool = busy = enableTouch = inited = isChange = moving = isPlaying = false;
    currentSelectIndex = 0;
    extraFillCount = 0;
    peelSet.clear();
    // The list is emptied only if it was filled for this picture, so the flag may be cleared only
    // after this test.
    if (colorScrollInited && scrollList) {
        scrollList->SetCount(0);
        scrollList->Refresh();
        if (scrollScrim)
            scrollScrim->SetActive(false);
    }
    colorScrollInited = false;
    ItemColor::ClearLastSelect();
    colorCountDict.clear();
    colorCurrentCountDict.clear();
    doneColors.clear();
    if (diamondBoard)
        diamondBoard->Dispose();
    if (gameTopBar)
        gameTopBar->SetProgress(0.f);
    // A delayed action left running would act on the next picture, so it is stopped and its handle
    // dropped.
    if (pendingAction) {
        StopRoutine(pendingAction);
        pendingAction = nullptr;
    }
    if (UIManager::instance && UIManager::instance->colorsPanel)
        UIManager::instance->colorsPanel->SetActive(false);
    ResetTouchHandler2();
    InstallTouchHandler2();
    hasPeeledList.clear();
    newPeeledList.clear();
    if (UIManager::instance && UIManager::instance->peelSheetCanvas)
        UIManager::instance->peelSheetCanvas->SetActive(false);
    if (UserAgent::instance.Get() && UserAgent::instance->hasFillAnywhere && GamePage::instance) {
        if (GamePage::instance->mistakeBadge)
            GamePage::instance->mistakeBadge->SetActive(false);
        GamePage::instance->SetForcepsActive(false);
    }
    if (auto* s = GameNeighbours::shell.Get())
        s->RestoreCanvasMatch();
}

// The file name comes from the open item. Without one the name part is empty, but SaveState asks
// for the path only after checking itemInfo.
std::string Game::GetSnapshotPath() const {
    return AppPaths::JoinSafe(AppPaths::DataFolder(), itemInfo ? itemInfo->name : std::string(), ".png");
}

// Compares the present progress with startProgress over the number of cells, so it covers this
// session and not the whole picture. Without an open item it is 0.
int Game::GetDiamondChangeCount() const {
    if (!itemInfo)
        return 0;
    return BoardRules::DiamondChangeCount(itemInfo->progress, startProgress, boardSize.x * boardSize.y);
}

void Game::TestChangeSavable() {
    savable = !savable;
    glint::Log::InfoF("savable:{}", savable);
}

}  // namespace glintwork
