/*
 * Moves the player between the home, album, category and game pages, and answers the requests that
 * lower layers make of the page shell. Opening a picture follows one path: raise the loading
 * overlay, note the page being left, swap the pages, then ask the mode's entry to start; only a
 * successful start makes the game page current, and a failure goes through AbortModeEntry back to
 * the page before. Back acts on the current page, so pages have to be registered through
 * SetCurrentScene. Pages, buttons and modes may be absent from a scene, and the code checks for
 * that before using them.
 */
#include "shell/SceneManager.h"

#include "shell/AchievementScene.h"
#include "shell/BaseScene.h"
#include "shell/GameScene.h"
#include "shell/HomeBottomBar.h"
#include "shell/HomeScene.h"
#include "shell/ModalNotify.h"
#include "shell/ModalPermission.h"
#include "shell/ModalSurvey.h"
#include "shell/MoreScene.h"
#include "shell/MyWorkScene.h"
#include "shell/SettingScene.h"
#include "shell/SharedResource.h"
#include "shell/ShellNeighbours.h"
#include "shell/ShellToast.h"
#include "shell/ThemeScene.h"

#include "core/AndroidMethods.h"
#include "core/Coroutines.h"
#include "core/Group.h"
#include "core/Utils.h"
#include "core/sdk/EventTracker.h"
#include "core/sdk/RemoteControl.h"
#include "data/CoreBridges.h"
#include "data/Dao.h"
#include "data/Pic.h"
#include "data/UserAgent.h"
#include "data/import/ImportServices.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/storage/Localization.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/input/Input.h"
#include "engine/ui/input/Screen.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace glintwork {

using glint::GameObject;
using glint::Log;

namespace {

constexpr const char* KEY_LAST_NEWBIE = "lastNewbieButton";
constexpr const char* KEY_CHALLENGE_LV = "challengeDialogShowLV";

glint::Preferences& Prefs() {
    return glint::Preferences::Current();
}

void SetActive(GameObject* g, bool on) {
    if (g)
        g->SetActive(on);
}

// Looks at the object's own flag only: a page counts as shown even while a parent is switched off.
bool Shown(const GameObject* g) {
    return g && g->activeSelf();
}

// Turns a missing page into a null object, which SetActive then ignores.
GameObject* PageObject(GameScene* page) {
    return page ? page->gameObject() : nullptr;
}

void ShowPermission() {
    if (ModalPermission::instance) {
        ModalPermission::instance->Show();
        return;
    }
    Log::Info("permission dialog asked for; it is not in this scene");
}

// A switch as the preferences hold it.
bool Switch(const char* key, int def) {
    // Only a stored 1 is on; 0 or another number reads as off, and def counts only while the key
    // is unset.
    return Prefs().GetInt(key, def) == 1;
}

// The settings page's switch once it exists, else the stored value with the page's default.
bool SettingOr(bool SettingScene::*field, const char* key, int def) {
    if (SettingScene::instance)
        return SettingScene::instance->*field;
    return Switch(key, def);
}

// Starts a mode: empty when it started, else why not (no mode in this build, a refusal, an error).
std::optional<std::string> StartMode(bool present, const std::function<bool()>& start, const char* missing,
                                     const char* refused) {
    // start is never called when the mode is absent, which is why the callers' lambdas can use the
    // entry pointer without a check of their own.
    if (!present)
        return std::string(missing);
    try {
        if (start())
            return std::nullopt;
        return std::string(refused);
    } catch (const std::exception& e) {
        // The exception's text becomes the reason that AbortModeEntry logs, so an error while
        // starting leads back to the old page like a refusal.
        return std::string(e.what());
    }
}

}  // namespace

// ---------------------------------------------------------------- creation

void SceneManager::OnCreated() {
    instance = this;
    Coroutines::SetPageManager(this);
    if (homeBottomBar)
        homeBottomBar->Init();
    // Android and the editor take the key; the desktop's Escape is the device's Back key.
    isBackable = true;
    modals.clear();
    // Without a wired scaler the canvas is looked up by name; if that fails too, modals stays
    // empty and AnyModalOn is false throughout.
    GameObject* canvasObject = canvasScalar ? canvasScalar->gameObject() : GameObject::FindGlobal("Canvas");
    if (canvasObject) {
        // A dialog's window object is off while it is closed; the dialog object holding it is
        // what must be up at this moment.
        for (glint::Window* w : canvasObject->GetComponentsInChildren<glint::Window>(true)) {
            GameObject* g = w->gameObject();
            glint::Transform* parent = g->transform().parent();
            const bool up = parent ? parent->gameObject()->activeInHierarchy() : g->activeInHierarchy();
            if (up)
                modals.push_back(w);
        }
    }
    // -1 means that no offer button has been stored; ClearNewbieButton writes the same value.
    lastNewbieButton = Prefs().GetInt(KEY_LAST_NEWBIE, -1);
    RegisterNeighbours();
}

