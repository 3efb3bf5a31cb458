/*
 * Drives the home page: it feeds the category list as its data source, lays out the top area,
 * fades the scrim with scrolling, and picks which prompt opens when the page is enabled. OnCreated
 * wires the list and reads the stored flags, and OnStarted does the first layout and load;
 * isStarted_ keeps earlier calls from reloading the list. The list asks for count, height and cell
 * by row index, all three answered from isPhoto, so a change of isPhoto needs a reload. Tutorial
 * and badge flags live both in members and in preferences and are written together.
 */
#include "shell/HomeScene.h"

#include "shell/AchievementScene.h"
#include "shell/ContinueTip.h"
#include "shell/HomeBottomBar.h"
#include "shell/ItemHome.h"
#include "shell/ModalMask.h"
#include "shell/ModalSurvey.h"
#include "shell/MoreGamesEntry.h"
#include "shell/SceneManager.h"
#include "shell/ShellNeighbours.h"
#include "shell/ui/PageWidgets.h"

#include "core/Coroutines.h"
#include "core/Facade.h"
#include "core/Group.h"
#include "core/UtilsUi.h"
#include "core/sdk/EventTracker.h"
#include "core/sdk/RemoteControl.h"
#include "data/Dao.h"
#include "data/UserAgent.h"

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Routine.h"
#include "engine/storage/LocalizedText.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace glintwork {

using glint::GameObject;
using glint::RectTransform;

namespace {

// Both parameters are taken by value so that the coroutine's frame owns them; a reference could
// dangle once the caller has returned and the wait is still running.
glint::Routine After(float seconds, std::function<void()> action) {
    co_await glint::Wait::Seconds(seconds);
    action();
}

// Saves at once instead of waiting for a later save. A failed save is only logged, so the caller's
// own flag still holds for this run.
void StoreNow(const char* key, int value) {
    auto& prefs = glint::Preferences::Current();
    prefs.SetInt(key, value);
    if (!prefs.Save())
        glint::Log::WarningF("home: the preference {} could not be saved", key);
}

void ShowMask(mask::Type type) {
    if (ModalMask* m = ModalMask::instance)
        m->Show(type, mask::Step::AREA);
    else
        glint::Log::WarningF("home: no tutorial spotlight for {}", mask::TypeName(type));
}

// The list position the scrim works from: the top tenth of the range.
float ScrimPosition(float p) {
    // Written as a negated comparison so that NaN also lands on 0.9; with p < 0.9f it would slip
    // through to the colours.
    if (!(p >= 0.9f))
        return 0.9f;
    return std::min(p, 1.f);
}

}  // namespace

// Linear from opaque at 0.9 and below to SCRIM_TOP at 1. At 0.95 the factor is 0.5, which gives
// the midpoint (1 + SCRIM_TOP) / 2.
float HomeScene::ScrimAlpha(float normalizedY) {
    const float p = ScrimPosition(normalizedY);
    return 1.f + (p - 0.9f) / 0.1f * (SCRIM_TOP - 1.f);
}

// Runs the other way from the list's position: 0 at the very top, 0.5 at 0.95, 1 from 0.9 down.
// The clamp takes up float rounding, since (1 - 0.9f) / 0.1f can come out slightly above 1 and
// push the result below zero.
float HomeScene::ScrimTextBlend(float normalizedY) {
    const float p = ScrimPosition(normalizedY);
    return std::clamp(1.f - (p - 0.9f) / 0.1f, 0.f, 1.f);
}

// The page's own reference wins; the manager's is the fallback. The result can be null, so callers
// check it.
HomeBottomBar* HomeScene::Bar() const {
    if (bottomBar)
        return bottomBar;
    return SceneManager::instance ? SceneManager::instance->homeBottomBar : nullptr;
}

ContinueTip* HomeScene::Tip() const {
    if (continueTip)
        return continueTip;
    return SceneManager::instance ? SceneManager::instance->continueTip : nullptr;
}

// On an inactive page the action is dropped, not queued. The tutorial steps therefore clear their
// flags inside the action: a dropped step stays pending and can be tried again.
void HomeScene::Later(std::function<void()> action) {
    if (!gameObject()->activeInHierarchy())
        return;
    StartRoutine(After(TUTORIAL_DELAY, std::move(action)));
}

