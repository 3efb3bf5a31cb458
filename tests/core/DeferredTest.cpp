/*
 * Checks posted actions, tweens, transitions and arc movement by stepping an engine by hand and
 * looking at what has run by which frame. The first fixture puts a runner component on a fresh
 * object and logs frame starts and draws, so that order can be compared as well as counts; the
 * second adds a pair of transforms for the transition helpers. Work is started through the runner,
 * through Utils directly, or as a routine handed to a component, and engine.Run or engine.Step
 * then moves time on. Tests that need round numbers set a fixed step first, since the values
 * depend on the frame delta.
 */
#include "Fakes.h"

#include "core/Coroutines.h"

#include "engine/core/Log.h"
#include "engine/core/Tween.h"

#include <cmath>

namespace glintwork::testing {
namespace {

using glint::Component;
using glint::FramePhase;
using glint::GameObject;
using glint::LogCapture;
using glint::Vector2;
using glint::Vector3;

class DeferredTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        GameObject* go = GameObject::Create("Coroutines");
        runner = go->AddComponent<Coroutines>();
        // Marks each frame's render phase so a test can tell "after drawing" from "before".
        engine.AddPhaseHandler(FramePhase::Render, [this] { log.push_back("render"); });
        // Input comes before Render within a frame, so "frame" opens the entries of a frame and
        // "render" closes its drawing.
        engine.AddPhaseHandler(FramePhase::Input, [this] { log.push_back("frame"); });
    }
    void TearDown() override {
        // The page manager is held statically and outlives the fixture. Clearing it here keeps the
        // next test from posting onto a component that belonged to this one.
        Coroutines::SetPageManager(nullptr);
        CoreTest::TearDown();
    }
    Coroutines* runner = nullptr;
    std::vector<std::string> log;
};

TEST_F(DeferredTest, TheRunnerRegistersItselfWhenCreated) {
    EXPECT_EQ(Coroutines::instance.Get(), runner);
    // Destroying the object is enough to empty the instance; the test makes no separate call to
    // unregister.
    GameObject::DestroyImmediate(runner->gameObject());
    EXPECT_EQ(Coroutines::instance.Get(), nullptr);
}

TEST_F(DeferredTest, FramePostsRunAfterTheFrameIsDrawn) {
    // A count of zero runs the action inside Post itself, so the entry is there before a frame has
    // been run.
    runner->Post([&] { log.push_back("zero"); }, 0);
    EXPECT_EQ(log, std::vector<std::string>{"zero"});
    log.clear();
    // Without a count the wait is one frame, so "one" lands after the first render and "two" after
    // the second. The third frame shows that neither repeats.
    runner->Post([&] { log.push_back("one"); });
    runner->Post([&] { log.push_back("two"); }, 2);
    engine.Run(3);
    EXPECT_EQ(log, (std::vector<std::string>{"frame", "render", "one", "frame", "render", "two", "frame", "render"}));
}

TEST_F(DeferredTest, TimedPostsCountScaledGameTime) {
    int runs = 0;
    runner->Post([&] { ++runs; }, 0.5f, true);
    // 29 frames leave the 0.5 s unfinished, 120 frames at scale 0 add nothing to it, and two more
    // at scale 1 complete it. The last 60 frames show that the action is not repeated.
    engine.Run(29);
    EXPECT_EQ(runs, 0);
    engine.SetTimeScale(0);
    engine.Run(120);
    EXPECT_EQ(runs, 0);
    engine.SetTimeScale(1);
    engine.Run(2);
    EXPECT_EQ(runs, 1);
    engine.Run(60);
    EXPECT_EQ(runs, 1);
}

