/*
 * Drives coroutines from wait to wait. Step asks WaitOver whether the recorded wait has ended, and
 * Resume then runs the body to its next co_await, which records a new wait in the promise. A
 * nested routine belongs to its parent's promise and is stepped through it. Timed waits need a
 * current engine for the clock.
 */
#include "engine/core/Routine.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace glint {

// Fixes the deadline once, on suspending: 0.5 seconds begun at 10.0 is due at 10.5.
void Routine::promise_type::InstructionAwaiter::await_suspend(std::coroutine_handle<>) noexcept {
    p->wait = std::move(w);
    const Time& t = Engine::Current()->time();
    switch (p->wait.kind) {
        case WaitInstruction::Kind::Seconds:
            p->due = t.timeAsDouble + p->wait.amount;
            break;
        case WaitInstruction::Kind::UnscaledSeconds:
            p->due = t.unscaledTimeAsDouble + p->wait.amount;
            break;
        case WaitInstruction::Kind::NextFrame:
            p->dueFrame = t.frameCount + 1;
            break;
        case WaitInstruction::Kind::Frames:
            p->dueFrame = t.frameCount + static_cast<int64_t>(p->wait.amount);
            break;
        default:
            break;
    }
}

// The child runs to its first wait here; if it finishes at once, await_ready lets the parent
// continue without suspending.
Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine&& r) {
    child = std::make_unique<Routine>(std::move(r));
    child->Begin();
    wait = {WaitInstruction::Kind::Child, 0, {}};
    return {this, child.get()};
}

bool Routine::promise_type::ChildAwaiter::await_ready() const noexcept {
    return child->done();
}

void Routine::Begin() {
    Resume();
}

void Routine::Resume() {
    if (!h_ || h_.done())
        return;
    // Must precede resume(), during which the body records its next wait.
    h_.promise().wait = {};
    h_.resume();
    // A child's exception is logged here too, and its parent then continues as after a normal
    // return.
    if (h_.done() && h_.promise().error) {
        try {
            std::rethrow_exception(h_.promise().error);
        } catch (const std::exception& e) {
            Log::ErrorF("routine failed: {}", e.what());
        } catch (...) {
            Log::Error("routine failed: unknown exception");
        }
        h_.promise().error = nullptr;
    }
}

bool Routine::WaitOver(bool endOfFrame) {
    auto& p = h_.promise();
    const Time& t = Engine::Current()->time();
    using K = WaitInstruction::Kind;
    if (endOfFrame)
        return p.wait.kind == K::EndOfFrame;
    switch (p.wait.kind) {
        case K::None:
            return true;
        case K::NextFrame:
        case K::Frames:
            return t.frameCount >= p.dueFrame;
        case K::Seconds:
            return t.timeAsDouble >= p.due;
        case K::UnscaledSeconds:
            return t.unscaledTimeAsDouble >= p.due;
        case K::EndOfFrame:
            return false;
        case K::Until:
            return p.wait.predicate();
        case K::While:
            return !p.wait.predicate();
        // Step handles child waits before calling this.
        case K::Child:
            return false;
    }
    return true;
}

bool Routine::Step(bool endOfFrame) {
    if (done())
        return false;
    auto& p = h_.promise();
    if (p.wait.kind == WaitInstruction::Kind::Child) {
        if (p.child && !p.child->done())
            p.child->Step(endOfFrame);
        if (p.child && !p.child->done())
            return true;
        // Freed before resuming, as the body may store a new child in the same slot.
        p.child.reset();
        Resume();
        return !done();
    }
    if (WaitOver(endOfFrame))
        Resume();
    return !done();
}

}  // namespace glint
