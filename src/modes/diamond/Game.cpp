/*
 * Takes one picture from a tap to a playable board, and drives the controller's life cycle around
 * it. OnCreated and OnStarted build the board and the gem layer once; InitGame(pic) then starts
 * OpenPicture, which copies the record into the controller's fields, waits for the image and
 * passes it to the InitGame overload that takes a texture. A failure on that path, or while Reset
 * rebuilds, ends in FailOpening, which leaves no picture and sends the player home. The opening
 * flag admits one opening at a time, while enableTouch, isPlaying and busy decide whether play
 * goes on. Leaving the app saves only an inited picture with changes.
 */
#include "modes/diamond/Game.h"

#include "core/AssetLoadManager.h"
#include "core/DevSwitch.h"
#include "core/Utils.h"
#include "core/UtilsTexture.h"
#include "core/sdk/EventTracker.h"
#include "core/sdk/RemoteControl.h"
#include "data/AppPaths.h"
#include "data/Pic.h"
#include "data/UserAgent.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Routine.h"
#include "engine/render/Camera.h"
#include "engine/render/Components.h"
#include "engine/storage/Audio.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/input/Input.h"
#include "modes/diamond/BoardRules.h"
#include "modes/diamond/DiamondBoard.h"
#include "modes/diamond/DiamondObject.h"
#include "modes/diamond/EconomyServices.h"
#include "modes/diamond/GameNeighbours.h"
#include "modes/diamond/GestureDetector.h"
#include "modes/diamond/ui/GameTopBar.h"
#include "modes/diamond/ui/PaletteList.h"
#include "modes/diamond/ui/UIManager.h"

