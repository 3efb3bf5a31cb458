/*
 * Shows the tutorial spotlight over the pages and carries out what a tap on it stands for. Show
 * stores the type and step, gets an aim from the mask rules, finds the target's screen point
 * through a MaskTargets object or the open game, and moves the hole, hand, ring, bubble and
 * invisible buttons there. The click handlers branch on that stored type and step, act on the page
 * and may call Show again for the following step. The hand and ring move in looping routines,
 * which end when a shared run counter changes. BuildModalMask makes the parts; AimAtHomeTabs then
 * has to supply the tabs before the home walk can point at one.
 */
#include "shell/ModalMask.h"

#include "shell/HomeBottomBar.h"
#include "shell/HomeCellImage.h"
#include "shell/HomeScene.h"
#include "shell/ItemHome.h"
#include "shell/SceneManager.h"
#include "shell/ShellNeighbours.h"

#include "core/UtilsTexture.h"
#include "core/sdk/EventTracker.h"
#include "core/ui/DrawnSprites.h"
#include "core/ui/HouseStyle.h"
#include "data/Dao.h"
#include "data/Pic.h"
#include "data/UserAgent.h"

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Tween.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/storage/LocalizedText.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/input/Screen.h"

#include <algorithm>
#include <cmath>

namespace glintwork {

using glint::GameObject;
using glint::Log;
using glint::RectTransform;
using glint::Vector2;

namespace {

// Length of one half of a press: the hand shrinks to TAP_SCALE in this time and grows back in the
// same time.
constexpr float TAP_SECONDS = 0.4f;
constexpr float TAP_SCALE = 0.8f;
constexpr float RING_FROM = 0.6f, RING_TO = 1.5f, RING_FADE_DELAY = 0.2f;
constexpr float SLIDE_LEG_SECONDS = 0.4f;
// 0.804 seconds, just over the two legs of 0.4 there and back, so the hand is home before the next
// pass sets it to the start.
constexpr float SLIDE_WAIT = 0.4f * 2.01f;
constexpr float LOOP_PAUSE = 0.4f;
// Space between the header bubble and the hole or the screen's edge, canvas units.
constexpr float HEADER_GAP = 40.f;

mask::Point Of(glint::Vector3 v) {
    return {v.x, v.y, v.z};
}

// The shell's own targets: the game page through the diamond slot, the home page's lists and
// tab bar, the page shell.
class ShellMaskTargets : public MaskTargets {
public:
    mask::Point BoardCell(int x, int y) const override {
        IDiamondEntry* game = ShellNeighbours::diamond.Get();
        // With no game page or no such cell the answer is the zero point: the step still shows,
        // with its hole at the screen's origin, and the log tells why.
        std::optional<glint::Vector3> p = game ? game->BoardCellScreenPoint(x, y) : std::nullopt;
        if (!p)
            Log::WarningF("tutorial mask: no board cell ({}, {}) to point at", x, y);
        return p ? Of(*p) : mask::Point{};
    }
    mask::Point FillButton() const override { return ItemPoint(&IDiamondEntry::FillToolButton, "fill tool"); }
    mask::Point ForcepsButton() const override { return ItemPoint(&IDiamondEntry::ForcepsToggle, "tweezers"); }
    mask::Point GameBackButton() const override { return ItemPoint(&IDiamondEntry::BackButton, "back button"); }
    // The home walk does not ask here: AimHomeTab takes its points from the tabs listed on the
    // mask itself.
    mask::Point FirstHomeTab() const override { return {}; }
    // Row and cell count from 0, so this is the fourth cell of the first row. OpenPlayDiamond
    // opens picture 3 of the same row, and the two numbers must stay in step.
    std::optional<mask::Point> PlayDiamondCell() const override { return CellPoint(HomeCell(0, 3)); }
    std::optional<mask::Point> FirstPickCell() const override { return CellPoint(FirstPickTarget()); }
    std::optional<mask::Point> FirstPickLevel() const override {
        GameObject* cell = FirstLevelCell();
        if (!cell)
            return std::nullopt;
        const Vector2 p = ModalMask::PointOf(cell);
        return mask::Point{p.x, p.y, 0};
    }

    // The action is made when the mask shows but runs at the tap. It holds a Ref, not a pointer,
    // so it does nothing if the cell has gone by then. With no cell the result is empty and
    // PendingAction::Run returns false.
    std::function<void()> FirstPickOpen() const override {
        HomeCellImage* cell = FirstPickTarget();
        if (!cell)
            return nullptr;
        glint::Ref<HomeCellImage> ref(cell);
        return [ref] {
            if (HomeCellImage* c = ref.Get())
                c->OnClick();
        };
    }
    // The first level's cell pressed as a tap would: its button runs the cell's own OnClick.
    std::function<void()> FirstPickLevelOpen() const override {
        GameObject* cell = FirstLevelCell();
        auto* button = cell ? cell->GetComponent<glint::Button>() : nullptr;
        if (!button)
            return nullptr;
        glint::Ref<glint::Button> ref(button);
        return [ref] {
            if (glint::Button* b = ref.Get())
                b->Press();
        };
    }

    void OpenPlayDiamond() override {
        SceneManager* manager = SceneManager::instance;
        if (!manager)
            return;
        // Touches are let through again before the picture is looked up, so the home page does not
        // stay blocked when there is none to open.
        manager->SetBlockTouch(false);
        ItemHome* row = Row(0);
        std::shared_ptr<Pic> pic = row ? row->GetPic(3) : nullptr;
        if (pic)
            manager->ShowGame(pic);
        else
            Log::Warning("tutorial mask: the first home row has no fourth picture to open");
    }

    void PressFill() override {
        if (IDiamondEntry* game = ShellNeighbours::diamond.Get())
            game->ToolFill();
    }
    void TurnForcepsOn() override {
        if (IDiamondEntry* game = ShellNeighbours::diamond.Get())
            game->SetForcepsOn();
    }
    void PressBack() override {
        if (IDiamondEntry* game = ShellNeighbours::diamond.Get())
            game->OnBackClick(false);
    }

    bool StitchOffered() const override { return UserAgent::instance && UserAgent::instance->hasStitchMode; }
    bool TabsSwapped() const override {
        SceneManager* manager = SceneManager::instance;
        return manager && manager->homeBottomBar && manager->homeBottomBar->IsTabSwapped();
    }
    // Without a game page the height is 0, which HomeWalk::Start takes as no lift for the hand.
    float BannerHeight() const override {
        IDiamondEntry* game = ShellNeighbours::diamond.Get();
        return game ? game->BannerHeight() : 0.f;
    }

    void EndHomeWalk(bool stitchTutorialNext) override {
        SceneManager* manager = SceneManager::instance;
        // Done on each way out, also when no cross-stitch tutorial follows.
        if (manager)
            manager->SetBlockTouch(false);
        UserAgent* user = UserAgent::instance.Get();
        if (!stitchTutorialNext || !user)
            return;
        // Raised before the look-up, so the flag stays set even if no tutorial picture is found or
        // opened here.
        user->showStitchTutorialImmediately = true;
        Dao* dao = Dao::instance.Get();
        std::shared_ptr<Pic> tutorial = dao ? dao->FindTutorialStitch(false) : nullptr;
        // The picture opens at once only while its creation and update times are equal; otherwise
        // the walk just ends.
        if (tutorial && tutorial->CreatedAt() == tutorial->UpdatedAt() && manager)
            manager->ShowGame(tutorial);
    }