// ---------------------------------------------------------------- life cycle

void HomeScene::OnCreated() {
    // The base creation step is left out: the banner space of this page is the game's.
    isAwaked = true;
    if (homeContainer) {
        homeContainer->dataSource = this;
        // The listener holds a Ref, not a bare this, so a scroll event that arrives after the page
        // is destroyed does nothing.
        glint::Ref<HomeScene> self(this);
        homeContainer->onValueChanged.AddListener([self](glint::Vector2 p) {
            if (self)
                self->OnListScrolled(p);
        });
    }
    auto& prefs = glint::Preferences::Current();
    // With nothing stored, both tutorial steps default to pending, while the piggy and settings
    // flags below default to off.
    showTutorial = prefs.GetInt("showTutorial", 1) == 1;
    showTutorial2 = prefs.GetInt("showTutorial2", 1) == 1;
    hasPiggyClickOnce = prefs.GetInt("hasPiggyClickOnce", 0) == 1;
    isSettingBadgeActive = prefs.GetInt("isSettingBadgeActive", 0) == 1;
    // Set directly, because ActiveSettingBadge returns early when the value equals the member just
    // loaded.
    Utils::SetActive(settingNewBadge, isSettingBadgeActive);
}

void HomeScene::OnStarted() {
    isStarted_ = true;
    UpdateTopUI();
    // Rewards land while the page shows (the sign-in, a survey): the balance follows the wallet.
    if (UserAgent* user = UserAgent::instance.Get())
        user->OnCoinsChange.Subscribe(this, [this](int) { UpdateCoinText(); });
    if (homeContainer)
        homeContainer->ReloadData();
    // Follows the reload, as in SetIsPhoto, to give the scrim its top-of-list look without waiting
    // for a scroll event.
    ResetScrim();
    glint::Ref<HomeScene> self(this);
    if (Coroutines* co = Coroutines::instance.Get())
        co->Post(
            [self] {
                // The page may be gone by the time the delay ends, and the tip is looked up only
                // then, so one assigned in the meantime is still found.
                if (HomeScene* home = self.Get())
                    if (ContinueTip* tip = home->Tip())
                        tip->ShowIfAvailable();
            },
            TIP_DELAY, true);
    if (IDiamondEntry* game = ShellNeighbours::diamond.Get())
        game->UpdateBanner(false);
}

void HomeScene::OnEnabled() {
    if (AutoTrack())
        SetCurrentScene();
    // Before OnStarted this is skipped, as UpdateTopUI places the strip there.
    if (isStarted_)
        PlaceMoreGames();
    UpdateCoinText();
    // Achievements come with their service: until it is there the page would list nothing.
    Utils::SetActive(achievementButton, ShellNeighbours::achievements.Get() != nullptr);
    // At most one prompt is chosen per enabling, in this order: first tutorial step, sign-in,
    // newcomer pack. A mission prize on screen holds back all three until a later enabling.
    if (!ShellNeighbours::Missions().MissionPrizeIsShowing()) {
        if (showTutorial && !skipTutorial) {
            glint::Ref<HomeScene> self(this);
            Later([self] {
                HomeScene* home = self.Get();
                if (!home)
                    return;
                ShowMask(mask::Type::FirstPickGame);
                StoreNow("showTutorial", 0);
                home->showTutorial = false;
            });
        } else if (!CheckSign()) {
            INewComerEntry& pack = ShellNeighbours::NewComer();
            // Without a start time the pack is only told to check, and is not shown in this pass.
            // Once it has one, it opens here if it has not been shown yet and CanShow agrees.
            if (!pack.HasStartTime()) {
                pack.SetCheckShow();
            } else if (!pack.HasShown() && pack.CanShow()) {
                if (SceneManager* manager = SceneManager::instance)
                    manager->SetNewbieButton(SceneManager::NEWBIE_BTN_TREASURE);
                pack.Show();
            }
        }
    }
    if (RemoteControl* remote = RemoteControl::instance.Get())
        remote->UpdateRemoteParameters();
}