namespace glintwork {

glint::Transform* Game::boardTransform() const {
    return boardRenderer ? boardRenderer->transform().parent() : nullptr;
}

// The shell decides; with none registered the pen stays hidden.
bool Game::shouldShowPen() const {
    if (auto* s = GameNeighbours::shell.Get())
        return s->PenOn();
    return false;
}

glint::GameObject* Game::PenHolder() const {
    return pen && pen->parent() ? pen->parent()->gameObject() : nullptr;
}

void Game::OnCreated() {
    instance = this;
    DataServices::itemCountView.Set(this);
    if (!cam)
        cam = glint::Camera::main();
    // The child's local pose serves as the stored rest pose that OpenPicture copies onto the
    // camera.
    if (!camOriginTransform && cam)
        if (auto* origin = cam->gameObject()->Find("Origin"))
            camOriginTransform = &origin->transform();
    // Without a renderer diamondBoard stays null, which is why later uses test it.
    if (boardRenderer)
        diamondBoard = std::make_unique<DiamondBoard>(boardRenderer);
    _touchHandler2 = NewTouchHandler2();
    InstallTouchHandler2();

    auto& prefs = glint::Preferences::Current();
    glint::GraphicsFormat format{};
    // A missing preVersion falls back to the running version, so a first start is not taken for an
    // update.
    isFillAnimationEnable = BoardRules::FillReplayEnabled(Utils::GetSupportReadGraphicsFormat(format),
                                                          prefs.GetString("preVersion", AppPaths::AppVersion()),
                                                          Utils::IsLowEndDevice(), "");
    selectColorHintShowCount = prefs.GetInt("selectColorHintShowCount", 0);
    if (pen) {
        pen->localRotation = glint::Quaternion(1, 0, 0, 0);
        if (pen->parent())
            pen->parent()->localRotation = glint::QuaternionFromEuler({-25.f, 0.f, 0.f});
    }
    canTap = false;
    usedPropCount = prefs.GetInt("usedPropCount", 0);
}

// Needs OnCreated to have run: the gem layer gets a bare pointer to diamondBoard, which this class
// goes on owning.
void Game::OnStarted() {
    glint::Transform* penHolder = pen ? pen->parent() : nullptr;
    diamond = std::make_unique<DiamondObject>(
        this, diamondBoard.get(), std::make_shared<glint::MaterialPropertyBlock>(),
        std::array<DiamondTemplate, 2>{Gems::Normal(), Gems::Light()}, Gems::Spark(), penHolder);
    // Without a user the header's default of 3 charges stays and is what the label shows.
    if (UserAgent* user = UserAgent::instance.Get())
        fillCount = user->props;
    if (labelFill)
        labelFill->SetText(std::to_string(fillCount));
    // True only when a stored version differs from the running one; with nothing stored both sides
    // are equal and it is false.
    hasShowStitchTutorial =
        glint::Preferences::Current().GetString("preVersion", AppPaths::AppVersion()) != AppPaths::AppVersion();
    // Remembers the resting heights of the two tool buttons, forceps in slot 0 and fill in slot 1.
    // A button that is absent leaves its slot at 0.
    if (GamePage::instance && GamePage::instance->toolForcep)
        if (auto* rt = glint::RectTransform::Of(GamePage::instance->toolForcep->gameObject()))
            toolStartAnchorY[0] = rt->anchoredPosition().y;
    if (UIManager::instance && UIManager::instance->toolFillButton)
        if (auto* rt = glint::RectTransform::Of(UIManager::instance->toolFillButton))
            toolStartAnchorY[1] = rt->anchoredPosition().y;
}

void Game::OnFrame() {
    // Drawing comes before the guard, so the gems stay on screen while touch is off.
    if (diamond)
        diamond->Render();
    if (!isPlaying || !enableTouch)
        return;
    // Desktop is a touch device here: the board takes touches through the gesture handlers, so
    // only the one-finger flag is kept.
    moving = glint::Input::touchCount() == 1;
}

void Game::OnDestroyed() {
    // The containers may be gone with the world already: the layer only lets go.
    diamond.reset();
    // Another Game may have taken over the static pointer already; clearing it unconditionally
    // would cut that one off.
    if (instance == this)
        instance = nullptr;
}

void Game::SaveOnLeavingApp() {
    if (!inited || !isChange || !pic)
        return;
    glint::Log::Info("game: saving the open picture as the app goes to the background");
    SaveState(nullptr, true);
}

void Game::OnAppPause(bool paused) {
    if (paused)
        SaveOnLeavingApp();
}

void Game::OnAppQuit() {
    SaveOnLeavingApp();
}

// A null picture is ignored before the flag is touched. The second check also protects openTask,
// which would otherwise be overwritten while its coroutine is still waiting for an image.
void Game::InitGame(std::shared_ptr<Pic> p) {
    if (!p)
        return;
    if (opening) {
        glint::Log::Warning("game: a picture is already opening; the second opening is ignored");
        return;
    }
    // Raised before the task is made, because the task itself lowers it at its end.
    opening = true;
    openTask = OpenPicture(std::move(p));
}

// Switches play as a whole: all three flags move together, busy opposite to the others.
// DisableTouch and the delayed variants leave isPlaying and busy alone, so they suspend input
// without ending play.
void Game::EnableTouch(bool enable) {
    enableTouch = isPlaying = enable;
    busy = !enable;
}

void Game::DisableTouch() {
    // While cross-stitch plays, its own flag.
    if (IGameShell* shell = GameNeighbours::shell.Get(); shell && shell->SetTouchInOtherMode(false))
        return;
    enableTouch = false;
    // OnFrame stops updating this flag once touch is off, so a drag in progress would stay marked
    // as moving.
    moving = false;
}

// clearPending only forgets the pendingAction handle; it does not cancel the routine behind it.
glint::Routine Game::TouchAfter(double seconds, bool clearPending) {
    co_await glint::Wait::Seconds(seconds);
    if (clearPending)
        pendingAction = nullptr;
    enableTouch = true;
}

void Game::EnableTouchDelay() {
    // The reference is a parameter, not a capture: parameters are copied into the coroutine frame,
    // whereas captures would die with the temporary lambda at the first wait. It is tested again
    // after the half second because the game may be gone by then.
    StartRoutine([](glint::Ref<Game> self) -> glint::Routine {
        co_await glint::Wait::Seconds(0.5);
        Game* g = self.Get();
        if (!g)
            co_return;
        // Asked after the wait, so the mode running at that moment decides who gets touch back.
        if (IGameShell* shell = GameNeighbours::shell.Get(); shell && shell->SetTouchInOtherMode(true))
            co_return;
        g->enableTouch = true;
    }(glint::Ref<Game>(this)));
}

void Game::SetPenActive(bool active) {
    glint::GameObject* holder = PenHolder();
    if (!holder)
        return;
    // Only showing is refused, when either the record or its working copy says complete. Hiding
    // goes through regardless.
    if (active && ((pic && pic->IsComplete()) || (itemInfo && itemInfo->isComplete)))
        return;
    holder->SetActive(active);
}

void Game::PlayAudio(glint::AudioSource* source) {
    // Clips come with the sounds of the game page; until then a source may have none.
    if (!source || !source->clip || source->mute())
        return;
    // The sound setting does not hold back the background music here; only its own mute and a
    // missing clip do. With no shell, sounds play.
    if (auto* s = GameNeighbours::shell.Get(); s && source != audioBgm && !s->SoundOn())
        return;
    source->Play();
}

void Game::SetTableShowBg(bool showBg) {
    if (diamondBoard)
        diamondBoard->SetShowBg(showBg);
}

// Starts the same picture over from the image already in memory, so nothing is loaded again.
// Picture, texture and a copy of itemInfo are held in locals across QuitGame and put back before
// the board is built. With no texture or picture, it amounts to quitting.
void Game::Reset() {
    isChange = false;
    auto texture = currentTexture;
    auto keep = pic;
    auto keepInfo = itemInfo ? std::make_unique<ItemInfo>(*itemInfo) : nullptr;
    QuitGame();
    if (!texture || !keep)
        return;
    pic = keep;
    itemInfo = std::move(keepInfo);
    try {
        InitGame(texture);
    } catch (const std::exception& e) {
        FailOpening(e.what());
    }
}

void Game::ClearPic() {
    if (!DevSwitch::enabled || !pic)
        return;
    pic->Update([&] {
        pic->IndexBytes = std::nullopt;
        pic->IsComplete = false;
        pic->SnapshotPath = std::nullopt;
        pic->PeelIndexes = std::nullopt;
        pic->Steps = std::nullopt;
        pic->ErrorSnapshot = std::nullopt;
        pic->Progress = 0.f;
    });
    // Lowered so that SaveOnLeavingApp does not write the board's old state back over the cleared
    // record.
    isChange = false;
    glint::Log::Info("pic cleared");
}

void Game::FailOpening(const std::string& reason) {
    // Logged first, while pic still has its name.
    glint::Log::ErrorF("game: the picture {} cannot be opened: {}", pic ? pic->NameText() : std::string("?"), reason);
    ResetPictureState();
    // The layer is emptied but kept, since OnStarted makes it only once and the next opening needs
    // it.
    if (diamond)
        diamond->Dispose();
    pic.reset();
    itemInfo.reset();
    if (auto* s = GameNeighbours::shell.Get()) {
        s->HideLoading();
        s->SetBlockTouch(false);
        s->ShowMessage("The picture could not be opened");
        s->ShowHome();
    }
}

glint::Task<void> Game::OpenPicture(std::shared_ptr<Pic> p) {
    // The failure is handled here, so the frame loop never sees it and the overlay never sticks.
    std::string failure;
    try {
        if (auto* s = GameNeighbours::shell.Get())
            s->ApplyCanvasMatch();
        co_await glint::Tasks::WaitForEndOfFrame();

        // A tutorial picture runs as a tutorial only while its record has never been updated since
        // creation; later openings are ordinary play.
        isTutorialMode = p->IsTutorial() && p->CreatedAt() == p->UpdatedAt();
        if (isTutorialMode) {
            if (UserAgent* user = UserAgent::instance.Get(); user && user->showStitchTutorialImmediately)
                if (RemoteControl* rc = RemoteControl::instance.Get())
                    rc->skipInterstitial = true;
            if (EventTracker* tracker = EventTracker::instance.Get())
                tracker->TrackTutorial("guide_start");
            savable = true;
        }
        if (p->IsBonus())
            if (auto* s = GameNeighbours::shell.Get())
                s->RemoveBonusPic(p);
        if (cam) {
            cam->orthographic = false;
            if (camOriginTransform) {
                cam->transform().localPosition = camOriginTransform->localPosition;
                cam->transform().localRotation = camOriginTransform->localRotation;
                cam->transform().localScale = camOriginTransform->localScale;
            }
        }

        // The parameter keeps the record alive across the waits. From here itemInfo is a working
        // copy: changing it does not touch the record.
        pic = p;
        itemInfo = std::make_unique<ItemInfo>();
        itemInfo->name = p->NameText();
        itemInfo->category = p->CategoryText();
        itemInfo->isComplete = p->IsComplete();
        itemInfo->imageUri = p->ImageUriText();
        itemInfo->progress = p->Progress();
        itemInfo->width = p->Width();
        itemInfo->height = p->Height();
        itemInfo->createdAt = p->CreatedAt();
        itemInfo->updatedAt = p->UpdatedAt();

        preProgress = startProgress = p->Progress();
        // The order list holds the keys of the map, so both are emptied together.
        wrongCounts.clear();
        wrongCountsOrder.clear();
        const int parts = GetRewardCount(p->Width());
        lastRewardProcess = BoardRules::LastRewardProcess(p->Progress(), parts);
        if (gameTopBar) {
            gameTopBar->UpdateState(parts, p->Progress());
            std::vector<int> coins;
            // One entry for each reward part, in the order of the bar: with 3 parts, indices 0, 1
            // and 2 are asked for.
            for (int i = 0; i < parts; ++i)
                coins.push_back(GetPartRewardCount(p->Width(), i));
            int islandDiamonds = 0;
            if (auto* island = EconomyServices::islandRewards.Get())
                islandDiamonds = island->GetCountBySize(p->Width() * p->Height());
            gameTopBar->SetRewardCount(coins, islandDiamonds);
        }
        // Replaces preProgress alone; startProgress keeps the stored value. An untouched picture
        // keeps 0 in both.
        if (p->Progress() > 0.f)
            preProgress = BoardRules::OpeningPreProgress(p->Progress());
        if (p->IndexBytes())
            itemInfo->indexBytes = *p->IndexBytes();
        // Areas are added, not assigned, so the set must arrive empty from the previous picture's
        // reset. Repeated entries collapse in the set.
        if (p->PeelIndexes() && !p->PeelIndexes()->empty())
            for (int area : BoardRules::ParsePeelList(*p->PeelIndexes()))
                hasPeeledList.insert(area);

        std::shared_ptr<glint::Texture2D> texture;
        // The player's own photos are read from a file, other pictures by their asset address.
        // Both ways end in the same null test, which turns a failed load into the exception
        // handled below.
        if (p->IsCustom()) {
            const std::string path = p->ImageUri2();
            if (path.empty())
                throw BoardError("the photo's name cannot be a file name");
            texture = co_await AssetLoadManager::LoadTextureFromFile("file://" + path);
        } else {
            texture = co_await AssetLoadManager::LoadTextureAddressable(p->ImageUriText());
        }
        if (!texture)
            throw BoardError("the image could not be read");

        if (scrollList)
            scrollList->gameObject()->SetActive(false);
        // Runs to its end without waiting and may throw. pic and itemInfo must be set beforehand,
        // as Reset also does.
        InitGame(texture);

        UserAgent* user = UserAgent::instance.Get();
        // A missing user counts as one who has neither used the fill tool nor drawn a puzzle.
        extraFillCount = BoardRules::ExtraFillCount(user && user->hasUseFillTool, p->IsThemePic(), p->Random(),
                                                    isTutorialMode, user && user->hasDrawPuzzle);
        UpdateItemCountUI();
        if (isTutorialMode) {
            if (auto* mask = GameNeighbours::mask.Get())
                mask->Show("AREA");
            StartRoutine(HideBlockerAfter(0.2));
        } else if (!p->IsComplete() && p->Progress() <= 0.f && gameTopBar) {
            gameTopBar->ClickLastGift();
        }
        if (!p->IsComplete() && diamondBoard)
            diamondBoard->SetCoverTintFactor(1.f);
        if (auto* s = GameNeighbours::shell.Get())
            s->SetBlockTouch(false);
    } catch (const std::exception& e) {
        failure = e.what();
        // An empty string means success in the test below, so an exception without text must be
        // given one.
        if (failure.empty())
            failure = "unknown error";
    }
    // Lowered on success and failure alike; left up, it would make InitGame ignore every later
    // picture.
    opening = false;
    if (!failure.empty())
        FailOpening(failure);
}

// Looks the shell up after the wait, so one that has gone meanwhile is skipped.
glint::Routine Game::HideBlockerAfter(double seconds) {
    co_await glint::Wait::Seconds(seconds);
    if (auto* s = GameNeighbours::shell.Get())
        s->SetBlockTouch(false);
}

}  // namespace glintwork
