/*
 * Turns streams of touches into gestures at three levels and compares the results with
 * written-down ones. Scripted frames go through Play straight into a GestureRecognizer, whose
 * listener, a Recorder, keeps the callbacks as words that compare as one string. The speed tracker
 * and the finger id map are called directly. The component tests send SDL events to the engine's
 * input and run engine frames, so the detector picks up its touches itself. State carries over
 * from frame to frame, so the order of frames within a test matters.
 */
#include "modes/diamond/GestureDetector.h"

#include "engine/core/Engine.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/input/Input.h"
#include "engine/ui/input/Screen.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace glintwork {
namespace {

using glint::Vector2;

// Every gesture as a short word: the gesture and its finger or tap count.
class Recorder : public GestureAdapter {
public:
    // The finger or tap number is part of the name, while args holds the callback's float
    // parameters in declared order. A test can check the sequence first and the numbers after it.
    struct Event {
        std::string name;
        std::vector<float> args;
    };
    std::vector<Event> events;
    // Optional hook run inside the callback, once the event is stored. It lets a test change the
    // detector's listener in the middle of a frame.
    std::function<void(const std::string&)> onEvent;

    bool touchDown(float x, float y, int pointer, int) override {
        return Add("down" + std::to_string(pointer), {x, y});
    }
    bool tap(float x, float y, int count, int) override { return Add("tap" + std::to_string(count), {x, y}); }
    bool fling(float vx, float vy, int) override { return Add("fling", {vx, vy}); }
    bool pan(float x, float y, float dx, float dy) override { return Add("pan", {x, y, dx, dy}); }
    bool panStop(float x, float y, int pointer, int) override {
        return Add("panStop" + std::to_string(pointer), {x, y});
    }
    bool zoom(float initialDistance, float distance) override { return Add("zoom", {initialDistance, distance}); }
    // Flattened to eight floats: both starting points, then both current ones, finger 0 first in
    // each pair.
    bool pinch(Vector2 i1, Vector2 i2, Vector2 p1, Vector2 p2) override {
        return Add("pinch", {i1.x, i1.y, i2.x, i2.y, p1.x, p1.y, p2.x, p2.y});
    }
    void pinchStop() override { Add("pinchStop", {}); }

