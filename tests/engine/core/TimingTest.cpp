/*
 * Drives an engine on a fake clock and checks on which frame routines, tasks and tweens resume,
 * finish or stop. Time moves when a test calls Run or Step, by 0.1 s a frame at normal scale, so a
 * wait ends on the first frame whose time reaches it and the expected frames can be worked out by
 * hand. Callbacks write to locals of the test body, which the assertions read between runs. The
 * Ease test stands apart and needs no engine.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace glint;

namespace {

class TimingTest : public ::testing::Test {
protected:
    void SetUp() override { clock = engine.UseFakeClock(0.1); }  // 10 frames a second
    // Runs after the test body has returned, so locals that callbacks captured by reference are
    // already gone; no frame may be stepped from here on.
    void TearDown() override { engine.DestroyAll(); }
    Engine engine;
    FakeClock* clock;
};

struct Host : Component {};

TEST_F(TimingTest, RoutineWaitsLandOnTheirFrames) {
    auto* host = GameObject::Create("h")->AddComponent<Host>();
    std::vector<std::pair<std::string, long long>> log;
    auto stamp = [&](const char* what) { log.emplace_back(what, engine.time().frameCount); };
    // `stamp` goes in as a parameter because the coroutine frame keeps its parameters, while
    // captures would live in the lambda object, a temporary that is gone at the end of this
    // statement.
    host->StartRoutine([](auto stamp) -> Routine {
        stamp("begin");
        co_await Wait::NextFrame();
        stamp("next");
        co_await Wait::Seconds(0.3);
        stamp("seconds");
        co_await Wait::Frames(2);
        stamp("frames");
        co_await [](auto stamp) -> Routine {
            co_await Wait::NextFrame();
            stamp("child");
        }(stamp);
        stamp("after-child");
    }(stamp));
    engine.Run(10);
    using P = std::pair<std::string, long long>;
    // The waits add up: 0.3 s from frame 1 (0.1 s) end at 0.4 s, frame 4; two more frames give 6;
    // the child ends on frame 7 and its parent goes on within that same frame.
    std::vector<P> expected = {{"begin", 0},  {"next", 1},  {"seconds", 4},
                               {"frames", 6}, {"child", 7}, {"after-child", 7}};
    EXPECT_EQ(log, expected);
}

TEST_F(TimingTest, RoutinesEndWithTheirComponent) {
    auto* host = GameObject::Create("h")->AddComponent<Host>();
    int ticks = 0;
    host->StartRoutine([](int& t) -> Routine {
        while (true) {
            ++t;
            co_await Wait::NextFrame();
        }
    }(ticks));
    engine.Run(3);
    // One count from the start of the routine, which runs up to its first wait, and one for each
    // of the three frames.
    EXPECT_EQ(ticks, 4);
    host->SetEnabled(false);
    engine.Run(3);
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(host->StartRoutine([]() -> Routine { co_return; }()), nullptr);
}

// Gives back its own delay so that callers can tell results apart. A cancelled token makes the
// co_await throw, so the co_return is skipped and the task ends as cancelled.
Task<int> DelayedValue(int ms, CancellationToken ct) {
    co_await Tasks::Delay(ms, DelayType::Scaled, ct);
    co_return ms;
}

TEST_F(TimingTest, TaskDelayLandsOnTheRightFrame) {
    long long landed = -1;
    auto t = [](long long& landed, Engine& e) -> Task<void> {
        int v = co_await DelayedValue(250, {});
        EXPECT_EQ(v, 250);
        landed = e.time().frameCount;
    }(landed, engine);
    engine.Run(2);
    EXPECT_EQ(landed, -1);
    engine.Run(1);  // t = 0.3 s >= 0.25 s
    EXPECT_EQ(landed, 3);
    EXPECT_TRUE(t.IsCompleted());

    // Scaled delays follow the time scale; unscaled ones don't.
    engine.SetTimeScale(0.5f);
    bool scaled = false, unscaled = false;
    Tasks::Delay(200, DelayType::Scaled).ContinueWith([&] { scaled = true; });
    Tasks::Delay(200, DelayType::Unscaled).ContinueWith([&] { unscaled = true; });
    engine.Run(2);
    EXPECT_TRUE(unscaled);
    EXPECT_FALSE(scaled);
    engine.Run(2);
    EXPECT_TRUE(scaled);
}

TEST_F(TimingTest, CancellationAndTimeout) {
    CancellationTokenSource cts;
    auto t = DelayedValue(1000, cts.Token());
    engine.Run(2);
    cts.Cancel();
    // No frame is stepped after Cancel: the waiting task ends inside that call.
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_TRUE(t.IsCanceled());
    EXPECT_THROW(t.Result(), OperationCanceledException);

    // Already-cancelled tokens fail at once.
    auto t2 = DelayedValue(10, cts.Token());
    EXPECT_TRUE(t2.IsCanceled());

    TaskCompletionSource<void> never;
    // The 300 ms lie between the checks after 0.2 s and 0.4 s. The inner task is never completed,
    // so the timeout alone can finish this one.
    auto timed = Tasks::Timeout(never.task(), 300);
    engine.Run(2);
    EXPECT_FALSE(timed.IsCompleted());
    engine.Run(2);
    ASSERT_TRUE(timed.IsCompleted());
    EXPECT_THROW(timed.Result(), TimeoutException);

    TaskCompletionSource<void> soon;
    auto ok = Tasks::Timeout(soon.task(), 300);
    soon.TrySetResult();
    engine.Run(5);
    EXPECT_NO_THROW(ok.Result());

    CancellationTokenSource later;
    later.CancelAfter(200);
    auto t3 = DelayedValue(5000, later.Token());
    engine.Run(3);
    EXPECT_TRUE(t3.IsCanceled());
}

TEST_F(TimingTest, ResultsOfUnfinishedOrEmptyTasksAreClearErrors) {
    TaskCompletionSource<int> pending;
    // Shares its state with `pending`, so the result set at the end of the test shows up in this
    // handle too.
    Task<int> running = pending.task();
    Task<int> empty;
    TaskCompletionSource<void> pendingVoid;
    struct Case {
        const char* what;
        std::function<void()> misuse;
    };
    std::vector<Case> cases = {
        {"Result of a running task", [&] { (void)running.Result(); }},
        {"Result of an empty task", [&] { (void)empty.Result(); }},
        {"ContinueWith on an empty task", [&] { empty.ContinueWith([] {}); }},
        {"Result of a running void task", [&] { pendingVoid.task().Result(); }},
    };
    for (const auto& c : cases) {
        try {
            c.misuse();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const std::logic_error& e) {
            EXPECT_NE(std::string(e.what()).find("task"), std::string::npos) << c.what << ": " << e.what();
        }
    }
    // Awaiting an empty task fails the awaiting task, not the process.
    auto awaiting = [](Task<int> t) -> Task<int> { co_return co_await t; }(empty);
    // Faulted without a frame having run: the coroutine body starts at the call, and the error is
    // stored in the task.
    ASSERT_TRUE(awaiting.IsFaulted());
    EXPECT_THROW(awaiting.Result(), std::logic_error);
    empty.Forget();  // nothing to forget

    pending.TrySetResult(4);
    EXPECT_EQ(running.Result(), 4);
    pendingVoid.TrySetResult();
    EXPECT_NO_THROW(pendingVoid.task().Result());
}

TEST_F(TimingTest, ForgottenTaskFailureIsLoggedAndTheLoopGoesOn) {
    LogCapture log;
    []() -> Task<void> {
        co_await Tasks::NextFrame();
        throw std::runtime_error("bad load");
    }()
                .Forget();
    []() -> Task<void> {
        co_await Tasks::NextFrame();
        throw OperationCanceledException();
    }()
                .Forget();
    int later = 0;
    Tasks::DelayFrames(2).ContinueWith([&] { later++; });
    // Both forgotten tasks throw on frame 1; the continuation on frame 2 proves that the loop
    // outlived them. Cancellation counts as a normal end and is not logged as an error.
    engine.Run(3);
    EXPECT_TRUE(log.Contains("bad load", LogLevel::Error));
    EXPECT_FALSE(log.Contains("canceled", LogLevel::Error));
    EXPECT_EQ(later, 1);
}

TEST_F(TimingTest, WhenAllWaitUntilAndPhases) {
    bool flag = false;
    std::vector<Task<int>> parts = {DelayedValue(100, {}), DelayedValue(300, {})};
    auto all = Tasks::WhenAll(parts);
    auto until = Tasks::WaitUntil([&] { return flag; });
    engine.Run(2);
    EXPECT_FALSE(all.IsCompleted());
    engine.Run(2);
    ASSERT_TRUE(all.IsCompleted());
    EXPECT_EQ(all.Result(), (std::vector<int>{100, 300}));
    EXPECT_FALSE(until.IsCompleted());
    // The condition is looked at while a frame runs, so the change is noticed in the next Step.
    flag = true;
    engine.Step();
    EXPECT_TRUE(until.IsCompleted());

    std::vector<FramePhase> seen;
    engine.AddPhaseHandler(FramePhase::Layout, [&] { seen.push_back(FramePhase::Layout); });
    Tasks::WaitForEndOfFrame().ContinueWith([&] { seen.push_back(FramePhase::EndOfFrame); });
    engine.Step();
    EXPECT_EQ(seen, (std::vector<FramePhase>{FramePhase::Layout, FramePhase::EndOfFrame}));
}

TEST(Ease, ValuesAtTheEndsAndMiddle) {
    struct Case {
        Ease e;
        // Expected value at half time. InQuad gives 0.5² = 0.25 and OutQuad 1 − 0.25 = 0.75;
        // OutBack is above 1 because it overshoots before it settles.
        float half;
    };
    std::vector<Case> cases = {
        {Ease::Linear, 0.5f},        {Ease::Smooth, 0.5f},         {Ease::InQuad, 0.25f},    {Ease::OutQuad, 0.75f},
        {Ease::InOutQuad, 0.5f},     {Ease::InCubic, 0.125f},      {Ease::OutCubic, 0.875f}, {Ease::InOutSine, 0.5f},
        {Ease::OutBack, 1.0876975f}, {Ease::OutBounce, 0.765625f},
    };
    for (auto& c : cases) {
        EXPECT_NEAR(EaseValue(c.e, 0.f), 0.f, 1e-5) << static_cast<int>(c.e);
        EXPECT_NEAR(EaseValue(c.e, 1.f), 1.f, 1e-5) << static_cast<int>(c.e);
        EXPECT_NEAR(EaseValue(c.e, 0.5f), c.half, 1e-4) << static_cast<int>(c.e);
    }
    // Half time cannot tell Smooth from Linear, as both give 0.5. At a quarter the formula gives
    // 0.0625 × 2.5 = 0.15625, where Linear would give 0.25.
    EXPECT_NEAR(EaseValue(Ease::Smooth, 0.25f), 0.15625f, 1e-6);  // x²(3 − 2x)
}

TEST_F(TimingTest, TweensMoveCompleteOnceAndDieWithTheirTarget) {
    GameObject* g = GameObject::Create("g");
    int completes = 0;
    Tweens::LocalMove(&g->transform(), {10, 0, 0}, 0.4f)->SetEase(Ease::Linear).OnComplete([&] { completes++; });
    engine.Run(2);
    EXPECT_NEAR(g->transform().localPosition.x, 5.f, 1e-4);
    engine.Run(5);
    EXPECT_NEAR(g->transform().localPosition.x, 10.f, 1e-4);
    EXPECT_EQ(completes, 1);

    auto t = Tweens::Scale(&g->transform(), 3.f, 1.f);
    t->SetEase(Ease::Linear);
    engine.Step();
    // The argument true makes the tween jump to its end value: only 0.1 s of its 1 s has passed,
    // yet the scale must read 3 straight after the kill.
    t->Kill(true);
    EXPECT_NEAR(g->transform().localScale.x, 3.f, 1e-5);

    auto loop = Tweens::LocalMove(&g->transform(), {0, 0, 0}, 1.f);
    // Endless, so the loss of its target is the one thing here that can end it.
    loop->SetLoops(-1, LoopType::Yoyo);
    GameObject::Destroy(g);
    engine.Run(2);
    EXPECT_FALSE(loop->IsActive());
    EXPECT_EQ(engine.tweens().activeCount(), 0);
}

TEST_F(TimingTest, SequenceTimingAppendJoinCallbackDelayAndLoops) {
    float a = 0, b = 0;
    std::vector<std::pair<std::string, long long>> marks;
    auto mark = [&](const char* m) { marks.emplace_back(m, engine.time().frameCount); };
    auto seq = Tweens::NewSequence();
    auto ta = std::make_shared<ValueTween<float>>([&] { return a; }, [&](const float& v) { a = v; }, 1.f, 0.2f);
    ta->SetEase(Ease::Linear);
    auto tb = std::make_shared<ValueTween<float>>([&] { return b; }, [&](const float& v) { b = v; }, 2.f, 0.4f);
    tb->SetEase(Ease::Linear);
    seq->Append(ta).Join(tb).AppendCallback([&] { mark("cb"); }).AppendInterval(0.2f);
    seq->OnComplete([&] { mark("done"); });
    // Append starts `ta` at 0, Join starts `tb` beside it, the callback sits at the end of the
    // longer one, 0.4 s, and the interval brings the total to 0.6 s. Hence "cb" on frame 4 and
    // "done" on frame 6.
    EXPECT_NEAR(seq->Duration(), 0.6f, 1e-6);
    engine.Step();
    EXPECT_NEAR(a, 0.5f, 1e-4);
    EXPECT_NEAR(b, 0.5f, 1e-4);
    engine.Run(3);
    EXPECT_NEAR(a, 1.f, 1e-4);
    EXPECT_NEAR(b, 2.f, 1e-4);
    engine.Run(3);
    using P = std::pair<std::string, long long>;
    EXPECT_EQ(marks, (std::vector<P>{{"cb", 4}, {"done", 6}}));

    int fired = 0;
    Tweens::DelayedCall(0.25f, [&] { fired++; });
    engine.Run(2);
    EXPECT_EQ(fired, 0);
    engine.Run(2);
    EXPECT_EQ(fired, 1);

    float v = 0;
    int loops = 0;
    Tweens::Float(0.f, 1.f, 0.2f, [&](float x) { v = x; })
        ->SetEase(Ease::Linear)
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete([&] { loops++; });
    // A pass lasts 0.2 s, so 0.3 s is halfway through the second one. The end comes at 0.4 s, and
    // completion is reported once for both passes together.
    engine.Run(3);
    EXPECT_NEAR(v, 0.5f, 1e-4);  // on the way back
    engine.Run(2);
    EXPECT_NEAR(v, 0.f, 1e-4);
    EXPECT_EQ(loops, 1);
}

TEST_F(TimingTest, ATweenPlayedAndThenPutIntoASequenceRunsOnlyOnTheSequencesTimeLine) {
    // Factory tweens are registered at once; once appended, only the sequence may step them.
    std::vector<float> first, second;
    auto seq = Tweens::NewSequence();
    seq->Append(
        Tweens::Float(0.f, 1.f, 0.2f, [&](float x) { first.push_back(x); })->SetEase(Ease::Linear).shared_from_this());
    seq->Append(
        Tweens::Float(1.f, 0.f, 0.2f, [&](float x) { second.push_back(x); })->SetEase(Ease::Linear).shared_from_this());
    engine.Step();
    // The second step has not begun: nothing of it ran beside the first.
    EXPECT_TRUE(second.empty());
    // Makes 0.6 s in total, past the 0.4 s that the two tweens take one after the other.
    engine.Run(5);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NEAR(first.back(), 1.f, 1e-4);
    EXPECT_NEAR(second.back(), 0.f, 1e-4);
    EXPECT_EQ(engine.tweens().activeCount(), 0);
}

}  // namespace