    GameObject* StitchSwitchSide() const override {
        GameObject* toggle = GameTypeToggle();
        // The part to point at is the second child of the toggle's second child. Both counts are
        // tested before index 1 is used, so a toggle built otherwise gives null and ShowPlayStitch
        // logs it.
        GameObject* side = toggle && toggle->childCount() > 1 ? toggle->GetChild(1) : nullptr;
        return side && side->childCount() > 1 ? side->GetChild(1) : nullptr;
    }
    void FlipGameType() override {
        GameObject* toggle = GameTypeToggle();
        if (auto* t = toggle ? toggle->GetComponent<glint::Toggle>() : nullptr)
            t->SetIsOn(!t->isOn());
    }
    GameObject* FirstStitchCell() const override {
        SceneManager* manager = SceneManager::instance;
        GameObject* content =
            manager && manager->homeScene ? manager->homeScene->Find(mask::PLAY_STITCH_LIST_PATH) : nullptr;
        if (!content)
            return nullptr;
        // Inactive children are passed over, so the hand points at the first cell that is switched
        // on, wherever it stands among its siblings.
        for (int i = 0; i < content->childCount(); ++i)
            if (GameObject* cell = content->GetChild(i); cell && cell->activeSelf())
                return cell;
        return nullptr;
    }
    void OpenFirstStitch() override {
        SceneManager* manager = SceneManager::instance;
        if (!manager)
            return;
        manager->SetBlockTouch(false);
        IStitchEntry* stitch = ShellNeighbours::stitch.Get();
        // The picture comes from entry 0 of the page's list, not from the cell that
        // FirstStitchCell found.
        std::shared_ptr<Pic> pic = stitch ? stitch->ListPic(0) : nullptr;
        if (pic)
            manager->ShowGame(pic);
        else
            Log::Warning("tutorial mask: the cross-stitch list has no first picture to open");
    }
    void SetBlockTouch(bool shown) override {
        if (SceneManager* manager = SceneManager::instance)
            manager->SetBlockTouch(shown);
    }

private:
    // Looked up anew on each call, so no pointer is kept to a home page that may be replaced.
    static GameObject* GameTypeToggle() {
        SceneManager* manager = SceneManager::instance;
        HomeScene* home = manager ? manager->innerHomeScene : nullptr;
        return home && home->topBar ? home->topBar->gameObject()->Find(mask::GAME_TYPE_TOGGLE) : nullptr;
    }
    // Takes the getter as a member pointer so that the three button targets share one set of null
    // tests. A missing item is logged under `what` and gives the zero point.
    static mask::Point ItemPoint(GameObject* (IDiamondEntry::*get)() const, const char* what) {
        IDiamondEntry* game = ShellNeighbours::diamond.Get();
        GameObject* item = game ? (game->*get)() : nullptr;
        if (!item) {
            Log::WarningF("tutorial mask: the game page has no {} to point at", what);
            return {};
        }
        const Vector2 p = ModalMask::PointOf(item);
        return {p.x, p.y, 0};
    }

