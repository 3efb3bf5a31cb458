/*
 * Turns each frame's engine touches into taps, pans, flings and pinches for one listener. OnFrame
 * copies the touches with a shared timestamp, GestureFingerMap renumbers them, and ProcessTouches
 * passes them in order to touchDown, touchMove and touchEnd. Those three share the flags
 * inTapRectangle, panning and pinching, which decide what a move or release means. VelocityTracker
 * collects the moves that give a fling its speed.
 */
#include "modes/diamond/GestureDetector.h"

#include "engine/core/Engine.h"
#include "engine/ui/input/Input.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace glintwork {

// ---- VelocityTracker

void VelocityTracker::start(float x, float y, int64_t timeStamp) {
    lastX = x;
    lastY = y;
    deltaX = deltaY = 0;
    numSamples = 0;
    meanX.fill(0);
    meanY.fill(0);
    meanTime.fill(0);
    lastTime = timeStamp;
}

void VelocityTracker::update(float x, float y, int64_t currTime) {
    int64_t gap = currTime - lastTime;
    lastTime = currTime;
    deltaX = x - lastX;
    deltaY = y - lastY;
    lastX = x;
    lastY = y;
    // The ring overwrites its oldest entry once full: with numSamples at 12 the move goes to slot
    // 2. Before that, slots fill from 0 upwards, so getSum can add just the first count entries.
    int slot = numSamples % sampleSize;
    meanX[slot] = deltaX;
    meanY[slot] = deltaY;
    meanTime[slot] = gap;
    ++numSamples;
}

float VelocityTracker::getSum(const std::array<float, sampleSize>& values, int count) const {
    int n = std::min(sampleSize, count);
    float sum = 0;
    for (int i = 0; i < n; ++i)
        sum += values[i];
    return sum;
}

int64_t VelocityTracker::getSum(const std::array<int64_t, sampleSize>& values, int count) const {
    int n = std::min(sampleSize, count);
    int64_t sum = 0;
    for (int i = 0; i < n; ++i)
        sum += values[i];
    return sum;
}

namespace {

// Divides the mean move by the mean gap. Moves of 10 and 20 pixels with gaps of 16 and 17 ms give
// 15 pixels over 16 ms (33 / 2 in whole numbers), so 937.5 pixels per second.
float Velocity(const VelocityTracker& t, const std::array<float, VelocityTracker::sampleSize>& deltas) {
    int n = std::min(VelocityTracker::sampleSize, t.numSamples);
    if (n <= 0)
        return 0;
    float meanDelta = t.getSum(deltas, n) / static_cast<float>(n);
    int64_t meanGap = t.getSum(t.meanTime, n) / n;
    float seconds = static_cast<float>(meanGap) / 1000.f;
    return seconds == 0 ? 0.f : meanDelta / seconds;
}

}  // namespace

float VelocityTracker::getVelocityX() const {
    return Velocity(*this, meanX);
}

float VelocityTracker::getVelocityY() const {
    return Velocity(*this, meanY);
}

// ---- GestureRecognizer

void GestureRecognizer::ProcessTouches(const std::vector<GestureTouch>& touches) {
    touchCount = static_cast<int>(touches.size());
    if (touchCount == 0 || !listener)
        return;
    // Worked out for the whole frame before any touch is handled, because finger 0 may be listed
    // ahead of finger 1 and touchDown needs to know about both.
    finger1Held_ = std::any_of(touches.begin(), touches.end(), [](const GestureTouch& t) {
        return t.fingerId == 1 && t.phase != GesturePhase::Ended && t.phase != GesturePhase::Canceled;
    });
    for (const GestureTouch& t : touches) {
        switch (t.phase) {
            case GesturePhase::Began:
                touchDown(t);
                break;
            case GesturePhase::Moved:
                touchMove(t);
                break;
            case GesturePhase::Ended:
            case GesturePhase::Canceled:
                touchEnd(t);
                break;
            case GesturePhase::Stationary:
                break;
        }
    }
}

bool GestureRecognizer::isWithinTapRectangle(float x, float y, float centerX, float centerY) const {
    return std::abs(x - centerX) < tapRectangleWidth && std::abs(y - centerY) < tapRectangleHeight;
}

