/*
 * Drives one game instance: Step works out the frame's time, then walks the phases, calling
 * component hooks, phase handlers, routines, waiters and tweens in turn. Work that arrives during
 * a frame goes into queues (starts, posted functions, destroys, a pending scene), each drained at
 * a fixed point, so the lists being walked stay usable. The loops take their length up front and
 * finished entries are marked first and removed later, which lets callbacks add or stop things
 * freely. Only the posted-function queue has a mutex; the other state belongs to the thread that
 * calls Step.
 */
#include "engine/core/Engine.h"

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Tween.h"

#include <algorithm>

namespace glint {

namespace {
// Swapped in and put back around Step, StartRoutine, DestroyAll and scene loads, so code run from
// there finds its own engine. The constructor keeps the earlier value in previous_, which lets
// engines nest.
Engine* gCurrent = nullptr;

// Stops an exception at the component that threw it, so that one failing hook does not cost the
// others their frame. The failure is logged with the object's name, or "?" when the component has
// no object.
template <class F>
void GuardHook(const char* hook, Component* c, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::ErrorF("{} of {} failed: {}", hook, c->gameObject() ? c->gameObject()->name() : "?", e.what());
    } catch (...) {
        Log::ErrorF("{} of {} failed", hook, c->gameObject() ? c->gameObject()->name() : "?");
    }
}

// Visits components before children. Both lists are copied because a hook may add or remove
// entries, and the active test comes right before each call, so a component switched off by an
// earlier hook is skipped.
template <class F>
void ForEachCreated(GameObject* g, F&& f) {
    auto comps = g->components();
    for (auto& c : comps)
        if (!c->destroyed() && c->isActiveAndEnabled())
            f(c.get());
    auto kids = g->children();
    for (auto& ch : kids)
        ForEachCreated(ch.get(), f);
}
}  // namespace

double SteadyClock::Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

// The worker callback captures this and uses queueMutex_ and mainQueue_. Both are declared before
// workers_, so they exist by the time the pool is built; keep that order.
Engine::Engine()
    : tweens_(std::make_unique<TweenManager>()),
      workers_(std::make_unique<WorkerPool>([this](std::function<void()> fn) { PostToMainThread(std::move(fn)); })) {
    ownClock_ = std::make_unique<SteadyClock>();
    clock_ = ownClock_.get();
    previous_ = gCurrent;
    gCurrent = this;
}

Engine::~Engine() {
    // Work still queued finishes first; what it posts lands in a queue that is never run.
    workers_->Join();
    workers_.reset();
    // Objects go while the tweens, routines and waiters still exist, since destroy hooks may reach
    // for them.
    DestroyAll();
    tweens_->KillAll();
    routines_.clear();
    waiters_.clear();
    if (gCurrent == this)
        gCurrent = previous_;
}

Engine* Engine::Current() {
    return gCurrent;
}

// Null goes back to the engine's own clock. lastClock_ is reset because clocks have different
// origins: going from one at 2 s to one at 500 s would otherwise count as a 498 s frame.
void Engine::SetClock(Clock* c) {
    clock_ = c ? c : ownClock_.get();
    lastClock_ = clock_->Now();
}

// The engine owns the fake clock; a second call frees the first one, and pointers to it end there.
FakeClock* Engine::UseFakeClock(double fixedStep) {
    fakeClock_ = std::make_unique<FakeClock>();
    SetClock(fakeClock_.get());
    fixedStep_ = fixedStep;
    return fakeClock_.get();
}

// ---------------------------------------------------------------- frame loop

