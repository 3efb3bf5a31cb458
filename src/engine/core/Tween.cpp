/*
 * Moves values over time, alone or on a shared time line. TweenManager::Update calls Advance on
 * each tween it holds and drops those that return false; Advance uses up the delay, adds to the
 * elapsed time and passes it to ApplyAt, which finds the loop and the eased fraction for Apply to
 * write. A Sequence does its work in its own Apply, moving its children with Goto, so an adopted
 * child is stepped by the sequence and not by the manager. The functions in Tweens build common
 * tweens and hand them to Play.
 */
#include "engine/core/Tween.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace glint {

// Maps progress t, clamped to 0..1, to an eased fraction. The Back and Elastic curves leave the
// 0..1 range on the way, so a setter must accept values beyond its two ends.
float EaseValue(Ease e, float t) {
    t = std::clamp(t, 0.f, 1.f);
    constexpr float c1 = 1.70158f;
    constexpr float c2 = c1 * 1.525f;
    // With c3 one above c1, InBack ends at exactly c3 - c1 = 1, and OutBack starts at 1 - c3 + c1
    // = 0.
    constexpr float c3 = c1 + 1.f;
    constexpr float pi = std::numbers::pi_v<float>;
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::Smooth:
            return t * t * (3.f - 2.f * t);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.f - (1.f - t) * (1.f - t);
        case Ease::InOutQuad:
            // The two halves meet at 0.5: 2 * 0.25 on the left and 1 - 1 / 2 on the right. The
            // other InOut curves join at the same point.
            return t < 0.5f ? 2.f * t * t : 1.f - std::pow(-2.f * t + 2.f, 2.f) / 2.f;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1.f - std::pow(1.f - t, 3.f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4.f * t * t * t : 1.f - std::pow(-2.f * t + 2.f, 3.f) / 2.f;
        case Ease::InSine:
            return 1.f - std::cos(t * pi / 2.f);
        case Ease::OutSine:
            return std::sin(t * pi / 2.f);
        case Ease::InOutSine:
            return -(std::cos(pi * t) - 1.f) / 2.f;
        case Ease::InBack:
            return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack:
            return 1.f + c3 * std::pow(t - 1.f, 3.f) + c1 * std::pow(t - 1.f, 2.f);
        case Ease::InOutBack:
            return t < 0.5f ? (std::pow(2.f * t, 2.f) * ((c2 + 1.f) * 2.f * t - c2)) / 2.f
                            : (std::pow(2.f * t - 2.f, 2.f) * ((c2 + 1.f) * (t * 2.f - 2.f) + c2) + 2.f) / 2.f;
        case Ease::OutBounce: {
            // Four parabolas. n1 is d1 squared, so the first arc reaches 1 at t = 1 / d1; each
            // later arc shifts t to its own centre and adds the height of its lowest point, 0.75,
            // then 0.9375, then 0.984375.
            constexpr float n1 = 7.5625f, d1 = 2.75f;
            if (t < 1.f / d1)
                return n1 * t * t;
            if (t < 2.f / d1) {
                t -= 1.5f / d1;
                return n1 * t * t + 0.75f;
            }
            if (t < 2.5f / d1) {
                t -= 2.25f / d1;
                return n1 * t * t + 0.9375f;
            }
            t -= 2.625f / d1;
            return n1 * t * t + 0.984375f;
        }
        case Ease::OutElastic: {
            // The ends are returned as they are, because at t = 1 the formula gives about 1.0005
            // and the tween would stop just off its target.
            if (t == 0.f || t == 1.f)
                return t;
            constexpr float c4 = (2.f * pi) / 3.f;
            return std::pow(2.f, -10.f * t) * std::sin((t * 10.f - 0.75f) * c4) + 1.f;
        }
    }
    return t;
}

// ---------------------------------------------------------------- Tween