// Hooks the shell into the game, the picture cells, the SDK layer and the data layer. The
// callbacks capture nothing and go through static instances when called, so they hold no pointer
// to a manager that may be gone.
void SceneManager::RegisterNeighbours() {
    GameNeighbours::shell.Set(this);
    CellNeighbours::pages.Set(this);
    SdkNeighbours::shell.Set(this);
    DataServices::shell.Set(this);
    AndroidMethods::showPermissionDialog = [] { ShowPermission(); };
    ImportServices::showGame = [](const std::shared_ptr<Pic>& pic) {
        if (instance)
            instance->ShowGame(pic, nullptr);
        else
            Log::Warning("a new picture is ready but there is no page shell to open it");
    };
    ImportServices::showPermission = [] { ShowPermission(); };
}

void SceneManager::OnStarted() {
    CheckCanvasMatch();
}

void SceneManager::OnDestroyed() {
    // A manager that is no longer the current one must not clear the callbacks, which now serve
    // its successor.
    if (instance != this)
        return;
    instance = nullptr;
    // Stops a pending HideLoadingAfter. The coroutine shares ownership of the source, so the reset
    // below does not pull it away while it is being used.
    if (cts)
        cts->Cancel();
    cts.reset();
    AndroidMethods::showPermissionDialog = nullptr;
    ImportServices::showGame = nullptr;
    ImportServices::showPermission = nullptr;
}

// ---------------------------------------------------------------- canvas match

float SceneManager::CanvasMatchFor(float canvasHeight, float screenWidth, float screenHeight,
                                   glint::Vector2 reference) {
    const float refW = reference.x, refH = reference.y;
    // Zero means that the match needs no change. The negated comparison also sends a NaN height
    // here, and the two width checks keep the divisions below from a zero divisor.
    if (!(canvasHeight < 1880.f) || screenWidth <= 0.f || refW <= 0.f)
        return 0.f;
    // Screens taller in proportion than the reference are left alone. With a reference of 1080 by
    // 1920, a 1080 by 2400 screen gives 2.22 against 1.78 and returns 0.
    if (screenHeight / screenWidth > refH / refW)
        return 0.f;
    const float fitted = screenWidth * screenHeight / refW;
    return (1880.f - fitted) / (refH - fitted);
}

void SceneManager::CheckCanvasMatch() {
    canvasMatchWidthOrHeight = 0.f;
    if (!canvasScalar)
        return;
    // The height is read under the match in force now, so this has to run before ApplyCanvasMatch
    // changes it.
    canvasScalar->UpdateScale();
    const float h0 = canvasScalar->rectTransform() ? canvasScalar->rectTransform()->rect().height : 0.f;
    canvasMatchWidthOrHeight = CanvasMatchFor(h0, float(glint::Screen::width()), float(glint::Screen::height()),
                                              canvasScalar->referenceResolution);
}

void SceneManager::ApplyCanvasMatch() {
    // The same test guards RestoreCanvasMatch, so the two work as a pair and both leave the scaler
    // alone when CheckCanvasMatch found nothing to adjust.
    if (canvasMatchWidthOrHeight > 0.f && canvasScalar) {
        canvasScalar->matchWidthOrHeight = canvasMatchWidthOrHeight;
        canvasScalar->UpdateScale();
    }
}

void SceneManager::RestoreCanvasMatch() {
    if (canvasMatchWidthOrHeight > 0.f && canvasScalar) {
        canvasScalar->matchWidthOrHeight = canvasMatchWidthOrHeightOrigin;
        canvasScalar->UpdateScale();
    }
}

// ---------------------------------------------------------------- opening a picture

