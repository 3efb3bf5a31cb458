/*
 * Keeps the device bridge, the registered resolver and factories, and the services made from them
 * in one lazily built State. Accessors either ask the resolver anew, create and keep a service, or
 * read a scene singleton's own instance reference. Registration has to come before the first
 * useful ask; until then the accessor answers null.
 */
#include "core/Facade.h"

#include "core/AndroidMethods.h"
#include "core/Coroutines.h"
#include "core/sdk/EventTracker.h"
#include "core/sdk/RemoteControl.h"

namespace glintwork {

namespace {
struct State {
    std::unique_ptr<IPlatformMethods> platformMethods = std::make_unique<AndroidMethods>();
    std::function<IslandResourceManager*()> islandResolver;
    std::function<std::shared_ptr<IAPManager>()> iapFactory;
    std::shared_ptr<IAPManager> iapManager;
    std::function<std::shared_ptr<GameProcessRecorder>()> recorderFactory;
    std::shared_ptr<GameProcessRecorder> gameProcessRecorder;
};
// Built on the first call from any function here, setters included, and that also constructs the
// bridge. A local static avoids depending on the initialisation order of other source files.
State& S() {
    static State s;
    return s;
}
}  // namespace

IPlatformMethods& Facade::platformMethods() {
    return *S().platformMethods;
}

// The answer is not kept, because the scene object can be replaced or destroyed between two calls.
IslandResourceManager* Facade::islandResourceManager() {
    auto& s = S();
    return s.islandResolver ? s.islandResolver() : nullptr;
}

IAPManager* Facade::iapManager() {
    auto& s = S();
    // A factory that returns null is tried again on the next ask. The field is assigned only after
    // the factory returns, so a factory that calls this accessor would enter itself again.
    if (!s.iapManager && s.iapFactory)
        s.iapManager = s.iapFactory();
    return s.iapManager.get();
}

GameProcessRecorder* Facade::gameProcessRecorder() {
    auto& s = S();
    if (!s.gameProcessRecorder && s.recorderFactory)
        s.gameProcessRecorder = s.recorderFactory();
    // The State keeps ownership; callers get a plain pointer and must not delete it.
    return s.gameProcessRecorder.get();
}

Coroutines* Facade::coroutines() {
    return Coroutines::instance.Get();
}

RemoteControl* Facade::remoteControl() {
    return RemoteControl::instance.Get();
}

EventTracker* Facade::eventTracker() {
    return EventTracker::instance.Get();
}

void Facade::SetIslandResourceManagerResolver(std::function<IslandResourceManager*()> resolver) {
    S().islandResolver = std::move(resolver);
}

// Has no effect on a manager that already exists, since the factory is consulted only while there
// is none.
void Facade::SetIapManagerFactory(std::function<std::shared_ptr<IAPManager>()> factory) {
    S().iapFactory = std::move(factory);
}

void Facade::SetGameProcessRecorderFactory(std::function<std::shared_ptr<GameProcessRecorder>()> factory) {
    S().recorderFactory = std::move(factory);
}

}  // namespace glintwork