void Tween::ApplyAt(float position) {
    // position: seconds since the end of the delay, over all loops.
    int loop = 0;
    // With a duration of 2 and 3 loops, position 5 is loop 2 at local 1, so t is 0.5. Position 6
    // would be loop 3 at its start, so it is held at the end of loop 2 instead.
    float local = position;
    if (duration_ > 0) {
        loop = static_cast<int>(position / duration_);
        if (loops_ >= 0 && loop >= loops_)
            loop = std::max(loops_ - 1, 0), local = duration_;
        else
            local = position - loop * duration_;
    } else {
        local = 0;
    }
    // A tween without duration goes straight to its end value.
    float t = duration_ > 0 ? local / duration_ : 1.f;
    // Odd loops run backwards: a quarter of the way into loop 1, t is 0.75.
    if (loopType_ == LoopType::Yoyo && (loop % 2 == 1))
        t = 1.f - t;
    float e = Ease01(t);
    // Adds one whole range per finished loop, so each loop goes on from where the last one ended:
    // halfway through loop 2 a linear ease gives 2.5.
    if (loopType_ == LoopType::Incremental)
        e += static_cast<float>(loop);
    Apply(e, loop);
}

// Sets the tween to a position counted from the end of its delay. It neither checks for the end
// nor sets completed_; Sequence::Apply does both for its children.
void Tween::Goto(float position, bool runCallbacks) {
    if (!begun_) {
        begun_ = true;
        Begin();
        if (runCallbacks && onStart_)
            onStart_();
    }
    elapsed_ = position;
    ApplyAt(position);
    if (runCallbacks && onUpdate_)
        onUpdate_();
}

// Steps by dt seconds and returns false once the manager should drop the tween. A completed tween
// with autoKill_ off returns true and stays in the list.
bool Tween::Advance(float dt) {
    if (killed_)
        return false;
    if (completed_)
        return !autoKill_;
    if (paused_)
        return true;
    // Checked before anything is applied: the setters made in Tweens hold a plain Transform
    // pointer, which must not be used once its object is gone.
    if (hasTarget_ && !target_.Get()) {
        Kill(false);
        return false;
    }
    if (delayElapsed_ < delay_) {
        delayElapsed_ += dt;
        if (delayElapsed_ < delay_)
            return true;
        // Only the time beyond the delay is played: with a delay of 1, 0.9 already waited and a dt
        // of 0.25, the tween starts 0.15 in.
        dt = delayElapsed_ - delay_;
    }
    if (!begun_) {
        begun_ = true;
        Begin();
        if (onStart_)
            onStart_();
    }
    elapsed_ += dt;
    // A negative total marks an endless tween, which never counts as finished here.
    float total = loops_ < 0 ? -1.f : duration_ * static_cast<float>(std::max(loops_, 1));
    bool finished = total >= 0 && elapsed_ >= total;
    // Clamped so that the last step lands on the end value however long the frame was.
    if (finished)
        elapsed_ = total;
    ApplyAt(elapsed_);
    if (onUpdate_)
        onUpdate_();
    if (finished) {
        // Set before the callback, so a call to Complete() from inside it returns at once.
        completed_ = true;
        if (onComplete_) {
            // Called through a copy, so the callback may replace onComplete_ without destroying
            // the function that is running.
            auto f = onComplete_;
            f();
        }
        if (autoKill_) {
            killed_ = true;
            if (onKill_)
                onKill_();
            return false;
        }
    }
    return true;
}

// Jumps to the end, skipping any delay that is left, and fires onComplete_ but not onUpdate_. Does
// nothing on a tween already killed or completed.
void Tween::Complete() {
    if (killed_ || completed_)
        return;
    if (!begun_) {
        begun_ = true;
        Begin();
        if (onStart_)
            onStart_();
    }
    delayElapsed_ = delay_;
    float end;
    if (loops_ < 0) {
        // ApplyAt can't be used here, since for an endless tween the end of one loop is the start
        // of the next. With a duration of 1 and 2.5 elapsed, loop is 2 and end is 3; ApplyAt(3)
        // would show loop 3 at its start.
        int loop = duration_ > 0 ? static_cast<int>(elapsed_ / duration_) : 0;
        end = duration_ * static_cast<float>(loop + 1);
        // Infinite loops end at the end of the current loop; evaluate just at that end.
        elapsed_ = end;
        float t = 1.f;
        // A backward loop ends where the tween began.
        if (loopType_ == LoopType::Yoyo && (loop % 2 == 1))
            t = 0.f;
        Apply(Ease01(t) + (loopType_ == LoopType::Incremental ? static_cast<float>(loop) : 0.f), loop);
    } else {
        end = duration_ * static_cast<float>(std::max(loops_, 1));
        elapsed_ = end;
        ApplyAt(end);
    }
    completed_ = true;
    if (onComplete_) {
        auto f = onComplete_;
        f();
    }
    if (autoKill_ && !inSequence_) {
        killed_ = true;
        if (onKill_)
            onKill_();
    }
}