void SceneManager::ShowGame(const std::shared_ptr<Pic>& pic, std::function<void()> showAction) {
    if (!pic) {
        Log::Warning("ShowGame without a picture");
        return;
    }
    // Without a draw puzzle page the picture's own kind picks the game. showAction belongs to the
    // puzzle paths further down and is not run here.
    if (!gameScene || !gameScene->IsDrawPuzzlePage()) {
        if (pic->IsStitch())
            ShowStitch(pic);
        else
            ShowDiamond(pic);
        return;
    }
    const int lv = pic->Random();
    // The notice comes before the first puzzle of a higher challenge level. If the stored level is
    // 1 and lv is 2 with one puzzle of level 2 cleared, it is shown; with three cleared, or with 2
    // already stored, the puzzle opens at once. Once the remembered level is above 3, the check is
    // skipped.
    if (lastChallengeShowLevel <= 3 && lv > 0) {
        // -1 stands for not read yet; the preference is fetched on first need and kept in memory
        // from then on.
        if (lastChallengeShowLevel == -1)
            lastChallengeShowLevel = Prefs().GetInt(KEY_CHALLENGE_LV, 0);
        // Stays 0 when there is no Dao, so the notice is then shown for a higher level.
        int cleared = 0;
        if (lv > lastChallengeShowLevel && Dao::instance)
            cleared = Dao::instance->GetLevelClearCount(fmt::format("{}{}", "chapter_drawpuzzle", lv));
        if (lv > lastChallengeShowLevel && cleared < 3) {
            if (ModalNotify* notice = ModalNotify::instance) {
                glint::Ref<Component> self(this);
                notice->Show(ModalNotify::Type::Challenge, [self, pic, lv, showAction] {
                    auto* manager = static_cast<SceneManager*>(self.Get());
                    if (!manager)
                        return;
                    // Stored only when the dialog runs this callback. A notice that ends without
                    // it leaves the level as it was and comes up again for the next such picture.
                    Prefs().SetInt(KEY_CHALLENGE_LV, lv);
                    Prefs().Save();
                    manager->lastChallengeShowLevel = lv;
                    manager->ShowDrawPuzzle(pic);
                    if (showAction)
                        showAction();
                });
                // The puzzle is opened by the callback, so falling through would open it a second
                // time, under the notice.
                return;
            }
            Log::Warning("the challenge notice is not in this scene; the puzzle opens without it");
        }
    }
    ShowDrawPuzzle(pic);
    if (showAction)
        showAction();
}

// Remembers where AbortModeEntry must return to. It has to run before SetCurrentScene replaces the
// page, and after isThemeSceneBeforeShowGame is updated, since it copies that flag. A page set
// through SetCurrentScene is taken from its Ref, which yields null if the page has died; a pointer
// assigned directly to currentScene is wrapped as it is.
void SceneManager::EnterGamePage() {
    entryFrom_ = glint::Ref<Component>(currentScene == registered_ ? currentRef_.Get() : currentScene);
    entryFromTheme_ = isThemeSceneBeforeShowGame;
}

void SceneManager::AbortModeEntry(const std::string& mode, const std::string& why) {
    Log::WarningF("{} cannot start: {}; back to the page before", mode, why);
    HideLoading();
    SetActive(PageObject(gameScene), false);
    // The album flag is used up here, as in ShowHome, so the next return home does not open the
    // album again.
    if (entryFromTheme_ && themeScene) {
        themeScene->SetActive(true);
        isThemeSceneBeforeShowGame = false;
    } else {
        SetActive(homeScene, true);
    }
    // If the page left behind has been destroyed, the current page stays unchanged. The three
    // fields are set directly because SetCurrentScene would also refresh the offer button on home.
    if (auto* from = static_cast<BaseScene*>(entryFrom_.Get())) {
        currentScene = from;
        registered_ = from;
        currentRef_ = entryFrom_;
    }
}

void SceneManager::ShowDiamond(const std::shared_ptr<Pic>& pic) {
    // -1 starts no timer: the overlay stays up until something calls HideLoading, here
    // AbortModeEntry if the start fails.
    ShowLoading(-1);
    gameType = GameType::Diamond;
    if (themeScene) {
        // Read before the album is hidden on the next line; afterwards it would be false each
        // time.
        isThemeSceneBeforeShowGame = themeScene->activeSelf();
        themeScene->SetActive(false);
    }
    EnterGamePage();
    SetActive(homeScene, false);
    if (gameScene)
        gameScene->ShowGameHud();
    // The page is up before InitGame runs, so the mode starts on an active page.
    SetActive(PageObject(gameScene), true);
    IDiamondEntry* entry = ShellNeighbours::diamond.Get();
    if (auto why = StartMode(
            entry, [&] { return entry->InitGame(pic); }, "no diamond game in this build",
            "the game refused the picture")) {
        AbortModeEntry("the diamond game", *why);
        return;
    }
    if (EventTracker* tracker = EventTracker::instance.Get())
        tracker->TrackGameShow(ToPicFacts(*pic));
    // Reached only after a successful start; until then Back still belongs to the page the player
    // came from.
    SetCurrentScene(gameScene);
}