    // The row showing home item `index`; recycled lists keep no child order, so rows and cells
    // are found by the item they show.
    static ItemHome* Row(int index) {
        SceneManager* manager = SceneManager::instance;
        HomeScene* home = manager ? manager->innerHomeScene : nullptr;
        if (!home || !home->homeContainer)
            return nullptr;
        GameObject* row = home->homeContainer->GetCell(index);
        return row ? row->GetComponent<ItemHome>() : nullptr;
    }
    // Null comes back when the row, its list, the cell or its picture component is absent;
    // CellPoint turns that into an empty target, and the mask is then not shown.
    static HomeCellImage* HomeCell(int row, int index) {
        ItemHome* r = Row(row);
        if (!r || !r->recyclableScrollRect)
            return nullptr;
        GameObject* cell = r->recyclableScrollRect->GetCell(index);
        return cell ? cell->GetComponent<HomeCellImage>() : nullptr;
    }
    // The third picture of the first row of pictures: album rows open albums, not pictures, and
    // their cards run off the screen's edge.
    static HomeCellImage* FirstPickTarget() {
        // Looks at the first four rows only and stops at the first image row. With an album in row
        // 0 and pictures in row 1 the answer is cell 2 of row 1; if that cell is absent the answer
        // is null, and later rows are not tried.
        for (int row = 0; row < 4; ++row) {
            ItemHome* r = Row(row);
            if (r && r->proto() == ItemHome::Proto::Image)
                return HomeCell(row, 2);
        }
        return nullptr;
    }
    // The block-puzzle list's cell of level 1; the shell knows the page only as an object.
    static GameObject* FirstLevelCell() {
        SceneManager* manager = SceneManager::instance;
        GameObject* page = manager ? manager->tetrisHomeScene : nullptr;
        auto* list = page ? page->GetComponentInChildren<glint::RecyclingListView>() : nullptr;
        return list ? list->GetCell(0) : nullptr;
    }
    static std::optional<mask::Point> CellPoint(const HomeCellImage* cell) {
        if (!cell)
            return std::nullopt;
        const Vector2 p = ModalMask::PointOf(cell->gameObject());
        return mask::Point{p.x, p.y, 0};
    }
};

}  // namespace

// ---------------------------------------------------------------- life cycle

void ModalMask::OnCreated() {
    instance = this;
    GameNeighbours::mask.Set(this);
    // A window assigned beforehand is kept.
    if (!window)
        window = gameObject()->GetComponentInChildren<glint::Window>(true);
    // Takes the parts as they are set at this moment. BuildModalMask fills the list again after
    // assigning its own, so a new part has to be added in both places.
    gameItems = {hand,        slideHint, ring ? ring->gameObject() : nullptr, buttonFill, buttonForceps, buttonBack,
                 buttonClick, pop};
}

void ModalMask::OnDestroyed() {
    // Cleared only while it still names this object: a newer mask that has registered itself keeps
    // its place. The neighbour slot below follows the same rule.
    if (instance == this)
        instance = nullptr;
    if (GameNeighbours::mask.Get() == this)
        GameNeighbours::mask.Reset();
}

MaskTargets& ModalMask::Targets() {
    // Made on first use. A targets object set beforehand is used as it is, which lets another
    // source of points stand in for the shell's.
    if (!targets)
        targets = std::make_shared<ShellMaskTargets>();
    return *targets;
}

// ---------------------------------------------------------------- showing

void ModalMask::Show(const std::string& stepName) {
    // Steps given by name belong to the diamond game. An unknown name changes neither the stored
    // type and step nor the screen.
    std::optional<Step> s = mask::StepOf(stepName);
    if (!s) {
        Log::WarningF("tutorial mask: unknown step {}", stepName);
        return;
    }
    Show(Type::Game, *s);
}

void ModalMask::Show(Type t, Step s) {
    // Stored before anything is drawn: the Show functions below read the step, and the click
    // handlers later use both to decide what a tap means.
    type = t;
    step = s;
    // The draw-puzzle tutorial darkens through the backdrop's texture, the other types through the
    // spot image, so those first undo what ShowDrawPuzzle left behind.
    if (t != Type::DrawPuzzle)
        UseSpot();
    switch (t) {
        case Type::Game:
            ShowGame();
            return;
        case Type::Home:
            ShowHome();
            return;
        case Type::PlayDiamond: {
            std::optional<mask::Aim> aim = mask::AimOf(t, s, Targets());
            if (!aim) {
                Log::Warning("tutorial mask: the home page has no first-row picture to point at");
                return;
            }
            // This type shows the hand alone. AnimTap still animates the ring, which stays unseen
            // while its object is off.
            if (ring)
                ring->gameObject()->SetActive(false);
            if (hand) {
                hand->SetActive(true);
                PlaceOnPoint(hand, aim->target);
            }
            // Ends the loop of the step before; otherwise two routines would scale the same hand.
            StopAnimations();
            StartTap();
            SetSpot(aim->target, aim->radius);
            if (window)
                window->TurnOn();
            return;
        }
        case Type::FirstPickGame:
        case Type::FirstPickTetris: {
            std::optional<mask::Aim> aim = mask::AimOf(t, s, Targets());
            if (!aim) {
                Log::WarningF("tutorial mask: {} has no picture to point at", mask::TypeName(t));
                return;
            }
            if (hintHome)
                hintHome->SetActive(false);
            DeactiveGameItems();
            // The hand is itself one of the game items just switched off, so it has to come back
            // on after that call.
            if (hand)
                hand->SetActive(true);
            if (!aim->header.empty())
                SetHeader(aim->header);
            if (hand)
                PlaceOnPoint(hand, aim->target);
            // Replaces the action of an earlier showing. OnClick runs it once the window is off.
            pendingAction.Set(t == Type::FirstPickGame ? Targets().FirstPickOpen() : Targets().FirstPickLevelOpen());
            SetSpot(aim->target, aim->radius);
            PlaceHeader(aim->target, aim->radius);
            if (window)
                window->TurnOn();
            return;
        }
        case Type::DrawPuzzle:
            ShowDrawPuzzle();
            return;
        case Type::Stitch:
            ShowStitch();
            return;
        case Type::PlayStitch:
            ShowPlayStitch();
            return;
    }
}

void ModalMask::ShowStitch() {
    // A step with no aim, or no open cross-stitch game, is logged before any part of the overlay
    // is changed here.
    std::optional<mask::StitchAim> aim = mask::AimOfStitch(step);
    IStitchTutorial* game = ShellNeighbours::stitchTutorial.Get();
    if (!aim || !game) {
        Log::WarningF("tutorial mask: no cross-stitch game for the {} step", mask::StepName(step));
        return;
    }
    if (hintHome)
        hintHome->SetActive(false);
    DeactiveGameItems();
    if (hand)
        hand->SetActive(true);
    const float w = static_cast<float>(glint::Screen::width()), h = static_cast<float>(glint::Screen::height());
    // Converts both kinds of coordinates: screen fractions are multiplied out, so (0.5, 0.52) on
    // 1080 x 1920 is (540, 998.4), and grid points go through the board, which knows its own zoom
    // and position. The slide path below uses it too.
    auto onScreen = [&](float x, float y) -> Vector2 {
        return aim->target == mask::StitchTarget::ScreenPoint ? Vector2{x * w, y * h} : game->GridScreenPoint(x, y);
    };
    Vector2 p{0, 0};
    GameObject* control = nullptr;
    switch (aim->target) {
        case mask::StitchTarget::GridPoint:
        case mask::StitchTarget::ScreenPoint:
            p = onScreen(aim->x, aim->y);
            break;
        case mask::StitchTarget::FirstColorItem:
            control = game->FirstColorItem();
            break;
        case mask::StitchTarget::BombButton:
            control = game->BombButton();
            break;
        case mask::StitchTarget::FitButton:
            control = game->FitButton();
            break;
    }
    // The remaining kinds point at a control of the page, which may not exist yet; without one
    // there is no point to aim at.
    if (aim->target != mask::StitchTarget::GridPoint && aim->target != mask::StitchTarget::ScreenPoint) {
        if (!control) {
            Log::WarningF("tutorial mask: the cross-stitch game has nothing to point at for {}", mask::StepName(step));
            return;
        }
        p = PointOf(control);
    }
    const mask::Point target{p.x, p.y, 0};
    StopAnimations();
    if (aim->ringAndTap && ring) {
        PlaceOnPoint(ring->gameObject(), target);
        ring->gameObject()->SetActive(true);
        StartTap();
    }
    // The cross-stitch aims use Back, Fill or none. OnBackClick and OnFillClick find out from the
    // step what the press stands for, as the same Back button serves both TAP and ZOOM_BACK.
    GameObject* button = aim->button == mask::GameButton::Back   ? buttonBack
                         : aim->button == mask::GameButton::Fill ? buttonFill
                                                                 : nullptr;
    if (button) {
        // Laid over the real control, which shows through the hole.
        PlaceOnPoint(button, target);
        button->SetActive(true);
    }
    if (aim->touchThrough)
        ActiveTouchBlock(false);
    // The path is turned into the space of the hand's parent, since the tween moves the hand's
    // anchored position. A sliding hand is not placed on the target: the routine sets it to the
    // first point itself.
    if (!aim->slide.empty()) {
        std::vector<Vector2> path;
        for (const auto& q : aim->slide) {
            const Vector2 sp = onScreen(q[0], q[1]);
            path.push_back(ToHandSpace({sp.x, sp.y, 0}));
        }
        StartSlideStitch(std::move(path));
    } else if (hand) {
        PlaceOnPoint(hand, target);
    }
    if (!aim->header.empty()) {
        SetHeader(aim->header);
        // The pan step's radius of 4 uncovers the whole screen and would push the bubble four
        // screen widths away. Capped at 0.2 it keeps a distance of 216 pixels on a screen 1080
        // wide, plus the usual gap.
        PlaceHeader(target, std::min(aim->radius, 0.2f));
    } else if (header) {
        // The bubble is not among the game items, so the one from the step before would stay up
        // unless hidden here.
        if (glint::Transform* bubble = header->transform().parent())
            bubble->gameObject()->SetActive(false);
    }
    if (EventTracker* tracker = EventTracker::instance.Get())
        tracker->TrackCounting(aim->event);
    SetSpot(target, aim->radius);
    if (window)
        window->TurnOn();
}

void ModalMask::ShowPlayStitch() {
    MaskTargets& t = Targets();
    // The counter chooses between the two targets: 0 is the switch, anything else the first
    // picture. OnClickPlayStitch moves it on and sets it back to 0 at the end.
    GameObject* item = steps == 0 ? t.StitchSwitchSide() : t.FirstStitchCell();
    if (!item) {
        Log::WarningF("tutorial mask: the home page has no {} to point at",
                      steps == 0 ? "cross-stitch switch" : "cross-stitch picture");
        return;
    }
    const Vector2 p = PointOf(item);
    const mask::Point target{p.x, p.y, 0};
    if (ring)
        ring->gameObject()->SetActive(false);
    if (hand) {
        hand->SetActive(true);
        PlaceOnPoint(hand, target);
    }
    StopAnimations();
    StartTap();
    // The radius follows the same counter as the target, so the counter must not change between
    // the two reads.
    SetSpot(target, steps == 0 ? mask::PLAY_STITCH_SWITCH_RADIUS : mask::PLAY_STITCH_CELL_RADIUS);
    if (window)
        window->TurnOn();
}

void ModalMask::UseSpot() {
    if (indicator)
        indicator->SetActive(false);
    // ShowDrawPuzzle switches this image off, and ActiveTouchBlock may have let touches through
    // it; both are put back so that the hole shows and taps reach its button.
    if (spotMaskImage) {
        spotMaskImage->gameObject()->SetActive(true);
        spotMaskImage->raycastTarget = true;
    }
    if (backdrop) {
        backdrop->gameObject()->SetActive(true);
        // Drops the texture with the hole drawn into it and makes the backdrop clear; left as it
        // was, it would darken the screen a second time behind the spot.
        backdrop->SetSprite(nullptr);
        backdrop->SetColor(glint::Color::Clear());
    }
}

void ModalMask::ShowDrawPuzzle() {
    std::optional<mask::DrawPuzzleAim> aim = mask::AimOfDrawPuzzle(step);
    IDrawPuzzleTools* tools = ShellNeighbours::drawPuzzleTools.Get();
    // Only TOOL, TOOL2 and TAP have an aim here, and the tools exist only while a draw puzzle
    // offers them.
    if (!aim || !tools) {
        Log::WarningF("tutorial mask: no draw-puzzle {} step to show", mask::StepName(step));
        return;
    }
    if (hintHome)
        hintHome->SetActive(false);
    DeactiveGameItems();
    if (indicator)
        indicator->SetActive(true);
    float r = mask::DRAW_PUZZLE_START_RADIUS;
    mask::Point target;
    GameObject* bubble = header && header->transform().parent() ? header->transform().parent()->gameObject() : nullptr;
    // Comes before the switch because the board step starts a new tap loop there, which a later
    // stop would end.
    StopAnimations();
    switch (aim->target) {
        case mask::DrawPuzzleTarget::EraserToggle:
        case mask::DrawPuzzleTarget::HintToggle: {
            const bool eraser = aim->target == mask::DrawPuzzleTarget::EraserToggle;
            GameObject* toggle = eraser ? tools->EraserToggle() : tools->HintToggle();
            const Vector2 p = PointOf(toggle);
            target = {p.x, p.y, 0};
            r = aim->radius;
            if (indicator)
                PlaceOnPoint(indicator, target);
            SetHeader(aim->header);
            if (eraser && bubble && indicator) {
                // Over the ring round the toggle.
                auto* ind = RectTransform::Of(indicator);
                auto* rt = RectTransform::Of(bubble);
                const float scale = rt->lossyScale().y > 0 ? rt->lossyScale().y : 1.f;
                // Lifts the bubble clear of the ring: the ring's part above its pivot plus 0.85 of
                // the bubble's height. A ring of 260 with pivot 0.5 and a bubble of 168 give 130 +
                // 142.8 = 272.8 canvas units, which the scale turns into pixels.
                const float raise = (ind->rect().height * (1.f - ind->pivot().y) + 0.85f * rt->rect().height) * scale;
                // Only the height changes; the bubble keeps its own x and takes y from the ring
                // placed just before.
                PlaceOnPoint(bubble, {PointOf(bubble).x, PointOf(indicator).y + raise, 0});
            }
            // The board takes no touches while a toggle is shown. The invisible button on the
            // toggle takes the press instead, and the delayed call of the TAP step gives the
            // touches back.
            tools->SetTouchEnable(false);
            if (buttonClick) {
                PlaceOnPoint(buttonClick, target);
                buttonClick->SetActive(true);
            }
            break;
        }
        case mask::DrawPuzzleTarget::BoardCell: {
            const Vector2 p = tools->ClampCenter(mask::DRAW_PUZZLE_TAP_CELL[0], mask::DRAW_PUZZLE_TAP_CELL[1]);
            target = {p.x, p.y, 0};
            r = aim->radius;
            if (ring) {
                PlaceOnPoint(ring->gameObject(), target);
                ring->gameObject()->SetActive(true);
            }
            StartTap();
            if (indicator)
                indicator->SetActive(false);
            if (bubble)
                bubble->SetActive(false);
            if (hand) {
                hand->SetActive(true);
                PlaceOnPoint(hand, target);
            }
            // The mark appears only when the hint tool is already on. OnButtonClick therefore arms
            // the tool before it shows this step.
            const bool popShown = tools->IsHintOn() && pop;
            if (popShown) {
                const Vector2 h = PointOf(tools->HintToggle());
                PlaceOnPoint(pop, {h.x, h.y, 0});
                pop->SetActive(true);
            }
            glint::Ref<ModalMask> self(this);
            // The touches open 0.2 seconds after the step shows. By then the mask or the puzzle
            // may be gone, so the mask is held by a Ref and the tools are fetched again rather
            // than captured.
            glint::Tweens::DelayedCall(0.2f, [self, popShown] {
                ModalMask* m = self.Get();
                if (!m)
                    return;
                m->ActiveTouchBlock(false);
                if (IDrawPuzzleTools* t = ShellNeighbours::drawPuzzleTools.Get()) {
                    t->SetTouchEnable(true);
                    if (popShown)
                        t->SetHintInteractable(true);
                }
            })->SetTarget(gameObject());
            break;
        }
    }
    if (!aim->event.empty())
        if (EventTracker* tracker = EventTracker::instance.Get())
            tracker->TrackCounting(aim->event);
    // The hole is drawn into the backdrop; the spot image stays out of the way.
    if (spotMaskImage)
        spotMaskImage->gameObject()->SetActive(false);
    if (backdrop) {
        // The board step has this radius: nothing is darkened, and the hand and ring alone show
        // the cell.
        if (r >= mask::NO_DARKENING) {
            backdrop->gameObject()->SetActive(false);
        } else {
            const float w = static_cast<float>(glint::Screen::width()), h = static_cast<float>(glint::Screen::height());
            // The texture wants the centre as fractions of width and height, unlike the spot
            // material, which has both over the width. A screen side of 0 gives 0 instead of a
            // division by zero.
            auto tex = CreateMaskTexture({w > 0 ? target.x / w : 0.f, h > 0 ? target.y / h : 0.f}, r);
            backdrop->SetSprite(Utils::ToSprite(tex));
            backdrop->SetColor(style::Hex(0x1E1B2E, 0.72f));
            backdrop->gameObject()->SetActive(true);
        }
    }
    if (window)
        window->TurnOn();
}

std::shared_ptr<glint::Texture2D> ModalMask::CreateMaskTexture(Vector2 centre, float r) {
    // At least one pixel each way. The same two numbers size the texture and the pixel buffer, and
    // they must agree: Alpha8 takes one byte per pixel, so 1080 x 1920 needs 2,073,600 bytes.
    const int w = std::max(1, glint::Screen::width()), h = std::max(1, glint::Screen::height());
    auto tex = glint::Texture2D::Create(w, h, glint::TextureFormat::Alpha8, false);
    tex->SetFilterMode(glint::FilterMode::Bilinear);
    tex->SetWrapMode(glint::TextureWrapMode::Clamp);
    // A whole screen of pixels is computed and loaded on each call, so this belongs in the showing
    // of a step, not in a frame loop.
    tex->LoadRawTextureData(mask::MaskHolePixels(w, h, centre.x, centre.y, r));
    tex->Apply(false);
    return tex;
}

void ModalMask::ShowGame() {
    if (hintHome)
        hintHome->SetActive(false);
    DeactiveGameItems();
    if (hand)
        hand->SetActive(true);
    std::optional<mask::Aim> aim = mask::AimOf(Type::Game, step, Targets());
    if (!aim)
        return;
    // One animation at a time: the step before may still be tapping.
    StopAnimations();
    // The ring is placed and switched on before the loop that scales and fades it starts.
    if (aim->ringAndTap && ring) {
        PlaceOnPoint(ring->gameObject(), aim->target);
        ring->gameObject()->SetActive(true);
        StartTap();
    }
    if (aim->slide) {
        if (slideHint) {
            // AnimSlide reads the hint's position as the start of each pass, so the hint has to
            // stand on the target before StartSlide is called.
            PlaceOnPoint(slideHint, aim->target);
            slideHint->SetActive(true);
        }
        StartSlide(ToHandSpace(aim->slideFrom), ToHandSpace(aim->slideTo));
    }
    GameObject* button = nullptr;
    switch (aim->button) {
        case mask::GameButton::Fill:
            button = buttonFill;
            break;
        case mask::GameButton::Forceps:
            button = buttonForceps;
            break;
        case mask::GameButton::Back:
            button = buttonBack;
            break;
        case mask::GameButton::None:
            break;
    }
    if (button) {
        // Laid over the real control, which shows through the hole.
        PlaceOnPoint(button, aim->target);
        button->SetActive(true);
    }
    if (!aim->header.empty())
        SetHeader(aim->header);
    // In a slide step the routine moves the hand; setting it on the target here would pull it off
    // its path.
    if (hand && !aim->slide)
        PlaceOnPoint(hand, aim->target);
    SetSpot(aim->target, aim->radius);
    PlaceHeader(aim->target, aim->radius);
    // GuideSteps gives each key away once, so showing the same step again sends nothing.
    TrackEventByStep(step);
    if (window)
        window->TurnOn();
}

const std::vector<RectTransform*>& ModalMask::WalkedTabs() const {
    // With cross-stitch offered but no row of its own listed, the walk goes over the ordinary
    // tabs.
    return walkStitch_ && !homeTabsStitch.empty() ? homeTabsStitch : homeTabs;
}

void ModalMask::ShowHome() {
    MaskTargets& t = Targets();
    mask::HomeLayout layout;
    layout.screenWidth = static_cast<float>(glint::Screen::width());
    layout.screenHeight = static_cast<float>(glint::Screen::height());
    layout.bannerHeight = t.BannerHeight();
    layout.stitchOffered = t.StitchOffered();
    layout.tabSwapped = t.TabsSwapped();
    // A fresh walk puts the step count back to 0, also after an earlier walk was left halfway.
    walk_ = mask::HomeWalk();
    const mask::HomeStart start = walk_.Start(layout);
    // Has to be set before AimHomeTab runs, because WalkedTabs chooses the row by it.
    walkStitch_ = layout.stitchOffered;
    steps = walk_.steps();

    glint::Transform* bubbleParent = hintHomeText ? hintHomeText->transform().parent() : nullptr;
    if (auto* bubble = bubbleParent ? RectTransform::Of(bubbleParent->gameObject()) : nullptr) {
        // The resting height is read once, before the first move. Read on each showing it would
        // add up: a bubble at 560 raised by 1030 stands at 1590, and a second showing would send
        // it to 2620.
        if (!hintHomeYKept_) {
            hintHomeY_ = bubble->anchoredPosition().y;
            hintHomeYKept_ = true;
        }
        const float flip = start.mirrorBubble ? -1.f : 1.f;
        bubble->localScale = {1.f, flip, 1.f};
        // The text lies inside the bubble, so it is flipped a second time: -1 times -1 is 1 and
        // the phrase reads upright in the mirrored bubble.
        if (hintHomeText)
            hintHomeText->transform().localScale = {1.f, flip, 1.f};
        bubble->SetAnchoredPosition({bubble->anchoredPosition().x, hintHomeY_ + start.bubbleRaise});
    }
    if (hintHome)
        hintHome->SetActive(true);
    DeactiveGameItems();
    // The walk has its own bubble; the header of an earlier tutorial would cover it.
    if (header)
        if (glint::Transform* bubble = header->transform().parent())
            bubble->gameObject()->SetActive(false);

    // The same rule as for the bubble: the holder's resting height is kept once, and each lift is
    // counted from it.
    if (auto* holder = homeHandle ? RectTransform::Of(homeHandle->parent()) : nullptr) {
        if (!homeHandleParentYKept_) {
            homeHandleParentY_ = holder->anchoredPosition().y;
            homeHandleParentYKept_ = true;
        }
        const float scale = holder->lossyScale().y != 0.f ? holder->lossyScale().y : 1.f;
        // The banner's height is in pixels and the anchored position in canvas units, hence the
        // division: 150 pixels at a scale of 1.5 lift the hand by 100.
        holder->SetAnchoredPosition({holder->anchoredPosition().x, homeHandleParentY_ + start.handLift / scale});
    }
    AimHomeTab(start.aim);
    if (window)
        window->TurnOn();
}

void ModalMask::AimHomeTab(const mask::HomeAim& aim) {
    const auto& tabs = WalkedTabs();
    // An index outside the row or an empty entry leaves the hole, the hand and the phrase as they
    // were.
    if (aim.tab < 0 || aim.tab >= static_cast<int>(tabs.size()) || !tabs[aim.tab]) {
        Log::WarningF("tutorial mask: no home tab {} to point at", aim.tab);
        return;
    }
    const Vector2 p = PointOf(tabs[aim.tab]->gameObject());
    if (homeHandle) {
        glint::Transform& h = homeHandle->transform();
        const glint::Vector3 at = h.position();
        // Only x follows the tab. The height belongs to the holder, which ShowHome has lifted over
        // the banner.
        h.SetPosition({p.x, at.y, at.z});
    }
    SetSpot({p.x, p.y, 0}, aim.radius);
    SetHomeText(aim.phrase);
}

void ModalMask::Hide() {
    if (window)
        window->TurnOff();
}

void ModalMask::Close() {
    Hide();
}

bool ModalMask::IsShowing() const {
    return window && window->on();
}

// Ends the animations, hides the header bubble and makes the overlay catch touches again. It does
// not turn the window off; that is Hide's part.
void ModalMask::Dispose() {
    isAnimating = false;
    StopAnimations();
    if (header)
        if (glint::Transform* bubble = header->transform().parent())
            bubble->gameObject()->SetActive(false);
    ActiveTouchBlock(true);
}

// ---------------------------------------------------------------- taps

void ModalMask::OnClick() {
    switch (type) {
        case Type::Game:
        // In these two types a tap beside the overlay's buttons changes nothing and is only
        // logged; the buttons have handlers of their own.
        case Type::DrawPuzzle:
            break;
        case Type::Home: {
            const auto& tabs = WalkedTabs();
            // Asked at each tap, as the second tab may be shown or hidden while the walk is
            // running.
            const bool secondActive = tabs.size() > 1 && tabs[1] && tabs[1]->gameObject()->activeInHierarchy();
            const mask::HomeTap tap = walk_.Tap(static_cast<int>(tabs.size()), secondActive);
            steps = walk_.steps();
            if (tap.ended) {
                // Turned off before EndHomeWalk, which may go straight on to open the cross-stitch
                // tutorial picture.
                if (window)
                    window->TurnOff();
                Targets().EndHomeWalk(tap.stitchTutorialNext);
            } else {
                AimHomeTab(tap.aim);
            }
            break;
        }
        case Type::PlayDiamond:
            Targets().OpenPlayDiamond();
            if (window)
                window->TurnOff();
            break;
        case Type::FirstPickGame:
        case Type::FirstPickTetris:
            // The window closes before the action runs: the action may show the mask again, and
            // closing afterwards would hide that new step.
            if (window)
                window->TurnOff();
            pendingAction.Run();
            break;
        case Type::Stitch:
            if (!OnClickStitch())
                return;
            break;
        case Type::PlayStitch:
            OnClickPlayStitch();
            break;
    }
    Log::InfoF("Tutorial click type:{}", mask::TypeName(type));
}

// Carries out a cross-stitch step that is answered by a tap on the spot. It returns false for PAN
// alone, where the player has to drag the board, so the mask stays up and OnClick logs nothing.
bool ModalMask::OnClickStitch() {
    if (step == Step::PAN)
        return false;
    IStitchTutorial* game = ShellNeighbours::stitchTutorial.Get();
    if (game) {
        switch (step) {
            case Step::AREA:
                game->TapZoom(game->GridScreenPoint(mask::STITCH_AREA_ZOOM[0], mask::STITCH_AREA_ZOOM[1]));
                // The mask does not show the next step itself here: it leaves the step's number
                // with the game.
                game->SetPendingTutorialStep(static_cast<int>(Step::TAP));
                Targets().SetBlockTouch(false);
                break;
            case Step::AREA2:
                game->SetPendingTutorialStep(static_cast<int>(Step::TOOL));
                game->TapZoom(game->GridScreenPoint(mask::STITCH_AREA2_ZOOM[0], mask::STITCH_AREA2_ZOOM[1]));
                break;
            case Step::TOOL2:
                // The whole-numbered cell (13, 42) is the one whose middle, (13.5, 42.5), the
                // TOOL2 hole points at; the two must change together.
                game->BombAt(mask::STITCH_BOMB_CELL[0], mask::STITCH_BOMB_CELL[1]);
                if (EventTracker* tracker = EventTracker::instance.Get())
                    tracker->TrackCounting("guide_stitch_9");
                break;
            default:
                break;
        }
    }
    // A tap beside the overlay's button keeps the mask up.
    const bool buttonShown = (buttonBack && buttonBack->activeSelf()) || (buttonFill && buttonFill->activeSelf());
    // TAP, TOOL and ZOOM_BACK lay a button over their control, so only that button moves them on.
    // AREA, SLIDE, AREA2 and TOOL2 show none, and a tap closes the mask.
    if (!buttonShown && window)
        window->TurnOff();
    return true;
}

void ModalMask::OnClickPlayStitch() {
    const int was = steps;
    // Raised before the routine below calls Show, which then finds 1 and aims at the first picture
    // instead of the switch.
    ++steps;
    if (was == 0) {
        Targets().FlipGameType();
        // The list binds its cells over the next frames.
        glint::Ref<ModalMask> self(this);
        // The lambda captures nothing and gets the Ref as a parameter. A routine's parameters are
        // stored in its own frame, while captures live in the lambda, which is gone before the
        // four frames have passed.
        StartRoutine([](glint::Ref<ModalMask> m) -> glint::Routine {
            co_await glint::Wait::Frames(4);
            if (ModalMask* mm = m.Get())
                mm->Show(Type::PlayStitch, Step::AREA);
        }(self));
        return;
    }
    // Back to the switch for the next time this tutorial is shown.
    steps = 0;
    Targets().OpenFirstStitch();
    if (window)
        window->TurnOff();
    if (EventTracker* tracker = EventTracker::instance.Get())
        tracker->TrackCounting("guide_stitch_10");
}

void ModalMask::OnButtonClick() {
    // In the other types this button acts as a plain tap on the spot.
    if (type != Type::DrawPuzzle) {
        OnClick();
        return;
    }
    IDrawPuzzleTools* tools = ShellNeighbours::drawPuzzleTools.Get();
    if (!tools || (step != Step::TOOL && step != Step::TOOL2))
        return;
    // The tool goes on before the TAP step is shown, because ShowDrawPuzzle asks IsHintOn to
    // decide whether the hint toggle gets its mark.
    if (step == Step::TOOL)
        tools->SetEraserOn();
    else
        tools->SetHintOn();
    Show(Type::DrawPuzzle, Step::TAP);
}

void ModalMask::OnFillClick() {
    // Off first, since Show turns the window on again for the step that follows. The forceps and
    // back handlers keep the same order.
    if (window)
        window->TurnOff();
    if (type == Type::Game)
        Targets().PressFill();
    else if (type == Type::Stitch && step == Step::TOOL)
        Show(Type::Stitch, Step::TOOL2);
}

void ModalMask::OnForcepsClick() {
    if (window)
        window->TurnOff();
    if (type == Type::Game) {
        Targets().TurnForcepsOn();
        // Pressing the tweezers leads straight to the AREA2 step without waiting for the game to
        // ask for it.
        Show(Type::Game, Step::AREA2);
    }
}

void ModalMask::OnBackClick() {
    if (window)
        window->TurnOff();
    if (type == Type::Game) {
        Targets().PressBack();
        return;
    }
    // From here on only the cross-stitch tutorial is meant; for other types the pointer is null
    // and the press just closes the mask.
    IStitchTutorial* game = type == Type::Stitch ? ShellNeighbours::stitchTutorial.Get() : nullptr;
    if (!game)
        return;
    // The one Back button stands for two controls. In TAP it picks the first colour and shows
    // SLIDE at once; in ZOOM_BACK it zooms out and leaves AREA2 with the game as its pending step.
    if (step == Step::TAP) {
        game->SelectFirstColor();
        Show(Type::Stitch, Step::SLIDE);
    } else if (step == Step::ZOOM_BACK) {
        game->ZoomOutWithFit();
        game->SetPendingTutorialStep(static_cast<int>(Step::AREA2));
    }
}

// ---------------------------------------------------------------- parts

void ModalMask::DeactiveGameItems() {
    // Switches off the hand, hint, ring, buttons and hint mark in one go, so a step starts clean
    // and turns on only what it needs. The header bubble and the draw-puzzle ring are not in the
    // list and are handled by the Show functions.
    for (GameObject* item : gameItems)
        if (item)
            item->SetActive(false);
}

void ModalMask::TrackEventByStep(Step s) {
    std::optional<std::string> key = guideDict.Take(s);
    if (!key)
        return;
    if (EventTracker* tracker = EventTracker::instance.Get())
        tracker->TrackTutorial(*key);
}

void ModalMask::ActiveTouchBlock(bool b) {
    if (backdrop)
        backdrop->raycastTarget = b;
    // The spot's own button covers the screen too: a step that lets touches through opens both.
    if (spotMaskImage)
        spotMaskImage->raycastTarget = b;
}

mask::Point ModalMask::CalculateBoardBottomLeft(int x, int y) const {
    // Targets() makes its object on first use and so is not const; the cast lets this query stay
    // const for callers.
    auto* self = const_cast<ModalMask*>(this);
    return mask::ClampToScreen(self->Targets().BoardCell(x, y));
}

void ModalMask::SetSpot(const mask::Point& p, float radius) {
    // Without the image or its material there is no hole to move, and the call does nothing.
    if (!spotMaskImage || !spotMaskImage->material)
        return;
    const float w = static_cast<float>(glint::Screen::width());
    const mask::Spot s = mask::SpotOf(p, w);
    glint::Material& m = *spotMaskImage->material;
    m.SetVector("Spot", {s.x, s.y, s.z, s.w});
    m.SetFloat("Radius", radius);
    // Height over width, about 1.78 on 1080 x 1920; a width of 0 gives 1 instead of a division by
    // zero.
    m.SetFloat("Aspect", w > 0 ? static_cast<float>(glint::Screen::height()) / w : 1.f);
}

mask::Spot ModalMask::CurrentSpot() const {
    if (!spotMaskImage || !spotMaskImage->material)
        return {};
    // Read back from the material, so the values are shares of the screen width as SpotOf made
    // them, not pixels.
    const glint::Vector4 v = spotMaskImage->material->GetVector("Spot");
    return {v.x, v.y, v.z, v.w};
}

float ModalMask::CurrentRadius() const {
    return spotMaskImage && spotMaskImage->material ? spotMaskImage->material->GetFloat("Radius") : 0.f;
}

Vector2 ModalMask::PointOf(const GameObject* item) {
    auto* rt = item ? RectTransform::Of(item) : nullptr;
    if (!rt)
        return {0, 0};
    // Takes the middle of the rectangle, not the pivot, so a control set up with an off-centre
    // pivot is still hit in its centre. The callers use the result as a screen point; a null item
    // or one without a rectangle gives (0, 0).
    const glint::Vector3 p = rt->TransformPoint(glint::Vector3(rt->rect().center(), 0.f));
    return {p.x, p.y};
}

// Gives the anchored position that the hand's tweens need for a screen point. It is measured in
// the hand's parent, so the hand must keep that parent while an animation runs; without a parent
// the result is (0, 0).
Vector2 ModalMask::ToHandSpace(const mask::Point& screen) const {
    auto* parent = hand ? RectTransform::Of(hand->parent()) : nullptr;
    Vector2 local{0, 0};
    if (parent)
        parent->ScreenPointToLocalPoint({screen.x, screen.y}, local);
    return local;
}

void ModalMask::PlaceOnPoint(GameObject* item, const mask::Point& screen) {
    auto* rt = item ? RectTransform::Of(item) : nullptr;
    auto* parent = item ? RectTransform::Of(item->parent()) : nullptr;
    if (!rt || !parent)
        return;
    Vector2 local{0, 0};
    parent->ScreenPointToLocalPoint({screen.x, screen.y}, local);
    // Anchored at the parent's pivot, the anchored position is the point in the parent's space.
    rt->SetAnchors(parent->pivot(), parent->pivot());
    // This moves the item's pivot to the point. For the hand the pivot is the fingertip, for the
    // ring and the buttons it decides which part sits on the target.
    rt->SetAnchoredPosition(local);
}

void ModalMask::SetHeader(const std::string& key) {
    if (!header)
        return;
    // A label with a LocalizedText gets the key and shows the phrase for it; a plain text shows
    // the key itself.
    if (auto* label = header->gameObject()->GetComponent<glint::LocalizedText>())
        label->SetKey(key);
    else
        header->SetText(key);
    if (glint::Transform* bubble = header->transform().parent())
        bubble->gameObject()->SetActive(true);
}

void ModalMask::PlaceHeader(const mask::Point& target, float radius) {
    glint::Transform* bubbleTransform = header ? header->transform().parent() : nullptr;
    auto* bubble = bubbleTransform ? RectTransform::Of(bubbleTransform->gameObject()) : nullptr;
    auto* parent = bubble ? bubble->parentRect() : nullptr;
    if (!parent)
        return;
    // Beside the hole, never over it: below a target in the upper half, above one in the lower.
    const float w = static_cast<float>(glint::Screen::width()), h = static_cast<float>(glint::Screen::height());
    const float scale = bubble->lossyScale().y > 0 ? bubble->lossyScale().y : 1.f;
    const float half = bubble->rect().height * 0.5f * scale;
    // Distance from the target to the middle of the bubble: the hole's radius in pixels, the gap
    // and half the bubble. For radius 0.18, width 1080, scale 1 and a bubble of 168 that is 194.4
    // + 40 + 84 = 318.4.
    const float gap = radius * w + HEADER_GAP * scale + half;
    float y = target.y > h * 0.5f ? target.y - gap : target.y + gap;
    // Keeps the whole bubble on screen with the gap to spare. On a height of 1920 a target at y
    // 1200 puts it at 881.6, within the limits 124 and 1796. std::clamp needs the lower limit not
    // above the upper, so the screen has to be at least 248 units high at scale 1.
    y = std::clamp(y, half + HEADER_GAP * scale, h - half - HEADER_GAP * scale);
    Vector2 local{0, 0};
    // The bubble is centred across the screen whatever the target's x is; only its height depends
    // on the hole.
    parent->ScreenPointToLocalPoint({w * 0.5f, y}, local);
    bubble->SetAnchors(parent->pivot(), parent->pivot());
    bubble->SetAnchoredPosition(local);
}

void ModalMask::SetHomeText(const std::string& key) {
    if (!hintHomeText)
        return;
    if (auto* label = hintHomeText->gameObject()->GetComponent<glint::LocalizedText>())
        label->SetKey(key);
    else
        hintHomeText->SetText(key);
}

// ---------------------------------------------------------------- animations

void ModalMask::StopAnimations() {
    // Each routine remembers the number it started with and leaves its loop once the number
    // differs, so an old loop cannot go on beside a new one even though isAnimating is set to true
    // again.
    ++animationRun_;
    StopAllRoutines();
    if (hand) {
        glint::Tweens::Kill(hand);
        // A killed press may leave the hand anywhere between 0.8 and full size; the next step has
        // to start from full size.
        hand->transform().localScale = glint::Vector3(1.f);
    }
    if (ring)
        glint::Tweens::Kill(ring->gameObject());
    if (slideHint)
        glint::Tweens::Kill(slideHint);
}

void ModalMask::StartTap() {
    isAnimating = true;
    // The flag is set in either case, but the routine starts only while the object is active in
    // the scene.
    if (gameObject()->activeInHierarchy())
        StartRoutine(AnimTap());
}

void ModalMask::StartSlide(Vector2 from, Vector2 to) {
    isAnimating = true;
    if (gameObject()->activeInHierarchy())
        StartRoutine(AnimSlide(from, to));
}

glint::Routine ModalMask::AnimTap() {
    const int run = animationRun_;
    while (isAnimating && run == animationRun_) {
        // Shared between this pass and the tween's callback, so the callback still has a valid
        // flag to set if the routine has ended in the meantime.
        auto done = std::make_shared<bool>(false);
        if (hand) {
            glint::Transform* t = &hand->transform();
            auto seq = glint::Tweens::NewSequence();
            seq->Append(
                glint::Tweens::Scale(t, TAP_SCALE, TAP_SECONDS)->SetEase(glint::Ease::Smooth).shared_from_this());
            // The two halves make 0.8 seconds, and the pause after them brings one pass to 1.2.
            seq->Append(glint::Tweens::Scale(t, 1.f, TAP_SECONDS)->SetEase(glint::Ease::Smooth).shared_from_this());
            seq->SetTarget(hand).OnComplete([done] { *done = true; });
        } else {
            *done = true;
        }
        if (ring) {
            // Each pass begins with a small, fully white ring, since the pass before left it large
            // and invisible. The fade starts after 0.2 seconds and takes 0.4, so it is over before
            // the hand's 0.8.
            ring->transform().localScale = glint::Vector3(RING_FROM, RING_FROM, 1.f);
            glint::Tweens::Scale(&ring->transform(), glint::Vector3(RING_TO, RING_TO, 1.f), TAP_SECONDS)
                ->SetEase(glint::Ease::Smooth);
            ring->SetColor(glint::Color::White());
            glint::UITweens::ColorTo(ring, {1.f, 1.f, 1.f, 0.f}, TAP_SECONDS)
                ->SetDelay(RING_FADE_DELAY)
                .SetEase(glint::Ease::Smooth);
        }
        // Only plain pointers in the awaited predicate: the frame keeps `done` alive.
        const bool* pressed = done.get();
        // The loop's own conditions are tested as well: a killed press need not report its end,
        // and the routine would then wait for ever.
        co_await glint::Wait::Until([this, pressed, run] { return *pressed || !isAnimating || run != animationRun_; });
        if (!isAnimating || run != animationRun_)
            break;
        co_await glint::Wait::Seconds(LOOP_PAUSE);
    }
}

void ModalMask::StartSlideStitch(std::vector<Vector2> points) {
    isAnimating = true;
    // The routine reads points.front(), so an empty path must not reach it.
    if (!points.empty() && gameObject()->activeInHierarchy())
        StartRoutine(AnimSlideStitch(std::move(points)));
}

glint::Routine ModalMask::AnimSlideStitch(std::vector<Vector2> points) {
    const int run = animationRun_;
    while (isAnimating && run == animationRun_) {
        // Adds up the legs that were queued: the four points of the Z make three legs, 1.2
        // seconds.
        float total = 0.f;
        if (auto* h = hand ? RectTransform::Of(hand) : nullptr) {
            hand->transform().localScale = glint::Vector3(1.f);
            h->SetAnchoredPosition(points.front());
            // One leg to each further point.
            auto seq = glint::Tweens::NewSequence();
            for (size_t i = 1; i < points.size(); ++i) {
                seq->Append(glint::UITweens::AnchorPos(h, points[i], SLIDE_LEG_SECONDS)
                                ->SetEase(glint::Ease::Smooth)
                                .shared_from_this());
                total += SLIDE_LEG_SECONDS;
            }
            seq->SetTarget(hand);
        }
        // With a single point or no hand the sum is 0; the lower limit still gives the pass a
        // length of 0.4 seconds.
        co_await glint::Wait::Seconds(std::max(total, SLIDE_LEG_SECONDS));
        if (!isAnimating || run != animationRun_)
            break;
        co_await glint::Wait::Seconds(0.5f);
    }
}

glint::Routine ModalMask::AnimSlide(Vector2 start, Vector2 end) {
    const int run = animationRun_;
    auto* hint = slideHint ? RectTransform::Of(slideHint) : nullptr;
    // Where the step put the hint; each pass starts there again.
    const float x0 = hint ? hint->anchoredPosition().x : 0.f;
    // The arrow points the way the finger goes.
    if (slideHint)
        slideHint->transform().localScale = {end.x < start.x ? -1.f : 1.f, 1.f, 1.f};
    while (isAnimating && run == animationRun_) {
        if (auto* h = hand ? RectTransform::Of(hand) : nullptr) {
            hand->transform().localScale = glint::Vector3(1.f);
            h->SetAnchoredPosition(start);
            auto seq = glint::Tweens::NewSequence();
            // The hand moves only in x and keeps the start's height, even if the two ends differ
            // in y, then comes back the same way.
            seq->Append(glint::UITweens::AnchorPos(h, {end.x, start.y}, SLIDE_LEG_SECONDS)
                            ->SetEase(glint::Ease::Smooth)
                            .shared_from_this());
            seq->Append(glint::UITweens::AnchorPos(h, {start.x, start.y}, SLIDE_LEG_SECONDS)
                            ->SetEase(glint::Ease::Smooth)
                            .shared_from_this());
            seq->SetTarget(hand);
        }
        if (hint) {
            // The hint starts each pass from x0, since the move below would otherwise carry it
            // further every time, and it is switched on because the pass before hid it on arrival.
            hint->SetAnchoredPosition({x0, hint->anchoredPosition().y});
            slideHint->SetActive(true);
            glint::Ref<GameObject> hintRef(slideHint);
            // Travels the same distance and time as the hand's first leg, so both arrive together;
            // the hint then disappears while the hand goes back.
            glint::UITweens::AnchorPos(hint, {x0 + (end.x - start.x), hint->anchoredPosition().y}, SLIDE_LEG_SECONDS)
                ->SetEase(glint::Ease::Smooth)
                .OnComplete([hintRef, hint, x0] {
                    // The tween can end after the hint object has gone. The Ref is tested first,
                    // and only then is the plain pointer to its rectangle used.
                    if (!hintRef)
                        return;
                    hint->SetAnchoredPosition({x0, hint->anchoredPosition().y});
                    hintRef->SetActive(false);
                });
        }
        co_await glint::Wait::Seconds(SLIDE_WAIT);
        if (!isAnimating || run != animationRun_)
            break;
        co_await glint::Wait::Seconds(LOOP_PAUSE);
    }
}

}  // namespace glintwork