void Engine::Step(double dtArg) {
    Engine* prev = gCurrent;
    gCurrent = this;
    if (!started_) {
        started_ = true;
        lastClock_ = clock_->Now();
    }
    // An explicit dt wins, even 0, which gives a frame without elapsed time. Otherwise the fixed
    // step counts, and if that is 0 the clock difference is used.
    double dt = dtArg >= 0 ? dtArg : fixedStep_;
    // Advanced before the clock is read, so real time moves by the same dt in this frame.
    if (fakeClock_ && clock_ == fakeClock_.get() && dt > 0)
        fakeClock_->Advance(dt);
    double now = clock_->Now();
    // Only measured time is capped: after a 2 s stall the frame lasts a third of a second with the
    // default maximum. Explicit and fixed steps pass uncapped.
    if (dt <= 0 && dtArg < 0)
        dt = std::min<double>(now - lastClock_, time_.maximumDeltaTime);
    if (dt < 0)
        dt = 0;
    lastClock_ = now;

    // The doubles add up and the floats are derived from them, so rounding does not build up in
    // single precision. With timeScale 0.5 and dt 0.1, deltaTime is 0.05 and unscaledDeltaTime
    // 0.1; with timeScale 0 only the scaled time stands still.
    time_.frameCount++;
    time_.unscaledDeltaTime = static_cast<float>(dt);
    time_.deltaTime = static_cast<float>(dt * time_.timeScale);
    time_.unscaledTimeAsDouble += dt;
    time_.timeAsDouble += dt * time_.timeScale;
    time_.unscaledTime = static_cast<float>(time_.unscaledTimeAsDouble);
    time_.time = static_cast<float>(time_.timeAsDouble);
    time_.realtimeAsDouble = now;
    time_.realtimeSinceStartup = static_cast<float>(now);

    inFrame_ = true;
    RunPhase(FramePhase::Input);
    RunMainThreadQueue();
    RunStarts();

    phase_ = FramePhase::Frame;
    {
        // Components that go live during the loop land beyond n and wait for the next frame. Slots
        // are read by index because live_ may reallocate; a slot is null once its component has
        // left, and started_ is false until OnStarted has been called.
        size_t n = live_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = live_[i];
            if (c && c->started_)
                GuardHook("OnFrame", c, [c] { c->OnFrame(); });
        }
    }
    RunPhase(FramePhase::Frame);

    phase_ = FramePhase::Tasks;
    TickRoutines(false);
    TickWaiters(FramePhase::Tasks);
    tweens_->Update(time_.deltaTime, time_.unscaledDeltaTime);
    RunPhase(FramePhase::Tasks);

    phase_ = FramePhase::LateFrame;
    {
        size_t n = live_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = live_[i];
            if (c && c->started_)
                GuardHook("OnLateFrame", c, [c] { c->OnLateFrame(); });
        }
    }
    TickWaiters(FramePhase::LateFrame);
    RunPhase(FramePhase::LateFrame);

    TickWaiters(FramePhase::Layout);
    RunPhase(FramePhase::Layout);
    TickWaiters(FramePhase::Render);
    RunPhase(FramePhase::Render);

    phase_ = FramePhase::EndOfFrame;
    TickRoutines(true);
    TickWaiters(FramePhase::EndOfFrame);
    RunPhase(FramePhase::EndOfFrame);
    // Queued destroys run before the scene load, so the new scene's builder does not meet objects
    // already given up.
    FlushDestroys();
    if (!pendingScene_.empty()) {
        // The name is taken out and inFrame_ cleared first, so a LoadScene called by the builder
        // runs at once and is not left pending.
        std::string s = std::move(pendingScene_);
        pendingScene_.clear();
        inFrame_ = false;
        DoLoadScene(s);
    }
    // Slots may move only here, after both loops over live_ are done.
    CompactLive();
    inFrame_ = false;
    phase_ = FramePhase::Input;
    gCurrent = prev ? prev : this;
}

void Engine::RunPhase(FramePhase p) {
    phase_ = p;
    // Handlers added during the phase wait for its next run; the second bound covers handlers
    // removed meanwhile.
    size_t n = phaseHandlers_.size();
    for (size_t i = 0; i < n && i < phaseHandlers_.size(); ++i) {
        if (phaseHandlers_[i].phase != p)
            continue;
        // A copy, so a handler that removes itself does not destroy the function being executed.
        auto fn = phaseHandlers_[i].fn;
        try {
            fn();
        } catch (const std::exception& e) {
            Log::ErrorF("frame phase handler failed: {}", e.what());
        }
    }
}

int Engine::AddPhaseHandler(FramePhase phase, std::function<void()> fn) {
    int id = nextHandlerId_++;
    phaseHandlers_.push_back({id, phase, std::move(fn)});
    return id;
}

void Engine::RemovePhaseHandler(int id) {
    phaseHandlers_.erase(
        std::remove_if(phaseHandlers_.begin(), phaseHandlers_.end(), [id](auto& h) { return h.id == id; }),
        phaseHandlers_.end());
}

void Engine::RunStarts() {
    // Taking the whole queue means components queued by an OnStarted hook start in the next frame.
    auto queue = std::move(startQueue_);
    startQueue_.clear();
    for (auto& ref : queue) {
        Component* c = ref.Get();
        if (!c)
            continue;
        // Cleared even when the component is no longer live, so that it can be queued again later.
        c->startQueued_ = false;
        if (!c->live_ || c->started_)
            continue;
        // Set before the call: an OnStarted that throws is not tried again.
        c->started_ = true;
        GuardHook("OnStarted", c, [c] { c->OnStarted(); });
    }
}