void SceneManager::ShowStitch(const std::shared_ptr<Pic>& pic) {
    ShowLoading(-1);
    gameType = GameType::Stitch;
    // The album page may be absent from this scene: that is not an open album.
    isThemeSceneBeforeShowGame = Shown(themeScene);
    SetActive(themeScene, false);
    EnterGamePage();
    SetActive(homeScene, false);
    if (gameScene)
        gameScene->ShowGameHud();
    SetActive(PageObject(gameScene), true);
    IStitchEntry* entry = ShellNeighbours::stitch.Get();
    if (auto why = StartMode(
            entry, [&] { return entry->InitGame(pic); }, "no cross-stitch game in this build",
            "the game refused the picture")) {
        // Left at Stitch, the share, back, fit and touch calls would go on being sent to a
        // cross-stitch game that did not start.
        gameType = GameType::Diamond;
        AbortModeEntry("the cross-stitch game", *why);
        return;
    }
    if (EventTracker* tracker = EventTracker::instance.Get())
        tracker->TrackGameShow(ToPicFacts(*pic));
    SetCurrentScene(gameScene);
}

void SceneManager::ShowDrawPuzzle(const std::shared_ptr<Pic>& pic) {
    pic->TouchIfNew();
    ShowLoading(-1);
    // Puzzles count as Diamond here, so the InOtherMode calls answer false for them.
    gameType = GameType::Diamond;
    EnterGamePage();
    // Overrides what EnterGamePage copied: this path does not hide the album, so a failed start
    // goes back to home.
    entryFromTheme_ = false;
    SetActive(homeScene, false);
    SetActive(PageObject(gameScene), true);
    IDrawPuzzleEntry* entry = ShellNeighbours::drawPuzzle.Get();
    if (auto why = StartMode(
            entry, [&] { return entry->InitGame(pic); }, "no draw puzzle in this build",
            "the puzzle refused the picture")) {
        AbortModeEntry("the draw puzzle", *why);
        return;
    }
    if (EventTracker* tracker = EventTracker::instance.Get())
        tracker->TrackGameShow(ToPicFacts(*pic));
    SetCurrentScene(gameScene);
    // Added before the size is tested, so the puzzle just opened counts. When the set holds three
    // names, interstitials are switched on, unless they already are.
    tempSet.insert(pic->NameText());
    if (RemoteControl* remote = RemoteControl::instance.Get())
        if (!remote->canShowInterstitial && tempSet.size() >= 3)
            remote->SetCanShowInterstitial();
}

void SceneManager::ShowTetris(const std::shared_ptr<Pic>& pic) {
    ITetrisEntry* entry = ShellNeighbours::tetris.Get();
    // Tested before a page is touched, so a missing mode leaves the player in place. That is also
    // why the text for a missing mode below is empty.
    if (!entry || !pic)
        return;
    ShowLoading(-1);
    EnterGamePage();
    entryFromTheme_ = false;
    SetActive(homeScene, false);
    SetActive(PageObject(gameScene), true);
    if (gameScene) {
        if (gameScene->gameGroup)
            gameScene->gameGroup->SetActive(false);
        if (gameScene->tetrisGroup)
            gameScene->tetrisGroup->SetActive(true);
    }
    if (auto why = StartMode(
            entry, [&] { return entry->InitGame(pic); }, "", "the block puzzle refused the picture")) {
        // The groups were swapped above for the block puzzle; the normal HUD is asked for again
        // before the page is hidden, as the other modes expect it.
        if (gameScene)
            gameScene->ShowGameHud();
        AbortModeEntry("the block puzzle", *why);
        return;
    }
    SetCurrentScene(gameScene);
}

void SceneManager::ShowLevel(int level) {
    ShowLoading(-1);
    EnterGamePage();
    entryFromTheme_ = false;
    SetActive(homeScene, false);
    // The level game does not use the game page, so that page is hidden and not made current.
    // EnterGamePage was called only so that a refusal finds its way back.
    SetActive(PageObject(gameScene), false);
    ILevelEntry* entry = ShellNeighbours::level.Get();
    if (auto why = StartMode(
            entry, [&] { return entry->Show(level); }, "no level game in this build",
            "the level game refused the level"))
        AbortModeEntry(fmt::format("level {}", level), *why);
}

