#pragma once
// The level game's page, input and list decisions without any scene: the three colours offered
// per step, the long press, the view handler's tilt and pinch numbers, the next-level and
// interstitial rules and how a list cell looks. Colours are indexes into the level's colour list.
//
//   auto picks = levelrules::PickColorIndexes(progress, n, tutorialShown, random);
//   bool next = levelrules::ShowNextLevel(level, maxLevel);

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glintwork::levelrules {

inline constexpr float LONG_PRESS_SECONDS = 0.06f;
inline constexpr float TILT_LIMIT = 65.f;
inline constexpr float TILT_FACTOR = 0.3f;
inline constexpr float MIN_SCALE = 0.8f;
inline constexpr float MAX_SCALE = 40.f;
inline constexpr float PINCH_EPSILON = 0.001f;
// World units per screen pixel of a pinch's focus move, times the screen width.
inline constexpr float POSITION_FACTOR_WIDTH = 16.f;
inline constexpr int MAX_LEVEL_COUNT = 50;
inline constexpr int64_t BACK_INTERSTITIAL_MS = 40000;
inline constexpr float CHOICE_DELAY_SECONDS = 0.2f;
inline constexpr float CHEER_NEXT_SECONDS = 0.5f;
inline constexpr const char* KEY_TUTORIAL_SHOWN = "isLevelTutorialShown";
inline constexpr const char* INTERSTITIAL_PLACEMENT = "level_game";
inline constexpr const char* TITLE_FORMAT = "LEVEL {0}";
// The padding of the offered colours when a level has fewer than three step colours.
inline constexpr int RED = -1;

// The seven cheers, one drawn per finished step.
inline const std::vector<std::string>& CheerNames() {
    static const std::vector<std::string> names{"amazing", "awesome", "cool", "great", "like", "nice", "wow"};
    return names;
}

// A uniform draw in lo .. hi (both included).
using Random = std::function<int(int lo, int hi)>;
// A clock-seeded source, new per call as the page's choices use.
Random ClockRandom();

// The three colour indexes offered at step `index` of a level with n colours: the step's own
// first, then distinct others of 1 .. n-1 up to min(3, n-1), padded with RED. Shuffled once the
// tutorial has been shown; before, the step's colour stays first.
std::vector<int> PickColorIndexes(int index, int n, bool tutorialShown, const Random& random);

// The share page offers the next level, else replay: not for the last level (index 49), nor
// when a level after the next one is already unlocked. Asked before the completion raises
// maxLevel.
bool ShowNextLevel(int level, int maxLevel);

// An interstitial may be requested (the advert service then decides) only past level 2, not twice
// in a row for one level and never for a level that was complete when opened.
bool MayRequestInterstitial(int maxLevel, int level, int lastShownLevel, bool completeWhenShown);
// Back asks for one from the share page, or once 40 s passed since the level was shown.
bool BackRequestsInterstitial(bool onSharePage, int64_t nowMs, int64_t shownMs);

// The long press: a primary press that is not over the UI starts a 0.06 s timer; the release (or
// disabling) forgets it and clears the flag. Times are game seconds.
class LongPress {
public:
    bool longPressed = false;

    void Down(bool overUi, double now);
    void Up();
    // Fires a pending timer whose time has come.
    void Update(double now);
    void Cancel() { Up(); }
    bool pending() const { return startedAt_.has_value(); }

private:
    std::optional<double> startedAt_;
};

// The finished board's view handler: tilt from pans, scale from pinches.
struct ViewTilt {
    float rx = 0.f, ry = 0.f;
    // A pan's delta (pixels, y up): the accumulated tilt, each within -65 .. 65.
    void Pan(float deltaX, float deltaY);
    // The board root's Euler angles (x, z) of the tilt.
    float EulerX() const { return ry * TILT_FACTOR; }
    float EulerZ() const { return rx * TILT_FACTOR; }
};

class PinchTrack {
public:
    struct Move {
        float focusDx = 0.f, focusDy = 0.f;  // pixels since the previous sample
        float ratio = 1.f;                   // distance / previous distance
    };
    float lastFocusX = 0.f, lastFocusY = 0.f, lastDistance = 0.f;
    // A sample; the first of a pinch only records focus and distance.
    std::optional<Move> Sample(float focusX, float focusY, float distance);
    void Stop();
};
// One axis of the board scale after a pinch step, within 0.8 .. 40.
float PinchScale(float oldScale, float ratio);

// How a list cell shows its level.
enum class CellLook { Locked, Started, Open, Complete };
struct CellView {
    CellLook look = CellLook::Open;
    bool lockBadge = false;
    bool toggleOn = false;
    // The number label ("" for started and complete levels).
    std::string label;
};
CellView ViewOfCell(int index, int maxLevel, int progress, bool complete);

// maxLevel as the list rebuilds it: highest complete Index + 1; none without a complete record.
std::optional<int> MaxLevelFromCompleted(const std::vector<std::pair<int, bool>>& indexComplete);

// A shown-again cell binds again after its level changed, or when a completion unlocked it.
bool ShouldRebind(bool checkChange, int index, int maxLevel, bool stateSame);

}  // namespace glintwork::levelrules
