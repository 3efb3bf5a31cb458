#pragma once
// The engine instance: scene roots, the frame loop, time, scheduling, messages and scenes.
// One engine is current at a time (Engine::Current()); tests make their own.
//
// Each frame runs these phases in order:
//   Input -> main-thread queue -> OnStarted of new components -> OnFrame -> Tasks (routines,
//   task waits, tweens) -> OnLateFrame -> Layout -> Render -> EndOfFrame (end-of-frame waits,
//   deferred destroys, scene loads).

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Task.h"
#include "engine/core/WorkerPool.h"

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace glint {

class Preferences;
class TweenManager;

struct Time {
    float deltaTime = 0;  // scaled
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float time = 0;  // scaled seconds since start
    float unscaledTime = 0;
    float realtimeSinceStartup = 0;  // single precision, as scripts see it
    double timeAsDouble = 0;
    double unscaledTimeAsDouble = 0;
    double realtimeAsDouble = 0;
    long long frameCount = 0;
    float maximumDeltaTime = 1.f / 3.f;
};

// Real or fake monotonic seconds.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() = 0;
};
class SteadyClock : public Clock {
public:
    double Now() override;

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};
class FakeClock : public Clock {
public:
    double Now() override { return now; }
    void Advance(double s) { now += s; }
    double now = 0;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();

    // ---- time
    const Time& time() const { return time_; }
    void SetTimeScale(float s) { time_.timeScale = s < 0 ? 0 : s; }
    // A fixed step makes every frame last exactly dt (tests, --headless); 0 = real time.
    void SetFixedStep(double dt) { fixedStep_ = dt; }
    double fixedStep() const { return fixedStep_; }
    // The clock for real time (and frame time when no fixed step). Owned by the caller.
    void SetClock(Clock* c);
    Clock& clock() { return *clock_; }
    // With a fake clock and a fixed step, each frame also advances the fake clock.
    FakeClock* UseFakeClock(double fixedStep);

    // ---- the frame loop
    // Runs one frame. dt < 0: from the fixed step or the clock.
    void Step(double dt = -1);
    void Run(int frames, double dt = -1) {
        for (int i = 0; i < frames; ++i)
            Step(dt);
    }
    bool inFrame() const { return inFrame_; }
    FramePhase phase() const { return phase_; }
    // Phase handlers of other engine areas (input, layout, render); run in registration order.
    int AddPhaseHandler(FramePhase phase, std::function<void()> fn);
    void RemovePhaseHandler(int id);

    // ---- threads
    // Safe from any thread; runs on the main thread at the start of the next frame.
    void PostToMainThread(std::function<void()> fn);
    // Safe from any thread: delivers method(arg) to the first active object with that name.
    void SendMessageTo(std::string objectName, std::string method, std::string arg);
    // The worker threads (one per hardware thread unless set); their tasks complete on this
    // engine's main thread. Joined before the engine goes.
    WorkerPool& workers() { return *workers_; }

    // ---- objects and scenes
    const std::vector<std::shared_ptr<GameObject>>& roots() const { return roots_; }
    GameObject* Find(std::string_view name) const;
    void RegisterScene(const std::string& name, std::function<void()> builder);
    bool HasScene(const std::string& name) const { return scenes_.count(name) != 0; }
    // Loaded at the end of this frame (at once outside a frame): objects not marked to
    // survive are destroyed, then the scene's builder runs.
    void LoadScene(const std::string& name);
    const std::string& activeScene() const { return activeScene_; }
    // Every object and its components, destroyed now (end of a test or of the game).
    void DestroyAll();

    // ---- application signals
    void SendAppPause(bool paused);
    void SendAppFocus(bool focused);
    // OnAppQuit on every component, then a save of the preference store.
    void Quit();
    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

    // ---- services owned by the engine
    Preferences* preferences() const { return preferences_; }
    void SetPreferences(Preferences* p) { preferences_ = p; }
    TweenManager& tweens() { return *tweens_; }

    // ---- internal, used by objects, routines and tasks
    void AddRoot(std::shared_ptr<GameObject> g);
    std::shared_ptr<GameObject> DetachRoot(GameObject* g);
    void MoveRootTo(GameObject* g, int index);
    void RegisterLive(Component* c);
    void UnregisterLive(Component* c);
    void QueueStart(Component* c);
    void QueueDestroy(GameObject* g);
    void QueueDestroy(Component* c);
    Routine* StartRoutine(Component* owner, Routine&& r);
    void StopRoutine(Component* owner, Routine* r);
    void StopRoutines(Component* owner);
    Task<void> Schedule(detail::WaitSpec spec, CancellationToken ct);
    int liveComponentCount() const { return liveCount_; }

private:
    struct Waiter {
        detail::WaitSpec spec;
        std::function<void(bool cancelled)> fire;
        bool done = false;
    };
    struct RoutineEntry {
        Component* owner;
        std::unique_ptr<Routine> routine;
    };
    void RunPhase(FramePhase p);
    void TickWaiters(FramePhase p);
    void TickRoutines(bool endOfFrame);
    void RunMainThreadQueue();
    void RunStarts();
    void FlushDestroys();
    void DoLoadScene(const std::string& name);
    void CompactLive();

    Time time_;
    double fixedStep_ = 0;
    std::unique_ptr<SteadyClock> ownClock_;
    std::unique_ptr<FakeClock> fakeClock_;
    Clock* clock_ = nullptr;
    double lastClock_ = 0;
    bool started_ = false;
    bool inFrame_ = false;
    FramePhase phase_ = FramePhase::Input;
    bool quitRequested_ = false;

    std::vector<std::shared_ptr<GameObject>> roots_;
    std::vector<Component*> live_;
    int liveCount_ = 0;
    bool liveDirty_ = false;
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<GameObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    std::vector<RoutineEntry> routines_;
    std::vector<std::shared_ptr<Waiter>> waiters_;

    struct PhaseHandler {
        int id;
        FramePhase phase;
        std::function<void()> fn;
    };
    std::vector<PhaseHandler> phaseHandlers_;
    int nextHandlerId_ = 1;

    std::mutex queueMutex_;
    std::vector<std::function<void()>> mainQueue_;

    std::map<std::string, std::function<void()>> scenes_;
    std::string activeScene_;
    std::string pendingScene_;

    Preferences* preferences_ = nullptr;
    std::unique_ptr<TweenManager> tweens_;
    Engine* previous_ = nullptr;
    std::unique_ptr<WorkerPool> workers_;
};

}  // namespace glint