// Brings the game page forward without starting a mode or raising the loading overlay.
void SceneManager::ShowGameScene() {
    SetActive(homeScene, false);
    SetActive(PageObject(gameScene), true);
    SetCurrentScene(gameScene);
}

void SceneManager::ShowHome() {
    // Nothing plays on the game page once a game has closed; it would draw over the page below.
    SetActive(PageObject(gameScene), false);
    if (IDiamondEntry* diamond = ShellNeighbours::diamond.Get())
        diamond->Leave();
    // The flag serves for one return: a game opened from the album goes back to the album, and the
    // next ShowHome leads to the home page.
    if (isThemeSceneBeforeShowGame && themeScene) {
        themeScene->SetActive(true);
        isThemeSceneBeforeShowGame = false;
    } else {
        isThemeSceneBeforeShowGame = false;
        SetActive(homeScene, true);
        if (EventTracker* tracker = EventTracker::instance.Get())
            tracker->ClearSceneDetail();
    }
}

// ---------------------------------------------------------------- home tabs and pages

void SceneManager::ShowMore(const std::string& category) {
    bool isPhoto = false;
    if (innerHomeScene)
        isPhoto = innerHomeScene->isPhoto;
    // An unknown category, or no Dao, leaves 0, so the first category opens. A name found in third
    // place gives 2.
    int index = 0;
    if (Dao::instance) {
        auto categories = Dao::instance->GetCategories(isPhoto);
        auto it = std::find(categories.begin(), categories.end(), category);
        if (it != categories.end())
            index = int(it - categories.begin());
    }
    ShowMore(std::max(index, 0), false);
}

void SceneManager::ShowMore(int index, bool isPhoto) {
    MoreScene* page = MorePage();
    if (!page) {
        // Hiding the home group with no page to show would leave the player on an empty page.
        Log::InfoF("category page {} asked for; it is not in this scene", index);
        return;
    }
    // Hidden only once the page is known to exist; the catch below shows it again if the index is
    // refused.
    if (homeGroup)
        homeGroup->SetActive(false);
    try {
        page->Show(index, isPhoto);
    } catch (const std::exception& e) {
        // A caller's bad index: the player stays where they were.
        Log::ErrorF("category page {} (photos {}): {}", index, isPhoto, e.what());
        page->gameObject()->SetActive(false);
        if (homeGroup)
            homeGroup->SetActive(true);
    }
}

void SceneManager::ShowTheme(const std::shared_ptr<Pic>& theme) {
    // Show returns a task that is not awaited, so this call can return before the album has
    // finished opening.
    if (ThemeScene* page = ThemePage())
        page->Show(theme).Forget();
    else
        Log::Info("album page asked for; it is not in this scene");
}

void SceneManager::ShowImportScene() {
    // Pressing the page's own back button runs its usual closing steps, which hiding the object
    // would skip.
    if (Shown(moreScene) && moreBackButton)
        moreBackButton->Press();
    if (importSceneTab)
        importSceneTab->SetIsOn(true);
}

void SceneManager::ShowMyWorkScene() {
    if (myworkSceneTab)
        myworkSceneTab->SetIsOn(true);
}

void SceneManager::ShowGallery() {
    // Players with the draw puzzle are left where they are.
    if (UserAgent::instance && UserAgent::instance->hasDrawPuzzle)
        return;
    // The album and the category page are closed first, as the works tab selected at the end lies
    // on the home page beneath them.
    if (Shown(themeScene))
        if (ThemeScene* page = ThemePage())
            page->OnCloseClick();
    if (Shown(moreScene) && moreBackButton)
        moreBackButton->Press();
    if (MyWorkScene* works = MyWorkPage()) {
        // Already on screen, the page would show the albums only on its next showing.
        if (works->gameObject()->activeInHierarchy())
            works->ActiveMyWorks(false, false);
        works->SelectTab(false);
    }
    // Selecting the albums alone would leave the player where they were: the works tab shows them.
    ShowMyWorkScene();
}

// ---------------------------------------------------------------- loading overlay

void SceneManager::ShowLoading(int deferHideSeconds) {
    SetActive(loading, true);
    if (deferHideSeconds <= 0)
        return;
    // A new delay replaces the old one. ShowLoading(5) followed three seconds later by
    // ShowLoading(10) hides the overlay 13 seconds after the first call, not 5.
    if (cts)
        cts->Cancel();
    cts = std::make_shared<glint::CancellationTokenSource>();
    HideLoadingAfter(deferHideSeconds, cts).Forget();
}