void Tween::Kill(bool complete) {
    if (killed_)
        return;
    if (complete)
        Complete();
    // Complete() may already have killed the tween through autoKill_, and onKill_ must not run a
    // second time.
    if (killed_)
        return;
    killed_ = true;
    if (onKill_)
        onKill_();
}

// ---------------------------------------------------------------- Sequence

void Sequence::Adopt(const TweenPtr& t) {
    // Hands stepping over to the sequence: inSequence_ makes the manager let go of the tween on
    // its next Update, and with autoKill_ off the child outlives its own end, so a looping
    // sequence can play it again.
    t->inSequence_ = true;
    t->autoKill_ = false;
}

Sequence& Sequence::Append(TweenPtr t) {
    Adopt(t);
    // Starts at the current end of the sequence. After a 2 second Append and a 3 second Join, both
    // at 0, the next Append starts at 3.
    float start = duration_;
    // An endless child counts as one loop, because the time line needs a finite length.
    float len = t->delay_ + t->duration_ * static_cast<float>(std::max(t->loops_, 1));
    entries_.push_back({start, t, {}});
    lastStart_ = start;
    duration_ = std::max(duration_, start + len);
    return *this;
}

Sequence& Sequence::Join(TweenPtr t) {
    Adopt(t);
    float len = t->delay_ + t->duration_ * static_cast<float>(std::max(t->loops_, 1));
    // Starts together with the last appended tween, or at the end of the last interval if that
    // came later.
    entries_.push_back({lastStart_, t, {}});
    duration_ = std::max(duration_, lastStart_ + len);
    return *this;
}

// Leaves lastStart_ alone, so a later Join still lines up with the last Append and not with this
// tween.
Sequence& Sequence::Insert(float at, TweenPtr t) {
    Adopt(t);
    float len = t->delay_ + t->duration_ * static_cast<float>(std::max(t->loops_, 1));
    entries_.push_back({at, t, {}});
    duration_ = std::max(duration_, at + len);
    return *this;
}

Sequence& Sequence::AppendInterval(float s) {
    duration_ += s;
    lastStart_ = duration_;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> f) {
    // Placed at the current end without lengthening the sequence, so a tween appended next starts
    // at the same moment.
    entries_.push_back({duration_, nullptr, std::move(f)});
    return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> f) {
    entries_.push_back({at, nullptr, std::move(f)});
    // The sequence grows to reach the callback; beyond its end the position would never get there.
    duration_ = std::max(duration_, at);
    return *this;
}

void Sequence::Apply(float eased, int loop) {
    // Sequences run linearly through their own time line.
    float pos = eased * duration_;
    // A new loop clears the fired marks, so children complete and callbacks fire again in every
    // loop.
    if (loop != lastLoop_) {
        for (auto& e : entries_)
            e.fired = false;
        lastLoop_ = loop;
        lastPosition_ = -1;
    }
    for (auto& e : entries_) {
        if (e.tween) {
            // Not reached yet. If the last position was past the start, time has run backwards
            // over it, and the child is still moved once more, to its local 0.
            if (pos < e.start && lastPosition_ < e.start)
                continue;
            // For a start of 1 and a delay of 0.5, position 2 gives local 0.5. During the delay
            // local stays at 0.
            float local = std::max(0.f, pos - e.start - e.tween->delay_);
            float len = e.tween->duration_ * static_cast<float>(std::max(e.tween->loops_, 1));
            if (local > len)
                local = len;
            bool wasDone = e.fired;
            // A finished child is left alone, so it doesn't keep overwriting a later tween of the
            // same value. If the position moves back inside it, it is applied again, but its
            // completion isn't repeated.
            if (wasDone && pos >= e.start + e.tween->delay_ + len)
                continue;
            e.tween->Goto(local, true);
            if (local >= len && !wasDone) {
                e.fired = true;
                e.tween->completed_ = true;
                if (e.tween->onComplete_) {
                    auto f = e.tween->onComplete_;
                    f();
                }
            }
        } else if (!e.fired && pos >= e.start) {
            // Reached by comparison, not equality, so a long frame that jumps past the start still
            // fires it. Entries are visited in the order they were added, so callbacks passed in
            // the same frame run in that order, not by start time.
            e.fired = true;
            if (e.callback) {
                auto f = e.callback;
                f();
            }
        }
    }
    lastPosition_ = pos;
}