    std::string Names() const {
        std::string s;
        for (const Event& e : events)
            s += (s.empty() ? "" : " ") + e.name;
        return s;
    }
    // Returns the first match, or null if the gesture was not raised, so callers assert before
    // reading it. The pointer goes into events and may dangle once another gesture is recorded.
    const Event* Find(const std::string& name) const {
        for (const Event& e : events)
            if (e.name == name)
                return &e;
        return nullptr;
    }

private:
    // Common end of the callbacks. The name is copied into the event, not moved, because the hook
    // still needs it afterwards; args is not used again and can be moved.
    bool Add(std::string name, std::vector<float> args) {
        events.push_back({name, std::move(args)});
        if (onEvent)
            onEvent(name);
        return true;
    }
};

// The time stays 0 until Play stamps it. The finger number passes through unchanged, so the finger
// map test can put engine ids in it.
GestureTouch T(int finger, GesturePhase phase, float x, float y) {
    return {finger, phase, {x, y}, 0};
}
GestureTouch D(int f, float x, float y) {
    return T(f, GesturePhase::Began, x, y);
}
GestureTouch M(int f, float x, float y) {
    return T(f, GesturePhase::Moved, x, y);
}
// The default position is a filler that must not reach the stored pointers. In
// FingerLeftAfterAPinchPansAtOnce finger 1 is last sent as S(1), yet the next move to x 201 has to
// give a delta of 1 from its landing at 200.
GestureTouch S(int f, float x = 0, float y = 0) {
    return T(f, GesturePhase::Stationary, x, y);
}
GestureTouch U(int f, float x, float y) {
    return T(f, GesturePhase::Ended, x, y);
}
GestureTouch C(int f, float x, float y) {
    return T(f, GesturePhase::Canceled, x, y);
}

// The touches of one ProcessTouches call, all at time t in milliseconds. They are handled in the
// order listed: D(1) before D(0) gives "down1 down0".
struct Frame {
    int64_t t;
    std::vector<GestureTouch> touches;
};

// Works on a copy, since the frames are const and the time has to be written into the touches. The
// recognizer is not reset, so a second call with later times carries on the same gesture.
void Play(GestureRecognizer& g, const std::vector<Frame>& frames) {
    for (const Frame& f : frames) {
        std::vector<GestureTouch> touches = f.touches;
        for (GestureTouch& t : touches)
            t.timeMs = f.t;
        g.ProcessTouches(touches);
    }
}

// The name becomes part of the GoogleTest name, so it must be unique and hold only letters, digits
// and underscores: 19.9 is written 19_9.
struct Script {
    const char* name;
    std::vector<Frame> frames;
    const char* expected;
};

std::ostream& operator<<(std::ostream& os, const Script& s) {
    return os << s.name;
}

class GestureScriptTest : public ::testing::TestWithParam<Script> {};

// Scripts sit on both sides of the limits. Taps count from release to release: 450 - 50 = 400 ms
// gives tap2, 401 ms starts again at tap1. Distance is measured from the tap before: in the triple
// tap x = 120 is 10 from 110, though 20 from the first, while 140 is 20 from 120 and restarts the
// count. A fling needs a release under 150 ms after the last move: 165 - 16 = 149 raises it, 166 -
// 16 = 150 does not.
TEST_P(GestureScriptTest, RaisesTheExpectedGestures) {
    GestureRecognizer g;
    auto rec = std::make_shared<Recorder>();
    g.listener = rec;
    // A pinch is reported once per moved finger. When one finger lifts, the other takes over as a
    // pan, so its release gives a panStop even without a move. The fling limit then counts from
    // the end of the pinch: with pinchStop at 16 ms, a release at 32 flings and one at 500 does
    // not.
    Play(g, GetParam().frames);
    EXPECT_EQ(rec->Names(), GetParam().expected);
}

// A finger at (100, 100); the tap rectangle's bounds are strict, so exactly 20 px is out.
INSTANTIATE_TEST_SUITE_P(
    Scripts, GestureScriptTest,
    ::testing::Values(
        Script{"StillTap", {{0, {D(0, 100, 100)}}, {50, {U(0, 100, 100)}}}, "down0 tap1"},
        Script{
            "MoveX19_9", {{0, {D(0, 100, 100)}}, {16, {M(0, 119.9f, 100)}}, {32, {U(0, 119.9f, 100)}}}, "down0 tap1"},
        Script{"MoveX20",
               {{0, {D(0, 100, 100)}}, {16, {M(0, 120, 100)}}, {32, {U(0, 120, 100)}}},
               "down0 pan panStop0 fling"},
        Script{"MoveX20_1",
               {{0, {D(0, 100, 100)}}, {16, {M(0, 120.1f, 100)}}, {32, {U(0, 120.1f, 100)}}},
               "down0 pan panStop0 fling"},
        Script{
            "MoveYDown19_9", {{0, {D(0, 100, 100)}}, {16, {M(0, 100, 80.1f)}}, {32, {U(0, 100, 80.1f)}}}, "down0 tap1"},
        Script{"MoveYDown20",
               {{0, {D(0, 100, 100)}}, {16, {M(0, 100, 80)}}, {32, {U(0, 100, 80)}}},
               "down0 pan panStop0 fling"},
        // Leaving the rectangle only in the release frame: no pan was raised, so no panStop.
        Script{"ReleasedOutside", {{0, {D(0, 100, 100)}}, {32, {U(0, 125, 100)}}}, "down0 fling"},
        Script{"WanderOutAndBack",
               {{0, {D(0, 100, 100)}}, {16, {M(0, 130, 100)}}, {32, {M(0, 100, 100)}}, {48, {U(0, 100, 100)}}},
               "down0 pan pan panStop0 fling"},
        Script{"DoubleTapAt400ms",
               {{0, {D(0, 100, 100)}}, {50, {U(0, 100, 100)}}, {400, {D(0, 105, 95)}}, {450, {U(0, 105, 95)}}},
               "down0 tap1 down0 tap2"},
        Script{"SecondTapAt401ms",
               {{0, {D(0, 100, 100)}}, {50, {U(0, 100, 100)}}, {400, {D(0, 105, 95)}}, {451, {U(0, 105, 95)}}},
               "down0 tap1 down0 tap1"},
        Script{"TripleTapThenOneTooFar",
               {{0, {D(0, 100, 100)}},
                {50, {U(0, 100, 100)}},
                {100, {D(0, 110, 100)}},
                {150, {U(0, 110, 100)}},
                {200, {D(0, 120, 100)}},
                {250, {U(0, 120, 100)}},
                {300, {D(0, 140, 100)}},
                {350, {U(0, 140, 100)}}},
               "down0 tap1 down0 tap2 down0 tap3 down0 tap1"},
        Script{"PinchBothInOneFrame",
               {{0, {D(0, 100, 100), D(1, 200, 100)}},
                {16, {M(0, 90, 100), S(1)}},
                {32, {S(0), M(1, 210, 100)}},
                {48, {S(0), U(1, 210, 100)}},
                {64, {M(0, 91, 100)}},
                {80, {U(0, 91, 100)}}},
               "down0 down1 pinch zoom pinch zoom pinchStop pan panStop0 fling"},
        Script{"PinchFinger0LiftsFirst",
               {{0, {D(0, 100, 100)}},
                {16, {S(0), D(1, 200, 100)}},
                {32, {M(0, 90, 100), S(1)}},
                {48, {U(0, 90, 100), S(1)}},
                {64, {M(1, 201, 100)}},
                {80, {U(1, 201, 100)}}},
               "down0 down1 pinch zoom pinchStop pan panStop1 fling"},
        // A pinch that ends without the remaining finger moving: still a pan's end, never a tap.
        Script{"NoTapAfterPinch",
               {{0, {D(0, 100, 100), D(1, 200, 100)}}, {16, {U(0, 100, 100), S(1)}}, {32, {U(1, 200, 100)}}},
               "down0 down1 pinchStop panStop1 fling"},
        Script{"PanPinchPanOrder",
               {{0, {D(0, 100, 100)}},
                {16, {M(0, 150, 100)}},
                {32, {S(0), D(1, 300, 100)}},
                {48, {M(0, 140, 100), S(1)}},
                {64, {S(0), U(1, 300, 100)}},
                {80, {U(0, 140, 100)}}},
               "down0 pan down1 pinch zoom pinchStop panStop0 fling"},
        Script{"FlingAt149ms",
               {{0, {D(0, 100, 100)}}, {16, {M(0, 150, 100)}}, {165, {U(0, 150, 100)}}},
               "down0 pan panStop0 fling"},
        Script{"NoFlingAt150ms",
               {{0, {D(0, 100, 100)}}, {16, {M(0, 150, 100)}}, {166, {U(0, 150, 100)}}},
               "down0 pan panStop0"},
        Script{"ThirdFingerDuringPinch",
               {{0, {D(0, 100, 100), D(1, 200, 100)}},
                {16, {S(0), S(1), D(2, 300, 300)}},
                {32, {S(0), S(1), M(2, 400, 400)}},
                {48, {S(0), S(1), U(2, 400, 400)}}},
               "down0 down1"},
        // The third finger makes two touches, but finger 0 has no partner: a plain tap.
        Script{"Finger0BesideAThirdFinger",
               {{0, {D(2, 300, 300)}}, {16, {S(2), D(0, 100, 100)}}, {32, {S(2), U(0, 100, 100)}}},
               "down0 tap1"},
        // Finger 1 lifting in the frame a new finger 0 lands: the new finger taps on its own.
        Script{"Finger0LandsAsFinger1Lifts",
               {{0, {D(0, 100, 100), D(1, 200, 100)}},
                {16, {U(0, 100, 100), S(1)}},
                {500, {U(1, 200, 100), D(0, 600, 600)}},
                {516, {U(0, 600, 600)}}},
               "down0 down1 pinchStop panStop1 down0 tap1"},
        Script{"CancelledPan",
               {{0, {D(0, 100, 100)}}, {16, {M(0, 150, 100)}}, {200, {C(0, 150, 100)}}},
               "down0 pan panStop0"},
        Script{"StationaryOnly", {{0, {S(0, 100, 100)}}, {16, {S(0, 100, 100)}}}, ""},
        Script{"NoTouches", {{0, {}}, {16, {}}}, ""}),
    [](const ::testing::TestParamInfo<Script>& info) { return std::string(info.param.name); });

TEST(GestureDetectorTest, PanDeltasCountFromThePreviousMove) {
    GestureRecognizer g;
    auto rec = std::make_shared<Recorder>();
    g.listener = rec;
    // The first pan's delta is from the move before it (inside the rectangle), not from the down.
    Play(g, {{0, {D(0, 100, 100)}}, {16, {M(0, 110, 104)}}, {32, {M(0, 125, 90)}}, {48, {M(0, 130, 90)}}});
    // Fatal, because the indexing below needs all three events. The args are x, y, dx, dy, so the
    // first pan has 125 - 110 = 15 and 90 - 104 = -14.
    ASSERT_EQ(rec->Names(), "down0 pan pan");
    EXPECT_EQ(rec->events[1].args, (std::vector<float>{125, 90, 15, -14}));
    EXPECT_EQ(rec->events[2].args, (std::vector<float>{130, 90, 5, 0}));
    EXPECT_TRUE(g.panning);
    EXPECT_FALSE(g.inTapRectangle);
}

TEST(GestureDetectorTest, PinchReportsInitialAndCurrentPointers) {
    // Finger 1 listed first: its down pinches against a stale finger 0, and finger 0's down in
    // the same frame starts the pinch again from both current positions.
    GestureRecognizer g;
    auto rec = std::make_shared<Recorder>();
    g.listener = rec;
    // Plants the stale position. If it leaked into the starting pair, the initial distance would
    // be about 1063 instead of 200 - 100 = 100.
    g.pointer1 = {900, 900};
    Play(g, {{0, {D(1, 200, 100), D(0, 100, 100)}}, {16, {S(1), M(0, 50, 100)}}});
    ASSERT_EQ(rec->Names(), "down1 down0 pinch zoom");
    EXPECT_EQ(rec->events[2].args, (std::vector<float>{100, 100, 200, 100, 50, 100, 200, 100}));
    EXPECT_EQ(rec->events[3].args, (std::vector<float>{100, 150}));
    EXPECT_TRUE(g.pinching);
}

TEST(GestureDetectorTest, FingerLeftAfterAPinchPansAtOnce) {
    GestureRecognizer g;
    auto rec = std::make_shared<Recorder>();
    g.listener = rec;
    Play(g, {{0, {D(0, 100, 100), D(1, 200, 100)}}, {16, {M(0, 80, 100), S(1)}}, {32, {U(0, 80, 100), S(1)}}});
    // Already true before any pan is raised: finger 1 took over when finger 0 lifted.
    ASSERT_TRUE(g.panning);
    // One pixel is enough, and the delta runs from where finger 1 was when the pinch ended.
    Play(g, {{48, {M(1, 201, 100)}}});
    ASSERT_EQ(rec->events.back().name, "pan");
    EXPECT_EQ(rec->events.back().args, (std::vector<float>{201, 100, 1, 0}));
}

TEST(GestureDetectorTest, FlingIsTheMeanOfTheRecentMoves) {
    GestureRecognizer g;
    auto rec = std::make_shared<Recorder>();
    g.listener = rec;
    // Every step, the release included, is (30, -15) in 20 ms, so the mean does not depend on how
    // many of them are counted.
    Play(g, {{0, {D(0, 100, 100)}},
             {20, {M(0, 130, 85)}},
             {40, {M(0, 160, 70)}},
             {60, {M(0, 190, 55)}},
             {80, {U(0, 220, 40)}}});
    const Recorder::Event* fling = rec->Find("fling");
    ASSERT_NE(fling, nullptr);
    EXPECT_FLOAT_EQ(fling->args[0], 1500);  // 30 px every 20 ms
    EXPECT_FLOAT_EQ(fling->args[1], -750);
}

TEST(GestureDetectorTest, ReceiverReplacedMidGestureGetsItsEnd) {
    GestureRecognizer g;
    auto first = std::make_shared<Recorder>();
    auto second = std::make_shared<Recorder>();
    g.listener = first;
    Play(g, {{0, {D(0, 100, 100)}}, {16, {M(0, 150, 100)}}});
    // The open pan belongs to the recognizer, not to the receiver, so the second one gets a pan
    // and its end without having seen a down.
    g.listener = second;
    Play(g, {{32, {M(0, 160, 100)}}, {48, {U(0, 160, 100)}}});
    EXPECT_EQ(first->Names(), "down0 pan");
    EXPECT_EQ(second->Names(), "pan panStop0 fling");
}

TEST(GestureDetectorTest, ReceiverMayReplaceOrClearItselfInsideACall) {
    GestureRecognizer g;
    auto second = std::make_shared<Recorder>();
    // Watches the first receiver without keeping it alive. After the block below, the detector's
    // listener is its sole owner.
    std::weak_ptr<Recorder> firstAlive;
    bool aliveDuringCall = false;
    {
        auto first = std::make_shared<Recorder>();
        firstAlive = first;
        // Capturing by reference keeps a shared_ptr to the Recorder out of its own hook. A strong
        // one would form a cycle, and the receiver would not expire.
        first->onEvent = [&](const std::string& name) {
            if (name == "panStop0") {
                g.listener = second;  // drops the detector's hold on the running receiver
                aliveDuringCall = !firstAlive.expired();
            }
        };
        g.listener = first;
    }
    // The swap inside the hook would destroy the running Recorder and its function if the detector
    // held no extra reference for the length of the call. That reference must also be gone when
    // the frames are done.
    Play(g, {{0, {D(0, 100, 100)}}, {16, {M(0, 150, 100)}}, {32, {U(0, 150, 100)}}});
    EXPECT_TRUE(aliveDuringCall);
    EXPECT_TRUE(firstAlive.expired());
    // The fling after the panStop goes to the receiver now in place.
    EXPECT_EQ(second->Names(), "fling");

    // Cleared inside a call: the rest of the frame raises nothing and nothing breaks.
    second->onEvent = [&](const std::string& name) {
        if (name == "down0")
            g.listener = nullptr;
    };
    Play(g, {{500, {D(0, 100, 100), D(1, 200, 100)}}});
    EXPECT_EQ(second->Names(), "fling down0");
    // The recognizer still follows both fingers into a pinch, although finger 1's down had no
    // receiver.
    EXPECT_TRUE(g.pinching);
}

TEST(GestureDetectorTest, NullListenerRaisesNothingAndKeepsNoState) {
    GestureRecognizer g;
    Play(g, {{0, {D(0, 100, 100)}}, {16, {M(0, 150, 100)}}, {32, {U(0, 150, 100)}}});
    // The touch that lifted in the last frame is still counted.
    EXPECT_EQ(g.touchCount, 1);
    EXPECT_FALSE(g.panning);
    EXPECT_FALSE(g.inTapRectangle);
    EXPECT_EQ(g.tapCount, 0);

    // A receiver set while a finger is down gets only what follows.
    Play(g, {{50, {D(0, 100, 100)}}});
    auto rec = std::make_shared<Recorder>();
    g.listener = rec;
    // The down at 50 ms was tracked without a receiver, so this move is known to be 50 px from its
    // start and becomes a pan.
    Play(g, {{66, {M(0, 150, 100)}}, {82, {U(0, 150, 100)}}});
    EXPECT_EQ(rec->Names(), "pan panStop0 fling");
}

TEST(GestureDetectorTest, ResetDropsPanAndTapState) {
    GestureRecognizer g;
    auto rec = std::make_shared<Recorder>();
    g.listener = rec;
    // Starting at 1000 makes the check for a lastTime of 0 meaningful. It also rules out the
    // fling: counted from 0, a release at 1032 is far past the 150 ms limit.
    Play(g, {{1000, {D(0, 100, 100)}}, {1016, {M(0, 150, 100)}}});
    g.reset();
    EXPECT_FALSE(g.panning);
    EXPECT_FALSE(g.inTapRectangle);
    EXPECT_EQ(g.tracker.lastTime, 0);
    // Neither a panStop nor, with the tracker's time gone, a fling.
    Play(g, {{1032, {U(0, 150, 100)}}});
    EXPECT_EQ(rec->Names(), "down0 pan");
}

// Offsets are taken from a centre of (100, 50), whose coordinates differ so that swapped axes
// would show. One axis out of range is enough to be outside, as in (19.9, 20.1).
TEST(GestureDetectorTest, TapRectangleIsStrictOnEverySide) {
    GestureRecognizer g;
    struct Case {
        float x, y;
        bool inside;
    } cases[] = {
        {0, 0, true},   {19.9f, 0, true}, {-19.9f, 19.9f, true}, {20, 0, false},        {-20, 0, false},
        {0, 20, false}, {0, -20, false},  {20.1f, 0, false},     {19.9f, 20.1f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(g.isWithinTapRectangle(100 + c.x, 50 + c.y, 100, 50), c.inside) << c.x << ", " << c.y;
}

TEST(VelocityTrackerTest, MeanOfTheLastTenMoves) {
    VelocityTracker t;
    t.start(0, 0, 0);
    EXPECT_EQ(t.getVelocityX(), 0);  // no moves yet

    // Two wild moves, then ten steady ones: the ring only keeps the steady ones.
    t.update(1000, -1000, 1);
    // The jump was 1000 px in 1 ms, and this move is 0 px in 499 ms. Averaged over all twelve, the
    // speed would be 1040 px in 600 ms, about 1733 px per second instead of 400.
    t.update(1000, -1000, 500);
    float x = 1000;
    int64_t time = 500;
    for (int i = 0; i < 10; ++i) {
        x += 4;
        time += 10;
        t.update(x, -1000, time);
    }
    // The count runs on past the ten moves the ring holds, so it is not the number of stored
    // samples.
    EXPECT_EQ(t.numSamples, 12);
    EXPECT_FLOAT_EQ(t.getVelocityX(), 400);
    EXPECT_FLOAT_EQ(t.getVelocityY(), 0);
    EXPECT_FLOAT_EQ(t.deltaX, 4);
    EXPECT_EQ(t.lastTime, 600);
}

TEST(VelocityTrackerTest, GapsAreAveragedInWholeMilliseconds) {
    VelocityTracker t;
    t.start(0, 0, 0);
    // Gaps 10, 10, 11: the mean gap is 10 ms, not 10.33.
    t.update(3, 0, 10);
    t.update(6, 0, 20);
    t.update(9, 0, 31);
    // The gaps sum to 31, and 31 / 3 is cut to 10. The mean step is 3 px, so 3 / 10 * 1000 = 300;
    // a fractional gap would give about 290.
    EXPECT_FLOAT_EQ(t.getVelocityX(), 300);

    // Moves in frames with the same time stamp.
    t.start(0, 0, 100);
    t.update(5, 5, 100);
    EXPECT_EQ(t.getVelocityX(), 0);
    EXPECT_EQ(t.getVelocityY(), 0);
    EXPECT_EQ(t.getSum(t.meanX, 0), 0);
    EXPECT_EQ(t.getSum(t.meanX, 1), 5);
}

// ---- engine ids to finger ids

struct MapCase {
    const char* name;
    // Frames of (engine id, phase); expected finger ids in the same order.
    std::vector<std::vector<std::pair<int, GesturePhase>>> frames;
    std::vector<std::vector<int>> expected;
};

TEST(GestureFingerMapTest, NewTouchesTakeTheLowestFreeId) {
    using P = GesturePhase;
    // An id is free again in the very frame its touch ends, so the ended touch and a new one can
    // both carry 0. A touch that is missing from a frame frees its id too. A finger that stays
    // down keeps its number, even when a lower one becomes free.
    const MapCase cases[] = {
        {"Mouse", {{{0, P::Began}}, {{0, P::Moved}}, {{0, P::Ended}}}, {{0}, {0}, {0}}},
        {"RealTouches", {{{1, P::Began}}, {{1, P::Stationary}, {2, P::Began}}}, {{0}, {0, 1}}},
        {"EmulatedPinch", {{{101, P::Began}, {102, P::Began}}}, {{0, 1}}},
        {"ThirdFinger", {{{1, P::Began}, {2, P::Began}, {3, P::Began}}}, {{0, 1, 2}}},
        {"FreedIdIsReused",
         {{{1, P::Began}, {2, P::Began}}, {{1, P::Ended}, {2, P::Stationary}}, {{2, P::Stationary}, {3, P::Began}}},
         {{0, 1}, {0, 1}, {1, 0}}},
        {"LiftAndLandInOneFrame",
         {{{1, P::Began}}, {{1, P::Ended}, {3, P::Began}}, {{3, P::Moved}}},
         {{0}, {0, 0}, {0}}},
        {"VanishedWithoutRelease",
         {{{1, P::Began}, {2, P::Began}}, {{2, P::Stationary}}, {{2, P::Stationary}, {4, P::Began}}},
         {{0, 1}, {1}, {1, 0}}},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each case but kept across its frames, since the ids given out are remembered
        // between calls.
        GestureFingerMap map;
        for (size_t f = 0; f < c.frames.size(); ++f) {
            std::vector<GestureTouch> touches;
            for (auto [id, phase] : c.frames[f])
                touches.push_back(T(id, phase, 0, 0));
            map.Remap(touches);
            std::vector<int> ids;
            for (const GestureTouch& t : touches)
                ids.push_back(t.fingerId);
            EXPECT_EQ(ids, c.expected[f]) << "frame " << f;
        }
    }
}

// ---- the component on the engine's input

class GestureComponentTest : public ::testing::Test {
protected:
    // Input and Screen are static, so leftovers from an earlier test are cleared. With a window
    // scale of 1, a window pixel is a screen pixel. The fake clock makes a frame 1/60 s, so
    // Step(30) is half a second.
    void SetUp() override {
        engine.UseFakeClock(1 / 60.0);
        glint::Screen::SetSize(1080, 1920);
        glint::Input::Reset();
        glint::Input::SetWindowScale(1, 1);
        detector = glint::GameObject::Create("Gestures")->AddComponent<GestureDetector>();
        rec = std::make_shared<Recorder>();
        detector->listener = rec;
    }
    void TearDown() override {
        engine.DestroyAll();
        glint::Input::Reset();
    }
    // Window pixels: y down from the top.
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        glint::Input::HandleSdlEvent(e);
    }
    // Takes pixels with y down, as Mouse does. SDL reports touches as fractions of the window,
    // hence the division: x = 500 of 1080 becomes about 0.463.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x / glint::Screen::width();
        e.tfinger.y = y / glint::Screen::height();
        glint::Input::HandleSdlEvent(e);
    }
    void Key(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        glint::Input::HandleSdlEvent(e);
    }
    // Input reaches the detector when a frame runs, so a press and its release are given separate
    // steps.
    void Step(int n = 1) { engine.Run(n); }

    glint::Engine engine;
    // Built from engine, so it has to be declared after it; it is also destroyed first.
    glint::UISystem ui{engine};
    GestureDetector* detector = nullptr;
    std::shared_ptr<Recorder> rec;
};

TEST_F(GestureComponentTest, MouseIsFingerZeroOnTheGameClock) {
    // Moves the clock off 0, so that the tap time checked below cannot pass as an unset value.
    Step(6);
    Mouse(SDL_MOUSEBUTTONDOWN, 300, 1920 - 400);
    Step();
    Mouse(SDL_MOUSEBUTTONUP, 300, 1920 - 400);
    Step();
    ASSERT_EQ(rec->Names(), "down0 tap1");
    EXPECT_EQ(rec->events[0].args, (std::vector<float>{300, 400}));  // screen pixels, y up
    // Stamped with the game clock of the frame.
    EXPECT_GT(detector->lastTapTime, 0);
    // A frame of 1/60 s is not a whole number of milliseconds, hence the tolerance of 1.
    EXPECT_NEAR(static_cast<double>(detector->lastTapTime), engine.time().timeAsDouble * 1000, 1);
    EXPECT_EQ(detector->touchCount, 1);
    Step();
    EXPECT_EQ(detector->touchCount, 0);
}

TEST_F(GestureComponentTest, RealTouchesPanAloneAndPinchInPairs) {
    Finger(SDL_FINGERDOWN, 77, 500, 500);
    Step();
    Finger(SDL_FINGERMOTION, 77, 500, 600);
    Step();
    EXPECT_EQ(rec->Names(), "down0 pan");

    // Lands 200 px to the right of finger 0, and its move to 800 makes that 300, the two zoom
    // arguments checked below. The open pan gives way to the pinch without a panStop.
    Finger(SDL_FINGERDOWN, 78, 700, 600);
    Step();
    Finger(SDL_FINGERMOTION, 78, 800, 600);
    Step();
    Finger(SDL_FINGERUP, 77, 500, 600);
    Step();
    EXPECT_EQ(rec->Names(), "down0 pan down1 pinch zoom pinchStop");
    const Recorder::Event* zoom = rec->Find("zoom");
    ASSERT_NE(zoom, nullptr);
    EXPECT_FLOAT_EQ(zoom->args[0], 200);
    EXPECT_FLOAT_EQ(zoom->args[1], 300);

    // A finger landing now takes the free id 0 and pinches with the one still down.
    Finger(SDL_FINGERDOWN, 79, 100, 100);
    Step();
    EXPECT_EQ(rec->events.back().name, "down0");
    EXPECT_TRUE(detector->pinching);
}

TEST_F(GestureComponentTest, CtrlWheelPinchesAroundTheCursor) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 540;
    motion.motion.y = 960;
    glint::Input::HandleSdlEvent(motion);
    Key(SDL_KEYDOWN, SDLK_LCTRL);
    Step();
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    glint::Input::HandleSdlEvent(wheel);
    Step();
    // The first notch only puts the two emulated fingers down. It takes this second one to move
    // them, and a positive wheel.y moves them apart.
    glint::Input::HandleSdlEvent(wheel);
    Step();
    // Both emulated fingers move in one frame: one pinch and zoom for each.
    EXPECT_EQ(rec->Names(), "down0 down1 pinch zoom pinch zoom");
    Key(SDL_KEYUP, SDLK_LCTRL);
    Step(30);  // the emulated fingers lift a quarter second after the last notch
    // Finger 0's lift ends the pinch, and finger 1's lift ends the pan left behind. The fling
    // comes although the last notch is more than 150 ms back, because the limit counts from the
    // end of the pinch.
    EXPECT_EQ(rec->Names(), "down0 down1 pinch zoom pinch zoom pinchStop panStop1 fling");
    const Recorder::Event* zoom = rec->Find("zoom");
    ASSERT_NE(zoom, nullptr);
    EXPECT_GT(zoom->args[1], zoom->args[0]);
}

}  // namespace
}  // namespace glintwork
