#pragma once
// Awaitable tasks on the frame loop (C++20 coroutines). Tasks start at once and run on the
// main thread; waits resume in the frame loop's task phase (or the phase asked for).
//
//   Task<int> LoadCount(CancellationToken ct) {
//       co_await Tasks::Delay(300, DelayType::Scaled, ct);
//       co_return 3;
//   }
//   LoadCount(ct).Forget();   // an exception is logged as an error line, the loop goes on
//
// g++ 12 destroys twice a lambda with non-trivial by-value captures (or a braced aggregate with
// such members) made inside a co_await operand: name such values before the co_await.

#include "engine/core/Log.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace glint {

class OperationCanceledException : public std::runtime_error {
public:
    OperationCanceledException() : std::runtime_error("operation canceled") {}
};
class TimeoutException : public std::runtime_error {
public:
    TimeoutException() : std::runtime_error("operation timed out") {}
};

// Frame-loop phases, in order.
enum class FramePhase { Input, Frame, Tasks, LateFrame, Layout, Render, EndOfFrame };

enum class DelayType { Scaled, Unscaled, Realtime };

// ---------------------------------------------------------------- cancellation

namespace detail {
struct CancelState {
    bool cancelled = false;
    int nextId = 1;
    std::map<int, std::function<void()>> callbacks;
    void Cancel();
};
}  // namespace detail

class CancellationToken {
public:
    CancellationToken() = default;
    static CancellationToken None() { return {}; }
    bool IsCancellationRequested() const { return state_ && state_->cancelled; }
    bool CanBeCanceled() const { return state_ != nullptr; }
    void ThrowIfCancellationRequested() const {
        if (IsCancellationRequested())
            throw OperationCanceledException();
    }
    // The callback runs at once if already cancelled. Returns an id for Unregister (0 if none).
    int Register(std::function<void()> cb) const;
    void Unregister(int id) const;

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<detail::CancelState> s) : state_(std::move(s)) {}
    std::shared_ptr<detail::CancelState> state_;
};

class CancellationTokenSource {
public:
    CancellationTokenSource() : state_(std::make_shared<detail::CancelState>()) {}
    CancellationToken Token() const { return CancellationToken(state_); }
    bool IsCancellationRequested() const { return state_->cancelled; }
    void Cancel() { state_->Cancel(); }
    // Cancels after ms of real time, on the frame loop.
    void CancelAfter(int ms);
    static CancellationTokenSource CreateLinked(const CancellationToken& a, const CancellationToken& b);

private:
    std::shared_ptr<detail::CancelState> state_;
};

// ---------------------------------------------------------------- tasks

namespace detail {
struct TaskStateBase {
    bool done = false;
    bool observed = false;
    std::exception_ptr error;
    std::vector<std::function<void()>> continuations;
    TaskStateBase() = default;
    TaskStateBase(const TaskStateBase&) = delete;
    ~TaskStateBase();
    void Finish() {
        done = true;
        auto c = std::move(continuations);
        continuations.clear();
        for (auto& f : c)
            f();
    }
    void Then(std::function<void()> f) {
        if (done)
            f();
        else
            continuations.push_back(std::move(f));
    }
};
template <class T>
struct TaskState : TaskStateBase {
    std::optional<T> value;
};
template <>
struct TaskState<void> : TaskStateBase {};

void LogUnhandled(std::exception_ptr e, const char* where);
// A result asked of a task that has none yet (or of an empty task) is a programming error; say
// which instead of reading an empty value.
[[noreturn]] void ThrowNoResult(const char* what);
}  // namespace detail

template <class T = void>
class Task;

namespace detail {
template <class T>
struct PromiseBase {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
    std::suspend_never initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <class P>
        void await_suspend(std::coroutine_handle<P> h) noexcept {
            auto st = h.promise().state;
            h.destroy();
            st->Finish();
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() { state->error = std::current_exception(); }
};
}  // namespace detail

template <class T>
class Task {
public:
    struct promise_type : detail::PromiseBase<T> {
        Task get_return_object() { return Task(this->state); }
        template <class U>
        void return_value(U&& v) {
            this->state->value.emplace(std::forward<U>(v));
        }
    };

    Task() = default;
    explicit Task(std::shared_ptr<detail::TaskState<T>> s) : state_(std::move(s)) {}

