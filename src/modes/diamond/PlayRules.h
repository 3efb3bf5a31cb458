#pragma once
// The play loop's decisions as plain values, so they run without a scene: which area to peel
// next, what a tap does to a cell, which cell lies under a board-local point, when a pinch asks
// for the zoom back, when the free view leans a large picture back and when the numbers show.
//
// Areas are (column, band); their index is band + column * w, as the controller keeps them.
// Cells: diamond (dx, dy) = pixel (w-1-dx, h-1-dy).

#include <climits>
#include <functional>

namespace glintwork::PlayRules {

// ---------------------------------------------------------------- choosing the next area

struct NextArea {
    static constexpr int NONE = INT_MAX;
    int column = 0;
    int band = 0;
    int distance = NONE;
    bool found() const { return distance != NONE; }
};

// An area still needs work while it has an empty cell or, in the fill-anywhere variant, a wrong
// diamond.
struct AreaQuery {
    std::function<bool(int index)> peeled;
    std::function<bool(int column, int band)> needsWork;
};

// Unpeeled areas first (distance 1 wins at once, the first met wins among equals); with every
// area peeled, the unfinished ones (anything nearer than 7 wins at once).
NextArea FindNextPeel(int currentPeelIdx, int w, int columns, int bands, const AreaQuery& query);

// A forced zoom-back stays near the board when the next area touches the finished one or the
// picture is large: the board then keeps its scale.
bool IsCloseEnough(const NextArea& next, int w, int h);

// ---------------------------------------------------------------- a tap on the zoomed board

enum class TapAction {
    Refuse,      // nothing happens
    Place,       // a diamond of the selected colour
    PlaceWrong,  // a diamond on a cell of another colour (fill anywhere)
    Remove,      // the tweezers take the diamond off
    Point,       // only the pen moves over the cell
};

struct TapInput {
    int fingers = 1;
    bool canFillAnywhere = false;
    bool tweezers = false;
    bool colorSelected = true;
    bool tutorial = false;
    bool slideCellsFilled = false;  // tutorial: the three slide cells are done
    bool hit = true;                // the ray from the camera hit the board
    bool inCurrentRect = true;      // the cell lies inside the zoomed area (and the board)
    bool occupied = false;
    bool fillable = true;
    bool colorDiffers = false;  // the cell's colour is not the selected one
};

TapAction DecideTap(const TapInput& in);
inline bool Places(TapAction a) {
    return a == TapAction::Place || a == TapAction::PlaceWrong;
}

// Two colours differ when the squared distance of their channels reaches 1e-10.
bool ColorsDiffer(float r1, float g1, float b1, float a1, float r2, float g2, float b2, float a2);

// ---------------------------------------------------------------- board geometry

struct BoardCell {
    int dx = 0, dy = 0;      // diamond cell
    int px = 0, py = 0;      // pixel cell
    bool nearBoard = false;  // |dx| <= w and |dy| <= h
    bool inPicture = false;  // the pixel cell lies inside the picture
};

// The board spans x in [-5, 5] and z in [-5h/w, 5h/w] of its local space.
BoardCell CellAtBoardPoint(float localX, float localZ, int w, int h);

// ---------------------------------------------------------------- pinches

// The playing handler's pinch: a pinch shrinking below 90 % of the previous event's distance asks
// once for the zoom back; the gate closes until the next zoom-in ends and re-arms it.
struct PinchZoomBack {
    static constexpr float EPSILON = 1.f;
    static constexpr float SHRINK = 0.9f;

    bool pinchEnable = false;
    float lastDistance = 0.f;
    bool isIOS = false;

    // One pinch event with the fingers distance apart; true when it asks for the zoom back.
    bool OnPinch(float distance);
};

// The free view's board scale after a pinch event, per axis.
float PinchScale(float scale, float distance, float lastDistance, float minScale, float maxScale);

// ---------------------------------------------------------------- free view

// A large picture zoomed fully out leans back once a pan or pinch ends.
bool ShouldTilt(bool singleFingerPanEnable, int lod, int w, float rotationX, float scaleX);
constexpr float TILT_DEGREES = 20.f;
constexpr float TILT_SECONDS = 0.12f;

// The cell numbers show once the board scale passes 1.2 × w / 30.
bool ShowNumbers(float scaleX, int w);

// A finished picture turns under a one-finger drag; the input is held within ±65 and the board
// turns by 0.3 of it.
constexpr float TILT_INPUT_LIMIT = 65.f;
constexpr float TILT_INPUT_FACTOR = 0.3f;
struct TiltInput {
    float rx = 0.f, ry = 0.f;
    void Add(float deltaX, float deltaY);
    float pitchDegrees() const { return TILT_INPUT_FACTOR * ry; }
    float rollDegrees() const { return TILT_INPUT_FACTOR * rx; }
};

}  // namespace glintwork::PlayRules
