#pragma once
// Routines: per-component coroutines stepped by the frame loop.
//
//   Routine Blink(Image* img) {
//       while (true) { img->SetEnabled(!img->enabled()); co_await Wait::Seconds(0.5f); }
//   }
//   component->StartRoutine(Blink(img));
//
// A routine runs at once up to its first wait; it ends when it returns, when stopped, or when
// its component is disabled or destroyed.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace glint {

class Routine;

struct WaitInstruction {
    enum class Kind { None, NextFrame, Seconds, UnscaledSeconds, Frames, EndOfFrame, Until, While, Child };
    Kind kind = Kind::None;
    double amount = 0;  // seconds or frames
    std::function<bool()> predicate;
};

class Routine {
public:
    struct promise_type {
        WaitInstruction wait;
        double due = 0;        // absolute time for second waits
        int64_t dueFrame = 0;  // absolute frame for frame waits
        std::unique_ptr<Routine> child;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        struct InstructionAwaiter {
            promise_type* p;
            WaitInstruction w;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) noexcept;
            void await_resume() const noexcept {}
        };
        InstructionAwaiter await_transform(WaitInstruction w) { return {this, std::move(w)}; }

        struct ChildAwaiter {
            promise_type* p;
            Routine* child;
            bool await_ready() const noexcept;
            void await_suspend(std::coroutine_handle<>) noexcept {}
            void await_resume() const noexcept {}
        };
        ChildAwaiter await_transform(Routine&& r);
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() { Destroy(); }

    bool done() const { return !h_ || h_.done(); }
    // Advances the routine if its wait is over; returns false once it has finished.
    // endOfFrame: called in the end-of-frame phase (only end-of-frame waits are released then).
    bool Step(bool endOfFrame);
    // Runs up to the first wait.
    void Begin();

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
    void Destroy() {
        if (h_) {
            h_.destroy();
            h_ = {};
        }
    }
    bool WaitOver(bool endOfFrame);
    void Resume();
    std::coroutine_handle<promise_type> h_;
};

namespace Wait {
inline WaitInstruction NextFrame() {
    return {WaitInstruction::Kind::NextFrame, 0, {}};
}
inline WaitInstruction Seconds(double s) {
    return {WaitInstruction::Kind::Seconds, s, {}};
}
inline WaitInstruction UnscaledSeconds(double s) {
    return {WaitInstruction::Kind::UnscaledSeconds, s, {}};
}
inline WaitInstruction Frames(int n) {
    return {WaitInstruction::Kind::Frames, static_cast<double>(n), {}};
}
inline WaitInstruction EndOfFrame() {
    return {WaitInstruction::Kind::EndOfFrame, 0, {}};
}
inline WaitInstruction Until(std::function<bool()> p) {
    return {WaitInstruction::Kind::Until, 0, std::move(p)};
}
inline WaitInstruction While(std::function<bool()> p) {
    return {WaitInstruction::Kind::While, 0, std::move(p)};
}
}  // namespace Wait

}  // namespace glint
