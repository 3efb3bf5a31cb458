// The level game's page: opening a level, the colour choices, hints, cheers, undo, replay, the
// next level, the share page and the interstitial rule.
#include "modes/level/LevelGameScene.h"

#include "modes/level/LevelArt.h"
#include "modes/level/LevelScene.h"

#include "core/Facade.h"
#include "core/Group.h"
#include "core/IPlatformMethods.h"
#include "core/Utils.h"
#include "core/sdk/EventTracker.h"
#include "core/sdk/RemoteControl.h"
#include "core/ui/DrawnSprites.h"
#include "core/ui/HouseStyle.h"
#include "data/Dao.h"
#include "modes/diamond/GameNeighbours.h"
#include "modes/diamond/ui/UIManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Routine.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <exception>

namespace glintwork {

using glint::GameObject;
using glint::RectTransform;
using glint::Vector2;
namespace st = style;
namespace lr = levelrules;

namespace {

// Stands in for a pick index that falls outside the level's colour list, so UpdatePickColors still
// returns one colour for each pick.
constexpr glint::Color PAD_RED{1, 0, 0, 1};
constexpr float COLOR_CARD_H = 264.f;
constexpr float SWATCH = 184.f;
constexpr float SWATCH_GAP = 96.f;
constexpr float PREVIEW = 208.f;
// Negative because the top row is anchored to the page's top edge and y grows upwards: the
// buttons' centres lie 112 units below that edge.
constexpr float TOP_Y = -112.f;

// Accepts null, so page methods can switch pieces on and off without testing whether each one was
// built.
void SetActive(GameObject* g, bool on) {
    if (g)
        g->SetActive(on);
}

void HideBanner() {
    Facade::platformMethods().HideBanner();
}

// UIManager.UpdateBanner, and the same room kept at this page's bottom edge (the HUD pads
// only the diamond game page).
void UpdateGameBanner(BaseScene& page, bool forceHide) {
    UIManager* ui = UIManager::instance;
    // Without a UIManager nothing is touched, so the page keeps whatever bottom room it had.
    if (!ui)
        return;
    ui->UpdateBanner(forceHide);
    RemoteControl* remote = RemoteControl::instance.Get();
    const bool allowed = remote && remote->ShouldShowBanner();
    // The banner's height is in screen pixels; the page's edges are in canvas units.
    float scale = 1.f;
    // A missing canvas or a scale factor that is not positive leaves the scale at 1, which keeps
    // the division below valid. For example, a banner 150 pixels high on a canvas scaled by 1.5
    // takes 100 units.
    if (auto* canvas = page.gameObject()->GetComponentInParent<glint::Canvas>())
        scale = canvas->scaleFactor() > 0.f ? canvas->scaleFactor() : 1.f;
    page.UpdateBanner(allowed && !forceHide ? ui->GetBannerHeight() / scale : 0.f);
}

// May be null, so each caller tests the result before reporting anything.
EventTracker* Tracker() {
    return EventTracker::instance.Get();
}

// Levels count from 0 in code and from 1 on screen: level 0 puts "1" in place of "{0}". A phrase
// without the placeholder is shown unchanged.
std::string TitleText(int level) {
    std::string text = st::PhraseOr("level_title", lr::TITLE_FORMAT);
    const auto at = text.find("{0}");
    if (at != std::string::npos)
        text.replace(at, 3, std::to_string(level + 1));
    return text;
}

}  // namespace

// ---- the cheer ------------------------------------------------------------------------------------

std::string LevelCheer::WordOf(const std::string& name) {
    // The phrase is looked up under the prefixed name; the fallback is the name itself with a
    // capital and an exclamation mark, so "great" gives "Great!". The cast to unsigned char
    // matters because toupper is undefined for negative char values.
    std::string key = "level_cheer_" + name;
    std::string fallback = name;
    if (!fallback.empty())
        fallback[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(fallback[0])));
    fallback += "!";
    return st::PhraseOr(key, fallback.c_str());
}