bool HomeScene::TutorialPending() const {
    if (ModalMask::instance && ModalMask::instance->IsShowing())
        return true;
    // skipTutorial silences only the first step. The second counts only with video, because it is
    // started from the sign-in's close action and CheckSign refuses to open the sign-in without
    // video.
    return (showTutorial && !skipTutorial) || (showTutorial2 && Facade::platformMethods().HasVideo());
}

void HomeScene::UpdateCoinText() {
    if (coinText && UserAgent::instance)
        coinText->SetText(std::to_string(UserAgent::instance->coins));
}

// Returns true only when it has opened the sign-in, which tells OnEnabled to leave the newcomer
// pack alone. While modalSignShown is set, further calls return false.
bool HomeScene::CheckSign() {
    if (modalSignShown)
        return false;
    UserAgent* user = UserAgent::instance.Get();
    if (!user || !user->CanSign() || !Facade::platformMethods().HasVideo())
        return false;
    // Stays empty when the second tutorial step is already done, so Show can receive an empty
    // function.
    std::function<void()> closeAction;
    if (showTutorial2) {
        glint::Ref<HomeScene> self(this);
        closeAction = [self] {
            HomeScene* home = self.Get();
            if (!home)
                return;
            home->Later([self] {
                // Checked again after the delay: the page may have gone, or an earlier close may
                // already have shown this step.
                HomeScene* h = self.Get();
                if (!h || !h->showTutorial2)
                    return;
                ShowMask(mask::Type::Home);
                StoreNow("showTutorial2", 0);
                h->showTutorial2 = false;
            });
        };
    }
    // Set before Show, so that a CheckSign reached from inside that call cannot open a second
    // sign-in.
    modalSignShown = true;
    ShellNeighbours::Sign().Show(std::move(closeAction));
    return true;
}

// All offsets derive from the mission bar's height. With h = 100, top is 345, the list starts at
// 345 (465 with stitch mode) and the top bar's size delta is 340. With no bar, h is 0 and the list
// starts at 205 or 325.
void HomeScene::UpdateTopUI() {
    auto* bar = missionBar ? RectTransform::Of(missionBar) : nullptr;
    const float h = bar ? bar->rect().height : 0.f;
    const float top = 1.4f * h + 205.f;
    const bool stitch = UserAgent::instance && UserAgent::instance->hasStitchMode;
    if (homeList)
        RectTransformExtensions::SetTop(homeList, top + (stitch ? 120.f : 0.f));
    PlaceMoreGames();
    if (topBar)
        topBar->SetSizeDelta({topBar->sizeDelta().x, 1.4f * h + 200.f});
    if (bar) {
        // The bar is laid out below the top bar's height and moves up into it, keeping its size.
        RectTransformExtensions::AddTop(bar, -top);
        // AddTop and AddBottom are relative, so the pair shifts the bar by top again on each call;
        // the method is not repeatable without moving it further.
        RectTransformExtensions::AddBottom(bar, top);
    }
}

// Shows or hides the strip and reserves room for it in the list's bottom padding. It can be called
// repeatedly, as each result is computed from the original padding.
void HomeScene::PlaceMoreGames() {
    const bool shown = moreGames && moreGames->Refresh();
    if (moreGames)
        moreGames->gameObject()->SetActive(shown);
    if (!homeContainer)
        return;
    // A negative value means not read yet. The padding is captured once, before this method
    // changes it; reading it again later would add the strip's height on top of itself.
    if (listPaddingBottom_ < 0)
        listPaddingBottom_ = homeContainer->padding.bottom;
    // The strip is the list's foot: the rows above it keep their places.
    const float foot = static_cast<float>(listPaddingBottom_) + MoreGamesEntry::FOOT_CLEARANCE;
    const int bottom = shown ? static_cast<int>(foot + MoreGamesEntry::HEIGHT) : listPaddingBottom_;
    if (moreGames)
        if (auto* rt = glint::RectTransform::Of(moreGames->gameObject()))
            rt->SetAnchoredPosition({0, foot});
    // Reloads only on a real change, so enabling the page with the strip unchanged leaves the list
    // alone. Before the start the new padding is just stored, as OnStarted reloads anyway.
    if (homeContainer->padding.bottom != bottom) {
        homeContainer->padding.bottom = bottom;
        if (isStarted_)
            homeContainer->ReloadData();
    }
}