TEST_F(DeferredTest, StopAllEndsItsOwnRoutinesButNotTheNonCancelablePosts) {
    int frame = 0, cancelable = 0, kept = 0, tween = 0;
    runner->Post([&] { ++frame; }, 3);
    // Both timed posts wait the same 0.2 s, so the last argument alone explains their different
    // fates: true ties a post to StopAll, false lets it live on.
    runner->Post([&] { ++cancelable; }, 0.2f, true);
    runner->Post([&] { ++kept; }, 0.2f, false);
    runner->Tween(0, 1, 1, [&](float) { ++tween; });
    // Tween already calls back while it starts, so the count is taken here and compared later
    // instead of expecting zero.
    int tweenCalls = tween;
    runner->StopAll();
    engine.Run(60);
    EXPECT_EQ(frame, 0);
    EXPECT_EQ(cancelable, 0);
    EXPECT_EQ(tween, tweenCalls);
    EXPECT_EQ(kept, 1);
}

TEST_F(DeferredTest, NonCancelablePostsRunOnThePageManagerWhenOneIsRegistered) {
    struct PageManager : Component {};
    GameObject* pmObject = GameObject::Create("SceneManager");
    auto* pm = pmObject->AddComponent<PageManager>();
    Coroutines::SetPageManager(pm);
    EXPECT_EQ(Coroutines::PageManagerHost(), pm);
    int kept = 0, lost = 0;
    // A non-cancelable post is carried by the registered host, so it follows the host's active
    // state and not the runner's. The runner is switched on again before the second post, which
    // leaves the page manager as the one difference.
    runner->Post([&] { ++kept; }, 0.1f, false);
    runner->gameObject()->SetActive(false);  // the runner going away does not matter
    engine.Run(10);
    EXPECT_EQ(kept, 1);
    runner->gameObject()->SetActive(true);
    runner->Post([&] { ++lost; }, 0.1f, false);
    pmObject->SetActive(false);  // the page manager going away does
    engine.Run(10);
    EXPECT_EQ(lost, 0);
}

TEST_F(DeferredTest, AThrowingActionIsLoggedAndOthersStillRun) {
    LogCapture capture;
    int after = 0;
    runner->Post([] { throw std::runtime_error("posted action broke"); });
    runner->Post(std::function<void()>(), 1);  // a null action throws when its time comes
    // Queued behind the two failing posts and due in the same frame, so it shows that an exception
    // is caught per action and does not end the frame's remaining work.
    runner->Post([&] { ++after; });
    engine.Run(2);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(capture.Contains("posted action broke", glint::LogLevel::Error));
    EXPECT_TRUE(capture.Contains("bad_function_call", glint::LogLevel::Error));
}

TEST_F(DeferredTest, TweenCallsBackWithTheSmoothedValueUntilPastTheEnd) {
    engine.SetFixedStep(0.25);
    // Tween makes its first call before it returns and uses the delta of the frame already run, so
    // one step is needed to have 0.25 in place.
    engine.Step();
    std::vector<float> values;
    runner->Tween(0, 10, 1, [&](float v) { values.push_back(v); });
    engine.Run(8);
    // The curve is t * t * (3 - 2t), scaled to 10: t = 0.25 gives 0.15625, so 1.5625, and t = 0.75
    // gives 0.84375, so 8.4375. The tween goes on until t has passed 1, here at 1.25, and clamps,
    // hence 10 twice. Eight frames are more than it needs, which shows that the calls stop.
    std::vector<float> expected = {1.5625f, 5.0f, 8.4375f, 10.0f, 10.0f};
    ASSERT_EQ(values.size(), expected.size());
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_FLOAT_EQ(values[i], expected[i]) << i;
}

TEST_F(DeferredTest, TweenHoldsItsValueWhileTimeStands) {
    engine.SetFixedStep(0.25);
    engine.Step();
    std::vector<float> values;
    runner->Tween(0, 10, 1, [&](float v) { values.push_back(v); });
    engine.SetTimeScale(0);
    engine.Run(3);
    // Four values from three frames: one from the Tween call itself and one per frame. At scale 0
    // the elapsed time stays at 0.25, so the callback still runs but repeats its value.
    EXPECT_EQ(values, (std::vector<float>(4, 1.5625f)));
}