// With lastTime at 0, a release that follows without a new move normally falls outside
// maxFlingDelay and raises no fling. The pinching flag and the tap count are left alone.
void GestureRecognizer::reset() {
    panning = false;
    inTapRectangle = false;
    tracker.lastTime = 0;
}

void GestureRecognizer::BeginPinch() {
    // These snapshots stay fixed for the whole pinch, so listeners compare the current fingers
    // with where the pinch began, not with the previous frame.
    initialPointer1 = pointer1;
    initialPointer2 = pointer2;
    pinching = true;
    inTapRectangle = false;
}

bool GestureRecognizer::touchDown(const GestureTouch& t) {
    const float x = t.position.x, y = t.position.y;
    const int finger = t.fingerId;
    if (finger > 1 || finger < 0)
        return false;
    if (finger == 1) {
        pointer2 = t.position;
        BeginPinch();
    } else {
        pointer1 = t.position;
        tracker.start(x, y, t.timeMs);
        // Another touch alone is not enough: a third finger, or finger 1 lifting in this very
        // frame, would pinch against a finger that is not there and swallow the tap.
        if (touchCount >= 2 && finger1Held_) {
            BeginPinch();
        } else {
            tapRectangleCenterX = x;
            tapRectangleCenterY = y;
            inTapRectangle = true;
            pinching = false;
        }
    }
    return Raise([&](GestureListener& l) { return l.touchDown(x, y, finger, 0); });
}

bool GestureRecognizer::touchMove(const GestureTouch& t) {
    const float x = t.position.x, y = t.position.y;
    const int finger = t.fingerId;
    if (finger > 1 || finger < 0)
        return false;
    (finger == 0 ? pointer1 : pointer2) = t.position;
    if (pinching) {
        // Raised once per moved finger. When both move in one frame, the first call still pairs
        // the new position with the other finger's previous one.
        bool handled =
            Raise([&](GestureListener& l) { return l.pinch(initialPointer1, initialPointer2, pointer1, pointer2); });
        float initialDistance = glm::distance(initialPointer1, initialPointer2);
        float distance = glm::distance(pointer1, pointer2);
        // Raise stands left of the || so that zoom is delivered even when pinch was already
        // handled.
        handled = Raise([&](GestureListener& l) { return l.zoom(initialDistance, distance); }) || handled;
        return handled;
    }
    // Tracked inside the tap rectangle too, so the first pan reports only the latest step and not
    // the whole distance since touch down.
    tracker.update(x, y, t.timeMs);
    if (inTapRectangle) {
        if (isWithinTapRectangle(x, y, tapRectangleCenterX, tapRectangleCenterY))
            return false;
        // Leaving the rectangle is final: moving back in does not bring the tap back before the
        // next touch down.
        inTapRectangle = false;
    }
    panning = true;
    return Raise([&](GestureListener& l) { return l.pan(x, y, tracker.deltaX, tracker.deltaY); });
}

bool GestureRecognizer::touchEnd(const GestureTouch& t) {
    const float x = t.position.x, y = t.position.y;
    const int finger = t.fingerId;
    if (finger > 1 || finger < 0)
        return false;
    const int64_t now = t.timeMs;
    // Catches a finger that left the rectangle between its last reported move and its release.
    if (inTapRectangle && !isWithinTapRectangle(x, y, tapRectangleCenterX, tapRectangleCenterY))
        inTapRectangle = false;
    bool wasPanning = panning;
    panning = false;

    if (inTapRectangle) {
        // A tap extends the series only with the same finger, near the last tap and in time. At
        // the default interval of 400, taps at 1000 and 1400 count 1 and 2, and one at 1801 starts
        // again at 1.
        bool again = lastTapPointer == finger && now - lastTapTime <= tapCountInterval &&
                     isWithinTapRectangle(x, y, lastTapX, lastTapY);
        tapCount = again ? tapCount + 1 : 1;
        lastTapTime = now;
        lastTapX = x;
        lastTapY = y;
        lastTapPointer = finger;
        int count = tapCount;
        return Raise([&](GestureListener& l) { return l.tap(x, y, count, 0); });
    }

    // A pan that was running before the pinch gets no panStop here; it comes when the remaining
    // finger lifts, since panning is set again below.
    if (pinching) {
        pinching = false;
        Raise([](GestureListener& l) {
            l.pinchStop();
            return false;
        });
        // The finger left behind goes on as a pan from where it is now.
        panning = true;
        glint::Vector2 other = finger == 1 ? pointer1 : pointer2;
        // Restarting the tracker at the remaining finger keeps the pinch's movement out of the
        // next pan delta and fling speed. If that finger lifts in the same frame, the gap is 0 and
        // the fling speed is 0.
        tracker.start(other.x, other.y, now);
        return false;
    }

    bool handled = false;
    if (wasPanning)
        handled = Raise([&](GestureListener& l) { return l.panStop(x, y, finger, 0); });
    // Stationary touches do not refresh lastTime, so holding still before lifting cancels the
    // fling: at the default delay of 150, a last move at 1000 flings on release at 1149 but not at
    // 1150.
    if (now - tracker.lastTime < maxFlingDelay) {
        tracker.update(x, y, now);
        float vx = tracker.getVelocityX(), vy = tracker.getVelocityY();
        handled = Raise([&](GestureListener& l) { return l.fling(vx, vy, 0); }) || handled;
    }
    return handled;
}