// ---------------------------------------------------------------- the scrim

void HomeScene::OnListScrolled(glint::Vector2 normalizedPosition) {
    const float a = ScrimAlpha(normalizedPosition.y);
    for (auto* img : scrimBgs)
        if (img)
            img->SetColor({1.f, 1.f, 1.f, a});
    // Blend 0 at the top gives white, and blend 1 gives scrimTextColor, reached once the
    // backgrounds are opaque.
    if (scrimText)
        scrimText->SetColor(
            glint::Color::Lerp(glint::Color::White(), scrimTextColor, ScrimTextBlend(normalizedPosition.y)));
}

// Sets the same look the scroll handler gives at position 1: SCRIM_TOP alpha and white text.
void HomeScene::ResetScrim() {
    for (auto* img : scrimBgs)
        if (img)
            img->SetColor({1.f, 1.f, 1.f, SCRIM_TOP});
    if (scrimText)
        scrimText->SetColor(glint::Color::White());
}

// ---------------------------------------------------------------- rows

int HomeScene::GetItemCount() {
    Dao* dao = Dao::instance.Get();
    return dao ? static_cast<int>(dao->GetCategories(isPhoto).size()) : 0;
}

// A row index is a position in GetCategories(isPhoto). The height depends on whether the category
// is an album row and on how many cells its item count yields. -1 stands for no such row or no
// Dao.
float HomeScene::GetItemHeight(int index) {
    Dao* dao = Dao::instance.Get();
    if (!dao)
        return -1.f;
    const auto keys = dao->GetCategories(isPhoto);
    if (index < 0 || index >= static_cast<int>(keys.size()))
        return -1.f;
    const int n = static_cast<int>(dao->FindAllByCategory(keys[index], isPhoto).Count());
    return ItemHome::RowHeight(ItemHome::IsAlbumRow(keys[index], dao->IsUseNewAssets()), ItemHome::CellCountFor(n));
}

void HomeScene::SetCell(GameObject* cell, int index) {
    auto* row = cell ? cell->GetComponent<ItemHome>() : nullptr;
    if (!row) {
        glint::Log::ErrorF("HomeScene: the cell for row {} is not a category row", index);
        return;
    }
    row->Load(index, isPhoto);
}

// The call goes to the one row the child search returns; with no row built yet, nothing happens.
void HomeScene::ReLoad() {
    if (!homeContainer)
        return;
    if (auto* row = homeContainer->gameObject()->GetComponentInChildren<ItemHome>())
        row->ReLoad();
}

void HomeScene::SetIsPhoto(bool value) {
    HomeBottomBar* bar = Bar();
    // With swapped tabs the meaning of the request is inverted: true then selects the pixel list.
    // Tracking below uses the resulting isPhoto, not the argument.
    isPhoto = bar && bar->IsTabSwapped() ? !value : value;
    if (homeContainer)
        homeContainer->ReloadData();
    ResetScrim();
    if (!skipOnce)
        TrackButtonClick(isPhoto ? "picture" : "pixel");
    // Cleared on each call, so skipOnce suppresses the click event of one switch only.
    skipOnce = false;
}

// Goes through SetIsPhoto, so it also reloads the rows, resets the scrim and sends a click event
// unless skipOnce is set.
void HomeScene::Refresh() {
    if (isPhoto)
        SetIsPhoto(UserAgent::instance && UserAgent::instance->hasStitchMode);
    else
        SetIsPhoto(false);
}

// ---------------------------------------------------------------- buttons

void HomeScene::TrackButtonClick(const std::string& name) {
    if (EventTracker* tracker = EventTracker::instance.Get())
        tracker->TrackButtonClick(name);
}

void HomeScene::ShowShop() {
    ShellNeighbours::Shop().ShowFromScene(this);
    TrackButtonClick("store");
}

void HomeScene::ShowAchievement() {
    if (AchievementScene* page = SceneManager::instance ? SceneManager::instance->AchievementPage() : nullptr)
        page->Show();
    else
        glint::Log::Info("home: no achievement page to open");
    TrackButtonClick("achievement");
}

void HomeScene::ShowMission() {
    ShellNeighbours::Missions().ShowMission();
    TrackButtonClick("mission");
}