TEST_F(DeferredTest, RoutineBuildersRunOnTheCallersComponent) {
    struct Owner : Component {};
    auto* owner = GameObject::Create("Owner")->AddComponent<Owner>();
    std::vector<std::string> order;
    owner->StartRoutine(Utils::ExecuteAfterFrames(0, [&] { order.push_back("frames0"); }));
    EXPECT_EQ(order, std::vector<std::string>{"frames0"});
    owner->StartRoutine(Utils::ExecuteNextFrame([&] { order.push_back("next"); }));
    owner->StartRoutine(Utils::ExecuteAfterTime(0.05f, [&] { order.push_back("time"); }));
    engine.Run(1);
    EXPECT_EQ(order.back(), "next");
    engine.Run(3);
    EXPECT_EQ(order.back(), "time");
    owner->StartRoutine(Utils::ExecuteAfterTime(0.05f, [&] { order.push_back("never"); }));
    // Disabling the component ends the routine it hosts, even though its object stays active. Ten
    // frames are well past the 0.05 s wait, which took no more than four frames above.
    owner->SetEnabled(false);
    engine.Run(10);
    EXPECT_EQ(order.back(), "time");
}

class TransitionTest : public DeferredTest {
protected:
    void SetUp() override {
        DeferredTest::SetUp();
        from = &GameObject::Create("from")->transform();
        to = &GameObject::Create("to")->transform();
    }
    glint::Transform* from = nullptr;
    glint::Transform* to = nullptr;
};