// Starts the cheer from the beginning, even when one is still running. The direct OnFrame call
// sets the opening pose at once; otherwise the label could be drawn with the scale and alpha left
// by the previous cheer.
void LevelCheer::Play(const std::string& name) {
    current = name;
    elapsed = 0.f;
    if (label)
        label->SetText(WordOf(name));
    gameObject()->SetActive(true);
    OnFrame();
}

// Idle until Play has set a name. After that elapsed keeps growing, but t is capped at 1, so a
// finished cheer stays at full scale and zero alpha until the next Play.
void LevelCheer::OnFrame() {
    if (current.empty())
        return;
    if (glint::Engine* e = glint::Engine::Current())
        elapsed += e->time().deltaTime;
    const float t = std::min(elapsed / SECONDS, 1.f);
    // Pops in with an overshoot, holds, then fades; the last pose is invisible.
    const float pop = t < 0.25f ? Utils::BackOut(t / 0.25f) : 1.f;
    const float scale = 0.6f + 0.4f * pop;
    gameObject()->transform().localScale = {scale, scale, 1.f};
    if (label) {
        glint::Color c = label->color();
        // Full alpha for the first 70% of the time, then a straight fade: t = 0.85 gives 1 - 0.15
        // / 0.3 = 0.5. The max keeps rounding from taking it below zero.
        c.a = t < 0.7f ? 1.f : std::max(0.f, 1.f - (t - 0.7f) / 0.3f);
        label->SetColor(c);
    }
}

namespace {

// A hint that keeps moving while it is shown: the hand taps, the press ripple breathes.
class LevelHintMotion : public glint::Component {
public:
    // Rest position of the tapping hand. OnFrame writes the position from this value rather than
    // from the current one, so whoever moves the hand must update it too or the next frame puts
    // the hand back.
    Vector2 home{0, 0};
    bool press = false;
    float time = 0.f;
    // Restarts the wave, so a hint begins with the same pose each time it is shown.
    void OnEnabled() override { time = 0.f; }
    void OnFrame() override {
        if (glint::Engine* e = glint::Engine::Current())
            time += e->time().deltaTime;
        auto* rt = RectTransform::Of(gameObject());
        if (!rt)
            return;
        // Runs between 0 and 1, starting at 0.5, with one full cycle in about 1.05 seconds (2π /
        // 6). The ripple then scales between 0.9 and 1.1, and the hand moves up to 24 units below
        // its rest position.
        const float wave = 0.5f + 0.5f * std::sin(time * 6.f);
        if (press) {
            const float s = 0.9f + 0.2f * wave;
            gameObject()->transform().localScale = {s, s, 1.f};
        } else {
            rt->SetAnchoredPosition(home + Vector2(0.f, -24.f * wave));
        }
    }
};

}  // namespace

// ---- the page -------------------------------------------------------------------------------------

void LevelGameScene::OnCreated() {
    BaseScene::OnCreated();
    isLevelTutorialShown = glint::Preferences::Current().GetInt(lr::KEY_TUTORIAL_SHOWN, 0) == 1;
    // An already supplied request function is kept; the default goes through RemoteControl and
    // answers false when there is none, which ShowInterstitial treats as not shown.
    if (!requestInterstitial)
        requestInterstitial = [](const std::string& placement) {
            RemoteControl* remote = RemoteControl::instance.Get();
            return remote && remote->ShowInterstitial(placement);
        };
}

void LevelGameScene::OnStarted() {
    if (glint::Camera* cam = glint::Camera::main())
        clearColor = cam->backgroundColor;
}

// On an inactive page the action is dropped, not postponed, so callers must not count on it for
// clean-up that has to happen.
void LevelGameScene::After(float seconds, std::function<void()> action) {
    if (!gameObject()->activeInHierarchy())
        return;
    StartRoutine(Utils::ExecuteAfterTime(seconds, std::move(action)));
}

