/*
 * Builds awaitable waits on top of the engine's scheduler, along with cancellation and the ways of
 * combining tasks. The functions in Tasks fill in a WaitSpec with a clock time, frame number,
 * phase or predicate, and ScheduleWait passes it to the current engine, which returns the task to
 * await. Cancellation runs through a CancelState shared by a source and its tokens, whose
 * callbacks run inside Cancel(). WhenAny and Timeout let several continuations race to complete
 * one TaskCompletionSource, where the first result wins and later ones are ignored.
 */
#include "engine/core/Task.h"

#include "engine/core/Engine.h"

namespace glint {

namespace detail {

// Runs the registered callbacks once; a second call returns at the flag. A std::exception from one
// callback is logged and the remaining callbacks still run.
void CancelState::Cancel() {
    if (cancelled)
        return;
    cancelled = true;
    // The map is moved out first, so a callback may call Unregister without disturbing this loop.
    // The flag is already set, so a Register made from a callback runs at once instead of being
    // stored.
    auto cbs = std::move(callbacks);
    callbacks.clear();
    for (auto& [id, cb] : cbs) {
        try {
            cb();
        } catch (const std::exception& e) {
            Log::ErrorF("cancellation callback failed: {}", e.what());
        }
    }
}

// The last owner is gone, so nobody can ask for the error any more: log it unless an await,
// Result() or Forget() has marked it observed.
TaskStateBase::~TaskStateBase() {
    if (error && !observed)
        LogUnhandled(error, "unobserved task");
}

void LogUnhandled(std::exception_ptr e, const char* where) {
    try {
        std::rethrow_exception(e);
    } catch (const OperationCanceledException&) {
        // A cancelled task is an expected end, not an error.
    } catch (const std::exception& ex) {
        Log::ErrorF("{} failed: {}", where, ex.what());
    } catch (...) {
        Log::ErrorF("{} failed: unknown exception", where);
    }
}

void ThrowNoResult(const char* what) {
    throw std::logic_error(what);
}

bool IsCanceledError(const std::exception_ptr& e) {
    if (!e)
        return false;
    // An exception_ptr can't be inspected directly, so its type is found by rethrowing and
    // catching it.
    try {
        std::rethrow_exception(e);
    } catch (const OperationCanceledException&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Without an engine the failure is returned inside the task, so it surfaces at the await rather
// than as a throw from this call.
Task<void> ScheduleWait(WaitSpec spec, CancellationToken ct) {
    Engine* e = Engine::Current();
    if (!e)
        return Task<void>::FromException(std::make_exception_ptr(std::runtime_error("no engine for a wait")));
    return e->Schedule(std::move(spec), std::move(ct));
}

}  // namespace detail

int CancellationToken::Register(std::function<void()> cb) const {
    if (!state_)
        return 0;
    if (state_->cancelled) {
        cb();
        return 0;
    }
    // Ids start at 1, which leaves 0 free to mean that nothing was stored; Unregister(0) therefore
    // erases nothing.
    int id = state_->nextId++;
    state_->callbacks[id] = std::move(cb);
    return id;
}

void CancellationToken::Unregister(int id) const {
    if (state_)
        state_->callbacks.erase(id);
}

void CancellationTokenSource::CancelAfter(int ms) {
    // Held weakly so that a pending timer doesn't keep the cancel state alive after its source and
    // tokens are gone.
    std::weak_ptr<detail::CancelState> weak = state_;
    detail::WaitSpec spec;
    spec.kind = detail::WaitSpec::Kind::Time;
    spec.timeBase = DelayType::Realtime;
    Engine* e = Engine::Current();
    spec.due = (e ? e->clock().Now() : 0) + ms / 1000.0;
    detail::ScheduleWait(spec, {}).ContinueWith([weak] {
        if (auto s = weak.lock())
            s->Cancel();
    });
}

// Cancelling a or b cancels the new source, but not the other way round. If either is already
// cancelled, Register runs the link at once and the source is returned cancelled.
CancellationTokenSource CancellationTokenSource::CreateLinked(const CancellationToken& a, const CancellationToken& b) {
    CancellationTokenSource src;
    std::weak_ptr<detail::CancelState> weak = src.state_;
    auto link = [weak] {
        if (auto s = weak.lock())
            s->Cancel();
    };
    a.Register(link);
    b.Register(link);
    return src;
}

namespace Tasks {

using detail::WaitSpec;

Task<void> Delay(int ms, DelayType type, CancellationToken ct) {
    Engine* e = Engine::Current();
    WaitSpec s;
    s.kind = WaitSpec::Kind::Time;
    s.timeBase = type;
    const Time& t = e->time();
    double base = type == DelayType::Scaled     ? t.timeAsDouble
                  : type == DelayType::Unscaled ? t.unscaledTimeAsDouble
                                                : e->clock().Now();
    s.due = base + ms / 1000.0;
    return detail::ScheduleWait(std::move(s), std::move(ct));
}

Task<void> DelayFrames(int frames, CancellationToken ct) {
    WaitSpec s;
    s.kind = WaitSpec::Kind::Frame;
    // At least one frame ahead: at frame 10, a request for 0 or 1 gives frame 11 and a request for
    // 3 gives 13.
    s.dueFrame = Engine::Current()->time().frameCount + std::max(frames, 1);
    return detail::ScheduleWait(std::move(s), std::move(ct));
}

Task<void> NextFrame(CancellationToken ct) {
    return DelayFrames(1, std::move(ct));
}

Task<void> WaitForPhase(FramePhase phase, CancellationToken ct) {
    Engine* e = Engine::Current();
    WaitSpec s;
    s.kind = WaitSpec::Kind::Phase;
    s.phase = phase;
    // Strictly later phases only. In Tasks, asking for Render resumes this frame, while asking for
    // Tasks or Input waits for the next one, as does a call made outside a frame.
    bool later = e->inFrame() && static_cast<int>(phase) > static_cast<int>(e->phase());
    s.dueFrame = e->time().frameCount + (later ? 0 : 1);
    return detail::ScheduleWait(std::move(s), std::move(ct));
}

Task<void> WaitForEndOfFrame(CancellationToken ct) {
    return WaitForPhase(FramePhase::EndOfFrame, std::move(ct));
}

Task<void> WaitUntil(std::function<bool()> pred, CancellationToken ct) {
    // Tested once right away, so a condition that already holds costs no frame.
    if (pred())
        return Task<void>::CompletedTask();
    WaitSpec s;
    s.kind = WaitSpec::Kind::Condition;
    s.predicate = std::move(pred);
    return detail::ScheduleWait(std::move(s), std::move(ct));
}

// Awaits every task even after a failure, so each one has ended and been observed. The error
// rethrown is the first in list order, not in time.
Task<void> WhenAll(std::vector<Task<void>> tasks) {
    std::exception_ptr first;
    for (auto& t : tasks) {
        try {
            co_await t;
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

Task<int> WhenAny(std::vector<Task<void>> tasks) {
    TaskCompletionSource<int> tcs;
    for (size_t i = 0; i < tasks.size(); ++i) {
        auto s = tasks[i].state();
        if (!s) {
            tcs.TrySetResult(static_cast<int>(i));
            continue;
        }
        // The result is only an index, even for a task that failed, so its error is marked
        // observed here and won't be logged as unobserved.
        s->observed = true;
        tasks[i].ContinueWith([tcs, i]() mutable { tcs.TrySetResult(static_cast<int>(i)); });
    }
    return tcs.task();
}

Task<void> Timeout(Task<void> t, int ms) {
    TaskCompletionSource<void> tcs;
    CancellationTokenSource timer;
    auto s = t.state();
    if (s)
        s->observed = true;
    // A weak capture: the continuation lives inside t's own state.
    std::weak_ptr<detail::TaskState<void>> weak = s;
    // An empty t runs this at once with no state to lock, and counts as a success.
    t.ContinueWith([tcs, weak, timer]() mutable {
        auto st = weak.lock();
        if (st && st->error)
            tcs.TrySetException(st->error);
        else
            tcs.TrySetResult();
        // Must follow the TrySet calls: the cancelled Delay also runs its continuation, whose
        // TimeoutException is ignored only because tcs is already done.
        timer.Cancel();
    });
    Delay(ms, DelayType::Realtime, timer.Token()).ContinueWith([tcs]() mutable {
        tcs.TrySetException(std::make_exception_ptr(TimeoutException()));
    });
    return tcs.task();
}

}  // namespace Tasks
}  // namespace glint
