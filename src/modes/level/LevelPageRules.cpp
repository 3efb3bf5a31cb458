/*
 * Answers the level page's and list's questions as plain functions and small state holders, taking
 * time, random draws and progress as arguments so that results depend on the inputs. The exception
 * is the clock-seeded random source, whose draws feed the colour picker. The press and pinch
 * trackers carry state from one call to the next, so their release and stop calls must come
 * between gestures.
 */
#include "modes/level/LevelPageRules.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>

namespace glintwork::levelrules {

Random ClockRandom() {
    // Copies of the returned function share this engine, so they continue one sequence instead of
    // repeating each other's draws.
    auto engine = std::make_shared<std::mt19937>(
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return [engine](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(*engine); };
}

std::vector<int> PickColorIndexes(int index, int n, bool tutorialShown, const Random& random) {
    std::vector<int> picks{index};
    const int target = std::min(3, n - 1);
    // Repeated draws are thrown away, so random must be able to reach enough different values or
    // this never ends. With n = 3 the target is 2: index 1 can only be joined by 2, and RED fills
    // the third place.
    while (static_cast<int>(picks.size()) < target) {
        const int drawn = random(1, n - 1);
        if (std::find(picks.begin(), picks.end(), drawn) == picks.end())
            picks.push_back(drawn);
    }
    while (picks.size() < 3)
        picks.push_back(RED);
    picks.resize(3);
    if (tutorialShown)
        for (int i = static_cast<int>(picks.size()); i >= 2; --i)
            std::swap(picks[size_t(i - 1)], picks[size_t(random(0, i - 1))]);
    return picks;
}

bool ShowNextLevel(int level, int maxLevel) {
    return !(level > MAX_LEVEL_COUNT - 2 || maxLevel - level > 1);
}

bool MayRequestInterstitial(int maxLevel, int level, int lastShownLevel, bool completeWhenShown) {
    return maxLevel > 2 && level != lastShownLevel && !completeWhenShown;
}

bool BackRequestsInterstitial(bool onSharePage, int64_t nowMs, int64_t shownMs) {
    return onSharePage || nowMs - shownMs >= BACK_INTERSTITIAL_MS;
}

void LongPress::Down(bool overUi, double now) {
    // A second press while one is pending keeps the first start time.
    if (overUi || startedAt_)
        return;
    startedAt_ = now;
}

void LongPress::Up() {
    startedAt_.reset();
    longPressed = false;
}

void LongPress::Update(double now) {
    // A small tolerance: frame times summed in floats land a hair under the 0.06 s mark.
    if (startedAt_ && now - *startedAt_ >= LONG_PRESS_SECONDS - 1e-6) {
        // Clearing the start makes the timer fire once per press; the flag then stays set until
        // Up.
        startedAt_.reset();
        longPressed = true;
    }
}

void ViewTilt::Pan(float deltaX, float deltaY) {
    rx = std::clamp(rx + deltaX, -TILT_LIMIT, TILT_LIMIT);
    ry = std::clamp(ry - deltaY, -TILT_LIMIT, TILT_LIMIT);
}

std::optional<PinchTrack::Move> PinchTrack::Sample(float focusX, float focusY, float distance) {
    std::optional<Move> move;
    // Zero distance marks a new pinch, and the test also keeps the division below from a near-zero
    // divisor.
    if (lastDistance > PINCH_EPSILON)
        move = Move{focusX - lastFocusX, focusY - lastFocusY, distance / lastDistance};
    lastFocusX = focusX;
    lastFocusY = focusY;
    lastDistance = distance;
    return move;
}

void PinchTrack::Stop() {
    lastFocusX = lastFocusY = 0.f;
    lastDistance = 0.f;
}

float PinchScale(float oldScale, float ratio) {
    return std::clamp(oldScale * ratio, MIN_SCALE, MAX_SCALE);
}

CellView ViewOfCell(int index, int maxLevel, int progress, bool complete) {
    CellView v;
    v.lockBadge = maxLevel < index;
    v.toggleOn = index == maxLevel;
    const std::string number = std::to_string(index + 1);
    // Completion outranks the lock, and index 0 is never Locked. Index 4 with maxLevel 3,
    // incomplete, is Locked and labelled "5".
    if (complete)
        v.look = CellLook::Complete;
    else if (index > maxLevel && index > 0)
        v.look = CellLook::Locked, v.label = number;
    else if (progress > 1)
        v.look = CellLook::Started;
    else
        v.look = CellLook::Open, v.label = number;
    return v;
}

// Gaps don't matter: with 0 and 3 complete and 1 not, the result is 4.
std::optional<int> MaxLevelFromCompleted(const std::vector<std::pair<int, bool>>& indexComplete) {
    std::optional<int> highest;
    for (const auto& [index, complete] : indexComplete)
        if (complete && (!highest || index > *highest))
            highest = index;
    if (!highest)
        return std::nullopt;
    return *highest + 1;
}

bool ShouldRebind(bool checkChange, int index, int maxLevel, bool stateSame) {
    return (checkChange && index == maxLevel) || !stateSame;
}

}  // namespace glintwork::levelrules
