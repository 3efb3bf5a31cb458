/*
 * Answers the game's device calls by forwarding them to the current platform's device, gallery,
 * settings and quantiser. Methods that need the platform fetch it through Platform() at each call
 * and keep nothing here, so the host can be registered before a platform exists. When there is
 * none they give a fallback value, report failure to the callback or do nothing.
 */
#include "desktop/DesktopDeviceHost.h"

#include "engine/core/Log.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/DeviceFacts.h"
#include "engine/platform/SystemProperties.h"

namespace glintwork {

using glint::DesktopPlatform;
using glint::Log;

namespace {
// Null both when no platform exists and when it is set up as off the device, so one null check
// covers the two cases.
DesktopPlatform* Platform() {
    DesktopPlatform* p = DesktopPlatform::Current();
    return p && p->onDevice() ? p : nullptr;
}
}  // namespace

bool DesktopDeviceHost::available() {
    return Platform() != nullptr;
}

bool DesktopDeviceHost::IsNetworkConnected() {
    auto* p = Platform();
    // Without a platform the game counts as online; with one the setting decides.
    return !p || p->settings().networkAvailable;
}

std::string DesktopDeviceHost::GetSystemProperty(const std::string& key) {
    // Read from the shared property store and not through Platform(), so it answers off the device
    // too.
    return glint::SystemProperties::Instance().Get(key);
}

std::string DesktopDeviceHost::GetCountry() {
    auto* p = Platform();
    return p ? p->device().Country() : std::string();
}

double DesktopDeviceHost::GetRamSize() {
    auto* p = Platform();
    // In megabytes: the fallback of 4096 describes a machine with 4 GB.
    return p ? p->device().RamMb() : 4096.0;
}

std::string DesktopDeviceHost::GetFilesDir() {
    auto* p = Platform();
    return p ? p->settings().dataDir : std::string();
}

// The permission's name makes no difference: each request gets the gallery's storage answer, and
// without a platform nothing is granted.
bool DesktopDeviceHost::IsPermissionGranted(const std::string& permission) {
    (void)permission;
    auto* p = Platform();
    return p && p->gallery().HasStoragePermission();
}

void DesktopDeviceHost::RequestPermission(const std::string& permission, PermissionCallbacks callbacks) {
    (void)permission;
    auto* p = Platform();
    if (!p) {
        // The refusal arrives before this method returns.
        if (callbacks.denied)
            callbacks.denied();
        return;
    }
    // The gallery's single yes or no is split over two callbacks, either of which may be empty.
    // They are moved into the lambda, so it does not depend on this call's arguments when the
    // answer comes.
    p->gallery().RequestStoragePermission([cbs = std::move(callbacks)](bool granted) {
        if (granted && cbs.granted)
            cbs.granted();
        else if (!granted && cbs.denied)
            cbs.denied();
    });
}

void DesktopDeviceHost::StartActivity(const Intent& intent) {
    // The desktop has no settings screen per app; say what would have opened.
    Log::InfoF("activity {} {}", intent.action, intent.data);
}

void DesktopDeviceHost::OpenUrl(const std::string& url) {
    glint::OpenUrl(url);
}

void DesktopDeviceHost::ShowToast(const std::string& message) {
    if (auto* p = Platform())
        p->device().ShowToast(message);
    else
        Log::Info("toast " + message);
}

void DesktopDeviceHost::SaveToGallery(const std::string& path, const std::string& album, const std::string& fileName,
                                      bool isImage, std::function<void(bool, const std::string&)> done) {
    // The desktop gallery keeps the album and the file's own name, as asked.
    (void)album;
    (void)fileName;
    auto* p = Platform();
    if (!p) {
        // A failure is reported at once, so a caller waiting for done is not left hanging.
        if (done)
            done(false, "no gallery");
        return;
    }
    p->gallery().SaveToAlbumAsync(path, isImage, std::move(done));
}

void DesktopDeviceHost::ShareFile(const std::string& path, const std::string& targetPackage,
                                  std::function<void(const std::string&, const std::string&)> done) {
    auto* p = Platform();
    glint::GalleryResult r;
    if (p)
        r = p->gallery().ShareFile(path, targetPackage);
    if (!r.ok && p)
        Log::WarningF("share of {} failed: {}", path, r.error);
    // The callback runs before ShareFile returns. Its second argument is the package asked for, or
    // "share folder" when that is empty.
    if (done)
        done(r.ok ? SHARE_RESULT_SHARED : "NotShared",
             targetPackage.empty() ? std::string("share folder") : targetPackage);
}

std::string DesktopDeviceHost::GetLanguage() {
    auto* p = Platform();
    return p ? p->device().Language() : std::string();
}

bool DesktopDeviceHost::MoveTaskToBack() {
    auto* p = Platform();
    return p && p->device().MoveToBackground();
}

int DesktopDeviceHost::AddLowMemoryListener(std::function<void()> fn) {
    auto* p = Platform();
    // Without a platform fn is dropped and the id is 0; a platform created later will not call it.
    return p ? p->device().AddLowMemoryListener(std::move(fn)) : 0;
}

void DesktopDeviceHost::RemoveLowMemoryListener(int id) {
    if (auto* p = Platform())
        p->device().RemoveLowMemoryListener(id);
}

void DesktopDeviceHost::Vibrate(int milliseconds) {
    if (auto* p = Platform())
        p->device().Vibrate(milliseconds);
}

// The caller waits for the conversion, as the result is the return value. A missing platform gives
// false without a log entry, a quantiser error gives false with one.
bool DesktopDeviceHost::ImageQuant(const std::string& srcPath, const std::string& dstPath, int colorCount) {
    auto* p = Platform();
    if (!p)
        return false;
    auto r = p->quantizer().Quantize(srcPath, dstPath, colorCount);
    if (!r.ok)
        Log::ErrorF("quantiser: {}", r.error);
    return r.ok;
}

}  // namespace glintwork
