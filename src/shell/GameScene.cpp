/*
 * Puts the shell's page onto the game's HUD and steers what happens there: Back, settings, the
 * thumbnail's closing and the diamond gift popup. AttachGameScene adds the component to the HUD's
 * root, borrows the game page's widgets and creates the missing ones. The thumbnail and the popup
 * share one delayed action, pending_, so starting one cancels the other's timer. Whether
 * tetrisGroup is active decides which game the page stands for.
 */
#include "shell/GameScene.h"

#include "shell/SceneManager.h"
#include "shell/ShellNeighbours.h"

#include "core/Group.h"
#include "core/ui/HouseStyle.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Tween.h"
#include "engine/storage/LocalizedText.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "modes/diamond/GameScreen.h"
#include "modes/diamond/ui/UIManager.h"

#include "shell/ModalSetting.h"
#include "shell/SettingScene.h"

namespace glintwork {

using glint::GameObject;
using glint::Log;
using glint::Vector2;
using glint::Vector3;

namespace {

constexpr const char* KEY_HAS_CLICK_SETTING = "hasClickSetting";

void SetActive(GameObject* g, bool on) {
    if (g)
        g->SetActive(on);
}

// The thumbnail's card is the image's parent; taps, flight and hiding all work on the card. Null
// when the image or its parent is missing, which callers must check.
GameObject* ThumbPanel(const glint::Image* thumb) {
    if (!thumb)
        return nullptr;
    glint::Transform* parent = thumb->gameObject()->transform().parent();
    return parent ? parent->gameObject() : nullptr;
}

}  // namespace

void GameScene::OnCreated() {
    BaseScene::OnCreated();
    // AttachGameScene may have set the button already; the search by name covers a page without
    // one.
    if (!homeButton)
        homeButton = gameObject()->Find("Home");
    hasClickSetting = glint::Preferences::Current().GetInt(KEY_HAS_CLICK_SETTING, 0) == 1;
    // The dot stays until the settings button has been clicked once, which the preference
    // remembers between runs.
    SetActive(settingRedDot, !hasClickSetting);
}

void GameScene::OnDestroyed() {
    // Killed so that the delayed action does not fire for a page that is going away.
    if (pending_)
        pending_->Kill();
    pending_.reset();
}

void GameScene::SetCurrentScene() {
    // The name is overridden just for the base call and cleared after it, so that it does not
    // stick once the other game is back.
    if (tetrisGroup && tetrisGroup->IsActive())
        sceneName = "tetris";
    BaseScene::SetCurrentScene();
    sceneName.clear();
}

// Offers Back in a fixed order: the tetris game, the island's holiday, the diamond game, and last
// the home page. The first that applies ends the search.
void GameScene::Back() {
    if (tetrisGroup && tetrisGroup->IsActive()) {
        if (ITetrisEntry* tetris = ShellNeighbours::tetris.Get())
            tetris->OnBackClick();
        // Returns even when no tetris entry is registered, so Back does not fall through to the
        // game hidden behind it.
        return;
    }
    if (ShellNeighbours::Island().HolidayBack())
        return;
    // Tests the whole hierarchy, so a home button that is on inside a hidden parent does not
    // count.
    const bool goHome = homeButton && homeButton->activeInHierarchy();
    if (IDiamondEntry* diamond = ShellNeighbours::diamond.Get()) {
        diamond->OnBackClick(goHome);
        return;
    }
    Log::Warning("game page: no game to go back from; home");
    if (SceneManager* manager = SceneManager::instance)
        manager->ShowHome();
}

// Differs from Back in two ways: it does not ask whether tetris is up, and it passes false to the
// diamond game whatever the home button's state.
void GameScene::OnBackClick() {
    if (ShellNeighbours::Island().HolidayBack())
        return;
    if (IDiamondEntry* diamond = ShellNeighbours::diamond.Get())
        diamond->OnBackClick(false);
    else if (SceneManager* manager = SceneManager::instance)
        manager->ShowHome();
}

void GameScene::OnSettingClick() {
    if (ModalSetting::instance)
        ModalSetting::instance->Show();
    else
        Log::Info("game page: the in-game settings dialog is not in this scene");
    // Runs on the first click even when there was no dialog to show, and writes the preference
    // just that once.
    if (!hasClickSetting) {
        hasClickSetting = true;
        SetActive(settingRedDot, false);
        glint::Preferences::Current().SetInt(KEY_HAS_CLICK_SETTING, 1);
        glint::Preferences::Current().Save();
    }
}

// Overwrites pending_ without killing what it held, so callers run CancelPending first; otherwise
// the older action would still fire, out of reach.
void GameScene::Arm(float seconds, std::function<void()> action) {
    glint::Ref<GameScene> self(this);
    pending_ = glint::Tweens::DelayedCall(seconds, [self, action] {
        GameScene* page = self.Get();
        if (!page)
            return;
        // Cleared before the action runs, so an action that arms a new delay keeps its handle.
        page->pending_.reset();
        action();
    });
}

// With nothing pending it returns early and leaves the close button as it is; otherwise it also
// puts that button away, since its timer will no longer do so.
void GameScene::CancelPending() {
    if (!pending_)
        return;
    pending_->Kill();
    pending_.reset();
    if (thumbCloseButton)
        thumbCloseButton->gameObject()->SetActive(false);
}

// Works in two taps. The first shows the close button for THUMB_CLOSE_SECONDS; a second within
// that time sends the card off to the settings button. Taps during the flight are ignored through
// isBusy.
void GameScene::OnThumbCloseClick() {
    if (isBusy)
        return;
    GameObject* close = thumbCloseButton ? thumbCloseButton->gameObject() : nullptr;
    if (!close)
        return;
    if (!close->activeSelf()) {
        // Must come before the button is shown, because cancelling a pending action hides it.
        CancelPending();
        close->SetActive(true);
        glint::Ref<GameObject> closeRef(close);
        Arm(THUMB_CLOSE_SECONDS, [closeRef] {
            if (GameObject* c = closeRef.Get())
                c->SetActive(false);
        });
        return;
    }
    CancelPending();
    GameObject* panel = ThumbPanel(thumb);
    if (!panel) {
        close->SetActive(false);
        return;
    }
    isBusy = true;
    const Vector3 from = panel->transform().position();
    // Without a settings button the target is the starting point, so the card just shrinks where
    // it stands.
    const Vector3 to = settingButton ? settingButton->transform().position() : from;
    // Two tweens run side by side and each counts down once on completion: 2, 1, 0. The page is
    // tidied once, by whichever ends last.
    flyParts_ = 2;
    glint::Ref<GameScene> self(this);
    auto done = [self, from] {
        if (GameScene* page = self.Get())
            if (--page->flyParts_ == 0)
                page->EndThumbFly(from);
    };
    glint::Tweens::Scale(&panel->transform(), 0.f, THUMB_FLY_SECONDS)->SetEase(glint::Ease::Smooth).OnComplete(done);
    glint::Tweens::Move(&panel->transform(), to, THUMB_FLY_SECONDS)->SetEase(glint::Ease::Smooth).OnComplete(done);
}

void GameScene::EndThumbFly(Vector3 position) {
    isBusy = false;
    GameObject* panel = ThumbPanel(thumb);
    // The settings page, when there is one, takes the change, so that its switch agrees with what
    // the player sees.
    if (SettingScene::instance) {
        SettingScene::instance->OnShowThumbChange(false);
    } else {
        // Without the settings page the switch is its preference.
        glint::Preferences::Current().SetInt("showThumb", 0);
        glint::Preferences::Current().Save();
        SetActive(panel, false);
    }
    // Undoes the flight, which left the card at scale 0 over the settings button; otherwise it
    // would be invisible when the thumbnail is turned on again.
    if (panel) {
        panel->transform().localScale = Vector3(1.f);
        panel->transform().SetPosition(position);
    }
    if (thumbCloseButton)
        thumbCloseButton->gameObject()->SetActive(false);
}

// Acts as a toggle: a tap on an open popup closes it at once, while a tap on a closed one opens it
// and arms the fade that puts it away.
void GameScene::OnDiamondGiftClick() {
    if (!diamondGiftPopup)
        return;
    if (diamondGiftPopup->activeSelf()) {
        CancelPending();
        diamondGiftPopup->SetActive(false);
        return;
    }
    CancelPending();
    diamondGiftPopup->SetActive(true);
    // An earlier fade ends at alpha 0, so the popup would come up invisible without this.
    if (diamondGiftPopupCanvasGroup)
        diamondGiftPopupCanvasGroup->alpha = 1.f;
    glint::Ref<GameObject> popupRef(diamondGiftPopup);
    glint::Ref<glint::CanvasGroup> groupRef(diamondGiftPopupCanvasGroup);
    Arm(GIFT_POPUP_SECONDS, [popupRef, groupRef] {
        glint::CanvasGroup* group = groupRef.Get();
        GameObject* popup = popupRef.Get();
        if (!popup)
            return;
        // With no canvas group there is nothing to fade, so the popup goes off at once.
        if (!group) {
            popup->SetActive(false);
            return;
        }
        glint::Tweens::Progress(GIFT_FADE_SECONDS, [groupRef](float p) {
            if (glint::CanvasGroup* g = groupRef.Get())
                g->alpha = 1.f - glint::EaseValue(glint::Ease::Smooth, p);
        })->OnComplete([popupRef] {
            if (GameObject* g = popupRef.Get())
                g->SetActive(false);
        });
    });
}

void GameScene::SetForcepsActive(bool b) {
    if (toolForcep)
        toolForcep->gameObject()->SetActive(b);
}

void GameScene::SetIslandBuildHintVisible(bool visible) {
    SetActive(islandBuildHand, visible);
    if (!islandPopupHint)
        return;
    // The hint is a text inside a bubble: the phrase is set on the text, but its parent is what
    // gets switched, so the bubble goes along. A missing LocalizedText is added on first use.
    GameObject* hint = islandPopupHint->gameObject();
    auto* localized = hint->GetComponent<glint::LocalizedText>();
    if (!localized)
        localized = hint->AddComponent<glint::LocalizedText>();
    localized->SetKey("long_press_accelerate");
    if (glint::Transform* parent = hint->transform().parent())
        parent->gameObject()->SetActive(visible);
}

// Makes the diamond game's HUD the active one. Groups already in the right state are left
// untouched.
void GameScene::ShowGameHud() {
    if (tetrisGroup && tetrisGroup->IsActive())
        tetrisGroup->SetActive(false);
    if (gameGroup && !gameGroup->IsActive())
        gameGroup->SetActive(true);
}

// ---------------------------------------------------------------- the page on the HUD

namespace {

// A small round dot at the top right of a button: something new behind it.
GameObject* RedDot(GameObject* parent) {
    GameObject* dot = style::Node("settingRedDot", parent, {-14, -14}, {32, 32}, {1, 1});
    style::Sliced(dot, "pill", 16, style::ALERT)->raycastTarget = false;
    return dot;
}

// A white bubble under the top band: the island diamonds the player holds.
GameObject* GiftPopup(GameObject* parent, glint::Text** count) {
    GameObject* popup = style::Node("diamondGiftPopup", parent, {style::MARGIN + 180, -340}, {360, 112}, {0, 1});
    GameObject* card = style::Card("Card", popup, {0, 0}, {360, 112}, 56);
    // The images inside the card are cleared one by one, inactive ones included, so that taps pass
    // through to the game.
    for (glint::Image* image : card->GetComponentsInChildren<glint::Image>(true))
        image->raycastTarget = false;
    style::IconImage("Icon", popup, "diamond", {-110, 0}, 64);
    *count = style::Label("giftCount", popup, "0", style::BODY, style::TEXT, {40, 0}, {200, 96}, true);
    // The same group also carries the alpha that OnDiamondGiftClick fades.
    popup->AddComponent<glint::CanvasGroup>()->blocksRaycasts = false;
    popup->SetActive(false);
    return popup;
}

}  // namespace

// Returns null without a HUD. A missing game page is allowed: the widgets it would lend stay null,
// which the page's methods test for.
GameScene* AttachGameScene(const GameHud& hud) {
    if (!hud.ui) {
        Log::Warning("game page: there is no HUD to put the page on");
        return nullptr;
    }
    GameObject* root = hud.ui->gameObject();
    GamePage* diamondPage = hud.page;
    // The shell's Back key reaches the game through the page from now on.
    if (diamondPage)
        diamondPage->shellOwnsBackKey = true;

    // Built with the component created last, so its creation finds every reference.
    const bool wasActive = root->activeSelf();
    root->SetActive(false);
    auto* page = root->AddComponent<GameScene>();

    if (diamondPage) {
        page->toolForcep = diamondPage->toolForcep;
        page->mistakeBadge = diamondPage->mistakeBadge;
        page->mistakeText = diamondPage->mistakeText;
        page->selectColorPopup = diamondPage->selectColorPopup;
        page->thumb = diamondPage->thumb;
        page->islandGroup = diamondPage->islandGroup;
        page->homeButton = diamondPage->homeButton;
    }
    page->gameGroup = hud.ui->gameGroup;

    // The settings button sits at the right of the row under the bar; the thumbnail moves left of it.
    GameObject* info = root->Find("InfoRow");
    GameObject* thumbHolder = ThumbPanel(page->thumb);
    if (info) {
        page->settingButton =
            style::IconButton("settingButton", info, "gear", {-style::MARGIN - 56, 0}, 112, true, {1.f, 0.5f});
        page->settingRedDot = RedDot(page->settingButton->gameObject());
        glint::Ref<GameScene> self(page);
        page->settingButton->onClick.AddListener([self] {
            if (GameScene* p = self.Get())
                p->OnSettingClick();
        });
    }
    if (thumbHolder) {
        // Moves the card left by the margin, the settings button's width of 112 and one inset, and
        // keeps its height on the row.
        if (auto* rt = glint::RectTransform::Of(thumbHolder))
            rt->SetAnchoredPosition({-style::MARGIN - 112 - style::INSET, rt->anchoredPosition().y});
        // The whole card takes the tap: a first tap offers the close button, a second closes.
        auto* hit = thumbHolder->AddComponent<glint::Image>();
        // Fully transparent, yet still a raycast target, so it catches taps without being seen.
        hit->SetColor({1, 1, 1, 0});
        auto* tap = thumbHolder->AddComponent<glint::Button>();
        tap->targetGraphic = hit;
        tap->transition = glint::Selectable::Transition::None;
        page->thumbCloseButton = style::IconButton("thumbCloseButton", thumbHolder, "close", {4, -4}, 96, true, {0, 1});
        page->thumbCloseButton->gameObject()->SetActive(false);
        glint::Ref<GameScene> self(page);
        // The card and the close button share one handler, so the second tap counts wherever on
        // the card it lands.
        auto onTap = [self] {
            if (GameScene* p = self.Get())
                p->OnThumbCloseClick();
        };
        tap->onClick.AddListener(onTap);
        page->thumbCloseButton->onClick.AddListener(onTap);
    }
    page->diamondGiftPopup = GiftPopup(root, &page->giftCount);
    page->diamondGiftPopupCanvasGroup = page->diamondGiftPopup->GetComponent<glint::CanvasGroup>();

    // An empty group of no height along the bottom edge. It starts off, so the page counts as the
    // diamond game until something turns it on.
    GameObject* tetrisObject = glint::CreateUIObject("tetrisGroup", root, {0, 0}, {1, 0}, {0, 0}, {0, 0});
    page->tetrisGroup = tetrisObject->AddComponent<Group>();
    page->tetrisGroup->SetActive(false);

    // Restores the state found at the start. If the root was on, OnCreated can now find the red
    // dot made above and set it from the preference.
    root->SetActive(wasActive);
    return page;
}

}  // namespace glintwork
