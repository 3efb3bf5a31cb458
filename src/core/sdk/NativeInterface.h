#pragma once
// The owner of the maker's SDK object. The SDK is the one installed with SetTransport (tests,
// tools), else the one the app's source answers (on desktop, the engine platform's transport).
// "Callable" means the app runs on the device (DeviceSwitch::onDevice) and an SDK exists; when
// it is not, nothing reaches the SDK and every operation of Plinth answers its fixed default.

#include "engine/platform/SdkTransport.h"

#include <functional>
#include <memory>

namespace glintwork {

class NativeInterface {
public:
    // Where the SDK comes from when none is installed; the app registers it. Its answer may
    // change over time (a platform made later, one set up as off the device answers null).
    static void SetTransportSource(std::function<glint::ISdkTransport*()> source);
    // Replaces the SDK (null goes back to the source's), then makes sure the bridge
    // object exists so that the SDK's answers have somewhere to go; a bridge that already
    // existed starts the new SDK at once.
    static void SetTransport(std::shared_ptr<glint::ISdkTransport> transport);
    // The SDK in use, or null.
    static glint::ISdkTransport* sdk();
    static bool isTargetPlatform();
    static bool IsCallable();
    // Starts the SDK when callable; the bridge runs it on its creation.
    static void Init();
    // Starts the SDK in use unless it was started already: a desktop platform made after the
    // bridge is started on the bridge's first call.
    static void EnsureStarted();
};

}  // namespace glintwork
