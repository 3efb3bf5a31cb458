// The block-puzzle screen's end of a game and what resumes it: the success page, the fail page
// with its crosses and entrance, the coin and video revives, the share of the finished picture
// and the tutorial hand.
#include "modes/blockpuzzle/TetrisScene.h"

#include "modes/blockpuzzle/Tetris.h"
#include "modes/blockpuzzle/TetrisArt.h"
#include "modes/blockpuzzle/TetrisBlock.h"
#include "modes/blockpuzzle/TetrisCell.h"
#include "modes/blockpuzzle/TetrisObjective.h"

#include "core/DevSwitch.h"
#include "core/Facade.h"
#include "core/Group.h"
#include "core/IPlatformMethods.h"
#include "core/UtilsAnimation.h"
#include "core/UtilsTexture.h"
#include "core/UtilsUi.h"
#include "core/sdk/EventTracker.h"
#include "data/AppPaths.h"
#include "data/UserAgent.h"
#include "economy/MissionManager.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/ui/UIManager.h"
#include "shell/SceneManager.h"
#include "shell/ShellNeighbours.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Tween.h"
#include "engine/platform/Gallery.h"
#include "engine/platform/SkeletonAnimation.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/storage/Localization.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "engine/ui/input/Screen.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>

namespace glintwork {

using glint::Color;
using glint::Ease;
using glint::GameObject;
using glint::RectTransform;
using glint::Vector2;
using glint::Vector3;

namespace {

constexpr int REVIVE_PRICE = 50;
constexpr const char* AD_PLACEMENT = "game_tetris";
constexpr const char* GALLERY = "Gallery";
// Length of one fade of the crosses, in or out; AnimateFailBlock runs four of them, 1.6 seconds in
// all.
constexpr float CROSS_STEP_SECONDS = 0.4f;
// AnimateFailBlock gives this name to its blocks and ClearCrosses finds them by it, so both must
// use the same constant.
constexpr const char* CROSS_NAME = "cross";

void SetActive(GameObject* g, bool on) {
    if (g)
        g->SetActive(on);
}
template <class C>
void SetActive(C* c, bool on) {
    if (c)
        c->gameObject()->SetActive(on);
}
// The parent object of a component, so that a button can be hidden or moved together with what
// surrounds it. Null for a null component or one without a parent.
GameObject* Holder(glint::Component* c) {
    if (!c || !c->transform().parent())
        return nullptr;
    return c->transform().parent()->gameObject();
}

// An empty string or the key itself coming back counts as no translation, and the fallback is used
// instead.
std::string Phrase(const std::string& key, const char* fallback) {
    std::string s = glint::Localization::Main().Get(key);
    return s.empty() || s == key ? std::string(fallback) : s;
}

// Gives 0 for a null component or one without a RectTransform; FlyShinyToLargeThumb relies on that
// to avoid dividing by a missing width.
float Width(glint::Component* c) {
    RectTransform* rt = c ? RectTransform::Of(c->gameObject()) : nullptr;
    return rt ? rt->rect().width : 0.f;
}

// Smooth ease of x in 0..1.
float Smooth(float x) {
    // The clamp keeps the curve flat outside the range. Inside it, 0.25 gives 0.15625 and 0.5
    // gives 0.5.
    x = std::clamp(x, 0.f, 1.f);
    return x * x * (3.f - 2.f * x);
}

// Round half to even, as the snapshot size asks.
int RoundHalfEven(float v) {
    // nearbyint follows the current rounding mode, which by default sends ties to the even number:
    // 2.5 becomes 2 and 3.5 becomes 4.
    return static_cast<int>(std::nearbyint(v));
}

}  // namespace

// The screen's "current_progress" phrase with the percentage; a phrase that carries a "{0}"
// takes the number there, any other is followed by it.
std::string TetrisProgressText(const std::string& phrase, int percent) {
    const std::string number = std::to_string(percent) + "%";
    // Only the first "{0}" is replaced. With 40 percent, "{0} done" gives "40% done" and
    // "Progress" gives "Progress 40%".
    if (const size_t at = phrase.find("{0}"); at != std::string::npos) {
        std::string s = phrase;
        s.replace(at, 3, number);
        return s;
    }
    return phrase + " " + number;
}

// The share square in screen pixels (y up): around the picture's rectangle, 1.2 times its width,
// inside the screen whatever the picture's size or place.
TetrisShareSquare ShareSquareOf(glint::Rect picture, int screenWidth, int screenHeight) {
    TetrisShareSquare q;
    if (screenWidth <= 0 || screenHeight <= 0 || picture.width <= 0)
        return q;
    // Limiting the size to both screen sides keeps the upper bounds of the clamps below from going
    // negative. On a 1000x2000 screen, a picture 900 wide centred at (500, 1200) asks for 1080 and
    // gets 1000, so x is 0 and y is 700.
    q.size = std::min({RoundHalfEven(picture.width * 1.2f), screenWidth, screenHeight});
    const Vector2 c = picture.center();
    q.x = std::clamp(static_cast<int>(std::floor(c.x - q.size * 0.5f)), 0, screenWidth - q.size);
    q.y = std::clamp(static_cast<int>(std::floor(c.y - q.size * 0.5f)), 0, screenHeight - q.size);
    return q;
}

void TetrisScene::EmptyTray() {
    if (!partsContainer)
        return;
    GameObject* tray = partsContainer->gameObject();
    // Counting down keeps the indices still to be visited valid even if a destroyed child leaves
    // the list at once.
    for (int i = tray->childCount() - 1; i >= 0; --i)
        GameObject::Destroy(tray->GetChild(i));
}

void TetrisScene::ClearCrosses() {
    if (!tempCellContainer)
        return;
    GameObject* layer = tempCellContainer->gameObject();
    // Children with other names stay in the layer; only the crosses of the fail entrance are
    // removed.
    for (int i = layer->childCount() - 1; i >= 0; --i)
        if (GameObject* g = layer->GetChild(i); g && g->name() == CROSS_NAME)
            GameObject::Destroy(g);
}

void TetrisScene::SetLargeThumb() {
    if (!largeThumb)
        return;
    largeThumb->gameObject()->SetActive(true);
    // The large picture borrows whatever sprite the small one shows at this moment, so the small
    // one must be up to date before this is called.
    largeThumb->SetSprite(thumb ? thumb->sprite() : nullptr);
    SetThumbState(largeThumb);
}

// ---------------------------------------------------------------- success

void TetrisScene::ShowSuccess(bool animate, std::function<void()> endAction) {
    // Both routes share the layout down to the continue button. After that, the plain route shows
    // the large picture at once and returns, while the animated one flies the small picture into
    // place and then lets the button grow.
    if (failGroup)
        failGroup->SetActive(false);
    if (successGroup)
        successGroup->SetActive(true);
    SetActive(endCard, true);
    SetActive(ThumbHolderObject(), false);
    SetActive(Holder(settingButton), false);
    SetActive(board, false);
    if (backButton && backSprites.size() > 1 && backSprites[1])
        backButton->SetSprite(backSprites[1]);
    if (bgImage) {
        bgImage->SetEnabled(true);
        if (UIManager* ui = UIManager::instance)
            bgImage->SetColor(ui->normalBgColor);
    }
    SetActive(comboBgEffect, false);
    SetActive(objective, false);
    EmptyTray();
    if (Tetris* t = Tetris::instance)
        SetActive(t->board, true);
    // The animated route starts the button at zero size, and the last step of the flight's
    // callback scales it back to 1.
    if (continueButton)
        continueButton->localScale = Vector3(animate ? 0.f : 1.f);

    // endAction is not called on this route; it belongs to the end of the animation only.
    if (!animate) {
        SetLargeThumb();
        SetBusy(false, true, false);
        return;
    }
    SetActive(largeThumb, false);
    SetActive(ThumbHolderObject(), true);
    SetActive(thumb, true);
    SetActive(ProgressGroupObject(), false);
    if (celebration)
        Utils::Play(celebration, "animation", nullptr, false);
    glint::Ref<TetrisScene> self(this);
    // The picture flies over the end card, then the large picture takes its place.
    glint::Ref<GameObject> group(thumbGroup);
    // The index is read before the group moves to the front and is put back on landing. It has to
    // be taken before the flight starts, because FlyShinyToLargeThumb may run its callback at
    // once.
    const int groupIndex = thumbGroup ? thumbGroup->GetSiblingIndex() : 0;
    if (thumbGroup)
        thumbGroup->SetAsLastSibling();
    // The tween can outlast the scene, so the callback holds a Ref and stops when it comes back
    // null.
    FlyShinyToLargeThumb([self, endAction, group, groupIndex] {
        TetrisScene* s = self.Get();
        if (!s)
            return;
        if (GameObject* g = group.Get())
            g->SetSiblingIndex(groupIndex);
        s->SetLargeThumb();
        SetActive(s->ThumbHolderObject(), false);
        s->ActiveThumb();
        // Comes after ActiveThumb so that hiding the progress group has the last word.
        SetActive(s->ProgressGroupObject(), false);
        if (s->shinyBg) {
            glint::UITweens::ColorTo(s->shinyBg, {1, 1, 1, 0}, 0.1f);
            s->shinyBg->SetEnabled(false);
        }
        // endAction waits for the button's 0.32 seconds of growth, about 0.72 seconds after the
        // flight began. Without a button it runs as soon as the picture lands.
        if (s->continueButton)
            glint::Tweens::Scale(s->continueButton, 1.f, 0.32f)->SetEase(Ease::Smooth).OnComplete([endAction] {
                if (endAction)
                    endAction();
            });
        else if (endAction)
            endAction();
    });
}

// Moves and scales shinyBg from the small picture to the large one in 0.4 seconds. If an object or
// a usable width is missing, done still runs, but at once and inside this call, so callers must
// have their state ready beforehand. After a flight shinyBg is still enabled, and the callers
// switch it off in done.
void TetrisScene::FlyShinyToLargeThumb(std::function<void()> done) {
    if (!shinyBg || !largeThumb || Width(thumb) <= 0.f) {
        if (done)
            done();
        return;
    }
    shinyBg->SetColor(Color::White());
    shinyBg->SetEnabled(true);
    // The scale that makes the small picture as wide as the large one: widths 200 and 500 give
    // 2.5. The guard above has ruled out a zero divisor.
    const float k = Width(largeThumb) / Width(thumb);
    glint::Tweens::Scale(&shinyBg->transform(), k, 0.4f)->SetEase(Ease::Smooth);
    glint::Tweens::Move(&shinyBg->transform(), largeThumb->transform().position(), 0.4f)
        ->SetEase(Ease::OutBack)
        .OnComplete([done] {
            if (done)
                done();
        });
}

// ---------------------------------------------------------------- fail

void TetrisScene::SetFailLayout() {
    // The resting state of the fail page, reached directly when there is no animation and through
    // ShowFail's finish step when there is. Part of it repeats what AnimateFailPage has already
    // set, so that both routes end alike.
    if (successGroup)
        successGroup->SetActive(false);
    if (failGroup)
        failGroup->SetActive(true);
    SetActive(board, false);
    EmptyTray();
    SetActive(endCard, true);
    if (bgImage)
        bgImage->SetEnabled(true);
}

// Without onEndShow the finished page is put up at once. With it, the crosses blink first, then
// AnimateFailPage plays, then finish sets the layout and calls onEndShow. isFailed is set before
// either route, and OnWatchAdClick later tests it before it revives.
void TetrisScene::ShowFail(const TetrisStates* states, std::function<void()> onEndShow) {
    isFailed = true;
    SetActive(comboBgEffect, false);
    SetActive(objective, false);
    if (progressText)
        progressText->SetText(
            TetrisProgressText(Phrase("current_progress", "Current progress"), GetDisplayProgressPercentage()));
    if (bgImage)
        if (UIManager* ui = UIManager::instance)
            bgImage->SetColor(ui->normalBgColor);

    if (!onEndShow) {
        SetFailLayout();
        // The animated route hides this holder at the end of its slide in AnimateFailPage, so here
        // it has to be done directly.
        SetActive(Holder(settingButton), false);
        SetActive(ThumbHolderObject(), false);
        SetLargeThumb();
        SetBusy(false, true, false);
        return;
    }
    SetActive(largeThumb, false);
    glint::Ref<TetrisScene> self(this);
    auto finish = [self, onEndShow] {
        TetrisScene* s = self.Get();
        if (!s)
            return;
        // AnimateFailPage leaves the back button transparent, and this brings it back.
        if (s->backButton)
            glint::UITweens::ColorTo(s->backButton, Color::White(), 0.12f);
        s->SetFailLayout();
        s->SetLargeThumb();
        SetActive(s->ThumbHolderObject(), false);
        if (onEndShow)
            onEndShow();
    };
    // Null states mean no crosses: an all-true grid has no cell to mark. The entrance keeps its
    // timing all the same, since the fade runs even with an empty list.
    static const TetrisStates full(8, 8, true);
    AnimateFailBlock(states ? *states : full, [self, finish] {
        if (TetrisScene* s = self.Get())
            s->AnimateFailPage(finish);
    });
}

void TetrisScene::AnimateFailBlock(const TetrisStates& states, std::function<void()> done) {
    InitBlock();
    std::vector<glint::Ref<TetrisBlock>> crosses;
    // A cross goes on each cell whose state is false. The states are read only here, before the
    // tween starts, so the caller's grid need not outlive this call.
    for (int x = 0; x < states.rows(); ++x)
        for (int y = 0; y < states.cols(); ++y)
            if (!states(x, y))
                if (TetrisBlock* b = AddBlock(x, y, xSprite, tempCellContainer, 0.f)) {
                    b->gameObject()->SetName(CROSS_NAME);
                    if (b->image)
                        b->image->SetNativeSize();
                    // Held by Ref because ClearCrosses may destroy the blocks while the fade is
                    // still running.
                    crosses.emplace_back(b);
                }
    // One tween drives every cross, so they start and end together and the page comes once.
    auto step = [crosses](float t) {
        // Even steps fade in and odd ones fade out, so the crosses blink twice and end
        // transparent. At t = 0.375 the time is 0.6 s, k is 1, u is 0.5 and alpha is 0.5. At t = 1
        // the division can reach 4, and the min holds it in step 3, where alpha comes to 0.
        const float seconds = t * 4.f * CROSS_STEP_SECONDS;
        const int k = std::min(3, static_cast<int>(seconds / CROSS_STEP_SECONDS));
        const float u = Smooth((seconds - static_cast<float>(k) * CROSS_STEP_SECONDS) / CROSS_STEP_SECONDS);
        const float from = (k % 2 == 0) ? 0.f : 1.f, to = 1.f - from;
        const float a = from + (to - from) * u;
        for (const auto& c : crosses)
            if (TetrisBlock* b = c.Get(); b && b->image)
                b->image->SetColor({1, 1, 1, a});
    };
    // The progress must stay linear: Smooth already eases each step, and another ease would make
    // the four steps unequal in length.
    glint::Tweens::Progress(4.f * CROSS_STEP_SECONDS, step)->SetEase(Ease::Linear).OnComplete([done] {
        if (done)
            done();
    });
}

// Fades the fail page in with its banner, holds it, then clears the screen for the end card and
// flies the picture over. Without a failPage it calls done at once, and ShowFail still gets its
// final layout.
void TetrisScene::AnimateFailPage(std::function<void()> done) {
    glint::Ref<TetrisScene> self(this);
    if (!failPage) {
        if (done)
            done();
        return;
    }
    GameObject* page = failPage->gameObject();
    if (page->childCount() > 0) {
        glint::Transform& banner = page->GetChild(0)->transform();
        banner.localScale = Vector3(0.f);
        glint::Tweens::Scale(&banner, 1.f, 0.4f)->SetEase(Ease::OutBack);
    }
    page->SetActive(true);
    failPage->alpha = 0.f;
    // The fade takes 0.4 seconds and the hold 0.3, so the callback comes after about 0.7. The
    // banner's growth runs beside the sequence and is over before the hold ends.
    auto seq = glint::Tweens::NewSequence();
    seq->Append(glint::UITweens::Fade(failPage, 1.f, 0.4f));
    seq->AppendInterval(0.3f);
    seq->AppendCallback([self, done] {
        TetrisScene* s = self.Get();
        if (!s)
            return;
        SetActive(s->failPage, false);
        SetActive(s->endCard, true);
        if (s->bgImage)
            s->bgImage->SetEnabled(true);
        // The two top buttons leave sideways and fade.
        if (GameObject* holder = Holder(s->settingButton)) {
            RectTransform* rt = RectTransform::Of(holder);
            const Vector2 at = rt->anchoredPosition();
            glint::Ref<GameObject> h(holder);
            // When the slide ends the holder goes back to where it started, so the next showing
            // begins from the right place. The raw rt is touched only while the Ref shows that its
            // object still exists.
            glint::UITweens::AnchorPos(rt, at + Vector2{-60, 0}, 0.2f)->SetEase(Ease::Smooth).OnComplete([h, rt, at] {
                if (h.Get())
                    rt->SetAnchoredPosition(at);
            });
            glint::Ref<glint::Image> button(s->settingButton);
            // Runs as long as the slide. The holder is switched off before the colour returns to
            // white, so the button does not flash up again but is opaque the next time the holder
            // is shown.
            glint::UITweens::ColorTo(s->settingButton, {1, 1, 1, 0}, 0.2f)->OnComplete([h, button] {
                if (GameObject* g = h.Get())
                    g->SetActive(false);
                if (glint::Image* b = button.Get())
                    b->SetColor(Color::White());
            });
        }
        // Unlike the settings holder, this one stays active: only the button's colour goes to
        // transparent, and ShowFail's finish step fades it back in.
        if (GameObject* holder = Holder(s->backButton)) {
            RectTransform* rt = RectTransform::Of(holder);
            const Vector2 at = rt->anchoredPosition();
            glint::Ref<GameObject> h(holder);
            glint::UITweens::AnchorPos(rt, at + Vector2{60, 0}, 0.2f)->SetEase(Ease::Smooth).OnComplete([h, rt, at] {
                if (h.Get())
                    rt->SetAnchoredPosition(at);
            });
            glint::UITweens::ColorTo(s->backButton, {1, 1, 1, 0}, 0.2f);
        }
        SetActive(s->ProgressGroupObject(), false);
        SetActive(s->board, false);
        s->EmptyTray();
        // The buttons grow from zero size while the picture is flying, and OutBack carries them
        // slightly past full size before they settle.
        for (RectTransform* b : s->failPageButtons)
            if (b) {
                b->localScale = Vector3(0.f);
                glint::Tweens::Scale(b, 1.f, 0.32f)->SetEase(Ease::OutBack);
            }
        glint::Ref<GameObject> group(s->thumbGroup);
        const int groupIndex = s->thumbGroup ? s->thumbGroup->GetSiblingIndex() : 0;
        if (s->thumbGroup)
            s->thumbGroup->SetAsLastSibling();
        // As on the success page, the group goes back to its old place among its siblings on
        // landing. done is called even if the scene is gone, so it has to check for that itself,
        // as ShowFail's finish does.
        s->FlyShinyToLargeThumb([self, done, group, groupIndex] {
            if (GameObject* g = group.Get())
                g->SetSiblingIndex(groupIndex);
            if (TetrisScene* sc = self.Get()) {
                sc->ActiveThumb();
                SetActive(sc->ProgressGroupObject(), false);
                if (sc->shinyBg)
                    sc->shinyBg->SetEnabled(false);
            }
            if (done)
                done();
        });
    });
    glint::Tweens::Play(seq);
}

// ---------------------------------------------------------------- revives

void TetrisScene::OnReviveClick() {
    // Exactly 50 coins are enough. With fewer, or with no user, the shop opens with a toast and
    // nothing else changes.
    UserAgent* user = UserAgent::instance.Get();
    if (!user || user->coins < REVIVE_PRICE) {
        ShellNeighbours::Shop().Show("coins");
        if (SceneManager* m = SceneManager::instance)
            m->ShowToast(Phrase("lack_of_coin", "Not enough coins"), 0.6f);
        return;
    }
    user->AddCoins(-REVIVE_PRICE, "revive");
    ReActive();
    if (Tetris* t = Tetris::instance)
        t->Revive();
    TrackReStart(false);
    // After a paid revive the video button takes the place of the coin button. Slot 0 of failGroup
    // is pointed at it as well, so that the group refers to the button now in use.
    ++failCount;
    SetActive(reviveButton, false);
    SetActive(watchAdButton, true);
    if (failGroup && !failGroup->objects.empty())
        failGroup->objects[0] = glint::Ref<GameObject>(watchAdButton);
}

// Revives through a video instead of coins. The scene may be gone or no longer failed by the time
// the callback comes, and then nothing happens. A skipped video is only logged, and the fail page
// stays as it is.
void TetrisScene::OnWatchAdClick() {
    glint::Ref<TetrisScene> self(this);
    Game::ShowVideo(
        AD_PLACEMENT,
        [self] {
            TetrisScene* s = self.Get();
            if (!s || !s->isFailed)
                return;
            s->ReActive();
            if (Tetris* t = Tetris::instance)
                t->Revive();
            s->TrackReStart(false);
        },
        [] { glint::Log::Info("block-puzzle screen: the revive video was skipped"); });
}

// ---------------------------------------------------------------- share

void TetrisScene::OnShareClick(const std::string& platform) {
    // The click is tracked before any permission or snapshot, so it counts attempts and not
    // finished shares.
    if (EventTracker* tracker = EventTracker::instance.Get())
        tracker->TrackShareClick(platform, "pic");
    glint::Ref<TetrisScene> self(this);
    auto start = [self, platform] {
        if (TetrisScene* s = self.Get())
            s->StartRoutine(s->TakeShareSnapshot(platform));
    };
    // Only saving to the gallery on a device goes through the storage permission, with start
    // handed over as the callback. Other targets begin the snapshot directly.
    if (platform == GALLERY && DeviceSwitch::onDevice)
        Facade::platformMethods().CheckPermission("ExternalStorageWrite", true, start);
    else
        start();
}

// Hides the share controls, waits for a frame, writes the square to a PNG, puts the controls back
// and hands the file over. platform is taken by value because the routine goes on after its caller
// has returned, when a reference could dangle.
glint::Routine TetrisScene::TakeShareSnapshot(std::string platform) {
    UIManager* ui = UIManager::instance;
    if (ui)
        ui->ToggleShareUI(false, shareGroup);
    const glint::Rect picture = largeThumb ? largeThumb->rectTransform()->WorldRect() : glint::Rect{};
    const TetrisShareSquare q = ShareSquareOf(picture, glint::Screen::width(), glint::Screen::height());
    // Places the watermark by the square's lower right corner, raised by its own height. A square
    // at (0, 700) of size 1000 and a mark 60 high give (1000, 760).
    if (ui && ui->waterMark && ui->watermarkOn())
        if (RectTransform* wm = RectTransform::Of(ui->waterMark))
            Utils::MoveTo(
                wm, {static_cast<float>(q.x + q.size), static_cast<float>(q.y + static_cast<int>(wm->rect().height))});
    // The hidden controls and the moved watermark have to be drawn before the pixels are read, or
    // the picture would show the old screen.
    co_await glint::Wait::EndOfFrame();

    const std::string folder = AppPaths::CacheFolder();
    AppPaths::EnsureFolder(folder);
    const std::string path = folder + "/" + glint::MediaFileName(std::time(nullptr), ".png");
    const bool written = Utils::WriteScreenSquarePng(q.x, q.y, q.size, path, "block-puzzle share");
    co_await glint::Wait::EndOfFrame();
    // The manager is looked up again because it may have changed during the waits. The controls
    // come back before the result is checked, so a failed write does not leave them hidden.
    if (UIManager* u = UIManager::instance) {
        u->ToggleShareUI(true, shareGroup);
        SetActive(u->videoTypeButton, false);
    }
    if (!written)
        co_return;
    // The callback captures only the platform name, so it does not depend on the scene still being
    // there.
    Facade::platformMethods().Share(platform, path, true, [platform](bool ok) {
        if (!ok)
            glint::Log::WarningF("block-puzzle share: the share to {} did not go through", platform);
    });
    // Credited once the file is handed over, without waiting for the result; a failed write has
    // already returned above.
    if (MissionManager* missions = MissionManager::instance.Get())
        missions->Share();
}

// ---------------------------------------------------------------- tutorial hand

void TetrisScene::ShowTutorial(int step) {
    if (!tutorialHand)
        return;
    // The hand is switched on before AnimateHand is called, which returns at once for an inactive
    // hand. With no part in the tray it is switched off again.
    tutorialHand->gameObject()->SetActive(true);
    TetrisCell::hasDeactiveTutorialHand = false;
    GameObject* first = partsContainer && partsContainer->gameObject()->childCount() > 0
                            ? partsContainer->gameObject()->GetChild(0)
                            : nullptr;
    if (!first) {
        tutorialHand->gameObject()->SetActive(false);
        return;
    }
    const Vector3 start = Utils::ScreenPosition(RectTransform::Of(first));
    // If a target is missing, the end stays equal to the start and the hand rests on the first
    // part. Step 0 goes 40 percent of the way to the picture: from (100, 200) towards (300, 700)
    // it stops at (180, 400). Other steps aim midway between cells "3-1" and "3-3".
    Vector3 end = start;
    if (step == 0) {
        if (thumb)
            end = start + 0.4f * (Utils::ScreenPosition(thumb->rectTransform()) - start);
    } else if (cellContainer) {
        GameObject* a = cellContainer->gameObject()->Find("3-1");
        GameObject* b = cellContainer->gameObject()->Find("3-3");
        if (a && b)
            end = 0.5f * (Utils::ScreenPosition(RectTransform::Of(a)) + Utils::ScreenPosition(RectTransform::Of(b)));
    }
    // AnimateHand works with localPosition, so both points are converted into the space of the
    // hand's parent first.
    glint::Transform* parent = tutorialHand->parent();
    const Vector3 s = parent ? parent->InverseTransformPoint(start) : start;
    const Vector3 e = parent ? parent->InverseTransformPoint(end) : end;
    AnimateHand({s.x, s.y}, {e.x, e.y});
}

// Repeats the move for as long as the hand is active: 0.6 seconds of travel, 0.2 of pause, then a
// new call with the same points. lastState holds whichever stage is pending, so a new call cancels
// the old loop instead of running beside it. Hiding the hand ends the loop, and ShowTutorial has
// to start it again.
void TetrisScene::AnimateHand(Vector2 start, Vector2 end) {
    if (lastState)
        lastState->Kill();
    lastState.reset();
    if (!tutorialHand || !tutorialHand->gameObject()->activeInHierarchy())
        return;
    tutorialHand->localPosition = Vector3(start, 0.f);
    glint::Ref<TetrisScene> self(this);
    glint::Transform* hand = tutorialHand;
    auto tween = glint::Tweens::LocalMove(hand, Vector3(end, 0.f), 0.6f);
    tween->SetEase(Ease::Smooth).OnComplete([self, start, end] {
        TetrisScene* s = self.Get();
        if (!s)
            return;
        s->lastState = glint::Tweens::DelayedCall(0.2f, [self, start, end] {
            TetrisScene* sc = self.Get();
            if (sc && sc->tutorialHand && sc->tutorialHand->gameObject()->activeInHierarchy())
                sc->AnimateHand(start, end);
        });
    });
    lastState = tween;
}

}  // namespace glintwork