// ---------------------------------------------------------------- manager

void TweenManager::Add(TweenPtr t) {
    // A callback may start a tween during Update, and growing tweens_ then could move the elements
    // that the loop refers to. Such tweens wait in pending_ and get their first step in the next
    // Update.
    if (updating_)
        pending_.push_back(std::move(t));
    else
        tweens_.push_back(std::move(t));
}

void TweenManager::Update(float scaledDt, float unscaledDt) {
    updating_ = true;
    size_t n = tweens_.size();
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
        auto& t = tweens_[i];
        if (!t)
            continue;
        // A tween put into a sequence is the sequence's to step; stepping it here as well would
        // run it twice, and on past its target.
        if (t->inSequence_) {
            // Only the manager's pointer is dropped; the sequence keeps the child alive through
            // its own entry.
            t.reset();
            any = true;
            continue;
        }
        bool alive;
        try {
            alive = t->Advance(t->unscaled() ? unscaledDt : scaledDt);
        } catch (const std::exception& e) {
            // One failing tween is logged and killed, and the others still get their step.
            Log::ErrorF("tween failed: {}", e.what());
            t->Kill(false);
            alive = false;
        }
        if (!alive) {
            t.reset();
            any = true;
        }
    }
    // Dropped slots are only nulled during the loop, so the indexes stay valid, and are removed
    // here in one pass.
    if (any)
        tweens_.erase(std::remove(tweens_.begin(), tweens_.end(), nullptr), tweens_.end());
    updating_ = false;
    for (auto& p : pending_)
        tweens_.push_back(std::move(p));
    pending_.clear();
}

// Kills the active tweens of one object, including those still pending, and returns how many there
// were. Killed tweens stay in the list until the next Update finds that Advance returns false.
int TweenManager::Kill(GameObject* target, bool complete) {
    int n = 0;
    // Works on a copy, since callbacks run by Kill may add tweens and change the lists.
    auto all = tweens_;
    all.insert(all.end(), pending_.begin(), pending_.end());
    for (auto& t : all)
        if (t && t->IsActive() && t->target() == target) {
            t->Kill(complete);
            ++n;
        }
    return n;
}

int TweenManager::KillById(const std::string& id, bool complete) {
    int n = 0;
    auto all = tweens_;
    all.insert(all.end(), pending_.begin(), pending_.end());
    for (auto& t : all)
        if (t && t->IsActive() && t->id() == id) {
            t->Kill(complete);
            ++n;
        }
    return n;
}

void TweenManager::KillAll() {
    // The list is moved out first, so a tween added by an onKill_ callback goes into the emptied
    // list and not into the one being walked.
    auto all = std::move(tweens_);
    tweens_.clear();
    for (auto& t : all)
        if (t)
            t->Kill(false);
    pending_.clear();
}

// ---------------------------------------------------------------- shortcuts