// Opens a level in stages: switch from the list to this page, find the record, wait for the board,
// then show either the share pieces or the play pieces. Every failure goes through the fail
// lambda. The weak self reference is tested after the wait because the page may be destroyed
// meanwhile.
glint::Task<void> LevelGameScene::Show(int shownLevel) {
    glint::Ref<LevelGameScene> self(this);
    level = shownLevel;
    if (EventTracker* tracker = Tracker())
        tracker->TrackLevelShow(level);
    isGroupC = false;
    // The list is remembered only when it was really open. Later calls from replay or next level
    // find it inactive and leave the flag alone, so Back still returns to the list after several
    // levels.
    if (listPage && listPage->activeInHierarchy()) {
        listWasOpen_ = true;
        listPage->SetActive(false);
    }
    gameObject()->SetActive(true);
    if (title)
        title->SetText(TitleText(level));

    // Undoes a half-opened level: the board is released and the loading overlay hidden before the
    // page goes. Home is shown first and the list after it, whether or not the player came from
    // there. It captures this, so after the wait it may run only once self has been tested.
    auto fail = [this](const std::string& why) {
        glint::Log::ErrorF("level game: level {} cannot be opened: {}", level + 1, why);
        if (levelGame)
            levelGame->Dispose();
        if (IGameShell* shell = GameNeighbours::shell.Get())
            shell->HideLoading();
        gameObject()->SetActive(false);
        if (IGameShell* shell = GameNeighbours::shell.Get())
            shell->ShowHome();
        if (listPage) {
            listPage->SetActive(true);
            listWasOpen_ = false;
        }
        if (onOpenFailed)
            onOpenFailed();
    };
    std::shared_ptr<Level> record;
    try {
        // A missing Dao leaves the record null and ends in the check below; an exception from the
        // lookup is caught here, so both take the same failure path.
        if (Dao* dao = Dao::instance.Get())
            record = dao->FindLevel(level);
    } catch (const std::exception& e) {
        fail(e.what());
        co_return;
    }
    if (!record || !levelGame) {
        fail(record ? "no level game" : "no level records");
        co_return;
    }
    // Read before InitGame, because setting up the board can itself save a record at its last step
    // as complete. Read afterwards, such a level would look finished long ago and CompleteOpened
    // would be skipped.
    const bool completeBefore = record->Complete();
    levelGame->page = this;
    const bool ok = co_await levelGame->InitGame(record);
    if (!self)
        co_return;
    if (!ok) {
        fail("its image or board could not be set up");
        co_return;
    }
    // A record left at its last step is completed on opening: shown as a completion in play.
    const bool complete = completeBefore;
    // Kept for the interstitial rule, while the two flags below tell ToggleShareUI which buttons
    // belong to this opening.
    isCompleteWhenShow = complete;
    replayButtonVisible = complete;
    nextLevelButtonVisible = !complete;
    UpdateGameBanner(*this, complete);
    if (complete) {
        HideBanner();
        if (shareGroup)
            shareGroup->SetActive(true);
        if (gameGroup)
            gameGroup->SetActive(false);
        // Must follow the share group, which switches the next-level button on with the heading.
        // Replay is in neither group and is set by hand.
        SetActive(nextLevelButton, false);
        SetActive(replayButton, true);
    } else {
        if (shareGroup)
            shareGroup->SetActive(false);
        if (gameGroup)
            gameGroup->SetActive(true);
        SetActive(replayButton, false);
        // Comes last because CompleteOpened brings up the share page; run earlier, its result
        // would be undone by the lines that hide the share group and show the game group.
        if (levelGame->completedOnOpen && levelGame->gameBoard)
            levelGame->gameBoard->CompleteOpened();
    }
}

// Fills the page for a level: the preview card is the image's parent, so that is what gets shown.
// A null texture leaves the sprite as it was. The colours are stored before UpdateColor, which
// picks from them.
void LevelGameScene::SetupUI(std::shared_ptr<glint::Texture2D> texture, const std::vector<glint::Color>& levelColors,
                             int progress) {
    if (image) {
        SetActive(image->gameObject()->parent(), true);
        if (texture)
            image->SetSprite(glint::Sprite::Create(
                texture, glint::Rect(0, 0, float(texture->width()), float(texture->height())), {0.5f, 0.5f}));
    }
    colors = levelColors;
    UpdateColor(progress);
}

