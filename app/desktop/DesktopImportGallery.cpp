/*
 * Passes photo import's permission and pick requests to the current platform's gallery, looked up
 * at each call, and answers them itself when there is none.
 */
#include "desktop/DesktopImportGallery.h"

#include "desktop/DesktopBridges.h"

#include "engine/core/Log.h"
#include "engine/platform/DesktopPlatform.h"

namespace glintwork {

void DesktopImportGallery::RequestReadPermission(std::function<void(bool)> done) {
    // Current() is asked directly, without the device host's onDevice check, so the gallery also
    // serves a platform set up as off the device.
    if (auto* p = glint::DesktopPlatform::Current())
        p->gallery().RequestStoragePermission(std::move(done));
    else if (done)
        done(true);
}

void DesktopImportGallery::PickImage(const std::string& mimeType, std::function<void(const std::string&)> done) {
    auto* p = glint::DesktopPlatform::Current();
    if (!p) {
        glint::Log::Warning("import: no gallery to pick a photo from");
        if (done)
            done("");
        return;
    }
    p->gallery().PickImage(std::move(done), mimeType);
}

void UseDesktopImportGallery() {
    ImportServices::gallery = std::make_shared<DesktopImportGallery>();
}

}  // namespace glintwork
