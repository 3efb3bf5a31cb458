#pragma once
// The device bridge in use. It forwards advertisements, analytics, online parameters and the SDK
// dialogs to the SDK bridge and everything else to the device host. When it is not callable
// (no device, or no host) every operation answers the fixed off-device default.

#include "core/DeviceHost.h"
#include "core/IPlatformMethods.h"

#include <memory>
#include <optional>

namespace glintwork {

class AndroidMethods : public IPlatformMethods {
public:
    static constexpr const char* STORE_URL = "market://details?id=com.glintwork.app";
    static constexpr const char* GALLERY_ALBUM = "Glintwork";
    static constexpr const char* STORAGE_PERMISSION = "android.permission.WRITE_EXTERNAL_STORAGE";

    // The host that plays the helper class and the plugins. The app registers the default one
    // (on desktop, its adapter to the engine's stand-ins) and tests install their own; without
    // one (or while it is unavailable) nothing is callable.
    static void SetHost(std::shared_ptr<IDeviceHost> host);
    // Registers the default host and uses it.
    static void SetDefaultHost(std::shared_ptr<IDeviceHost> host);
    // Goes back to the default host (none until one is registered).
    static void UseDefaultHost();
    static IDeviceHost* host() { return cls.get(); }
    // Whether the app runs on a device (DeviceSwitch::onDevice).
    static bool isTargetPlatform();
    static bool IsCallable() { return isTargetPlatform() && cls != nullptr && cls->available(); }
    // Opens the permission dialog after a refusal; the app shell installs it.
    static inline std::function<void()> showPermissionDialog;
    // The UI scale factor; empty: that of the canvas on the object "Canvas" (1 without one).
    static inline std::function<float()> canvasScaleFactor;
    // Forgets the cached model and API level (tests).
    static void ResetCaches();

    static std::string GetFiledDir();
    static bool IsAndroid13OrAbove();

    void Share(const std::string& platform, const std::string& path, bool isImage,
               std::function<void(bool ok)> done) override;
    void ShowVideo(std::function<void(bool)> callback) override;
    void ShowInterstitial() override;
    bool HasVideo() override;
    bool HasInterstitial() override;
    bool HasBanner() override;
    void Rate() override;
    void Feedback() override;
    void Policy() override;
    void Terms() override;
    void OnUmengEvent(const std::string& ev, const Parameters& parameters) override;
    void OnQJEvent(const std::string& ev, const Parameters& parameters) override;
    void OnAdjsutEvent(const std::string& ev) override;
    void SetQJProperty(const std::string& key, const ParamValue& value) override;
    void ImageQuant(const std::string& srcPath, const std::string& dstPath, int colorCount) override;
    bool HasSpecular() override;
    float GetBannerHeight() override;
    void ShowBanner() override;
    void HideBanner() override;
    std::string GetOnlineParams(const std::string& key) override;
    void Vibrate() override;
    void CheckPermission(const std::string& permission, bool isImage, std::function<void()> action) override;
    std::string Migrate() override;
    void RemoveLogoCover() override;
    bool isNetworkConnected() override;
    std::string GetSystemProperty(const std::string& key) override;
    std::string GetCountry() override;
    void GotoPermissionSetting() override;
    double GetRamSize() override;

    bool hasPendingPermissionAction() const { return static_cast<bool>(permissionAction); }

private:
    static ISdkBridge* Sdk();

    static std::shared_ptr<IDeviceHost> cls;
    static inline std::shared_ptr<IDeviceHost> defaultCls;
    static inline std::optional<std::string> model;
    static inline int apiLevel = 0;

    std::function<void()> permissionAction;
    std::string cacheCountryCode;
};

}  // namespace glintwork