// Puts the page into its choosing state: next-step button away, swatches coloured and clickable
// again after OnColorClick locked them. The loop stops at the shorter list, so swatches beyond the
// choices keep their old colour.
void LevelGameScene::UpdateColor(int progress) {
    SetActive(nextStepButton, false);
    SetActive(colorButtons, true);
    const std::vector<glint::Color> choices = UpdatePickColors(progress);
    for (size_t i = 0; i < colorImageList.size() && i < choices.size(); ++i) {
        colorImageList[i]->SetColor(choices[i]);
        if (i < colorButtonList.size())
            colorButtonList[i]->SetInteractable(true);
    }
    if (!isLevelTutorialShown && clickAnim && !colorImageList.empty()) {
        clickAnim->SetActive(true);
        // Over the first colour, which holds the step's own colour before the tutorial is done.
        auto* rt = RectTransform::Of(clickAnim);
        auto* target = RectTransform::Of(colorImageList.front()->gameObject());
        if (rt && target) {
            // The hand is placed by world position because it and the swatch have different
            // parents. Its anchored position is read back only after the move, giving
            // LevelHintMotion the new rest point.
            const glint::Vector3 world = target->position();
            clickAnim->transform().SetPosition(world);
            if (auto* motion = clickAnim->GetComponent<LevelHintMotion>())
                motion->home = rt->anchoredPosition();
        }
    }
}

// Turns the rule's indexes into colours for one step. The tutorial flag goes to the rule as well,
// since the first-time hand needs a known swatch to point at. Tests can fix the draw through
// randomSource.
std::vector<glint::Color> LevelGameScene::UpdatePickColors(int index) {
    const int n = static_cast<int>(colors.size());
    const lr::Random random = randomSource ? randomSource() : lr::ClockRandom();
    std::vector<glint::Color> out;
    for (int pick : lr::PickColorIndexes(index, n, isLevelTutorialShown, random))
        out.push_back(pick >= 0 && pick < n ? colors[size_t(pick)] : PAD_RED);
    return out;
}

void LevelGameScene::OnColorClick(int index) {
    if (index < 0 || index >= static_cast<int>(colorImageList.size()))
        return;
    // Locked at once so that a second tap during the delay cannot choose another colour;
    // UpdateColor unlocks them for the next choice.
    for (glint::Button* b : colorButtonList)
        b->SetInteractable(false);
    // Copied now, not in the delayed action, because the swatch may have been recoloured by then.
    const glint::Color chosen = colorImageList[size_t(index)]->color();
    glint::Ref<LevelGameScene> self(this);
    After(lr::CHOICE_DELAY_SECONDS, [self, chosen] {
        LevelGameScene* page = self.Get();
        if (!page)
            return;
        SetActive(page->colorButtons, false);
        if (page->levelGame)
            page->levelGame->SetColor(chosen);
        SetActive(page->longPressHint, true);
        if (!page->isLevelTutorialShown) {
            SetActive(page->clickAnim, false);
            SetActive(page->longPressedAnim, true);
        }
    });
}

// Runs its body once: the flag stops later calls, ends the hints for this page, and is written to
// the preferences so the next start skips them too.
void LevelGameScene::HideTutorialAnim() {
    if (isLevelTutorialShown)
        return;
    isLevelTutorialShown = true;
    SetActive(longPressedAnim, false);
    SetActive(clickAnim, false);
    auto& prefs = glint::Preferences::Current();
    prefs.SetInt(lr::KEY_TUTORIAL_SHOWN, 1);
    prefs.Save();
}

void LevelGameScene::HideLongPressHint() {
    SetActive(longPressHint, false);
}

// Plays a random cheer and, with autoNext, moves on after a delay. A finished level steps by
// itself into its completion; after an ordinary step the next-step button appears and the player
// decides.
void LevelGameScene::ShowCheer(bool allComplete, bool autoNext) {
    const auto& names = lr::CheerNames();
    const lr::Random random = randomSource ? randomSource() : lr::ClockRandom();
    const std::string name = names[size_t(random(0, static_cast<int>(names.size()) - 1))];
    if (cheer)
        cheer->Play(name);
    if (!autoNext)
        return;
    glint::Ref<LevelGameScene> self(this);
    After(lr::CHEER_NEXT_SECONDS, [self, allComplete] {
        LevelGameScene* page = self.Get();
        if (!page)
            return;
        if (allComplete) {
            if (page->levelGame)
                page->levelGame->Step();
        } else {
            SetActive(page->nextStepButton, true);
        }
    });
}

