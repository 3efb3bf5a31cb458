#pragma once
// The owner of the maker's SDK object. On desktop the SDK is the engine platform's transport
// (DesktopPlatform::Current()->sdk()) unless one was installed with SetTransport (tests, tools).
// "Callable" means the app runs on the device (DeviceSwitch::onDevice) and an SDK exists; when
// it is not, nothing reaches the SDK and every operation of Plinth answers its fixed default.

#include "engine/platform/SdkTransport.h"

#include <memory>

namespace glintwork {

class NativeInterface {
public:
    // Replaces the SDK (null goes back to the desktop platform's), then makes sure the bridge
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
