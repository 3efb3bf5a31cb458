#pragma once
// Tweens: values animated over time with an ease, delays, loops and sequences.
// Driven by scaled time unless SetUpdate(true) asks for unscaled time.
//
//   Tweens::LocalMove(&obj->transform(), {0, 2, 0}, 0.3f)->SetEase(Ease::OutBack).OnComplete(done);

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glint {

enum class Ease {
    Linear,
    Smooth,   // x²(3 − 2x)
    InQuad,   // accelerate x²
    OutQuad,  // decelerate 1 − (1 − x)²
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
    OutElastic,
};
float EaseValue(Ease e, float t);

enum class LoopType { Restart, Yoyo, Incremental };

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;

    Tween& SetEase(Ease e) {
        ease_ = e;
        customEase_ = nullptr;
        return *this;
    }
    Tween& SetEase(std::function<float(float)> f) {
        customEase_ = std::move(f);
        return *this;
    }
    Tween& SetDelay(float s) {
        delay_ = s;
        return *this;
    }
    // loops = -1 repeats for ever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart) {
        loops_ = loops;
        loopType_ = type;
        return *this;
    }
    Tween& SetUpdate(bool unscaled) {
        unscaled_ = unscaled;
        return *this;
    }
    // Killed when the target object is destroyed.
    Tween& SetTarget(GameObject* target) {
        target_ = Ref<GameObject>(target);
        hasTarget_ = target != nullptr;
        return *this;
    }
    Tween& SetId(std::string id) {
        id_ = std::move(id);
        return *this;
    }
    Tween& SetAutoKill(bool on) {
        autoKill_ = on;
        return *this;
    }
    Tween& OnStart(std::function<void()> f) {
        onStart_ = std::move(f);
        return *this;
    }
    Tween& OnUpdate(std::function<void()> f) {
        onUpdate_ = std::move(f);
        return *this;
    }
    Tween& OnComplete(std::function<void()> f) {
        onComplete_ = std::move(f);
        return *this;
    }
    Tween& OnKill(std::function<void()> f) {
        onKill_ = std::move(f);
        return *this;
    }

    // Stops the tween; with complete, it first jumps to its end (and runs OnComplete).
    void Kill(bool complete = false);
    // Jumps to the end and completes (infinite loops end at the end of the current loop).
    void Complete();
    void Pause() { paused_ = true; }
    void Play() { paused_ = false; }
    bool IsActive() const { return !killed_; }
    bool IsPlaying() const { return !killed_ && !paused_ && !completed_; }
    bool IsComplete() const { return completed_; }
    float Duration() const { return duration_; }
    float Elapsed() const { return elapsed_; }
    const std::string& id() const { return id_; }
    GameObject* target() const { return target_.Get(); }
    bool hasTarget() const { return hasTarget_; }
    bool unscaled() const { return unscaled_; }

    // Advances by dt seconds; returns false once finished or killed.
    bool Advance(float dt);
    // Moves to an absolute position (seconds from the start, after the delay), used by sequences.
    void Goto(float position, bool runCallbacks);

protected:
    friend class Sequence;
    friend class TweenManager;
    Tween() = default;
    // Called with the eased progress 0..1 of the current loop (and the loop index).
    virtual void Apply(float eased, int loop) = 0;
    virtual void Begin() {}
    float Ease01(float t) const { return customEase_ ? customEase_(t) : EaseValue(ease_, t); }
    void ApplyAt(float position);
    float duration_ = 0;
    bool inSequence_ = false;

private:
    Ease ease_ = Ease::OutQuad;
    std::function<float(float)> customEase_;
    float delay_ = 0;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    bool unscaled_ = false;
    Ref<GameObject> target_;
    bool hasTarget_ = false;
    std::string id_;
    bool autoKill_ = true;
    std::function<void()> onStart_, onUpdate_, onComplete_, onKill_;
    float elapsed_ = 0;  // after the delay
    float delayElapsed_ = 0;
    bool begun_ = false;
    bool completed_ = false;
    bool killed_ = false;
    bool paused_ = false;
};

using TweenPtr = std::shared_ptr<Tween>;