TEST_F(TransitionTest, EqualTransformsCompleteAtOnce) {
    int done = 0;
    // With nothing to change, the done action runs inside the call despite the 0.5 s duration, and
    // no tween stays behind that could run it again.
    Utils::Transition(from, to, 0.5f, [&] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(engine.tweens().activeCount(), 0);
}

TEST_F(TransitionTest, CompletesExactlyOnceWhicheverPartsDiffer) {
    struct Case {
        const char* name;
        bool move, scale, rotate;
    } cases[] = {{"rotation only", false, false, true},
                 {"all", true, true, true},
                 {"scale and rotation", false, true, true},
                 {"position only", true, false, false}};
    for (const auto& c : cases) {
        // The case before has moved the source onto its target, so the pose is put back first;
        // otherwise a part could start with nothing left to change.
        from->localPosition = Vector3(0);
        from->localScale = Vector3(1);
        from->localRotation = glint::Quaternion(1, 0, 0, 0);
        to->localPosition = c.move ? Vector3(3, 0, 0) : Vector3(0);
        to->localScale = c.scale ? Vector3(2) : Vector3(1);
        to->localRotation = c.rotate ? glint::QuaternionFromEuler({0, 0, 90}) : glint::Quaternion(1, 0, 0, 0);
        int done = 0;
        Utils::Transition(from, to, 0.5f, [&] { ++done; });
        EXPECT_EQ(done, 0) << c.name;
        // Twenty frames stay short of the 0.5 s and forty go past it. The count must be 1 even
        // when several parts animate together, so completion is not reported per part.
        engine.Run(20);
        EXPECT_EQ(done, 0) << c.name;
        engine.Run(20);
        EXPECT_EQ(done, 1) << c.name;
        EXPECT_NEAR(from->localPosition.x, to->localPosition.x, 1e-4) << c.name;
        EXPECT_NEAR(from->localScale.x, to->localScale.x, 1e-4) << c.name;
        // A quaternion and its negative describe the same rotation, so the absolute value of the
        // dot product is held against 1.
        EXPECT_GT(std::abs(glm::dot(from->localRotation, to->localRotation)), 0.99999f) << c.name;
    }
}

TEST_F(TransitionTest, ValueTransitionAppliesItsEaseAndCanBeStopped) {
    struct Case {
        glint::Ease ease;
        float mid;  // value at half time, from 0 to 100
    } cases[] = {{glint::Ease::Smooth, 50.f}, {glint::Ease::InQuad, 25.f}, {glint::Ease::OutQuad, 75.f}};
    engine.SetFixedStep(0.25);
    for (const auto& c : cases) {
        std::vector<float> values;
        auto state = Utils::Transition(
            0, 100, 1, [&](float v) { values.push_back(v); }, c.ease);
        // Two steps of 0.25 reach half of the 1 s, and three more go past the end. The callback
        // writes into a vector local to this pass of the loop, so the tween has to be over before
        // the pass ends.
        engine.Run(2);
        ASSERT_FALSE(values.empty());
        EXPECT_NEAR(values.back(), c.mid, 1e-3);
        engine.Run(3);
        EXPECT_FLOAT_EQ(values.back(), 100.f);
        EXPECT_FALSE(state->IsActive() && state->IsPlaying());
    }
    std::vector<float> values;
    auto state = Utils::Transition(
        0, 100, 1, [&](float v) { values.push_back(v); }, glint::Ease::Smooth);
    engine.Step();
    state->Kill();
    // The size is taken after Kill, so the check is that later frames add nothing.
    size_t n = values.size();
    engine.Run(5);
    EXPECT_EQ(values.size(), n);
}

TEST_F(DeferredTest, ArcBulgesByTheRadiusAndItsSign) {
    engine.SetFixedStep(0.1);
    // Half the chord is 1. With radius 5 the centre lies sqrt(25 - 1) from the chord, so the
    // middle rises by 5 - 4.899, about 0.101, and a negative radius bulges the other way. Radius 0
    // gives the same half circle as radius 1.
    struct Case {
        float radius;
        float midY;  // y of the mover at half way, chord from (-1, 0) to (1, 0)
    } cases[] = {{0.f, 1.f}, {1.f, 1.f}, {5.f, 5.f - std::sqrt(24.f)}, {-5.f, std::sqrt(24.f) - 5.f}};
    engine.Step();
    for (const auto& c : cases) {
        auto* mover = GameObject::Create("mover");
        std::vector<Vector3> path;
        // Samples the mover late in the frame. The pointer has no default, so it must be set
        // before the first frame runs.
        struct Tracker : Component {
            std::vector<Vector3>* out;
            void OnLateFrame() override { out->push_back(transform().position()); }
        };
        mover->AddComponent<Tracker>()->out = &path;
        runner->StartRoutine(Utils::FollowArc(&mover->transform(), {-1, 0}, {1, 0}, c.radius, 1.f));
        engine.Run(15);
        ASSERT_GE(path.size(), 12u);
        // Half way (p = 0.5) is placed in the fifth step after the start.
        EXPECT_NEAR(path[4].x, 0.f, 1e-4) << c.radius;
        EXPECT_NEAR(path[4].y, c.midY, 1e-4) << c.radius;
        // Compared exactly: the mover must finish on the end point itself, not on a rounded point
        // of the arc.
        EXPECT_EQ(path.back(), Vector3(1, 0, 0)) << c.radius;
        // The tracker writes into path, so the mover has to go before path leaves scope.
        GameObject::DestroyImmediate(mover);
    }
}

TEST_F(DeferredTest, ArcMoverThroughASetterRunsItsDoneAction) {
    std::vector<Vector2> placed;
    int done = 0;
    runner->StartRoutine(
        Utils::FollowArc([&](Vector2 p) { placed.push_back(p); }, {0, 0}, {0, 2}, 1.f, 0.05f, [&] { ++done; }));
    engine.Run(10);
    EXPECT_EQ(done, 1);
    // The first point handed to the setter is the start of the chord, so the arc begins at
    // progress 0.
    EXPECT_NEAR(placed.front().x, 0.f, 1e-6);
    EXPECT_NEAR(placed.front().y, 0.f, 1e-6);
    EXPECT_EQ(placed.back(), Vector2(0, 2));
}

}  // namespace
}  // namespace glintwork::testing