// Both parameters are taken by value, so the coroutine keeps its own share of the source even
// after cts has been reset or replaced.
glint::Task<void> SceneManager::HideLoadingAfter(int seconds, std::shared_ptr<glint::CancellationTokenSource> source) {
    try {
        co_await glint::Tasks::Delay(seconds * 1000, glint::DelayType::Scaled, source->Token());
    } catch (const glint::OperationCanceledException&) {
        co_return;
    }
    // Checked again after the wait, as the manager may be gone by then. Comparing instance with
    // this reads no member, so the test comes before anything touches the object.
    if (source->IsCancellationRequested() || instance != this)
        co_return;
    HideLoading();
}

void SceneManager::HideLoading() {
    // A pending timer is cancelled too, or it could hide an overlay raised later for something
    // else.
    if (cts) {
        cts->Cancel();
        cts.reset();
    }
    SetActive(loading, false);
}

bool SceneManager::LoadingShown() const {
    // Takes the parents into account, unlike Shown: an overlay inside a hidden group does not
    // block Back.
    return loading && loading->activeInHierarchy();
}

// ---------------------------------------------------------------- current page and Back

void SceneManager::SetCurrentScene(BaseScene* scene) {
    // These three change together. OnBackKey compares the first two to know whether the Ref speaks
    // for the current page.
    currentScene = scene;
    registered_ = scene;
    currentRef_ = glint::Ref<Component>(scene);
    if (scene && IsCurrentHome())
        CheckNewbieVisible();
}

bool SceneManager::IsCurrentHome() const {
    if (!currentScene)
        return false;
    // The class name also identifies home when homeScene is not wired or the component sits on
    // another object.
    return (homeScene && currentScene->gameObject() == homeScene) || currentScene->ClassName() == "HomeScene";
}

bool SceneManager::IsTopPage(const BaseScene* scene) const {
    if (!scene)
        return false;
    const GameObject* g = scene->gameObject();
    if ((homeScene && g == homeScene) || (importScene && g == importScene) || (myWorkScene && g == myWorkScene))
        return true;
    const std::string name = scene->ClassName();
    return name == "HomeScene" || name == "ImportScene" || name == "MyWorkScene";
}

bool SceneManager::AnyModalOn() const {
    // Covers only the windows gathered in OnCreated; a dialog built later does not hold Back here.
    return std::any_of(modals.begin(), modals.end(), [](glint::Window* w) {
        return w && !w->destroyed() && w->on() && w->gameObject()->activeInHierarchy();
    });
}

void SceneManager::OnFrame() {
    if (!isBackable || !currentScene || !glint::Input::backKeyDown())
        return;
    OnBackKey();
}

void SceneManager::OnBackKey() {
    if (!currentScene)
        return;
    // A registered page that has been destroyed since is never called.
    if (currentScene == registered_ && !currentRef_) {
        currentScene = nullptr;
        registered_ = nullptr;
        return;
    }
    // The key press is swallowed while an overlay or dialog is up, and an earlier first press
    // stays remembered.
    if (ShellNeighbours::Island().IsActive() || LoadingShown() || AnyModalOn())
        return;
    if (!IsTopPage(currentScene)) {
        currentScene->Back();
        // Leaving a lower page forgets a first press, so quitting needs two fresh presses on a top
        // page.
        waitToQuit = false;
        return;
    }
    const int64_t now = Utils::CurrentTimeMillis();
    bool quit = false;
    // The second press quits if it comes at most QUIT_INTERVAL_MS after the one before. One
    // millisecond later it counts as a new first press and the hint is shown again.
    if (waitToQuit) {
        waitToQuit = false;
        quit = now - lastBackClickTime <= QUIT_INTERVAL_MS;
        if (!quit)
            waitToQuit = true;
    } else {
        waitToQuit = true;
    }
    if (quit) {
        Quit();
    } else {
        auto phrase = glint::Localization::Main().TryGet("press_again_quit");
        ShellToast::Show(phrase ? *phrase : std::string("Press back again to leave"), PRESS_AGAIN_SECONDS);
    }
    lastBackClickTime = now;
}

void SceneManager::Quit() {
    ShellToast::Hide();
    glint::Toast::Hide();
    // Logged in every run, so scripted and headless runs see it; a window goes to the background.
    Log::Info("quit");
    // The app is sent to the background, not ended; without a host only the toasts go and the line
    // is logged.
    if (IDeviceHost* host = AndroidMethods::host())
        host->MoveTaskToBack();
}