// A value tween: the update step receives the value for the eased progress.
template <class T>
class ValueTween : public Tween {
public:
    ValueTween(std::function<T()> getter, std::function<void(const T&)> setter, T end, float duration,
               bool captureStart = true)
        : getter_(std::move(getter)), setter_(std::move(setter)), end_(end), capture_(captureStart) {
        duration_ = duration;
    }
    ValueTween& From(T start) {
        start_ = start;
        capture_ = false;
        return *this;
    }

protected:
    void Begin() override {
        if (capture_ && getter_)
            start_ = getter_();
    }
    void Apply(float e, int) override { setter_(Lerp(start_, end_, e)); }
    static T Lerp(const T& a, const T& b, float t) {
        if constexpr (std::is_same_v<T, Quaternion>)
            return glm::slerp(a, b, t);
        else if constexpr (std::is_same_v<T, Color>)
            return Color::Lerp(a, b, t);
        else
            return a + (b - a) * t;
    }

private:
    std::function<T()> getter_;
    std::function<void(const T&)> setter_;
    T start_{};
    T end_;
    bool capture_;
};

// A tween whose update step receives the raw eased progress (custom state tweens).
class ProgressTween : public Tween {
public:
    ProgressTween(std::function<void(float)> step, float duration) : step_(std::move(step)) { duration_ = duration; }

protected:
    void Apply(float e, int) override { step_(e); }

private:
    std::function<void(float)> step_;
};

// Children placed on a time line: Append after the last, Join alongside the last appended,
// Insert at a time, callbacks and intervals.
class Sequence : public Tween {
public:
    Sequence() { SetEase(Ease::Linear); }
    Sequence& Append(TweenPtr t);
    Sequence& Join(TweenPtr t);
    Sequence& Insert(float at, TweenPtr t);
    Sequence& AppendInterval(float s);
    Sequence& AppendCallback(std::function<void()> f);
    Sequence& InsertCallback(float at, std::function<void()> f);

protected:
    void Apply(float eased, int loop) override;

private:
    struct Entry {
        float start;
        TweenPtr tween;  // or a callback
        std::function<void()> callback;
        bool fired = false;
    };
    void Adopt(const TweenPtr& t);
    std::vector<Entry> entries_;
    float lastStart_ = 0;
    float lastPosition_ = -1;
    int lastLoop_ = 0;
};

class TweenManager {
public:
    void Add(TweenPtr t);
    void Update(float scaledDt, float unscaledDt);
    // Kills every tween with this target (optionally completing them).
    int Kill(GameObject* target, bool complete = false);
    int KillById(const std::string& id, bool complete = false);
    void KillAll();
    int activeCount() const { return static_cast<int>(tweens_.size()); }

private:
    std::vector<TweenPtr> tweens_;
    std::vector<TweenPtr> pending_;
    bool updating_ = false;
};

namespace Tweens {
// Registers the tween with the current engine's manager and returns it.
template <class T>
std::shared_ptr<T> Play(std::shared_ptr<T> t) {
    Engine::Current()->tweens().Add(t);
    return t;
}

std::shared_ptr<ValueTween<float>> To(std::function<float()> get, std::function<void(const float&)> set, float end,
                                      float duration);
std::shared_ptr<ValueTween<Vector2>> To(std::function<Vector2()> get, std::function<void(const Vector2&)> set,
                                        Vector2 end, float duration);
std::shared_ptr<ValueTween<Vector3>> To(std::function<Vector3()> get, std::function<void(const Vector3&)> set,
                                        Vector3 end, float duration);
std::shared_ptr<ValueTween<Color>> To(std::function<Color()> get, std::function<void(const Color&)> set, Color end,
                                      float duration);
// A free value from start to end with a custom update step.
std::shared_ptr<ValueTween<float>> Float(float start, float end, float duration, std::function<void(float)> step);
// The update step receives the eased progress.
std::shared_ptr<ProgressTween> Progress(float duration, std::function<void(float)> step);
std::shared_ptr<Sequence> NewSequence();
// A tween that only waits and then completes (delayed calls).
TweenPtr DelayedCall(float seconds, std::function<void()> f);

TweenPtr Move(Transform* t, Vector3 world, float duration);
TweenPtr LocalMove(Transform* t, Vector3 local, float duration);
TweenPtr Scale(Transform* t, Vector3 scale, float duration);
TweenPtr Scale(Transform* t, float scale, float duration);
TweenPtr LocalRotate(Transform* t, Vector3 eulerDegrees, float duration);
TweenPtr LocalRotateQuaternion(Transform* t, Quaternion q, float duration);
TweenPtr Rotate(Transform* t, Vector3 eulerDegrees, float duration);
// A kick that returns to the start: scale by punch then back.
TweenPtr PunchScale(Transform* t, Vector3 punch, float duration);

int Kill(GameObject* target, bool complete = false);
}  // namespace Tweens

}  // namespace glint