    bool valid() const { return state_ != nullptr; }
    bool IsCompleted() const { return !state_ || state_->done; }
    bool IsFaulted() const { return state_ && state_->done && state_->error; }
    bool IsCanceled() const;
    // The value of a completed task; rethrows its failure. Throws std::logic_error for an empty
    // task or one that has not finished.
    T Result() const {
        if (!state_)
            detail::ThrowNoResult("Result() of an empty task");
        state_->observed = true;
        if (state_->error)
            std::rethrow_exception(state_->error);
        if (!state_->done || !state_->value)
            detail::ThrowNoResult("Result() of a task that has not finished");
        return *state_->value;
    }
    std::exception_ptr Error() const { return state_ ? state_->error : nullptr; }

    struct Awaiter {
        std::shared_ptr<detail::TaskState<T>> s;
        // An empty task resumes at once and fails the awaiting coroutine.
        bool await_ready() const noexcept { return !s || s->done; }
        void await_suspend(std::coroutine_handle<> h) {
            s->Then([h] { h.resume(); });
        }
        T await_resume() {
            if (!s)
                detail::ThrowNoResult("co_await of an empty task");
            s->observed = true;
            if (s->error)
                std::rethrow_exception(s->error);
            if (!s->value)
                detail::ThrowNoResult("co_await resumed before the task had a value");
            return std::move(*s->value);
        }
    };
    Awaiter operator co_await() const { return {state_}; }

    // Runs f when the task ends (at once if it has). An empty task never ends: std::logic_error.
    void ContinueWith(std::function<void()> f) const {
        if (!state_)
            detail::ThrowNoResult("ContinueWith on an empty task");
        state_->Then(std::move(f));
    }
    // Drops the task; a failure is logged as an error line (a cancellation is not).
    void Forget() const {
        if (!state_)
            return;
        state_->observed = true;
        // Weak: a task that is never completed (its source dropped, say at shutdown) must not be
        // kept alive by its own continuation.
        state_->Then([w = std::weak_ptr(state_)] {
            if (auto s = w.lock(); s && s->error)
                detail::LogUnhandled(s->error, "task");
        });
    }

    static Task FromResult(T v) {
        auto s = std::make_shared<detail::TaskState<T>>();
        s->value.emplace(std::move(v));
        s->done = true;
        return Task(s);
    }
    static Task FromException(std::exception_ptr e) {
        auto s = std::make_shared<detail::TaskState<T>>();
        s->error = e;
        s->done = true;
        return Task(s);
    }
    const std::shared_ptr<detail::TaskState<T>>& state() const { return state_; }

private:
    std::shared_ptr<detail::TaskState<T>> state_;
};

template <>
class Task<void> {
public:
    struct promise_type : detail::PromiseBase<void> {
        Task get_return_object() { return Task(this->state); }
        void return_void() {}
    };

    Task() = default;
    explicit Task(std::shared_ptr<detail::TaskState<void>> s) : state_(std::move(s)) {}

    bool valid() const { return state_ != nullptr; }
    bool IsCompleted() const { return !state_ || state_->done; }
    bool IsFaulted() const { return state_ && state_->done && state_->error; }
    bool IsCanceled() const;
    // An empty task counts as completed; one still running throws std::logic_error.
    void Result() const {
        if (!state_)
            return;
        state_->observed = true;
        if (state_->error)
            std::rethrow_exception(state_->error);
        if (!state_->done)
            detail::ThrowNoResult("Result() of a task that has not finished");
    }
    std::exception_ptr Error() const { return state_ ? state_->error : nullptr; }

    struct Awaiter {
        std::shared_ptr<detail::TaskState<void>> s;
        bool await_ready() const noexcept { return !s || s->done; }
        void await_suspend(std::coroutine_handle<> h) {
            s->Then([h] { h.resume(); });
        }
        void await_resume() {
            if (!s)
                return;
            s->observed = true;
            if (s->error)
                std::rethrow_exception(s->error);
        }
    };
    Awaiter operator co_await() const { return {state_}; }

    void ContinueWith(std::function<void()> f) const {
        if (!state_)
            f();
        else
            state_->Then(std::move(f));
    }
    void Forget() const {
        if (!state_)
            return;
        state_->observed = true;
        // Weak: a task that is never completed (its source dropped, say at shutdown) must not be
        // kept alive by its own continuation.
        state_->Then([w = std::weak_ptr(state_)] {
            if (auto s = w.lock(); s && s->error)
                detail::LogUnhandled(s->error, "task");
        });
    }