// ---- GestureFingerMap

void GestureFingerMap::Remap(std::vector<GestureTouch>& touches) {
    auto lifting = [](const GestureTouch& t) {
        return t.phase == GesturePhase::Ended || t.phase == GesturePhase::Canceled;
    };
    // A touch the engine no longer lists is gone, whether or not its release was seen.
    std::erase_if(ids_, [&](const auto& entry) {
        return std::none_of(touches.begin(), touches.end(),
                            [&](const GestureTouch& t) { return t.fingerId == entry.first; });
    });
    // Ids of lifting fingers are left out, so a touch that begins in the same frame can already
    // take them.
    std::set<int> held;
    for (const GestureTouch& t : touches) {
        auto it = ids_.find(t.fingerId);
        if (it != ids_.end() && !lifting(t))
            held.insert(it->second);
    }
    std::vector<int> lifted;
    for (GestureTouch& t : touches) {
        int engineId = t.fingerId;
        auto it = ids_.find(engineId);
        if (it == ids_.end()) {
            // Finds the lowest free id. Engine touches 1 and 2 become 0 and 1; after 1 lifts, 2
            // keeps id 1 and a new touch 3 gets 0.
            int id = 0;
            while (held.count(id))
                ++id;
            // Reserved at once, so two touches that begin in the same frame get different ids.
            held.insert(id);
            it = ids_.emplace(engineId, id).first;
        }
        t.fingerId = it->second;
        if (lifting(t))
            lifted.push_back(engineId);
    }
    for (int engineId : lifted)
        ids_.erase(engineId);
}

// ---- GestureDetector

int64_t GestureDetector::CurrentTimeMillis() {
    glint::Engine* engine = glint::Engine::Current();
    // The fraction is cut off, so 1.2349 s gives 1234; without a running engine the time is 0.
    return engine ? static_cast<int64_t>(engine->time().timeAsDouble * 1000.0) : 0;
}

void GestureDetector::OnFrame() {
    const int64_t now = CurrentTimeMillis();
    frame_.clear();
    for (const glint::Touch& t : glint::Input::touches()) {
        GestureTouch g;
        g.fingerId = t.fingerId;
        g.position = t.position;
        g.timeMs = now;
        switch (t.phase) {
            case glint::TouchPhase::Began:
                g.phase = GesturePhase::Began;
                break;
            case glint::TouchPhase::Moved:
                g.phase = GesturePhase::Moved;
                break;
            case glint::TouchPhase::Stationary:
                g.phase = GesturePhase::Stationary;
                break;
            case glint::TouchPhase::Ended:
                g.phase = GesturePhase::Ended;
                break;
            case glint::TouchPhase::Canceled:
                g.phase = GesturePhase::Canceled;
                break;
        }
        frame_.push_back(g);
    }
    // Kept up to date even without a receiver, so a touch keeps its finger id throughout.
    fingers_.Remap(frame_);
    ProcessTouches(frame_);
}

}  // namespace glintwork