// ---------------------------------------------------------------- layout

namespace glintwork {

namespace {

namespace st = style;
using drawn::Capsule;
using drawn::Cover;
using drawn::Draw;
using drawn::HandSprite;
using drawn::Mix;

// The expanding ring: a white circle line.
std::shared_ptr<glint::Sprite> RingSprite() {
    constexpr int N = 160;
    return Draw(N, N, {0.5f, 0.5f}, [](glint::Vector2 p) {
        const float r = glm::length(p - glint::Vector2(N / 2.f));
        // The distance to a circle of radius 70, less 5, is negative within the line: it covers 65
        // to 75 pixels from the centre, inside the half width of 80.
        const float a = Cover(std::fabs(r - 70.f) - 5.f);
        return glint::Color32(255, 255, 255, uint8_t(a * 255.f + 0.5f));
    });
}

// The slide hint: a trail growing towards an arrow head on the right.
std::shared_ptr<glint::Sprite> SlideSprite() {
    constexpr int W = 240, H = 80;
    return Draw(W, H, {0.5f, 0.5f}, [](glint::Vector2 p) {
        const float trail = Capsule(p, {24, 40}, {178, 40}, 12);
        // The head: a triangle pointing right.
        const glint::Vector2 q = p - glint::Vector2(200, 40);
        // The larger of the edge distances is the part common to all edges. The tip lies 30 pixels
        // right of q's origin, at x 230, and the flat back 30 pixels left of it, at x 170.
        const float head = std::max(std::fabs(q.y) * 0.8f + q.x * 0.6f - 18.f, -q.x - 30.f);
        // The smaller distance joins the two shapes into one, so no seam shows where the trail
        // runs into the head.
        const float d = std::min(trail, head);
        // Opacity grows with x: a quarter up to x 47.5, full from x 160 on.
        const float fade = std::clamp((p.x - 10.f) / 150.f, 0.25f, 1.f);
        return glint::Color32(255, 255, 255, uint8_t(Cover(d) * fade * 255.f + 0.5f));
    });
}

GameObject* OverlayButton(const char* name, GameObject* parent, std::function<void()> onClick) {
    GameObject* g = st::Node(name, parent, {0, 0}, {200, 200});
    auto* img = g->AddComponent<glint::Image>();
    // The button needs a graphic to be hit at all; a clear one leaves the real control below
    // visible through the hole.
    img->SetColor(glint::Color::Clear());
    auto* b = g->AddComponent<glint::Button>();
    b->targetGraphic = img;
    b->transition = glint::Selectable::Transition::None;
    b->onClick.AddListener(std::move(onClick));
    // Hidden until a step places it; DeactiveGameItems hides it again before the next one.
    g->SetActive(false);
    return g;
}

glint::Image* Picture(const char* name, GameObject* parent, std::shared_ptr<glint::Sprite> sprite,
                      glint::Vector2 size) {
    GameObject* g = st::Node(name, parent, {0, 0}, size);
    auto* img = g->AddComponent<glint::Image>();
    img->SetSprite(std::move(sprite));
    // Pictures must not catch touches, or the hand and ring would cover the very button they point
    // at.
    img->raycastTarget = false;
    return img;
}

// A white bubble with a phrase, not a tap target.
glint::Text* Bubble(const char* name, GameObject* parent, glint::Vector2 pos, glint::Vector2 anchor) {
    GameObject* card = st::Card(name, parent, pos, {880, 168});
    RectTransform* rt = RectTransform::Of(card);
    rt->SetAnchors(anchor, anchor);
    // Set again after the anchors, because the position is measured from them.
    rt->SetAnchoredPosition(pos);
    // The card's own graphics let touches through as well, so a tap on the bubble counts as a tap
    // on the mask behind it.
    for (auto* g : card->GetComponentsInChildren<glint::Graphic>(true))
        g->raycastTarget = false;
    glint::Text* text =
        st::PhraseLabel("Text", card, "", st::BODY, st::TEXT, {0, 0}, {880 - 2 * st::MARGIN, 140}, true);
    text->raycastTarget = false;
    // The card starts hidden. Only the text is returned; SetHeader and the others reach the card
    // as the text's parent to show, hide or move it.
    card->SetActive(false);
    return text;
}

}  // namespace

ModalMask* BuildModalMask(GameObject* canvas) {
    GameObject* root = st::Stretch("ModalMask", canvas);
    GameObject* windowObject = st::Stretch("Window", root);
    auto* window = windowObject->AddComponent<glint::Window>();
    // The hole must stand where it is aimed from the first frame: no pop-in.
    window->transition = false;

    GameObject* backdropObject = st::Stretch("Backdrop", windowObject);
    auto* backdrop = backdropObject->AddComponent<glint::Image>();
    backdrop->SetColor(glint::Color::Clear());

    GameObject* spot = st::Stretch("Spot", windowObject);
    auto* spotImage = spot->AddComponent<glint::Image>();
    // Each mask has a material of its own, as SetSpot writes the hole's place and size straight
    // into it.
    spotImage->material = glint::Material::Create("spot_mask");
    if (spotImage->material)
        spotImage->material->SetColor("_Color", st::Hex(0x1E1B2E, 0.72f));
    // The spot covers the whole window, so this button takes each tap that no overlay button or
    // page control takes and passes it to OnClick.
    auto* spotButton = spot->AddComponent<glint::Button>();
    spotButton->targetGraphic = spotImage;
    spotButton->transition = glint::Selectable::Transition::None;

    GameObject* items = st::Stretch("Items", windowObject);
    glint::Image* ring = Picture("ring", items, RingSprite(), {260, 260});
    glint::Image* slide = Picture("slideHint", items, SlideSprite(), {300, 100});
    glint::Image* hand = Picture("hand", items, HandSprite(), {150, 200});
    // The fingertip is the point the hand shows.
    RectTransform::Of(hand->gameObject())->SetPivot({0.42f, 0.97f});

    glint::Text* header = Bubble("Header", windowObject, {0, -420}, {0.5f, 1.f});

    // The tab walk's bubble over the tab bar, and its hand pointing down at the tab.
    GameObject* hintHome = st::Stretch("HintHome", windowObject);
    glint::Text* hintText = Bubble("Bubble", hintHome, {0, 560}, {0.5f, 0.f});
    // This bubble stays on inside HintHome, which is shown and hidden as a whole; ShowHome
    // switches only that parent.
    hintText->transform().parent()->gameObject()->SetActive(true);
    hintHome->SetActive(false);
    GameObject* holder = st::Node("HandleHolder", hintHome, {0, 210}, {200, 200}, {0.5f, 0.f});
    glint::Image* homeHandle = Picture("homeHandle", holder, HandSprite(), {150, 200});
    auto* handleRt = RectTransform::Of(homeHandle->gameObject());
    handleRt->SetPivot({0.42f, 0.97f});
    handleRt->SetAnchoredPosition({0, -40});
    handleRt->SetLocalEulerAngles({0, 0, 180});

    auto* m = root->AddComponent<ModalMask>();
    glint::Ref<ModalMask> self(m);
    // Makes a button callback from a member function. It holds a Ref, so a press that comes after
    // the mask has been destroyed does nothing.
    auto call = [self](void (ModalMask::*f)()) {
        return [self, f] {
            if (ModalMask* mm = self.Get())
                (mm->*f)();
        };
    };
    spotButton->onClick.AddListener(call(&ModalMask::OnClick));
    m->window = window;
    m->backdrop = backdrop;
    m->spotMaskImage = spotImage;
    m->ring = ring;
    m->slideHint = slide->gameObject();
    m->hand = hand->gameObject();
    m->header = header;
    m->hintHome = hintHome;
    m->hintHomeText = hintText;
    m->homeHandle = homeHandle->gameObject();
    m->buttonFill = OverlayButton("buttonFill", windowObject, call(&ModalMask::OnFillClick));
    m->buttonForceps = OverlayButton("buttonForceps", windowObject, call(&ModalMask::OnForcepsClick));
    m->buttonBack = OverlayButton("buttonBack", windowObject, call(&ModalMask::OnBackClick));
    m->buttonClick = OverlayButton("buttonClick", windowObject, call(&ModalMask::OnButtonClick));
    // The draw-puzzle tools tutorial's ring round a toggle, and the mark on the hint toggle that
    // the player presses once the hint tool is armed.
    glint::Image* indicator = Picture("indicator", items, RingSprite(), {260, 260});
    indicator->SetColor(st::ON_BRAND);
    // Kept out of gameItems: ShowDrawPuzzle switches this ring on and off by step, and UseSpot
    // hides it for the other types.
    m->indicator = indicator->gameObject();
    m->indicator->SetActive(false);
    glint::Image* popRing = Picture("pop", windowObject, RingSprite(), {220, 220});
    popRing->SetColor(st::REWARD);
    m->pop = popRing->gameObject();
    m->pop->SetActive(false);
    // Filled again now that the fields are assigned; whatever OnCreated put there came from the
    // fields as they stood then.
    m->gameItems = {m->hand,          m->slideHint,  ring->gameObject(), m->buttonFill,
                    m->buttonForceps, m->buttonBack, m->buttonClick,     m->pop};
    ring->gameObject()->SetActive(false);
    slide->gameObject()->SetActive(false);
    hand->gameObject()->SetActive(false);
    // The mask starts closed; a Show call that finds its target turns the window on.
    window->TurnOff();
    return m;
}

void AimAtHomeTabs(ModalMask* m, HomeBottomBar* bar) {
    if (!m || !bar)
        return;
    // Emptied first, so that a second call replaces the list instead of making the walk visit each
    // tab twice.
    m->homeTabs.clear();
    // A mark where each tab's icon rests, on the tab itself: it shows and hides with the tab,
    // while the icon hides whenever its tab is on.
    for (glint::Toggle* tab : bar->Tabs()) {
        GameObject* off = tab ? tab->gameObject()->Find("Off") : nullptr;
        auto* offRt = off ? RectTransform::Of(off) : nullptr;
        // A tab without this child gets no entry, and those after it move up: the walk counts
        // entries of this list, not tabs of the bar.
        if (!offRt)
            continue;
        // The mark copies the icon's position and anchor, so it stays on the same spot when the
        // tab changes size. PointOf reads its centre when the walk gets there.
        GameObject* mark =
            st::Node("MaskSpot", tab->gameObject(), offRt->anchoredPosition(), {112, 112}, offRt->anchorMin());
        m->homeTabs.push_back(RectTransform::Of(mark));
    }
}

}  // namespace glintwork
