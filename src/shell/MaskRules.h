#pragma once
// The rules of the tutorial spotlight without any scene: where each (type, step) points, how
// large the hole is, which steps are reported once, how the walk over the home tabs advances and
// what a tap on a first-pick mask does. The spotlight component feeds in the screen points of
// the real controls and applies the answers to its overlay.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace glintwork {

namespace mask {

enum class Type : int {
    Game = 0,
    Home = 1,
    Stitch = 2,
    PlayDiamond = 3,
    PlayStitch = 4,
    DrawPuzzle = 5,
    FirstPickGame = 6,
    FirstPickTetris = 7,
};

enum class Step : int {
    AREA = 0,
    TAP = 1,
    SLIDE = 2,
    TOOL = 3,
    ZOOM_BACK = 4,
    PAN = 5,
    AREA2 = 6,
    TOOL2 = 7,
};

// "Game", "Home", ... as the click log names them.
const char* TypeName(Type type);
// A known type number, else nothing.
std::optional<Type> TypeOf(int value);
// "AREA", "TAP", ... as callers name the steps; nothing for an unknown name.
std::optional<Step> StepOf(const std::string& name);
const char* StepName(Step step);

struct Point {
    float x = 0;
    float y = 0;
    float z = 0;
};

// The hole as the material takes it: both coordinates over the screen width, so the circle stays
// round on any aspect.
struct Spot {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;
};
Spot SpotOf(const Point& screenPoint, float screenWidth);

// The screen points of what the steps point at, as the pages have them. A list target that the
// page does not have (yet) is nothing.
class MaskPoints {
public:
    virtual ~MaskPoints() = default;
    // The projected centre of diamond cell (x, y); may be off screen.
    virtual Point BoardCell(int x, int y) const = 0;
    virtual Point FillButton() const = 0;
    virtual Point ForcepsButton() const = 0;
    // The game page's own back button, under which the overlay's back button is moved.
    virtual Point GameBackButton() const = 0;
    // The first tab of the walked tab row.
    virtual Point FirstHomeTab() const = 0;
    // The fourth cell of the home page's first list.
    virtual std::optional<Point> PlayDiamondCell() const = 0;
    // The third picture of the home page's second row.
    virtual std::optional<Point> FirstPickCell() const = 0;
    // The second cell of the block-puzzle level list.
    virtual std::optional<Point> FirstPickLevel() const = 0;
};

// What the overlay shows over a diamond step besides the hand.
enum class GameButton { None, Fill, Forceps, Back };

struct Aim {
    Point target;
    float radius = 0;
    // The hand goes to the target (the home walk has a hand of its own).
    bool hand = true;
    bool ringAndTap = false;
    bool slide = false;
    Point slideFrom;
    Point slideTo;
    GameButton button = GameButton::None;
    // Phrase key of the header bubble; empty keeps the bubble hidden.
    std::string header;
};

// A board cell's point kept on the screen: a negative coordinate becomes 0.
Point ClampToScreen(Point p);

// Where (type, step) points and how large its hole is; nothing when the target is missing or the
// type is not shown by this overlay (the cross-stitch and draw-puzzle tutorials).
std::optional<Aim> AimOf(Type type, Step step, const MaskPoints& points);

// The draw-puzzle tools tutorial: the eraser toggle (TOOL), the hint toggle (TOOL2), then the
// board cell the eraser or the hint is used on (TAP).
enum class DrawPuzzleTarget { EraserToggle, HintToggle, BoardCell };
struct DrawPuzzleAim {
    DrawPuzzleTarget target = DrawPuzzleTarget::EraserToggle;
    // The hole's radius as a share of the target's x in pixels; NO_DARKENING and above: no mask.
    float radius = 0;
    // Phrase key of the header bubble; empty hides it.
    std::string header;
    // Counting event sent when the step shows; empty: none.
    std::string event;
};
inline constexpr float DRAW_PUZZLE_START_RADIUS = 0.2f;
inline constexpr float NO_DARKENING = 100.f;
inline constexpr int DRAW_PUZZLE_TAP_CELL[2] = {7, 8};
// Nothing for the steps the tools tutorial does not use.
std::optional<DrawPuzzleAim> AimOfDrawPuzzle(Step step);

// The cross-stitch tutorial: what each step points at, in grid points of the board (cells, y
// from the bottom row, fractional allowed) or fractions of the screen.
enum class StitchTarget { GridPoint, FirstColorItem, BombButton, FitButton, ScreenPoint };
struct StitchAim {
    StitchTarget target = StitchTarget::GridPoint;
    float x = 0, y = 0;
    float radius = 0;
    bool ringAndTap = false;
    // The hand's path, in the target's units; empty: the hand goes to the target.
    std::vector<std::array<float, 2>> slide;
    GameButton button = GameButton::None;
    // The backdrop lets touches through to the board.
    bool touchThrough = false;
    std::string header;
    std::string event;
};
std::optional<StitchAim> AimOfStitch(Step step);
// The grid points the AREA and AREA2 taps zoom to, and the bomb's cell of TOOL2.
inline constexpr float STITCH_AREA_ZOOM[2] = {28.f, 27.f};
inline constexpr float STITCH_AREA2_ZOOM[2] = {13.5f, 40.5f};
inline constexpr int STITCH_BOMB_CELL[2] = {13, 42};
// The home page's steps of PlayStitch: the switch, then the list's first picture.
inline constexpr float PLAY_STITCH_SWITCH_RADIUS = 0.15f;
inline constexpr float PLAY_STITCH_CELL_RADIUS = 0.32f;
inline constexpr const char* PLAY_STITCH_LIST_PATH = "Stitch/Images/Viewport/Content";
inline constexpr const char* GAME_TYPE_TOGGLE = "GameTypeToggle";

// The alpha of the draw-puzzle hole texture, rows from the bottom: 0 inside the circle around
// (px x width, py x height) whose radius is r times the centre's x in pixels, 255 outside.
std::vector<uint8_t> MaskHolePixels(int width, int height, float px, float py, float r);

// The analytics key of each diamond step, each sent at most once while the app runs.
class GuideSteps {
public:
    GuideSteps();
    // The key to send for this step now, removed so that it is not sent again.
    std::optional<std::string> Take(Step step);

private:
    std::map<Step, std::string> keys_;
};

// The home page as the tab walk sees it.
struct HomeLayout {
    float screenWidth = 0;
    float screenHeight = 0;
    float bannerHeight = 0;
    bool stitchOffered = false;
    bool tabSwapped = false;
};

struct HomeAim {
    int tab = 0;
    float radius = 0;
    std::string phrase;
};

struct HomeStart {
    HomeAim aim;
    // The hint bubble turned upside down and moved down for the cross-stitch tab row.
    bool mirrorBubble = false;
    float bubbleRaise = 0;
    // How far the home hand's parent goes up over a banner.
    float handLift = 0;
};

struct HomeTap {
    bool ended = false;
    HomeAim aim;  // the next tab when not ended
    // At the end with cross-stitch offered: its tutorial comes next.
    bool stitchTutorialNext = false;
};

class HomeWalk {
public:
    static constexpr float RADIUS = 0.074f;
    static constexpr float RADIUS_STITCH = 0.1036f;

    HomeStart Start(const HomeLayout& layout);
    // tabCount: the tabs walked (the cross-stitch row when offered); secondTabActive: whether
    // the second tab is shown (a hidden one is passed over).
    HomeTap Tap(int tabCount, bool secondTabActive);
    int steps() const { return steps_; }

private:
    HomeLayout layout_;
    int steps_ = 0;
};

// The action a tap on a first-pick mask performs: run once, then gone.
class PendingAction {
public:
    void Set(std::function<void()> action) { action_ = std::move(action); }
    bool IsSet() const { return static_cast<bool>(action_); }
    // Runs and clears the action; false when there was none.
    bool Run();

private:
    std::function<void()> action_;
};

}  // namespace mask

}  // namespace glintwork