void LevelGameScene::OnNextStepClick() {
    if (levelGame)
        levelGame->Step();
    SetActive(nextStepButton, false);
    // Only makes the object active. The elapsed time is not reset, so a cheer that has run out
    // stays invisible and does not play again.
    if (cheer)
        cheer->gameObject()->SetActive(true);
}

void LevelGameScene::OnRollbackClick() {
    if (!levelGame || !levelGame->CanRollback())
        return;
    SetActive(longPressHint, false);
    SetActive(nextStepButton, false);
    SetActive(colorButtons, false);
    levelGame->Rollback();
    // Progress is read after the rollback, so the choices offered belong to the step now in play.
    UpdateColor(levelGame->progresss());
}

void LevelGameScene::ShowShare() {
    UpdateGameBanner(*this, true);
    HideBanner();
    if (shareGroup)
        shareGroup->SetActive(true);
    if (gameGroup)
        gameGroup->SetActive(false);
    SetActive(colorButtons, false);
    SetActive(longPressHint, false);
    SetActive(nextStepButton, false);
    // Decided with maxLevel as it stood before this completion; the SetMaxLevel call below may
    // change it, so the order matters.
    if (!lr::ShowNextLevel(level, CellLevel::maxLevel)) {
        SetActive(nextLevelButton, false);
        SetActive(replayButton, true);
    }
    CellLevel::SetMaxLevel(level + 1);
    if (levelGame)
        levelGame->EnterShare();
    if (EventTracker* tracker = Tracker()) {
        // The end is reported before the scene detail is cleared. The empty detail then tells
        // OnBackClick that this level has already been reported, so leaving the share page does
        // not log it as abandoned.
        tracker->TrackLevelEnd(true);
        tracker->ClearSceneDetail();
    }
}

void LevelGameScene::ShowInterstitial() {
    if (!lr::MayRequestInterstitial(CellLevel::maxLevel, level, lastInterstitialShownLevel, isCompleteWhenShow))
        return;
    // The level is recorded only when the request reports success, so a refused one does not count
    // as shown in the next check.
    if (requestInterstitial && requestInterstitial(lr::INTERSTITIAL_PLACEMENT))
        lastInterstitialShownLevel = level;
}

void LevelGameScene::ToggleShareUI(bool show) {
    if (show) {
        SetActive(watermark, false);
        if (shareGroup)
            shareGroup->SetActive(true);
        // After the group has switched all its objects on, the next-level button is taken away
        // again for a level that opened complete, where replay stands in the same place.
        if (!nextLevelButtonVisible)
            SetActive(nextLevelButton, false);
    } else {
        SetActive(watermark, UIManager::instance && UIManager::instance->watermarkOn());
        if (shareGroup)
            shareGroup->SetActive(false);
    }
    if (replayButtonVisible)
        SetActive(replayButton, show);
}

void LevelGameScene::OnBackClick() {
    if (levelGame && levelGame->busy)
        return;
    EventTracker* tracker = Tracker();
    // A scene detail that is still filled means the level did not reach ShowShare, so it is
    // reported as ended without success.
    if (tracker && !tracker->GetSceneDetail().empty())
        tracker->TrackLevelEnd(false);
    HideBanner();
    // Taken before the page is torn down, since the interstitial rule depends on whether the
    // player leaves from the share page or from play.
    const bool onShare = shareGroup && shareGroup->IsActive();
    const int64_t shown = tracker ? tracker->gameStartTime : 0;
    if (lr::BackRequestsInterstitial(onShare, Utils::CurrentTimeMillis(), shown))
        ShowInterstitial();
    if (levelGame)
        levelGame->Dispose();
    HideTransient();
    gameObject()->SetActive(false);
    if (IGameShell* shell = GameNeighbours::shell.Get())
        shell->ShowHome();
    // The player came from the level list: it comes back over the home page.
    if (listWasOpen_ && listPage) {
        listPage->SetActive(true);
        listWasOpen_ = false;
    }
}