// ---------------------------------------------------------------- offer button

void SceneManager::CheckNewbieVisible() {
    if (!newbieButton)
        return;
    // One button serves several offers in a fixed order: the newcomer offer first, then the piggy
    // bank. With neither, the button is hidden and the survey gets its turn to check.
    const bool a = ShellNeighbours::NewComer().CanShow();
    IPiggyEntry* piggy = ShellNeighbours::piggy.Get();
    const bool b = !a && piggy && piggy->CanShow();
    newbieButton->SetActive(a || b);
    if (a)
        SetNewbieButton(NEWBIE_BTN_TREASURE);
    else if (b)
        SetNewbieButton(NEWBIE_BTN_PIG);
    else if (ModalSurvey* survey = ModalSurvey::instance)
        survey->Check();
}

void SceneManager::SetNewbieButton(int buttonIdx) {
    // Needs the treasure kind to be the lowest number and the pig the highest; a kind added
    // outside that range is rejected here.
    if (buttonIdx < NEWBIE_BTN_TREASURE || buttonIdx > NEWBIE_BTN_PIG) {
        Log::WarningF("offer button kind {} is unknown", buttonIdx);
        return;
    }
    // The preference is written only when the kind changes, while the look below is refreshed on
    // each call, as the remaining time differs.
    if (buttonIdx != lastNewbieButton) {
        lastNewbieButton = buttonIdx;
        Prefs().SetInt(KEY_LAST_NEWBIE, buttonIdx);
    }
    SetActive(newbieButton, true);
    // The kind is also the index into the sprites; a list too short leaves the old picture in
    // place.
    if (newbieButtonImage && size_t(buttonIdx) < newbieButtonSprites.size())
        newbieButtonImage->SetSprite(newbieButtonSprites[size_t(buttonIdx)]);
    std::string text;
    // Beside the time left on the pill (the home page's layout); centred when alone.
    glint::Vector2 iconAt{-62.f, 0.f};
    if (buttonIdx == NEWBIE_BTN_PIG) {
        if (IPiggyEntry* piggy = ShellNeighbours::piggy.Get())
            text = piggy->GetRemindText();
    } else if (buttonIdx == NEWBIE_BTN_SURVERY) {
        iconAt = {0.f, 0.f};
    } else {
        text = ShellNeighbours::NewComer().GetRemindText();
    }
    if (newbieButtonText) {
        newbieButtonText->SetText(text);
        // The survey's button is its icon alone; the label's own phrase would show under it.
        SetActive(newbieButtonText->gameObject(), buttonIdx != NEWBIE_BTN_SURVERY);
    }
    if (newbieButtonImage)
        if (auto* rt = glint::RectTransform::Of(newbieButtonImage->gameObject()))
            rt->SetAnchoredPosition(iconAt);
    if (innerHomeScene)
        innerHomeScene->CheckPiggyNew(buttonIdx == NEWBIE_BTN_PIG);
}

void SceneManager::ClearNewbieButton() {
    SetActive(newbieButton, false);
    lastNewbieButton = -1;
    Prefs().SetInt(KEY_LAST_NEWBIE, -1);
}

void SceneManager::OnAppFocus(bool hasFocus) {
    // Prizes are offered only when focus returns while home is the current page, so a game is not
    // interrupted.
    if (!hasFocus || !IsCurrentHome())
        return;
    IMissionEntry& missions = ShellNeighbours::Missions();
    if (missions.HasPrizeToShow())
        missions.ShowMissionPrize(false);
}

// ---------------------------------------------------------------- what the lower layers call

void SceneManager::SetBlockTouch(bool shown) {
    SetActive(blockTouch, shown);
}

void SceneManager::ShowMessage(const std::string& text) {
    ShellToast::Show(text, 2.f);
}

void SceneManager::ShowToast(const std::string& text, float seconds) {
    ShellToast::Show(text, seconds);
}

bool SceneManager::ShareInOtherMode(const std::string& platform) {
    // False tells the caller that the cross-stitch mode is not in play and it should go on itself.
    // The three functions below follow the same rule.
    if (gameType != GameType::Stitch)
        return false;
    if (IStitchEntry* stitch = ShellNeighbours::stitch.Get())
        stitch->Share(platform);
    else
        Log::Warning("cross-stitch share asked for; there is no cross-stitch game");
    // True even when the entry is missing: the request belonged to cross-stitch, so the caller
    // must not handle it as its own.
    return true;
}

