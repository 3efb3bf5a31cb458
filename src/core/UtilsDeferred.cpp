/*
 * Runs work later or spreads it over frames. The routines wait for a time or a number of frames
 * and then call a task, or walk a point along a circular arc with one placement a frame. The
 * transitions hand their work to the tween system instead, which drives the values by progress
 * from 0 to 1.
 */
#include "core/Utils.h"

#include "engine/core/Engine.h"

#include <cmath>
#include <numbers>

namespace glintwork::Utils {

using glint::Engine;
using glint::GameObject;
using glint::Ref;
using glint::Routine;
using glint::Transform;
using glint::Vector2;
using glint::Vector3;
namespace Wait = glint::Wait;

Routine ExecuteAfterTime(float seconds, std::function<void()> task) {
    co_await Wait::Seconds(seconds);
    task();
}

// A count of zero or less runs the task without any wait.
Routine ExecuteAfterFrames(int count, std::function<void()> task) {
    for (int i = 0; i < count; ++i)
        co_await Wait::EndOfFrame();
    task();
}

Routine ExecuteNextFrame(std::function<void()> task) {
    co_await Wait::EndOfFrame();
    task();
}

Routine FollowArc(std::function<void(Vector2)> place, Vector2 start, Vector2 end, float radius, float duration,
                  std::function<void()> doneAction) {
    Vector2 d = end - start;
    float c = glm::length(d);
    // A circle through both points needs a radius of at least half the chord c, so a smaller one
    // grows to c / 2. Its sign is kept, as it picks the side of the chord on which the centre
    // lies.
    if (c > 2.f * std::abs(radius))
        radius = c / 2.f * (radius < 0 ? -1.f : 1.f);
    float h = std::sqrt(std::max(0.f, radius * radius - c * c / 4.f));
    if (radius < 0)
        h = -h;
    // From (0, 0) to (6, 0) with radius 5, h is 4 and the centre is (3, -4), to the right of the
    // direction of travel; radius -5 puts it at (3, 4).
    Vector2 centre = start + d / 2.f + h * Vector2(d.y, -d.x) / c;
    float a0 = std::atan2(start.y - centre.y, start.x - centre.x);
    float a1 = std::atan2(end.y - centre.y, end.x - centre.x);
    constexpr float pi = std::numbers::pi_v<float>;
    // Wraps the turn into -pi to pi so that the shorter arc is taken: from 170 to -170 degrees the
    // raw difference is -340, and the result is 20.
    float travel = std::fmod(a1 - a0 + 5.f * pi, 2.f * pi);
    if (travel < 0)
        travel += 2.f * pi;
    travel -= pi;
    float r = std::abs(radius);
    float p = 0;
    while (p < 1.f) {
        float a = a0 + p * travel;
        place(centre + r * Vector2(std::cos(a), std::sin(a)));
        p += Engine::Current()->time().deltaTime / duration;
        co_await Wait::NextFrame();
    }
    // Inside the loop p stays below 1, so the exact end point is set here.
    place(end);
    if (doneAction)
        doneAction();
}

Routine FollowArc(Transform* mover, Vector2 start, Vector2 end, float radius, float duration) {
    // The routine can outlast the object, so each step tests owner before it uses the raw mover
    // pointer.
    Ref<GameObject> owner(mover->gameObject());
    return FollowArc(
        [owner, mover](Vector2 p) {
            if (owner)
                mover->SetPosition(Vector3(p.x, p.y, 0.f));
        },
        start, end, radius, duration, nullptr);
}

void Transition(Transform* from, Transform* to, float duration, std::function<void()> complete) {
    bool started = false;
    auto attach = [&](const glint::TweenPtr& t) {
        t->SetEase(glint::Ease::Smooth);
        // Up to three tweens of equal duration may start; only the first carries complete, so it
        // runs once.
        if (!started && complete)
            t->OnComplete(complete);
        started = true;
    };
    Vector3 dp = from->localPosition - to->localPosition;
    if (glm::dot(dp, dp) >= 1e-10f)
        attach(glint::Tweens::LocalMove(from, to->localPosition, duration));
    Vector3 ds = from->localScale - to->localScale;
    if (glm::dot(ds, ds) >= 1e-10f)
        attach(glint::Tweens::Scale(from, to->localScale, duration));
    if (glm::dot(from->localRotation, to->localRotation) <= 0.999999f)
        attach(glint::Tweens::LocalRotateQuaternion(from, to->localRotation, duration));
    // With nothing left to animate, complete runs at once, before Transition returns.
    if (!started && complete)
        complete();
}

LState::LState(std::function<void(float)> onUpdate_, glint::Ease ease_, float start_, float end_, float duration)
    : onUpdate(std::move(onUpdate_)), ease(ease_), start(start_), end(end_) {
    duration_ = duration;
    // The state applies its own ease to the raw progress.
    SetEase(glint::Ease::Linear);
}

void LState::Apply(float progress, int loop) {
    (void)loop;
    if (onUpdate)
        onUpdate(start + (end - start) * glint::EaseValue(ease, progress));
}

std::shared_ptr<LState> Transition(float start, float end, float duration, std::function<void(float)> onUpdate,
                                   glint::Ease ease) {
    return glint::Tweens::Play(std::make_shared<LState>(std::move(onUpdate), ease, start, end, duration));
}

}  // namespace glintwork::Utils