namespace Tweens {

// Written out per type rather than as one template, because T can't be deduced from a lambda
// passed as a std::function; with plain overloads callers can pass lambdas directly.
#define GLINT_TWEEN_TO(T)                                                                               \
    std::shared_ptr<ValueTween<T>> To(std::function<T()> get, std::function<void(const T&)> set, T end, \
                                      float duration) {                                                 \
        return Play(std::make_shared<ValueTween<T>>(std::move(get), std::move(set), end, duration));    \
    }
GLINT_TWEEN_TO(float)
GLINT_TWEEN_TO(Vector2)
GLINT_TWEEN_TO(Vector3)
GLINT_TWEEN_TO(Color)
#undef GLINT_TWEEN_TO

std::shared_ptr<ValueTween<float>> Float(float start, float end, float duration, std::function<void(float)> step) {
    auto t = std::make_shared<ValueTween<float>>(
        nullptr, [step = std::move(step)](const float& v) { step(v); }, end, duration, false);
    // There is no getter to read a start value from, so it is given here, before the tween is
    // played.
    t->From(start);
    return Play(t);
}

std::shared_ptr<ProgressTween> Progress(float duration, std::function<void(float)> step) {
    return Play(std::make_shared<ProgressTween>(std::move(step), duration));
}

std::shared_ptr<Sequence> NewSequence() {
    return Play(std::make_shared<Sequence>());
}

TweenPtr DelayedCall(float seconds, std::function<void()> f) {
    // With no duration, the tween finishes in the first step after its delay, and that completion
    // is the call. Killing it earlier without completing means f is never called.
    auto t = std::make_shared<ProgressTween>([](float) {}, 0.f);
    t->SetDelay(seconds).OnComplete(std::move(f));
    return Play(t);
}

namespace {
template <class T>
std::shared_ptr<ValueTween<T>> Make(std::function<T()> get, std::function<void(const T&)> set, T end, float d,
                                    Transform* tr) {
    auto t = std::make_shared<ValueTween<T>>(std::move(get), std::move(set), end, d);
    // The target lets Kill find the tween by its object and lets Advance stop it once the object
    // is gone, which the captured Transform pointers depend on.
    t->SetTarget(tr->gameObject());
    return Play(t);
}
}  // namespace

TweenPtr Move(Transform* t, Vector3 world, float d) {
    return Make<Vector3>([t] { return t->position(); }, [t](const Vector3& v) { t->SetPosition(v); }, world, d, t);
}
TweenPtr LocalMove(Transform* t, Vector3 local, float d) {
    return Make<Vector3>([t] { return t->localPosition; }, [t](const Vector3& v) { t->localPosition = v; }, local, d,
                         t);
}
TweenPtr Scale(Transform* t, Vector3 s, float d) {
    return Make<Vector3>([t] { return t->localScale; }, [t](const Vector3& v) { t->localScale = v; }, s, d, t);
}
TweenPtr Scale(Transform* t, float s, float d) {
    return Scale(t, Vector3(s), d);
}
TweenPtr LocalRotate(Transform* t, Vector3 euler, float d) {
    // Euler values are interpolated, so a turn of 360 degrees really turns.
    return Make<Vector3>([t] { return t->localEulerAngles(); }, [t](const Vector3& v) { t->SetLocalEulerAngles(v); },
                         euler, d, t);
}
// Interpolates the rotation itself, which holds no count of turns: 360 degrees equals no turn at
// all. Use LocalRotate for full turns.
TweenPtr LocalRotateQuaternion(Transform* t, Quaternion q, float d) {
    auto tw = std::make_shared<ValueTween<Quaternion>>([t] { return t->localRotation; },
                                                       [t](const Quaternion& v) { t->localRotation = v; }, q, d);
    tw->SetTarget(t->gameObject());
    return Play(tw);
}
TweenPtr Rotate(Transform* t, Vector3 euler, float d) {
    return Make<Vector3>([t] { return t->eulerAngles(); }, [t](const Vector3& v) { t->SetEulerAngles(v); }, euler, d,
                         t);
}
TweenPtr PunchScale(Transform* t, Vector3 punch, float d) {
    // Read at the call, not when a delay ends, and used as the scale to return to.
    Vector3 base = t->localScale;
    auto tw = std::make_shared<ProgressTween>(
        [t, base, punch](float p) {
            // Rises to the punch and settles back with a small overshoot.
            float k = std::sin(p * std::numbers::pi_v<float>) * (1.f - p * 0.5f);
            t->localScale = base + punch * k;
        },
        d);
    // Linear, because the sine already shapes the motion: k is 0 at the start, 0.75 halfway and 0
    // again at the end, so the scale comes back to base.
    tw->SetEase(Ease::Linear).SetTarget(t->gameObject());
    return Play(tw);
}

int Kill(GameObject* target, bool complete) {
    return Engine::Current()->tweens().Kill(target, complete);
}

}  // namespace Tweens
}  // namespace glint
