/*
 * Schedules callbacks by starting engine routines; the component that starts a routine decides how
 * long it can live. Frame posts, tweens and cancelable delays start on this component, while other
 * delays go to the host that PageManagerHost picks. OnCreated and OnDestroyed keep the shared
 * instance reference in step with the live object.
 */
#include "core/Coroutines.h"

#include "core/Utils.h"

#include "engine/core/Engine.h"

#include <algorithm>

namespace glintwork {

using glint::Component;
using glint::Engine;
using glint::GameObject;
using glint::Ref;
using glint::Routine;

namespace {
// Runs non-cancelable posts while no page manager is registered.
class DeferredActionHost : public Component {};

Ref<Component> gPageManager;
Ref<DeferredActionHost> gFallback;

// The callback is taken by value so that the suspended routine owns it between frames. Time
// advances before the first call, and the clamp makes the last call use s = 1 even when a frame
// overshoots. From 0 to 10 at u = 0.25, s is 0.0625 * 2.5 = 0.15625 and the callback gets 1.5625.
Routine TweenRoutine(float start, float end, float seconds, std::function<void(float)> callback) {
    float t = 0;
    do {
        t += Engine::Current()->time().deltaTime / seconds;
        float u = std::clamp(t, 0.f, 1.f);
        float s = u * u * (3.f - 2.f * u);
        callback(start + (end - start) * s);
        co_await glint::Wait::NextFrame();
    } while (t <= 1.f);
}
}  // namespace

void Coroutines::SetPageManager(Component* host) {
    gPageManager = Ref<Component>(host);
}

Component* Coroutines::PageManagerHost() {
    if (auto* pm = gPageManager.Get())
        return pm;
    if (auto* fb = gFallback.Get())
        return fb;
    GameObject* go = GameObject::Create("DeferredActions");
    // Without this a scene change would destroy the host together with the delays still waiting on
    // it.
    GameObject::DontDestroyOnLoad(go);
    gFallback = Ref<DeferredActionHost>(go->AddComponent<DeferredActionHost>());
    return gFallback.Get();
}

void Coroutines::OnCreated() {
    instance = Ref<Coroutines>(this);
}

void Coroutines::OnDestroyed() {
    // A newer instance may have registered meanwhile; the older one must not clear that reference.
    if (instance.Get() == this)
        instance.Reset();
}

void Coroutines::Post(std::function<void()> action) {
    Post(std::move(action), 1);
}

void Coroutines::Post(std::function<void()> action, int frames) {
    StartRoutine(Utils::ExecuteAfterFrames(frames, std::move(action)));
}

void Coroutines::Post(std::function<void()> action, float delay, bool cancelable) {
    Component* host = cancelable ? this : PageManagerHost();
    host->StartRoutine(Utils::ExecuteAfterTime(delay, std::move(action)));
}

void Coroutines::StopAll() {
    StopAllRoutines();
}

void Coroutines::Tween(float start, float end, float seconds, std::function<void(float)> callback) {
    StartRoutine(TweenRoutine(start, end, seconds, std::move(callback)));
}

}  // namespace glintwork
