/*
 * Answers the spotlight's questions as plain data: an aim for a type and step, the pixels of a
 * hole, the next tab of a walk. The aim look-ups keep no state and read positions through the
 * caller's MaskPoints; a missing target or an unused step comes back as an empty optional, which
 * the caller must test. Three small classes do keep state: the analytics keys not yet sent, the
 * walk's step count with its layout, and one stored action. HomeWalk::Start has to run before Tap,
 * because Tap reads the layout that Start kept.
 */
#include "shell/MaskRules.h"

#include <algorithm>

namespace glintwork::mask {

namespace {

// Indexed by the number of the Type, so the order must match the enum. TypeOf takes its upper
// limit from this table too: 7 is accepted, 8 is not.
constexpr std::array<const char*, 8> TYPE_NAMES = {
    "Game", "Home", "Stitch", "PlayDiamond", "PlayStitch", "DrawPuzzle", "FirstPickGame", "FirstPickTetris",
};
// Read both ways: StepName indexes it by Step, and StepOf turns the index of a match back into a
// Step. A name out of order would swap two steps.
constexpr std::array<const char*, 8> STEP_NAMES = {
    "AREA", "TAP", "SLIDE", "TOOL", "ZOOM_BACK", "PAN", "AREA2", "TOOL2",
};

// The board cells of the tutorial picture that the diamond steps point at.
constexpr int AREA_CELL[2] = {19, 18};
constexpr int TAP_CELL[2] = {20, 13};
constexpr int SLIDE_CELL[2] = {20, 14};
// The ends lie one cell either side of SLIDE_CELL in the same row: the hand goes from x 21 to x 19
// through a hole centred on 20.
constexpr int SLIDE_FROM_CELL[2] = {21, 14};
constexpr int SLIDE_TO_CELL[2] = {19, 14};
constexpr int AREA2_CELL[2] = {20, 17};

// Radii are shares of the screen width, like the x and y of a Spot: on a screen 1080 pixels wide
// 0.18 is about 194 pixels.
constexpr float CELL_RADIUS = 0.18f;
constexpr float BUTTON_RADIUS = 0.14f;
constexpr float WIDE_RADIUS = 0.2f;

// 16:9, the aspect the home page's bubble was placed for.
constexpr float TALL_ASPECT = 1.7777778f;
constexpr float STITCH_BUBBLE_OFFSET = 550.f;

}  // namespace

const char* TypeName(Type type) {
    const int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(TYPE_NAMES.size()) ? TYPE_NAMES[i] : "Unknown";
}

std::optional<Type> TypeOf(int value) {
    if (value < 0 || value >= static_cast<int>(TYPE_NAMES.size()))
        return std::nullopt;
    return static_cast<Type>(value);
}

// The match is exact and case-sensitive: "TAP" is found at index 1 and becomes Step::TAP, "tap"
// gives nothing.
std::optional<Step> StepOf(const std::string& name) {
    for (size_t i = 0; i < STEP_NAMES.size(); ++i)
        if (name == STEP_NAMES[i])
            return static_cast<Step>(i);
    return std::nullopt;
}

const char* StepName(Step step) {
    const int i = static_cast<int>(step);
    return i >= 0 && i < static_cast<int>(STEP_NAMES.size()) ? STEP_NAMES[i] : "UNKNOWN";
}

Spot SpotOf(const Point& screenPoint, float screenWidth) {
    if (screenWidth <= 0)
        return {};
    // On a 1080 x 1920 screen the point (540, 960) becomes (0.5, 0.889), so y may pass 1 on a tall
    // screen.
    return {screenPoint.x / screenWidth, screenPoint.y / screenWidth, screenPoint.z, 0};
}

// Only negative x and y change: (-12, 300) becomes (0, 300). Large coordinates and z pass through.
Point ClampToScreen(Point p) {
    if (p.x < 0)
        p.x = 0;
    if (p.y < 0)
        p.y = 0;
    return p;
}

namespace {

Aim AimGame(Step step, const MaskPoints& points) {
    // Board cells can lie off screen and are clamped here; the button targets below are used as
    // the page gives them.
    auto cell = [&](const int(&c)[2]) { return ClampToScreen(points.BoardCell(c[0], c[1])); };
    Aim aim;
    switch (step) {
        case Step::AREA:
            aim.target = cell(AREA_CELL);
            aim.radius = CELL_RADIUS;
            aim.ringAndTap = true;
            aim.header = "diamond_demo";
            break;
        case Step::TAP:
            aim.target = cell(TAP_CELL);
            aim.radius = CELL_RADIUS;
            aim.ringAndTap = true;
            break;
        case Step::SLIDE:
            aim.target = cell(SLIDE_CELL);
            aim.radius = WIDE_RADIUS;
            aim.slide = true;
            // The target only places the hole and the arrow hint; the hand follows these two ends
            // instead.
            aim.slideFrom = cell(SLIDE_FROM_CELL);
            aim.slideTo = cell(SLIDE_TO_CELL);
            break;
        case Step::TOOL:
            aim.target = points.FillButton();
            aim.radius = BUTTON_RADIUS;
            aim.ringAndTap = true;
            aim.button = GameButton::Fill;
            break;
        case Step::ZOOM_BACK:
            aim.target = points.GameBackButton();
            aim.radius = BUTTON_RADIUS;
            aim.ringAndTap = true;
            aim.button = GameButton::Back;
            break;
        case Step::AREA2:
            aim.target = cell(AREA2_CELL);
            aim.radius = CELL_RADIUS;
            aim.ringAndTap = true;
            break;
        case Step::TOOL2:
            aim.target = points.ForcepsButton();
            aim.radius = BUTTON_RADIUS;
            aim.ringAndTap = true;
            aim.button = GameButton::Forceps;
            break;
        case Step::PAN:
            aim.target = {};
            aim.radius = WIDE_RADIUS;
            break;
    }
    return aim;
}

// Passes a missing list target on as an empty answer, so the callers in AimOf need no test of
// their own.
std::optional<Aim> AimAt(std::optional<Point> target, float radius, bool ringAndTap, const char* header) {
    if (!target)
        return std::nullopt;
    Aim aim;
    aim.target = *target;
    aim.radius = radius;
    aim.ringAndTap = ringAndTap;
    aim.header = header;
    return aim;
}

}  // namespace

// The step matters for Type::Game alone; the other types have one fixed aim or none.
std::optional<Aim> AimOf(Type type, Step step, const MaskPoints& points) {
    switch (type) {
        case Type::Game:
            return AimGame(step, points);
        case Type::Home: {
            // The radius and the phrase follow the walk (HomeWalk).
            Aim aim;
            aim.target = points.FirstHomeTab();
            aim.hand = false;
            return aim;
        }
        case Type::PlayDiamond:
            return AimAt(points.PlayDiamondCell(), WIDE_RADIUS, true, "");
        case Type::FirstPickGame:
            return AimAt(points.FirstPickCell(), CELL_RADIUS, false, "hint_pick_pic");
        case Type::FirstPickTetris:
            return AimAt(points.FirstPickLevel(), CELL_RADIUS, false, "");
        case Type::Stitch:
        case Type::PlayStitch:
        case Type::DrawPuzzle:
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<DrawPuzzleAim> AimOfDrawPuzzle(Step step) {
    DrawPuzzleAim aim;
    switch (step) {
        case Step::TOOL:
            aim = {DrawPuzzleTarget::EraserToggle, 0.35f, "rule5", "guide_puzzle5_start"};
            return aim;
        case Step::TOOL2:
            aim = {DrawPuzzleTarget::HintToggle, 0.21f, "rule6", "guide_puzzle6_start"};
            return aim;
        case Step::TAP:
            // With NO_DARKENING as the radius, ShowDrawPuzzle hides the backdrop instead of
            // drawing a hole.
            aim = {DrawPuzzleTarget::BoardCell, NO_DARKENING, "", ""};
            return aim;
        default:
            return std::nullopt;
    }
}

std::vector<uint8_t> MaskHolePixels(int width, int height, float px, float py, float r) {
    // Starts fully opaque. Negative sizes count as 0 and give an empty buffer, and the factors are
    // widened before multiplying so that the product is not formed in int.
    std::vector<uint8_t> alpha(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)), 255);
    const float cx = px * static_cast<float>(width), cy = py * static_cast<float>(height);
    // The radius follows the centre's x, as the tutorial's holes were sized.
    const float radius = cx * r;
    // Comparing squares saves a root per pixel. With width 1000, px 0.8 and r 0.35 the centre is
    // at 800 and the radius is 280; a pixel exactly 280 away stays opaque, and a centre at x 0
    // leaves no hole.
    const float r2 = radius * radius;
    for (int w = 0; w < height; ++w) {
        const float dy = static_cast<float>(w) - cy;
        for (int c = 0; c < width; ++c) {
            const float dx = static_cast<float>(c) - cx;
            if (dy * dy + dx * dx < r2)
                alpha[static_cast<size_t>(w) * static_cast<size_t>(width) + static_cast<size_t>(c)] = 0;
        }
    }
    return alpha;
}

// ZOOM_BACK and PAN have no entry, so Take gives nothing for them even the first time.
GuideSteps::GuideSteps()
    : keys_{
          {Step::AREA, "guide_big"},      {Step::TAP, "guide_click"},         {Step::SLIDE, "guide_slide"},
          {Step::TOOL2, "guide_tweezer"}, {Step::AREA2, "guide_click_error"}, {Step::TOOL, "guide_error_backup"},
      } {}

std::optional<std::string> GuideSteps::Take(Step step) {
    auto it = keys_.find(step);
    if (it == keys_.end())
        return std::nullopt;
    // Moved out before the erase, which destroys the stored string.
    std::string key = std::move(it->second);
    keys_.erase(it);
    return key;
}

HomeStart HomeWalk::Start(const HomeLayout& layout) {
    // Kept for Tap. The step count is not touched here; ShowHome assigns a fresh walk first, so it
    // begins at 0.
    layout_ = layout;
    HomeStart start;
    start.aim.tab = 0;
    start.aim.radius = layout.stitchOffered ? RADIUS_STITCH : RADIUS;
    if (layout.stitchOffered) {
        start.mirrorBubble = true;
        // The extra height over 16:9 plus the fixed offset: 1080 x 1920 gives 550, 1080 x 2400
        // gives 480 + 550 = 1030.
        start.bubbleRaise = layout.screenHeight - layout.screenWidth * TALL_ASPECT + STITCH_BUBBLE_OFFSET;
        start.aim.phrase = "tutorial1";
    } else {
        start.aim.phrase = layout.tabSwapped ? "hint_draw_photo" : "hint_draw_pixel";
    }
    start.handLift = layout.bannerHeight > 0 ? layout.bannerHeight : 0;
    return start;
}

HomeTap HomeWalk::Tap(int tabCount, bool secondTabActive) {
    HomeTap tap;
    // The count is also the index of the tab to show next. With three tabs and the second hidden,
    // the first tap goes from 0 to 2 and the second reaches 3 and ends the walk.
    ++steps_;
    if (steps_ == 1 && !secondTabActive)
        steps_ = 2;
    // Checked after the skip as well: with two tabs and the second hidden there is no tab 2.
    if (steps_ >= tabCount) {
        steps_ = 0;
        tap.ended = true;
        tap.stitchTutorialNext = layout_.stitchOffered;
        return tap;
    }
    tap.aim.tab = steps_;
    tap.aim.radius = layout_.stitchOffered ? RADIUS_STITCH : RADIUS;
    if (steps_ == 1)
        tap.aim.phrase = layout_.stitchOffered ? "tutorial2" : layout_.tabSwapped ? "hint_draw_pixel" : "tutorial4";
    else
        tap.aim.phrase = "hint_import";
    return tap;
}

bool PendingAction::Run() {
    if (!action_)
        return false;
    // Cleared first: the action may show the mask again and set a new one.
    auto action = std::move(action_);
    // A moved-from std::function has no specified content, so it is emptied explicitly for IsSet
    // and a nested Set.
    action_ = nullptr;
    action();
    return true;
}

std::optional<StitchAim> AimOfStitch(Step step) {
    using T = StitchTarget;
    using B = GameButton;
    switch (step) {
        case Step::AREA:
            return StitchAim{T::GridPoint, 28.5f,   28.f,  0.14f,         true,
                             {},           B::None, false, "stitch_demo", "guide_stitch_1"};
        case Step::TAP:
            return StitchAim{T::FirstColorItem, 0, 0, 0.14f, true, {}, B::Back, false, "", "guide_stitch_2"};
        case Step::SLIDE:
            // The path makes a Z of three legs, its corners 1.5 cells from the centre (28, 28) in
            // x and y.
            return StitchAim{T::GridPoint, 28.f,
                             28.f,         0.4f,
                             false,        {{26.5f, 29.5f}, {29.5f, 29.5f}, {26.5f, 26.5f}, {29.5f, 26.5f}},
                             B::None,      false,
                             "",           "guide_stitch_3"};
        case Step::TOOL:
            // The bomb step borrows the Fill button; OnFillClick tells it from the diamond tool by
            // type and step and goes on to TOOL2.
            return StitchAim{T::BombButton, 0, 0, 0.14f, true, {}, B::Fill, false, "", "guide_stitch_7"};
        case Step::ZOOM_BACK:
            return StitchAim{T::FitButton, 0, 0, 0.14f, true, {}, B::Back, false, "", "guide_stitch_5"};
        case Step::PAN:
            // A fifth of the screen each way from (0.5, 0.52); the hole uncovers the whole screen.
            return StitchAim{T::ScreenPoint, 0.5f,
                             0.52f,          4.f,
                             false,          {{0.3f, 0.52f}, {0.7f, 0.52f}, {0.5f, 0.72f}, {0.5f, 0.32f}},
                             B::None,        true,
                             "pan_move",     "guide_stitch_4"};
        case Step::AREA2:
            return StitchAim{T::GridPoint, 13.5f, 42.5f, 0.16f, true, {}, B::None, false, "", "guide_stitch_6"};
        case Step::TOOL2:
            return StitchAim{T::GridPoint, 13.5f, 42.5f, 0.49f, true, {}, B::None, false, "", "guide_stitch_8"};
    }
    return std::nullopt;
}

}  // namespace glintwork::mask
