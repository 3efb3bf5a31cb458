/*
 * Carries out the app's platform requests by passing them to the SDK bridge or to the device host.
 * Sdk() yields null off the device, and IsCallable() does the same duty for host calls, so each
 * method checks one of them and otherwise does nothing or returns a fixed answer. Rate and
 * IsAndroid13OrAbove need only a host. The hosts, the model and the API level are shared by all
 * instances, while the waiting permission action and the country code belong to one object.
 */
#include "core/AndroidMethods.h"

#include "core/DevSwitch.h"
#include "core/Text.h"

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"

#include <filesystem>

namespace glintwork {

using glint::Log;

namespace {
// Falls back to 1 when there is no object named "Canvas" or it has no Canvas component, which
// leaves pixel values unchanged.
float MainCanvasScale() {
    glint::GameObject* go = glint::GameObject::FindGlobal("Canvas");
    auto* canvas = go ? go->GetComponent<glint::Canvas>() : nullptr;
    return canvas ? canvas->scaleFactor() : 1.f;
}
}  // namespace

std::shared_ptr<IDeviceHost> AndroidMethods::cls;

void AndroidMethods::SetHost(std::shared_ptr<IDeviceHost> host) {
    cls = std::move(host);
}

// Keeps a second reference to the host, so that UseDefaultHost can bring it back after SetHost has
// put another in its place.
void AndroidMethods::SetDefaultHost(std::shared_ptr<IDeviceHost> host) {
    defaultCls = std::move(host);
    cls = defaultCls;
}

void AndroidMethods::UseDefaultHost() {
    cls = defaultCls;
}

bool AndroidMethods::isTargetPlatform() {
    return DeviceSwitch::onDevice;
}

// Puts both values back to "not read yet": an empty optional for the model and 0 for the API
// level.
void AndroidMethods::ResetCaches() {
    model.reset();
    apiLevel = 0;
}

ISdkBridge* AndroidMethods::Sdk() {
    return isTargetPlatform() ? SdkBridge::Get() : nullptr;
}

std::string AndroidMethods::GetFiledDir() {
    return IsCallable() ? cls->GetFilesDir() : std::string();
}

bool AndroidMethods::IsAndroid13OrAbove() {
    // A level of 0 means not read yet. Once a positive level is stored, the host is not asked
    // again until ResetCaches.
    if (apiLevel <= 0 && cls) {
        try {
            apiLevel = cls->ReadSdkInt();
        } catch (const std::exception& e) {
            // Tried again on the next call; until then the device counts as below level 33.
            Log::ErrorF("IsAndroid13OrAbove: {}", e.what());
        }
    }
    return apiLevel > 32;
}

// Has three ways out: without a callable host done gets false before the method returns, "Gallery"
// saves into the album under the file's own name, and everything else goes to the host's share
// call. The host paths report through done when the host calls back.
void AndroidMethods::Share(const std::string& platform, const std::string& path, bool isImage,
                           std::function<void(bool ok)> done) {
    if (!IsCallable()) {
        Log::InfoF("Share of {} to {}: no device, nothing shared", path, platform);
        if (done)
            done(false);
        return;
    }
    if (platform == "Gallery") {
        std::string name = std::filesystem::path(path).filename().string();
        cls->SaveToGallery(path, GALLERY_ALBUM, name, isImage,
                           [done = std::move(done)](bool success, const std::string& s) {
                               Log::InfoF("Share success:{}, s:{}", success ? "True" : "False", s);
                               if (done)
                                   done(success);
                           });
        return;
    }
    // Stays empty for a platform other than "Ins" and "Fb", so the host gets no particular app to
    // share to.
    std::string target;
    if (platform == "Ins")
        target = "com.instagram.android";
    else if (platform == "Fb")
        target = "com.facebook.katana";
    cls->ShareFile(path, target, [done = std::move(done)](const std::string& result, const std::string& app) {
        Log::Info("Share result: " + result + ", selected app: " + app);
        if (done)
            done(result == SHARE_RESULT_SHARED);
    });
}

void AndroidMethods::ShowVideo(std::function<void(bool)> callback) {
    if (auto* sdk = Sdk())
        sdk->ShowAd(AdType::VIDEO, [callback = std::move(callback)](AdResult r) {
            // Only REWARD counts as success; every other ad result reaches the callback as false.
            if (callback)
                callback(r == AdResult::REWARD);
        });
}

void AndroidMethods::ShowInterstitial() {
    if (auto* sdk = Sdk())
        sdk->ShowAd(AdType::INTERSTITIAL, nullptr);
}

bool AndroidMethods::HasVideo() {
    auto* sdk = Sdk();
    return sdk && sdk->HasAd(AdType::VIDEO);
}

bool AndroidMethods::HasInterstitial() {
    auto* sdk = Sdk();
    return sdk && sdk->HasAd(AdType::INTERSTITIAL);
}

bool AndroidMethods::HasBanner() {
    auto* sdk = Sdk();
    return sdk && sdk->HasAd(AdType::BANNER);
}

void AndroidMethods::Rate() {
    // Opening a link works off the device too.
    if (cls)
        cls->OpenUrl(STORE_URL);
}

void AndroidMethods::Feedback() {
    if (auto* sdk = Sdk())
        sdk->ShowFeedback();
}

void AndroidMethods::Policy() {
    if (auto* sdk = Sdk())
        sdk->ShowPrivatePolicy();
}

void AndroidMethods::Terms() {
    if (auto* sdk = Sdk())
        sdk->ShowTerms();
}

void AndroidMethods::OnUmengEvent(const std::string& ev, const Parameters& parameters) {
    if (auto* sdk = Sdk())
        sdk->TrackEvent(EventEndPoint::UMENG, ev, parameters);
}

void AndroidMethods::OnQJEvent(const std::string& ev, const Parameters& parameters) {
    if (auto* sdk = Sdk())
        sdk->TrackEvent(EventEndPoint::QJ, ev, parameters);
}

void AndroidMethods::OnAdjsutEvent(const std::string& ev) {
    if (auto* sdk = Sdk())
        sdk->TrackEvent(EventEndPoint::ADJUST, ev, Parameters());
}

void AndroidMethods::SetQJProperty(const std::string& key, const ParamValue& value) {
    if (auto* sdk = Sdk())
        sdk->SetUserProperty(EventEndPoint::QJ, key, value);
}

void AndroidMethods::ImageQuant(const std::string& srcPath, const std::string& dstPath, int colorCount) {
    if (!IsCallable())
        return;
    if (!cls->ImageQuant(srcPath, dstPath, colorCount))
        Log::ErrorF("ImageQuant failed: {} -> {} ({} colours)", srcPath, dstPath, colorCount);
}

bool AndroidMethods::HasSpecular() {
    if (!IsCallable())
        return false;
    // Read once for all instances. A model that the host cannot give is stored as an empty string,
    // which also counts as read and compares as a device with specular.
    if (!model)
        model = cls->ReadModel().value_or("");
    return *model != "SM-G930V";
}

// Converts the SDK's pixel height to canvas units: 150 pixels at a scale of 1.5 give 100. An
// installed canvasScaleFactor takes precedence over the canvas in the scene.
float AndroidMethods::GetBannerHeight() {
    auto* sdk = Sdk();
    if (!sdk)
        return 0.f;
    float px = static_cast<float>(sdk->GetBannerHeight());
    float scale = canvasScaleFactor ? canvasScaleFactor() : MainCanvasScale();
    // A canvas not laid out yet has no scale; pixels are the best answer then.
    return scale > 0.f ? px / scale : px;
}

void AndroidMethods::ShowBanner() {
    if (auto* sdk = Sdk())
        sdk->ShowAd(AdType::BANNER, nullptr);
}

void AndroidMethods::HideBanner() {
    if (auto* sdk = Sdk())
        sdk->HideBanner();
}

std::string AndroidMethods::GetOnlineParams(const std::string& key) {
    auto* sdk = Sdk();
    return sdk ? sdk->GetOnlineParam(key) : std::string();
}

void AndroidMethods::Vibrate() {
    if (IsCallable())
        cls->Vibrate(4);
}

// Runs action at once when no permission is needed or it is already held; otherwise stores it and
// asks the user. It then runs only from the granted callback, and a refusal drops it and opens the
// dialog. The callbacks capture this, so the object must outlive the request.
void AndroidMethods::CheckPermission(const std::string& permission, bool isImage, std::function<void()> action) {
    (void)permission;
    (void)isImage;
    if (!IsCallable()) {
        // Nothing guards the media off the device.
        if (action)
            action();
        return;
    }
    // The API level is looked up only if the permission is missing. From level 33 on the action
    // runs without a request.
    if (cls->IsPermissionGranted(STORAGE_PERMISSION) || IsAndroid13OrAbove()) {
        if (action)
            action();
        return;
    }
    // There is a single slot, so a further request made before the answer replaces the action that
    // was waiting.
    permissionAction = std::move(action);
    auto refused = [this] {
        permissionAction = nullptr;
        if (showPermissionDialog)
            showPermissionDialog();
        else
            Log::Warning("storage permission refused; no permission dialog installed");
    };
    PermissionCallbacks cbs;
    cbs.granted = [this] {
        // Taken out of the slot before it runs, so an action that calls CheckPermission again can
        // store a new one without it being cleared afterwards.
        auto a = std::move(permissionAction);
        permissionAction = nullptr;
        if (a)
            a();
    };
    cbs.denied = refused;
    cbs.deniedAndDontAskAgain = refused;
    cls->RequestPermission(STORAGE_PERMISSION, std::move(cbs));
}

std::string AndroidMethods::Migrate() {
    return IsCallable() ? cls->Migrate() : std::string();
}

void AndroidMethods::RemoveLogoCover() {
    if (IsCallable())
        cls->RemoveLogoCover();
}

bool AndroidMethods::isNetworkConnected() {
    // Without a callable host the network counts as connected, so desktop runs are not treated as
    // offline.
    return IsCallable() ? cls->IsNetworkConnected() : true;
}

std::string AndroidMethods::GetSystemProperty(const std::string& key) {
    return IsCallable() ? cls->GetSystemProperty(key) : std::string();
}

// Looks in the cache, then at the debug property, then asks the host. The property therefore
// overrides the host's country, but only until a code is cached; a later change to it has no
// effect on this object. An empty answer is not kept as a result, so the next call searches again.
std::string AndroidMethods::GetCountry() {
    if (!IsCallable())
        return "";
    if (cacheCountryCode.empty())
        cacheCountryCode = text::Trim(GetSystemProperty("debug.velmora.countryCode"));
    if (cacheCountryCode.empty())
        cacheCountryCode = cls->GetCountry();
    if (cacheCountryCode.empty())
        return cls->GetCountry();
    return cacheCountryCode;
}

void AndroidMethods::GotoPermissionSetting() {
    if (!IsCallable())
        return;
    std::string packageName = cls->GetPackageName();
    Intent intent;
    intent.action = "android.settings.APPLICATION_DETAILS_SETTINGS";
    intent.data = "package:" + packageName;
    intent.categories.push_back("android.intent.category.DEFAULT");
    intent.flags = 0x10000000;
    cls->StartActivity(intent);
}

double AndroidMethods::GetRamSize() {
    return IsCallable() ? cls->GetRamSize() : 4096.0;
}

}  // namespace glintwork