// Hiding the page does not change the active state of its children, so these are switched off one
// by one; otherwise the next level could open with this one's hints or buttons showing.
void LevelGameScene::HideTransient() {
    if (image)
        SetActive(image->gameObject()->parent(), false);
    SetActive(colorButtons, false);
    SetActive(replayButton, false);
    SetActive(nextStepButton, false);
    SetActive(longPressHint, false);
    SetActive(longPressedAnim, false);
    SetActive(clickAnim, false);
}

void LevelGameScene::OnReplayClick() {
    if (!levelGame || levelGame->busy)
        return;
    SetActive(nextStepButton, false);
    SetActive(replayButton, false);
    SetActive(colorButtons, false);
    // Reset comes before Show, which looks the record up again and decides from it between play
    // and share page.
    levelGame->Reset();
    Show(level).Forget();
    if (!colors.empty())
        UpdateColor(levelGame->progresss());
    ShowInterstitial();
}

// The finished board is released before the next level opens. If no record is found for the next
// number, Show's failure path leads back to the home page and the list.
void LevelGameScene::OnNextLevelClick() {
    if (levelGame)
        levelGame->Dispose();
    Show(level + 1).Forget();
    ShowInterstitial();
}

// ---- building -------------------------------------------------------------------------------------

namespace {

// The listener holds a weak reference, so a click that arrives after the page is destroyed does
// nothing; the action receives a live page.
template <class F>
void OnClick(glint::Button* button, LevelGameScene* page, F action) {
    glint::Ref<LevelGameScene> ref(page);
    button->onClick.AddListener([ref, action] {
        if (LevelGameScene* p = ref.Get())
            action(*p);
    });
}

GameObject* BottomNode(const char* name, GameObject* parent, float y, Vector2 size) {
    GameObject* g = st::Node(name, parent, {0, y}, size, {0.5f, 0.f});
    return g;
}

}  // namespace