void HomeScene::ShowSetting() {
    if (showSettingPage)
        showSettingPage();
    else
        glint::Log::Info("home: no settings page to open");
}

void HomeScene::OnNewBieClick() {
    SceneManager* manager = SceneManager::instance;
    // The button has one slot for several offers, and the manager's last setting decides which one
    // opens. With no manager, -1 matches no case and the click does nothing.
    const int kind = manager ? manager->lastNewbieButton : -1;
    switch (kind) {
        case SceneManager::NEWBIE_BTN_TREASURE:
            ShellNeighbours::NewComer().Show();
            TrackButtonClick("newbie");
            break;
        case SceneManager::NEWBIE_BTN_SURVERY:
            if (ModalSurvey* survey = ModalSurvey::instance)
                survey->Show();
            break;
        case SceneManager::NEWBIE_BTN_PIG:
            if (IPiggyEntry* piggy = ShellNeighbours::piggy.Get())
                piggy->Show();
            // Stored so that CheckPiggyNew keeps the badge off in later runs too.
            hasPiggyClickOnce = true;
            StoreNow("hasPiggyClickOnce", 1);
            break;
        default:
            break;
    }
}

// The stitch list and the home rows are opposites: diamond true hides the first and shows the
// second.
void HomeScene::OnGameTypeChange(bool diamond) {
    isDiamond = diamond;
    if (IStitchEntry* stitch = ShellNeighbours::stitch.Get())
        stitch->ShowList(!diamond);
    // The page holds the top bar with the switch itself: only its rows give way to the list.
    if (homeList)
        homeList->gameObject()->SetActive(diamond);
    else
        gameObject()->SetActive(diamond);
    TrackButtonClick(diamond ? "diamond" : "stitch");
}

void HomeScene::CheckPiggyNew(bool isPiggy) {
    IPiggyEntry* piggy = ShellNeighbours::piggy.Get();
    Utils::SetActive(piggyNewBadge, isPiggy && !hasPiggyClickOnce && piggy && piggy->IsReachMilestone());
}

// An unchanged value returns early, which avoids a needless save and a repeated hide callback. The
// callback runs only on the change from on to off.
void HomeScene::ActiveSettingBadge(bool active) {
    if (active == isSettingBadgeActive)
        return;
    isSettingBadgeActive = active;
    StoreNow("isSettingBadgeActive", active ? 1 : 0);
    Utils::SetActive(settingNewBadge, active);
    if (!active && hideSettingSignInBadge)
        hideSettingSignInBadge();
}

// ---------------------------------------------------------------- cross-stitch

void HomeScene::UpdateStitchUI() {
    if (missionBar && missionBar->childCount() > 0) {
        // Hides all the bar's children first, then brings back the last, so the last child is the
        // one left showing.
        for (int i = 0; i < missionBar->childCount(); ++i)
            missionBar->GetChild(i)->SetActive(false);
        missionBar->GetChild(missionBar->childCount() - 1)->SetActive(true);
    }
    if (stitchGroup)
        stitchGroup->SetActive(true);
    if (HomeBottomBar* bar = Bar()) {
        Utils::SetActive(bar->gameObject()->Find("TabHome2"), false);
        if (GameObject* label = bar->gameObject()->Find("TabHome/Bg/Text"))
            if (auto* text = label->GetComponent<glint::LocalizedText>())
                text->SetKey("library");
    }
    if (SceneManager* manager = SceneManager::instance)
        if (glint::Toggle* tab = manager->importSceneTab)
            if (auto* rt = RectTransform::Of(tab->gameObject()))
                rt->SetAnchoredPosition(rt->anchoredPosition() + glint::Vector2(-100.f, 0.f));
}

// Takes the stitch group's objects out of the manager's home group, matching by object identity.
// Only the membership list changes: the objects are not destroyed, and stitchGroup keeps its own
// list.
void HomeScene::RemoveStitch() {
    SceneManager* manager = SceneManager::instance;
    if (!stitchGroup || !manager || !manager->homeGroup)
        return;
    auto& members = manager->homeGroup->objects;
    for (const auto& o : stitchGroup->objects)
        std::erase_if(members, [&](const glint::Ref<GameObject>& m) { return m.Get() == o.Get(); });
}

}  // namespace glintwork
