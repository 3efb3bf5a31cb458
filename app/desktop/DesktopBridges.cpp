/*
 * Gives the engine the game's names and plugs the desktop device host and SDK transport into the
 * bridges the game calls.
 */
#include "desktop/DesktopBridges.h"

#include "core/AndroidMethods.h"
#include "core/DevSwitch.h"
#include "core/sdk/NativeInterface.h"
#include "core/sdk/Plinth.h"
#include "desktop/DesktopDeviceHost.h"

#include "engine/platform/DesktopPlatform.h"

#include <memory>

namespace glintwork {

glint::AppIdentity GameIdentity() {
    glint::AppIdentity id;
    id.programName = "glintwork";
    id.windowTitle = "Glintwork";
    id.dataFolderName = "glintwork";
    id.album = AndroidMethods::GALLERY_ALBUM;
    id.sdkObjectName = Plinth::OBJECT_NAME;
    id.propertyPrefix = SYSTEM_PROPERTY_PREFIX;
    return id;
}

void UseDesktopStandIns() {
    AndroidMethods::SetDefaultHost(std::make_shared<DesktopDeviceHost>());
    // A function rather than a fixed pointer, because main registers it before the platform is
    // created; each call looks up the current platform and gives null while there is none.
    NativeInterface::SetTransportSource([]() -> glint::ISdkTransport* {
        auto* p = glint::DesktopPlatform::Current();
        return p ? p->sdk() : nullptr;
    });
}

}  // namespace glintwork