// Builds the page inactive, with the pieces that depend on the level's state hidden; Show and its
// helpers reveal them. The game may be null, since the handlers test it. The list page is not set
// here and must be supplied by the caller.
LevelGameScene* BuildLevelGameScene(GameObject* canvas, LevelGame* game) {
    GameObject* pageObject = glint::CreateUIObject("LevelGameScene", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    pageObject->SetActive(false);
    auto* page = pageObject->AddComponent<LevelGameScene>();
    page->levelGame = game;
    const LevelArt& art = LevelArt::Load();

    // Top row: back, the level number, undo.
    glint::Button* back = st::IconButton("Back", pageObject, "back", {st::MARGIN + 56, TOP_Y}, 112, true, {0, 1});
    OnClick(back, page, [](LevelGameScene& p) { p.OnBackClick(); });
    page->title = st::Label("Title", pageObject, "", st::TITLE, st::TEXT, {0, TOP_Y}, {560, 112}, true);
    RectTransform::Of(page->title->gameObject())->SetAnchors({0.5f, 1}, {0.5f, 1});
    glint::Button* undo = st::IconButton("Undo", pageObject, "undo", {-st::MARGIN - 56, TOP_Y}, 112, true, {1, 1});
    OnClick(undo, page, [](LevelGameScene& p) { p.OnRollbackClick(); });

    // The level's picture as a small card under the top row: what the player is making.
    GameObject* preview = st::Card("Preview", pageObject, {-st::MARGIN - PREVIEW / 2, TOP_Y - 96 - PREVIEW / 2},
                                   {PREVIEW, PREVIEW}, st::THUMB_RADIUS);
    RectTransform::Of(preview)->SetAnchors({1, 1}, {1, 1});
    GameObject* previewImage = st::Stretch("Image", preview, {20, 20}, {-20, -20});
    page->image = previewImage->AddComponent<glint::Image>();
    page->image->preserveAspect = true;
    page->image->raycastTarget = false;
    preview->SetActive(false);

    // The three colours on a white card at the bottom.
    GameObject* colorCard = BottomNode("ColorButtons", pageObject, st::MARGIN + COLOR_CARD_H / 2,
                                       {3 * SWATCH + 2 * SWATCH_GAP + 2 * 56, COLOR_CARD_H});
    st::Sliced(colorCard, "card", st::CARD_RADIUS, st::CARD);
    for (int i = 0; i < 3; ++i) {
        const std::string name = "Color" + std::to_string(i);
        // Centres are 184 + 96 = 280 units apart, so the three swatches sit at -280, 0 and 280 on
        // the card.
        GameObject* swatch =
            st::Node(name.c_str(), colorCard, {float(i - 1) * (SWATCH + SWATCH_GAP), 0}, {SWATCH, SWATCH});
        auto* disc = swatch->AddComponent<glint::Image>();
        disc->SetSprite(st::DiscSprite(0.f));
        GameObject* rim = st::Stretch("Rim", swatch, {-10, -10}, {10, 10});
        auto* rimImage = rim->AddComponent<glint::Image>();
        rimImage->SetSprite(art.swatchRing);
        rimImage->SetColor(st::Hex(0xEDEAF5));
        rimImage->raycastTarget = false;
        auto* button = swatch->AddComponent<glint::Button>();
        button->targetGraphic = disc;
        button->transition = glint::Selectable::Transition::Scale;
        button->pressedScale = 0.94f;
        // The index is captured by value, giving each button its own. OnColorClick uses it in
        // colorImageList, so both lists below must be filled in this same order.
        OnClick(button, page, [i](LevelGameScene& p) { p.OnColorClick(i); });
        page->colorImageList.push_back(disc);
        page->colorButtonList.push_back(button);
    }
    colorCard->SetActive(false);
    page->colorButtons = colorCard;

    // After a step: the next colour.
    glint::Button* next = st::PillButton("NextStep", pageObject, "level_next_step", st::BRAND, "play", false);
    RectTransform::Of(next->gameObject())->SetAnchors({0.5f, 0}, {0.5f, 0});
    // Centred where the colour card is, as are the hint chip, next-level and replay buttons. They
    // share one place, so showing one means hiding the others.
    RectTransform::Of(next->gameObject())->SetAnchoredPosition({0, st::MARGIN + COLOR_CARD_H / 2});
    OnClick(next, page, [](LevelGameScene& p) { p.OnNextStepClick(); });
    next->gameObject()->SetActive(false);
    page->nextStepButton = next->gameObject();

    // Hold the picture: a chip where the colours were.
    GameObject* hint = BottomNode("LongPressHint", pageObject, st::MARGIN + COLOR_CARD_H / 2, {720, 112});
    // Does not catch touches, so a press on the chip is not swallowed by it.
    st::Sliced(hint, "pill", 56, st::CARD)->raycastTarget = false;
    st::PhraseLabel("Label", hint, "level_long_press", st::BODY, st::TEXT, {0, 0}, {660, 96}, true);
    hint->SetActive(false);
    page->longPressHint = hint;

    // First-time hints: a hand tapping the first colour, then a hand pressing on the picture.
    GameObject* clickHand = st::Node("ClickAnim", pageObject, {0, 0}, {128, 128}, {0.5f, 0.f});
    auto* clickImage = clickHand->AddComponent<glint::Image>();
    clickImage->SetSprite(drawn::HandSprite());
    clickImage->preserveAspect = true;
    clickImage->raycastTarget = false;
    // With the pivot at the top centre, the hand's upper edge, not its middle, lands on the
    // swatch.
    RectTransform::Of(clickHand)->SetPivot({0.5f, 1.f});
    clickHand->AddComponent<LevelHintMotion>();
    clickHand->SetActive(false);
    page->clickAnim = clickHand;

    GameObject* pressHint = st::Node("LongPressedAnim", pageObject, {0, 0}, {200, 200});
    GameObject* ripple = st::Stretch("Ripple", pressHint);
    auto* rippleImage = ripple->AddComponent<glint::Image>();
    rippleImage->SetSprite(art.pressRing);
    rippleImage->SetColor(st::Hex(0xFFFFFF, 0.9f));
    rippleImage->raycastTarget = false;
    // The motion sits on the ripple alone, so the hand beside it stays still while the ring grows
    // and shrinks.
    ripple->AddComponent<LevelHintMotion>()->press = true;
    GameObject* pressHand = st::Node("Hand", pressHint, {24, -40}, {128, 128});
    RectTransform::Of(pressHand)->SetPivot({0.5f, 1.f});
    auto* pressImage = pressHand->AddComponent<glint::Image>();
    pressImage->SetSprite(drawn::HandSprite());
    pressImage->preserveAspect = true;
    pressImage->raycastTarget = false;
    pressHint->SetActive(false);
    page->longPressedAnim = pressHint;

    // The cheer over the picture.
    GameObject* cheerObject = st::Node("Cheer", pageObject, {0, 560}, {900, 200});
    auto* cheerLabel = st::Label("Label", cheerObject, "", 112, st::REWARD, {0, 0}, {900, 200}, true);
    cheerLabel->SetOutline(true, st::Hex(0xFFFFFF), {4, 4});
    // Placed on the label's parent, so the pop scales the label through its parent while the fade
    // is applied to the label's own colour.
    page->cheer = cheerObject->AddComponent<LevelCheer>();
    page->cheer->label = cheerLabel;
    cheerObject->SetActive(false);

    // The share page: the heading, the next level or replay.
    GameObject* done = st::Node("ShareTitle", pageObject, {0, TOP_Y - 150}, {900, 120}, {0.5f, 1});
    auto* doneLabel =
        st::PhraseLabel("Label", done, "level_complete", st::DIALOG_TITLE, st::SUCCESS, {0, 0}, {900, 112}, true);
    (void)doneLabel;
    done->SetActive(false);
    glint::Button* nextLevel = st::PillButton("NextLevel", pageObject, "level_next_level", st::BRAND, "play", false);
    RectTransform::Of(nextLevel->gameObject())->SetAnchors({0.5f, 0}, {0.5f, 0});
    RectTransform::Of(nextLevel->gameObject())->SetAnchoredPosition({0, st::MARGIN + COLOR_CARD_H / 2});
    OnClick(nextLevel, page, [](LevelGameScene& p) { p.OnNextLevelClick(); });
    nextLevel->gameObject()->SetActive(false);
    page->nextLevelButton = nextLevel->gameObject();
    glint::Button* replay = st::PillButton("Replay", pageObject, "level_replay", st::BRAND, "restart", false);
    RectTransform::Of(replay->gameObject())->SetAnchors({0.5f, 0}, {0.5f, 0});
    RectTransform::Of(replay->gameObject())->SetAnchoredPosition({0, st::MARGIN + COLOR_CARD_H / 2});
    OnClick(replay, page, [](LevelGameScene& p) { p.OnReplayClick(); });
    replay->gameObject()->SetActive(false);
    page->replayButton = replay->gameObject();

    // Its lower edge is 340 - 32 = 308 units above the margin, which clears the 264-unit colour
    // card by 44.
    GameObject* mark = st::Node("Watermark", pageObject, {-st::MARGIN - 160, st::MARGIN + 340}, {320, 64}, {1, 0});
    st::Label("Label", mark, "Glintwork", st::CAPTION, st::TEXT_SECONDARY, {0, 0}, {320, 64}, true);
    mark->SetActive(false);
    page->watermark = mark;

    // Undo and the preview belong to play, the heading and next-level button to the share page.
    // Replay is left out of both because it depends on the level, not only on which of the two is
    // showing.
    auto* groups = GameObject::Create("GameGroup", pageObject)->AddComponent<Group>();
    groups->objects = {glint::Ref<GameObject>(undo->gameObject()), glint::Ref<GameObject>(preview)};
    page->gameGroup = groups;
    GameObject* shareHolder = GameObject::Create("ShareGroup", pageObject);
    auto* share = shareHolder->AddComponent<Group>();
    share->objects = {glint::Ref<GameObject>(done), glint::Ref<GameObject>(nextLevel->gameObject())};
    page->shareGroup = share;
    return page;
}

}  // namespace glintwork