void Engine::RunMainThreadQueue() {
    std::vector<std::function<void()>> q;
    {
        // The lock covers only the swap. Functions run without it, so they may post more without
        // deadlock, and what they post runs next frame.
        std::lock_guard lock(queueMutex_);
        q.swap(mainQueue_);
    }
    for (auto& f : q) {
        try {
            f();
        } catch (const std::exception& e) {
            Log::ErrorF("main-thread action failed: {}", e.what());
        }
    }
}

void Engine::PostToMainThread(std::function<void()> fn) {
    std::lock_guard lock(queueMutex_);
    mainQueue_.push_back(std::move(fn));
}

void Engine::SendMessageTo(std::string objectName, std::string method, std::string arg) {
    // The lookup is left to the main thread, since the object tree has no lock; the name is
    // matched when the action runs, not when it is posted.
    PostToMainThread([this, objectName = std::move(objectName), method = std::move(method), arg = std::move(arg)] {
        GameObject* g = Find(objectName);
        if (!g) {
            Log::WarningF("SendMessage {}: no object named {}", method, objectName);
            return;
        }
        g->SendMessage(method, arg);
    });
}

// ---------------------------------------------------------------- live components

void Engine::RegisterLive(Component* c) {
    c->frameSlot_ = static_cast<int>(live_.size());
    live_.push_back(c);
    liveCount_++;
}

// Leaves a null hole instead of erasing, so a loop in progress keeps its indices. frameSlot_ makes
// this a direct access without a search.
void Engine::UnregisterLive(Component* c) {
    if (c->frameSlot_ >= 0 && c->frameSlot_ < static_cast<int>(live_.size()) && live_[c->frameSlot_] == c)
        live_[c->frameSlot_] = nullptr;
    c->frameSlot_ = -1;
    liveCount_--;
    liveDirty_ = true;
}

// Closes the holes in order: {A, null, B} becomes {A, B}, with B's frameSlot_ going from 2 to 1.
void Engine::CompactLive() {
    if (!liveDirty_)
        return;
    liveDirty_ = false;
    size_t j = 0;
    for (size_t i = 0; i < live_.size(); ++i) {
        if (!live_[i])
            continue;
        live_[j] = live_[i];
        live_[j]->frameSlot_ = static_cast<int>(j);
        ++j;
    }
    live_.resize(j);
}

void Engine::QueueStart(Component* c) {
    startQueue_.push_back(Ref<Component>(c));
}

// ---------------------------------------------------------------- objects

void Engine::AddRoot(std::shared_ptr<GameObject> g) {
    roots_.push_back(std::move(g));
}

std::shared_ptr<GameObject> Engine::DetachRoot(GameObject* g) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [g](auto& p) { return p.get() == g; });
    if (it == roots_.end())
        return nullptr;
    // Holds a reference across the erase, which might otherwise free the object. Null is returned
    // when g is not a root.
    auto keep = *it;
    roots_.erase(it);
    return keep;
}

void Engine::MoveRootTo(GameObject* g, int index) {
    auto keep = DetachRoot(g);
    if (!keep)
        return;
    // The index counts in the list without g: moving A to 2 in {A, B, C} gives {B, C, A}. Values
    // out of range go to the nearest end.
    index = std::clamp(index, 0, static_cast<int>(roots_.size()));
    roots_.insert(roots_.begin() + index, std::move(keep));
}

GameObject* Engine::Find(std::string_view name) const {
    // For "A/B/C" every active root named "A" is asked for "B/C" until one yields an active
    // object.
    size_t slash = name.find('/');
    if (slash != std::string_view::npos) {
        std::string_view first = name.substr(0, slash);
        for (auto& r : roots_)
            if (r->activeInHierarchy() && r->name() == first) {
                GameObject* g = r->Find(name.substr(slash + 1));
                if (g && g->activeInHierarchy())
                    return g;
            }
        return nullptr;
    }
    // Depth first, parents before children. Pushing in reverse makes the first sibling come off
    // the stack first; an inactive object hides its whole subtree.
    std::vector<GameObject*> stack;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it)
        stack.push_back(it->get());
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        if (!g->activeInHierarchy() || g->destroyed())
            continue;
        if (g->name() == name)
            return g;
        auto& kids = g->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back(it->get());
    }
    return nullptr;
}

