#pragma once
// The service locator: the few long-lived objects that are not scene singletons.
// The device bridge is made on first use and never replaced. The services of later subsystems
// register how they are found or made; the facade asks on use, so nothing captured early can
// stay null.

#include "core/IPlatformMethods.h"

#include <functional>
#include <memory>

namespace glintwork {

class IslandResourceManager;
class IAPManager;
class GameProcessRecorder;
class Coroutines;

class Facade {
public:
    // The one device bridge (an AndroidMethods).
    static IPlatformMethods& platformMethods();

    // The island catalogue's scene instance at the time of asking (null when it does not exist).
    static IslandResourceManager* islandResourceManager();
    // Made once, on the first ask after a factory is registered; null before.
    static IAPManager* iapManager();
    static GameProcessRecorder* gameProcessRecorder();
    static Coroutines* coroutines();

    static void SetIslandResourceManagerResolver(std::function<IslandResourceManager*()> resolver);
    static void SetIapManagerFactory(std::function<std::shared_ptr<IAPManager>()> factory);
    static void SetGameProcessRecorderFactory(std::function<std::shared_ptr<GameProcessRecorder>()> factory);
};

}  // namespace glintwork
