/*
 * Runs the game page's HUD around the current Game: the banner padding, the switch between play
 * and share display, the tutorials, the progress effects and the toggles. Finishing a picture goes
 * through SetDone to ShowShare, which swaps the play controls for the share group, and OnBackClick
 * swaps them back and quits the game. The drag tutorial hands its board rotation from a tween to
 * OnFrame through animateRotate and rotateDelta. Game, GamePage and the page shell may each be
 * absent, so they are looked up and checked at each use.
 */
#include "modes/diamond/ui/UIManager.h"

#include "core/DevSwitch.h"
#include "core/Facade.h"
#include "core/Group.h"
#include "core/Utils.h"
#include "core/UtilsUi.h"
#include "core/sdk/RemoteControl.h"
#include "data/Dao.h"
#include "data/UserAgent.h"
#include "data/import/ImportScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Tween.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/storage/Audio.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UITweens.h"
#include "engine/ui/input/Screen.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GameNeighbours.h"

#include <algorithm>
#include <sstream>

namespace glintwork {

using glint::GameObject;
using glint::Preferences;

namespace {

// These keys name stored state: with a changed key the old value is no longer found, so a tutorial
// would show again or a set would start empty.
constexpr const char* KEY_DRAG_TUTORIAL = "hasShowDragTutorial";
constexpr const char* KEY_FILL_TUTORIAL = "hasShowFillTutorial";
constexpr const char* KEY_PLAYED_SET = "hasPlayedSet";
constexpr const char* KEY_COMPLETED_SET = "hasCompletedSet";

// The banner of a desktop development run has a fixed height.
constexpr float DEV_BANNER_HEIGHT = 150.f;

bool DrawPuzzleVariant() {
    return UserAgent::instance && UserAgent::instance->hasDrawPuzzle;
}

void SetActive(GameObject* g, bool on) {
    if (g)
        g->SetActive(on);
}

// Adds to the set without clearing it. The comma is the separator, so a name must not contain one.
void ReadSet(const char* key, std::set<std::string>& into) {
    std::string joined = Preferences::Current().GetString(key, "");
    if (joined.empty())
        return;
    std::stringstream ss(joined);
    std::string part;
    while (std::getline(ss, part, ','))
        into.insert(part);
}

// Adds name; the stored set is written only when the name was new.
void AddToSet(const char* key, std::set<std::string>& set, const std::string& name) {
    // A duplicate returns here, which spares a write to the preferences.
    if (!set.insert(name).second)
        return;
    std::string joined;
    for (const auto& s : set) {
        if (!joined.empty())
            joined += ",";
        joined += s;
    }
    Preferences::Current().SetString(key, joined);
    Preferences::Current().Save();
}

void SetFlag(const char* key) {
    Preferences::Current().SetInt(key, 1);
    Preferences::Current().Save();
}

// The settings switch behind a HUD toggle; equal values change nothing. With a page shell the
// settings page takes the change (and does what it means): false then.
bool StoreSwitch(const char* key, bool on, int def) {
    if (auto* s = GameNeighbours::shell.Get(); s && s->ChangeSwitch(key, on))
        return false;
    auto& p = Preferences::Current();
    // A key never stored counts as def. Turning off "music" (default 1) compares true with false,
    // stores 0 and returns true; turning off "penOn" (default 0) finds no change and returns
    // false. Callers touch live objects only on true.
    if ((p.GetInt(key, def) == 1) == on)
        return false;
    p.SetInt(key, on ? 1 : 0);
    p.Save();
    return true;
}

// The replay order means nothing where the picture does not replay.
void HideVideoTypeWithoutReplay(UIManager& ui) {
    if (!ui.videoTypeButton)
        return;
    // Without a Game there is no replay either, so the button is hidden then too. This only hides
    // the button and never shows it.
    const bool replay = Game::instance && Game::instance->isFillAnimationEnable;
    if (!replay)
        ui.videoTypeButton->gameObject()->SetActive(false);
}

void ResetEffect(GameObject* effect) {
    if (!effect)
        return;
    // Tweens are stopped first, as one still running would write over the values restored below. A
    // full PlaySinew pass ends at scale 1.3 and alpha 0.
    glint::Tweens::Kill(effect);
    effect->transform().localScale = glint::Vector3(1.f, 1.f, 1.f);
    if (auto* img = effect->GetComponent<glint::Image>()) {
        glint::Color c = img->color();
        c.a = 1.f;
        img->SetColor(c);
    }
}

}  // namespace

// Without a page shell the sound, vibration and watermark switches all count as on.
bool UIManager::soundOn() const {
    if (auto* s = GameNeighbours::shell.Get())
        return s->SoundOn();
    return true;
}
bool UIManager::vibrateOn() const {
    if (auto* s = GameNeighbours::shell.Get())
        return s->VibrateOn();
    return true;
}
bool UIManager::watermarkOn() const {
    if (auto* s = GameNeighbours::shell.Get())
        return s->WatermarkOn();
    return true;
}

void UIManager::OnCreated() {
    instance = this;
    Facade::slots.uiManager.Set(this);
    auto& p = Preferences::Current();
    // A flag never stored reads as 0, so the tutorial is still due.
    hasShowDragTutorial = p.GetInt(KEY_DRAG_TUTORIAL, 0) == 1;
    hasShowFillTutorial = p.GetInt(KEY_FILL_TUTORIAL, 0) == 1;
    ReadSet(KEY_PLAYED_SET, hasPlayedSet);
    ReadSet(KEY_COMPLETED_SET, hasCompletedSet);
}

void UIManager::OnFrame() {
    if (!animateRotate)
        return;
    glint::Transform* board = Game::instance ? Game::instance->boardTransform() : nullptr;
    // Turns the board back at 60 degrees a second from a negative angle: a rotateDelta of -30
    // needs half a second. The angle advances even without a board, so the animation still ends.
    rotateDelta += 60.f * glint::Engine::Current()->time().deltaTime;
    if (rotateDelta >= 0.f) {
        animateRotate = false;
        // A frame step can overshoot zero, so the board is set to exactly 0 instead of to
        // rotateDelta.
        if (board)
            board->SetLocalEulerAngles({0.f, 0.f, 0.f});
        return;
    }
    if (board)
        board->SetLocalEulerAngles({0.f, 0.f, rotateDelta});
}

void UIManager::OnDestroyed() {
    // Clears the pointer only if it is still this object, so a manager created later keeps its
    // registration.
    if (instance == this)
        instance = nullptr;
}

// ---------------------------------------------------------------- banner

float UIManager::GetBannerHeight() const {
    if (DevSwitch::enabled)
        return DEV_BANNER_HEIGHT;
    return Facade::platformMethods().GetBannerHeight();
}

void UIManager::UpdateBanner(bool forceHide) {
    const bool allowed = RemoteControl::instance && RemoteControl::instance->ShouldShowBanner();
    // The padding also decides whether the banner shows: a platform that reports height 0 gets no
    // padding and a hide call, even where banners are allowed.
    const float padding = allowed && !forceHide ? GetBannerHeight() : 0.f;
    if (gamePage)
        Utils::SetPaddingBottom(glint::RectTransform::Of(gamePage), padding);
    // The home page and the other pages with banner room belong to the page shell, which is not
    // here yet; the game page is the only one this HUD can pad.
    RectifyImportPanel(true);
    if (padding > 0.f)
        Facade::platformMethods().ShowBanner();
    else
        Facade::platformMethods().HideBanner();
}

void UIManager::RectifyImportPanel(bool small) {
    if (DrawPuzzleVariant())
        return;
    // The import page is usually closed: look through inactive objects as well.
    ImportScene* scene = nullptr;
    // The search stops at the first root that holds an import page, so scene is null after the
    // loop only if none does.
    for (const auto& root : glint::Engine::Current()->roots())
        if (root && (scene = root->GetComponentInChildren<ImportScene>(true)))
            break;
    if (!scene)
        return;
    const float w = float(glint::Screen::width()), h = float(glint::Screen::height());
    const float aspect = h > 0.f ? w / h : 0.f;
    float s = small ? 0.84f : 1.f;
    // Wide screens shrink further. With small set, 1080 by 1920 has aspect 0.5625 and keeps 0.84,
    // while 1536 by 2048 has 0.75 and gets 0.84 * 0.75 * 0.84, about 0.53.
    if (aspect > 0.7f)
        s *= aspect * 0.84f;
    for (int i = 1; i <= 2; ++i)
        if (GameObject* panel = scene->panels[i])
            panel->transform().localScale = glint::Vector3(s, s, s);
}

// ---------------------------------------------------------------- share and done display

void UIManager::ToggleShareUI(bool show) {
    ToggleShareUI(show, shareGroup);
}

void UIManager::ToggleShareUI(bool show, Group* group) {
    // The watermark needs three things: the share display hidden, the switch on, and no
    // suppression left by the last ShowShare.
    SetActive(waterMark, !show && watermarkOn() && !hideWatermarkAlways);
    if (group)
        group->SetActive(show);
    if (show && group == shareGroup)
        HideVideoTypeWithoutReplay(*this);
}

// Offers the back press to one handler after another, and the first that takes it ends the call.
// Only when none does is the HUD returned to its play state and the game quit.
void UIManager::OnBackClick(bool goHome) {
    if (DrawPuzzleVariant())
        return;
    if (IGameShell* shell = GameNeighbours::shell.Get(); shell && shell->BackInOtherMode())
        return;
    Game* game = Game::instance;
    // With goHome the game's own step back is skipped, but the shell and an open share sheet can
    // still take the press.
    if (!goHome && game && game->Back())
        return;
    if (IShareSheet* sheet = GameNeighbours::shareSheet.Get(); sheet && sheet->CloseIfShow())
        return;
    // The background layer is the image's parent, the same object that ShowShare turns on.
    if (bgImage && bgImage->gameObject()->transform().parent())
        bgImage->gameObject()->transform().parent()->gameObject()->SetActive(false);
    DisposeSinew();
    if (shareGroup)
        shareGroup->SetActive(false);
    if (gameGroup)
        gameGroup->SetActive(true);
    SetActive(toolFillButton, false);
    SetActive(toolFitButton, false);
    if (GamePage::instance)
        GamePage::instance->SetForcepsActive(false);
    SetActive(firstFillTutorial, false);
    // Stops a tutorial turn that OnFrame may still be running on the board.
    animateRotate = false;
    if (game)
        game->QuitGame();
}

void UIManager::DisposeSinew() {
    if (!giftSpark)
        return;
    // Resetting along with hiding means a pass cut short leaves no half-scaled or half-faded image
    // behind.
    for (GameObject* effect : {giftSpark, processTrail}) {
        SetActive(effect, false);
        ResetEffect(effect);
    }
}

void UIManager::ShowShare(bool hideWatermark) {
    // Remembered beyond this call, because ToggleShareUI reads it each time it decides on the
    // watermark.
    hideWatermarkAlways = hideWatermark;
    SetActive(toolFillButton, false);
    SetActive(toolFitButton, false);
    SetActive(bottomBarBg, false);
    if (GamePage::instance)
        GamePage::instance->SetForcepsActive(false);
    if (shareGroup)
        shareGroup->SetActive(true);
    HideVideoTypeWithoutReplay(*this);
    if (gameGroup)
        gameGroup->SetActive(false);
    if (Game* game = Game::instance) {
        // Touch stays on in the share display, but panning with a single finger is turned off.
        game->enableTouch = true;
        game->singleFingerPanEnable = false;
    }
    if (bgImage) {
        if (auto* layer = bgImage->gameObject()->transform().parent())
            layer->gameObject()->SetActive(true);
        if (bgImage->material)
            bgImage->material->SetFloat("_ShowBg", 0.f);
    }
    // The tutorial runs last, when the share display is already set up; after its first run this
    // call does nothing.
    CheckTutorial();
}

void UIManager::SetDone(const std::string& levelName, bool animate, bool hideWatermark) {
    SetActive(toolFillButton, false);
    SetActive(toolFitButton, false);
    if (GamePage::instance)
        GamePage::instance->SetForcepsActive(false);
    // Stores the name up to its first dot, so "cat12.json" becomes "cat12". A name without a dot
    // is kept whole, as substr accepts npos as its length.
    AddToSet(KEY_COMPLETED_SET, hasCompletedSet, levelName.substr(0, levelName.find('.')));
    ShowShare(hideWatermark);
    // The fill replay starts 0.2 seconds later. The lambda captures nothing and looks the game up
    // again, since it may be gone by then.
    if (animate)
        StartRoutine(Utils::ExecuteAfterTime(0.2f, [] {
            // The game checks that its picture is still open and finished.
            if (Game::instance)
                Game::instance->AnimateFill(nullptr);
        }));
}

// Plays once: a hand slides left and then right, after which the board swings out and turns back.
// The slides take 0.28 + 0.5 + 1.0 = 1.78 seconds before the swing begins.
void UIManager::CheckTutorial() {
    if (hasShowDragTutorial)
        return;
    hasShowDragTutorial = true;
    // Saved before the animation: a kill during the swing never shows it twice.
    SetFlag(KEY_DRAG_TUTORIAL);
    // The callbacks outlive this call, so they hold a reference that can be tested rather than a
    // bare this.
    glint::Ref<UIManager> self(this);
    auto swing = [self] {
        if (!self)
            return;
        glint::Transform* board = Game::instance ? Game::instance->boardTransform() : nullptr;
        // Without a board there is nothing to tween, so OnFrame just runs the angle down to zero.
        if (!board) {
            self->animateRotate = true;
            return;
        }
        // The tween carries the board out to rotateDelta in half a second. OnFrame must not start
        // before it ends, or both would set the rotation.
        glint::Tweens::LocalRotate(board, {0.f, 0.f, self->rotateDelta}, 0.5f)
            ->SetEase(glint::Ease::Smooth)
            .OnComplete([self] {
                if (self)
                    self->animateRotate = true;
            });
    };
    auto* rt = hand ? glint::RectTransform::Of(hand) : nullptr;
    // With no hand to show, the swing starts at once.
    if (!rt) {
        swing();
        return;
    }
    hand->SetActive(true);
    // Kept so that finish can put the hand back where the layout had it.
    const glint::Vector2 start = rt->anchoredPosition();
    // The page may go while the hand slides: every step looks the hand up again.
    glint::Ref<GameObject> handRef(hand);
    auto slideX = [handRef](float x) {
        if (GameObject* h = handRef.Get())
            if (auto* r = glint::RectTransform::Of(h))
                r->SetAnchoredPosition({x, r->anchoredPosition().y});
    };
    // Each step starts when the previous one ends.
    auto finish = [handRef, start, swing] {
        if (GameObject* h = handRef.Get()) {
            h->SetActive(false);
            if (auto* r = glint::RectTransform::Of(h))
                r->SetAnchoredPosition(start);
        }
        swing();
    };
    glint::Tweens::Float(start.x, -300.f, 0.5f, slideX)
        ->SetDelay(0.28f)
        .SetEase(glint::Ease::Smooth)
        .SetTarget(hand)
        .OnComplete([slideX, finish, handRef] {
            // If the hand is gone by now the chain ends here: no second slide follows, and no
            // swing.
            if (GameObject* h = handRef.Get())
                glint::Tweens::Float(-300.f, 300.f, 1.0f, slideX)
                    ->SetEase(glint::Ease::Smooth)
                    .SetTarget(h)
                    .OnComplete(finish);
        });
}

// Returns true only on the call that opens the tutorial. The flag is set after all the checks, so
// a refused call leaves the tutorial due for a later one.
bool UIManager::ShowFillTutorialIfNeed() {
    if (hasShowFillTutorial || (shareGroup && shareGroup->IsActive()) || DrawPuzzleVariant())
        return false;
    if (!Dao::instance || !Dao::instance->IsUseNewAssets())
        return false;
    hasShowFillTutorial = true;
    SetFlag(KEY_FILL_TUTORIAL);
    SetActive(firstFillTutorial, true);
    return true;
}

// ---------------------------------------------------------------- effects

void UIManager::PlaySinew(GameObject* effect, float progress) {
    if (!effect)
        return;
    // The previous pass ended with alpha 0, so without this reset the effect would play unseen.
    ResetEffect(effect);
    effect->SetActive(true);
    // The trail is held slightly short of the bar's end: at progress 1 it sits at 0.98, at 0.5 it
    // sits at 0.49.
    const float at = effect == processTrail ? progress * 0.98f : progress;
    // The effect sits along the progress bar: its parent spans the bar's strip.
    if (auto* rt = glint::RectTransform::Of(effect)) {
        // Equal minimum and maximum anchors pin the effect to one point of the parent, so it keeps
        // its place when the bar changes width.
        rt->SetAnchors({at, 0.5f}, {at, 0.5f});
        rt->SetAnchoredPosition({0.f, 0.f});
    }
    // One pass of the "animation" track: a pop and fade.
    effect->transform().localScale = glint::Vector3(0.4f, 0.4f, 0.4f);
    glint::Ref<GameObject> ref(effect);
    glint::Tweens::Scale(&effect->transform(), 1.3f, 0.25f)->SetEase(glint::Ease::OutBack).OnComplete([ref] {
        GameObject* e = ref.Get();
        auto* img = e ? e->GetComponent<glint::Image>() : nullptr;
        // This covers both a destroyed effect, where the helper skips the null, and one without an
        // Image, which cannot fade and is switched off at once.
        if (!img) {
            SetActive(e, false);
            return;
        }
        glint::UITweens::Fade(img, 0.f, 0.3f)->OnComplete([ref] { SetActive(ref.Get(), false); });
    });
}

// ---------------------------------------------------------------- tools and background

void UIManager::UpdateToolFitImage(bool isScaleDown, bool force) {
    // An unchanged state skips the sprite assignment. Use force when the image may not match the
    // remembered state, as on first display.
    if (!force && isScaleDown == isToolFitScaleDown)
        return;
    isToolFitScaleDown = isScaleDown;
    if (toolFitImage)
        toolFitImage->SetSprite(toolFitSprites[isScaleDown ? 1 : 0]);
}

void UIManager::SetBgColor(const std::vector<glint::Color>& colors) {
    if (colors.empty())
        return;
    // One colour serves as both top and bottom, since the index is min(0, 1) = 0. With three
    // colours it is min(2, 1) = 1, so entries after the second are ignored.
    const glint::Color top = colors[0], bottom = colors[std::min<size_t>(colors.size() - 1, 1)];
    if (bgImage && bgImage->material) {
        bgImage->material->SetColor("_Color1", top);
        bgImage->material->SetColor("_Color2", bottom);
    }
    // The page canvas covers the board world, so what shows behind the board is the camera's
    // clear colour: the blend's middle.
    if (Game* game = Game::instance; game && game->cam) {
        // Channels are averaged, so 0.2 and 0.6 give 0.4, and alpha is fixed at 1 whatever the two
        // colours have.
        glint::Color mid{(top.r + bottom.r) * 0.5f, (top.g + bottom.g) * 0.5f, (top.b + bottom.b) * 0.5f, 1.f};
        game->cam->backgroundColor = mid;
    }
}

void UIManager::OnToolFitClick() {
    if (IGameShell* shell = GameNeighbours::shell.Get(); shell && shell->FitInOtherMode())
        return;
    // The result is dropped on purpose: unlike OnBackClick, this button never goes on to quit when
    // the game has no step back to take.
    if (Game* game = Game::instance)
        (void)game->Back();
}

// ---------------------------------------------------------------- toggles and shortcuts

void UIManager::OnEyeToggleChange(bool isOn) {
    if (Game* game = Game::instance)
        game->SetTableShowBg(isOn);
}

void UIManager::OnMusicStageChange(bool on) {
    if (!StoreSwitch("music", on, 1))
        return;
    // Reached only when the value was stored here; if the shell took the change, the music is left
    // to it.
    if (Game* game = Game::instance; game && game->audioBgm)
        game->audioBgm->SetMute(!on);
}

void UIManager::OnSoundStageChange(bool on) {
    if (!StoreSwitch("sound", on, 1))
        return;
    if (Game* game = Game::instance)
        for (auto* s : {game->audioPaintDown, game->audioWrong, game->audioSuccess, game->audioComplete,
                        game->audioEraser, game->audioUseProp})
            if (s)
                s->SetMute(!on);
}

void UIManager::OnVibrateStageChange(bool on) {
    // No live object depends on this switch here, so the result is not needed.
    StoreSwitch("vibrate", on, 1);
}

void UIManager::OnPenStageChange(bool on) {
    if (!StoreSwitch("penOn", on, 0))
        return;
    if (Game* game = Game::instance)
        game->SetPenActive(on && game->shouldShowPen());
}

void UIManager::OnGalleryClick() {
    OnBackClick(true);
}

void UIManager::OnMyWorkClick() {
    OnBackClick(true);
}

void UIManager::OnVideoTypeChange(bool preferSteps) {
    // Going on with an equal value would restart a running replay for no change.
    if (preferSteps == videoPreferSteps)
        return;
    videoPreferSteps = preferSteps;
    if (Game::instance)
        Game::instance->RestartAnimation();
}

void UIManager::OnImageItemClick(int) {
    Facade::platformMethods().OnUmengEvent("openImage", {{"name", std::string()}});
    AddToSet(KEY_PLAYED_SET, hasPlayedSet, "");
}

// ---------------------------------------------------------------- the game page's own controls

void GamePage::OnCreated() {
    // UIManager reaches the page's controls through this pointer and checks it for null before
    // each use.
    instance = this;
}

void GamePage::OnDestroyed() {
    // As in UIManager, a page that was already replaced must not clear its successor's pointer.
    if (instance == this)
        instance = nullptr;
}

void GamePage::SetForcepsActive(bool active) {
    if (toolForcep)
        toolForcep->gameObject()->SetActive(active);
}

void GamePage::CancelPending() {
    // The helper skips null, so a page without this popup needs no check here.
    SetActive(selectColorPopup, false);
}

}  // namespace glintwork