void Engine::QueueDestroy(GameObject* g) {
    destroyObjects_.push_back(Ref<GameObject>(g));
}
void Engine::QueueDestroy(Component* c) {
    destroyComponents_.push_back(Ref<Component>(c));
}

// The queues are moved out before each round, so hooks can add to them while it runs. What is
// still queued after 16 rounds stays for the next flush, which keeps endless chains from hanging
// the frame.
void Engine::FlushDestroys() {
    // Destroy hooks may destroy more; loop until nothing is left.
    for (int guard = 0; guard < 16 && (!destroyObjects_.empty() || !destroyComponents_.empty()); ++guard) {
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& r : comps)
            if (Component* c = r.Get())
                GameObject::DestroyComponentNow(c);
        auto objs = std::move(destroyObjects_);
        destroyObjects_.clear();
        std::vector<GameObject*> live;
        live.reserve(objs.size());
        for (auto& r : objs)
            if (GameObject* g = r.Get())
                live.push_back(g);
        GameObject::DestroyImmediate(live);
    }
}

void Engine::DestroyAll() {
    Engine* prev = gCurrent;
    gCurrent = this;
    // Ends only if each DestroyImmediate takes its root out of roots_.
    while (!roots_.empty())
        GameObject::DestroyImmediate(roots_.back().get());
    destroyObjects_.clear();
    destroyComponents_.clear();
    startQueue_.clear();
    CompactLive();
    gCurrent = prev;
}

void Engine::RegisterScene(const std::string& name, std::function<void()> builder) {
    scenes_[name] = std::move(builder);
}

void Engine::LoadScene(const std::string& name) {
    if (!scenes_.count(name)) {
        Log::ErrorF("LoadScene: no scene named {}", name);
        return;
    }
    // Within a frame only the last name asked for is loaded, as each call replaces the pending
    // one.
    if (inFrame_)
        pendingScene_ = name;
    else
        DoLoadScene(name);
}

void Engine::DoLoadScene(const std::string& name) {
    Engine* prev = gCurrent;
    gCurrent = this;
    // Collected first because destroying a root changes roots_ during the walk.
    std::vector<GameObject*> doomed;
    for (auto& r : roots_)
        if (!r->dontDestroyOnLoad())
            doomed.push_back(r.get());
    for (auto* g : doomed)
        GameObject::DestroyImmediate(g);
    activeScene_ = name;
    // Set after activeScene_, so the builder sees its own name there. The copy survives a builder
    // that registers its scene again; one that throws leaves whatever it had built.
    auto builder = scenes_[name];
    try {
        builder();
    } catch (const std::exception& e) {
        Log::ErrorF("scene {} failed to build: {}", name, e.what());
    }
    gCurrent = prev ? prev : this;
}

// ---------------------------------------------------------------- application signals

void Engine::SendAppPause(bool paused) {
    // The copied pointers keep the roots alive and the list steady while hooks run.
    auto roots = roots_;
    for (auto& r : roots)
        ForEachCreated(r.get(), [paused](Component* c) { GuardHook("OnAppPause", c, [&] { c->OnAppPause(paused); }); });
    if (paused && preferences_)
        preferences_->Save();
}

void Engine::SendAppFocus(bool focused) {
    auto roots = roots_;
    for (auto& r : roots)
        ForEachCreated(r.get(),
                       [focused](Component* c) { GuardHook("OnAppFocus", c, [&] { c->OnAppFocus(focused); }); });
}

void Engine::Quit() {
    auto roots = roots_;
    for (auto& r : roots)
        ForEachCreated(r.get(), [](Component* c) { GuardHook("OnAppQuit", c, [c] { c->OnAppQuit(); }); });
    if (preferences_)
        preferences_->Save();
    // Only a flag for whoever calls Step; frames are not stopped here.
    quitRequested_ = true;
}

// ---------------------------------------------------------------- routines

Routine* Engine::StartRoutine(Component* owner, Routine&& r) {
    auto up = std::make_unique<Routine>(std::move(r));
    // Begin may start further routines and reallocate routines_, so the routine is reached through
    // its own pointer, not through the entry.
    Routine* raw = up.get();
    routines_.push_back({owner, std::move(up)});
    Engine* prev = gCurrent;
    gCurrent = this;
    raw->Begin();
    gCurrent = prev;
    return raw;
}