    static Task CompletedTask() {
        auto s = std::make_shared<detail::TaskState<void>>();
        s->done = true;
        return Task(s);
    }
    static Task FromException(std::exception_ptr e) {
        auto s = std::make_shared<detail::TaskState<void>>();
        s->error = e;
        s->done = true;
        return Task(s);
    }
    const std::shared_ptr<detail::TaskState<void>>& state() const { return state_; }

private:
    std::shared_ptr<detail::TaskState<void>> state_;
};

namespace detail {
bool IsCanceledError(const std::exception_ptr& e);
}
template <class T>
bool Task<T>::IsCanceled() const {
    return IsFaulted() && detail::IsCanceledError(state_->error);
}
inline bool Task<void>::IsCanceled() const {
    return IsFaulted() && detail::IsCanceledError(state_->error);
}

// A task completed by hand.
template <class T = void>
class TaskCompletionSource {
public:
    TaskCompletionSource() : state_(std::make_shared<detail::TaskState<T>>()) {}
    Task<T> task() const { return Task<T>(state_); }
    bool TrySetResult(T v) {
        if (state_->done)
            return false;
        state_->value.emplace(std::move(v));
        state_->Finish();
        return true;
    }
    bool TrySetException(std::exception_ptr e) {
        if (state_->done)
            return false;
        state_->error = e;
        state_->Finish();
        return true;
    }
    bool TrySetCanceled() { return TrySetException(std::make_exception_ptr(OperationCanceledException())); }

private:
    std::shared_ptr<detail::TaskState<T>> state_;
};

template <>
class TaskCompletionSource<void> {
public:
    TaskCompletionSource() : state_(std::make_shared<detail::TaskState<void>>()) {}
    Task<void> task() const { return Task<void>(state_); }
    bool TrySetResult() {
        if (state_->done)
            return false;
        state_->Finish();
        return true;
    }
    bool TrySetException(std::exception_ptr e) {
        if (state_->done)
            return false;
        state_->error = e;
        state_->Finish();
        return true;
    }
    bool TrySetCanceled() { return TrySetException(std::make_exception_ptr(OperationCanceledException())); }

private:
    std::shared_ptr<detail::TaskState<void>> state_;
};

// ---------------------------------------------------------------- waits on the frame loop

namespace Tasks {

// Completes after ms milliseconds of the chosen clock; throws OperationCanceledException when
// the token is cancelled first.
Task<void> Delay(int ms, DelayType type = DelayType::Scaled, CancellationToken ct = {});
Task<void> DelayFrames(int frames, CancellationToken ct = {});
Task<void> NextFrame(CancellationToken ct = {});
// Resumes in the given phase of this frame (or the next if it has passed).
Task<void> WaitForPhase(FramePhase phase, CancellationToken ct = {});
Task<void> WaitForEndOfFrame(CancellationToken ct = {});
// Polled once a frame in the task phase.
Task<void> WaitUntil(std::function<bool()> pred, CancellationToken ct = {});

Task<void> WhenAll(std::vector<Task<void>> tasks);
template <class T>
Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
    for (auto& t : tasks)
        co_await t;
    std::vector<T> out;
    out.reserve(tasks.size());
    for (auto& t : tasks)
        out.push_back(t.Result());
    co_return out;
}
// Index of the first task to end.
Task<int> WhenAny(std::vector<Task<void>> tasks);

// Throws TimeoutException if t has not ended after ms of real time.
Task<void> Timeout(Task<void> t, int ms);
template <class T>
Task<T> Timeout(Task<T> t, int ms);

}  // namespace Tasks

namespace detail {
// Registers a one-shot callback with the current engine's scheduler.
struct WaitSpec {
    enum class Kind { Time, Frame, Phase, Condition } kind = Kind::Time;
    DelayType timeBase = DelayType::Scaled;
    double due = 0;
    long long dueFrame = 0;
    FramePhase phase = FramePhase::Tasks;
    std::function<bool()> predicate;
};
Task<void> ScheduleWait(WaitSpec spec, CancellationToken ct);
}  // namespace detail

template <class T>
Task<T> Tasks::Timeout(Task<T> t, int ms) {
    co_await Timeout(
        [](Task<T> inner) -> Task<void> {
            try {
                co_await inner;
            } catch (...) {
            }
        }(t),
        ms);
    co_return t.Result();
}

}  // namespace glint
