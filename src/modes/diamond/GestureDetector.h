#pragma once
// Taps, pans and two-finger pinches from the raw touches of each frame, handed to one receiver.
//
// The rules live in GestureRecognizer, fed with plain touch samples, so they run without a
// window; GestureDetector is the game screen's component that feeds it the engine's touches.
// Only fingers 0 and 1 take part; any other touch is ignored.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "modes/diamond/GestureListener.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace glintwork {

// The velocity of a moving finger as the mean of its last ten moves.
class VelocityTracker {
public:
    static constexpr int sampleSize = 10;

    float lastX = 0, lastY = 0;
    float deltaX = 0, deltaY = 0;
    int64_t lastTime = 0;
    // Moves since the last start; not capped, the ring keeps the last ten.
    int numSamples = 0;
    std::array<float, sampleSize> meanX{};
    std::array<float, sampleSize> meanY{};
    std::array<int64_t, sampleSize> meanTime{};

    void start(float x, float y, int64_t timeStamp);
    void update(float x, float y, int64_t currTime);
    // Pixels per second; 0 while the mean time gap is 0.
    float getVelocityX() const;
    float getVelocityY() const;
    float getSum(const std::array<float, sampleSize>& values, int count) const;
    int64_t getSum(const std::array<int64_t, sampleSize>& values, int count) const;
};

enum class GesturePhase { Began, Moved, Stationary, Ended, Canceled };

// One touch of a frame: the finger, what it did this frame, where (screen pixels, y up) and when
// (milliseconds).
struct GestureTouch {
    int fingerId = 0;
    GesturePhase phase = GesturePhase::Began;
    glint::Vector2 position{0.f};
    int64_t timeMs = 0;
};

class GestureRecognizer {
public:
    // Touches of the current frame, stationary ones included.
    int touchCount = 0;
    // The one receiver. Replacing it keeps the gesture state, so a new receiver can get the end
    // of a pan that began under the old one.
    std::shared_ptr<GestureListener> listener;
    // Half-extents of the rectangle a tap must stay inside.
    float tapRectangleWidth = 20;
    float tapRectangleHeight = 20;
    int64_t tapCountInterval = 400;
    int64_t maxFlingDelay = 150;
    bool inTapRectangle = false;
    int tapCount = 0;
    int64_t lastTapTime = 0;
    float lastTapX = 0, lastTapY = 0;
    int lastTapPointer = 0;
    bool pinching = false;
    // A pan has been raised since the last release.
    bool panning = false;
    VelocityTracker tracker;
    // Where finger 0 went down.
    float tapRectangleCenterX = 0, tapRectangleCenterY = 0;
    glint::Vector2 pointer1{0.f}, pointer2{0.f};
    glint::Vector2 initialPointer1{0.f}, initialPointer2{0.f};

    // One frame's touches in the order the engine lists them.
    void ProcessTouches(const std::vector<GestureTouch>& touches);

    // Strict on every side: a finger exactly tapRectangleWidth away is outside.
    bool isWithinTapRectangle(float x, float y, float centerX, float centerY) const;
    void reset();

private:
    bool touchDown(const GestureTouch& t);
    bool touchMove(const GestureTouch& t);
    bool touchEnd(const GestureTouch& t);
    void BeginPinch();

    // The receiver may replace itself (or clear the field) from inside a call; it is kept alive
    // until the call returns, and a cleared field answers "not handled".
    template <class F>
    bool Raise(F&& call) {
        std::shared_ptr<GestureListener> l = listener;
        return l ? call(*l) : false;
    }

    // Finger 1 is down and not lifting in the frame being processed.
    bool finger1Held_ = false;
};

// The engine's touch ids (the mouse 0, real touches from 1, the emulated pinch's two fingers)
// turned into the detector's finger ids the way a phone numbers its pointers: a new touch takes
// the lowest id no held touch has, and keeps it until it lifts. A lone real finger is thus 0, not
// the second finger of a pinch.
class GestureFingerMap {
public:
    // Rewrites fingerId of every touch of the frame, engine order kept.
    void Remap(std::vector<GestureTouch>& touches);
    void Clear() { ids_.clear(); }

private:
    std::map<int, int> ids_;  // engine id -> finger id
};

class GestureDetector : public glint::Component, public GestureRecognizer {
public:
    void OnFrame() override;

    // The engine's scaled game time of the frame, in whole milliseconds.
    static int64_t CurrentTimeMillis();

private:
    GestureFingerMap fingers_;
    std::vector<GestureTouch> frame_;
};

}  // namespace glintwork