bool SceneManager::BackInOtherMode() {
    if (gameType != GameType::Stitch)
        return false;
    // Without the entry Back still has to lead somewhere, so the player is taken home.
    if (IStitchEntry* stitch = ShellNeighbours::stitch.Get())
        stitch->Back();
    else
        ShowHome();
    return true;
}

bool SceneManager::FitInOtherMode() {
    if (gameType != GameType::Stitch)
        return false;
    if (IStitchEntry* stitch = ShellNeighbours::stitch.Get())
        stitch->OnToolFitClick();
    return true;
}

bool SceneManager::SetTouchInOtherMode(bool touchable) {
    if (gameType != GameType::Stitch)
        return false;
    if (IStitchEntry* stitch = ShellNeighbours::stitch.Get())
        stitch->SetTouchable(touchable);
    return true;
}

void SceneManager::ShowShop(const std::string& scrollTo) {
    ShellNeighbours::Shop().Show(scrollTo);
}

bool SceneManager::SoundOn() const {
    // The last argument is the value for a player who has never set the switch: 1 is on.
    return SettingOr(&SettingScene::soundOn, "sound", 1);
}

bool SceneManager::MusicOn() const {
    return SettingOr(&SettingScene::musicOn, "music", 1);
}

bool SceneManager::VibrateOn() const {
    return SettingOr(&SettingScene::vibrateOn, "vibrate", 1);
}

bool SceneManager::PenOn() const {
    // The default of a player who is not a no-error user: the splash settles that with the page.
    return SettingOr(&SettingScene::penOn, "penOn", 0);
}

bool SceneManager::ThumbOn() const {
    return SettingOr(&SettingScene::thumbOn, "showThumb", 1);
}

bool SceneManager::WatermarkOn() const {
    return SettingOr(&SettingScene::watermarkOn, "watermark", 1);
}

bool SceneManager::ChangeSwitch(const std::string& key, bool on) {
    SettingScene* page = SettingScene::instance;
    // The page does the changing, so without it nothing is stored. False also comes back for keys
    // not listed here, such as showThumb and watermark, although both can be read above.
    if (!page)
        return false;
    if (key == "music")
        page->OnMusicStateChange(on);
    else if (key == "sound")
        page->OnSoundStateChange(on);
    else if (key == "vibrate")
        page->OnVibrateStateChange(on);
    else if (key == "penOn")
        page->OnPenStateChange(on);
    else
        return false;
    return true;
}

void SceneManager::RemoveBonusPic(const std::shared_ptr<Pic>& pic) {
    if (homeBottomBar && pic)
        homeBottomBar->RemoveBonusPic(*pic);
}

void SceneManager::BuyThemePic(const std::shared_ptr<Pic>& pic) {
    if (ThemeScene* page = ThemePage()) {
        // The page buys for the album it is showing; pic is used only for the log line below.
        page->OnBuyClick();
        return;
    }
    Log::InfoF("album buy step for {} asked for; the album page is not in this scene", pic ? pic->NameText() : "?");
}

void SceneManager::ShowUnlock(const std::shared_ptr<Pic>& pic) {
    ShellNeighbours::Unlock().Show(pic, nullptr);
}

bool SceneManager::HomeIsPhotoTab() const {
    if (innerHomeScene)
        return innerHomeScene->isPhoto;
    return false;
}

std::shared_ptr<glint::Sprite> SceneManager::GetPreviewSprite(const std::string& picName) const {
    SharedResource* shared = SharedResource::instance;
    // Null when the shared resources are not loaded, so callers need to check the result.
    return shared ? shared->GetPreviewSprite(picName) : nullptr;
}

void SceneManager::ReloadMyWorks() {
    if (MyWorkScene* works = MyWorkPage())
        works->ReloadList();
}

ThemeScene* SceneManager::ThemePage() const {
    // Looked up on each call, not cached. Null covers both a missing object and an object without
    // the component, and callers treat the two alike.
    return themeScene ? themeScene->GetComponent<ThemeScene>() : nullptr;
}

MoreScene* SceneManager::MorePage() const {
    return moreScene ? moreScene->GetComponent<MoreScene>() : nullptr;
}

MyWorkScene* SceneManager::MyWorkPage() const {
    return myWorkScene ? myWorkScene->GetComponent<MyWorkScene>() : nullptr;
}

AchievementScene* SceneManager::AchievementPage() const {
    return achievementScene ? achievementScene->GetComponent<AchievementScene>() : nullptr;
}

}  // namespace glintwork