void Engine::StopRoutine(Component* owner, Routine* r) {
    // Only marked here: a routine may stop itself while it runs. Freed on the next tick.
    for (auto& e : routines_)
        if (e.owner == owner && e.routine.get() == r)
            e.owner = nullptr;
}

void Engine::StopRoutines(Component* owner) {
    for (auto& e : routines_)
        if (e.owner == owner)
            e.owner = nullptr;
}

// An entry with a null owner is finished or stopped. Entries are erased only in the Tasks pass, so
// a routine that ends at end of frame is freed in the next frame; ones started during the loop are
// first stepped in a later pass.
void Engine::TickRoutines(bool endOfFrame) {
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        if (!routines_[i].owner)
            continue;
        Routine* r = routines_[i].routine.get();
        if (!r->Step(endOfFrame))
            routines_[i].owner = nullptr;
    }
    if (!endOfFrame) {
        routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& e) { return e.owner == nullptr; }),
                        routines_.end());
    }
}

// ---------------------------------------------------------------- task waits

Task<void> Engine::Schedule(detail::WaitSpec spec, CancellationToken ct) {
    // A token already cancelled gives a failed task and leaves no waiter behind.
    if (ct.IsCancellationRequested())
        return Task<void>::FromException(std::make_exception_ptr(OperationCanceledException()));
    TaskCompletionSource<void> tcs;
    auto w = std::make_shared<Waiter>();
    w->spec = std::move(spec);
    // The token's callback holds only a weak pointer, so a long-lived token does not keep finished
    // waiters alive.
    std::weak_ptr<Waiter> weak = w;
    w->fire = [tcs](bool cancelled) mutable {
        if (cancelled)
            tcs.TrySetCanceled();
        else
            tcs.TrySetResult();
    };
    waiters_.push_back(w);
    if (ct.CanBeCanceled()) {
        int id = ct.Register([weak] {
            if (auto w2 = weak.lock()) {
                if (w2->done)
                    return;
                // Marked here, removed by a later TickWaiters.
                w2->done = true;
                auto f = std::move(w2->fire);
                f(true);
            }
        });
        // Unregister once the wait ends normally.
        auto fire = std::move(w->fire);
        // Wrapped only now because the id comes from Register. A cancelled wait skips Unregister,
        // as the token is just then running that callback.
        w->fire = [fire = std::move(fire), ct, id](bool cancelled) mutable {
            if (!cancelled)
                ct.Unregister(id);
            fire(cancelled);
        };
    }
    return tcs.task();
}

void Engine::TickWaiters(FramePhase p) {
    using K = detail::WaitSpec::Kind;
    size_t n = waiters_.size();
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
        // The copy keeps the waiter valid if a continuation adds waits and waiters_ reallocates.
        auto w = waiters_[i];
        if (w->done) {
            any = true;
            continue;
        }
        const auto& s = w->spec;
        bool ready = false;
        // Phase waits can end in each phase that is ticked; time, frame and condition waits are
        // checked only in Tasks.
        if (s.kind == K::Phase) {
            ready = s.phase == p && time_.frameCount >= s.dueFrame;
        } else if (p == FramePhase::Tasks) {
            switch (s.kind) {
                case K::Time: {
                    // A scaled wait due at 10 s stays open while timeScale is 0; the other two
                    // bases go on.
                    double now = s.timeBase == DelayType::Scaled     ? time_.timeAsDouble
                                 : s.timeBase == DelayType::Unscaled ? time_.unscaledTimeAsDouble
                                                                     : clock_->Now();
                    ready = now >= s.due;
                    break;
                }
                case K::Frame:
                    ready = time_.frameCount >= s.dueFrame;
                    break;
                case K::Condition:
                    try {
                        ready = s.predicate();
                    } catch (const std::exception& e) {
                        Log::ErrorF("WaitUntil predicate failed: {}", e.what());
                        // A predicate that throws ends the wait as if it had been met, instead of
                        // failing again each frame.
                        ready = true;
                    }
                    break;
                default:
                    break;
            }
        }
        if (ready) {
            // Set before firing, so a cancellation raised by the continuation finds the wait
            // settled and does nothing.
            w->done = true;
            any = true;
            auto f = std::move(w->fire);
            if (f)
                f(false);
        }
    }
    if (any)
        waiters_.erase(std::remove_if(waiters_.begin(), waiters_.end(), [](auto& w) { return w->done; }),
                       waiters_.end());
}

}  // namespace glint
