#pragma once
// The device as the desktop has it: the engine's platform stand-ins (DesktopPlatform) play the
// helper class, the Android system facilities and the plugins. Unavailable while no platform
// exists, or when the platform was set up as off the device. The game reaches it only through
// IDeviceHost; UseDesktopStandIns (DesktopBridges.h) registers it.

#include "core/DeviceHost.h"

namespace glintwork {

class DesktopDeviceHost : public IDeviceHost {
public:
    // The API level and model the desktop reports.
    static constexpr int DESKTOP_SDK_INT = 34;
    static constexpr const char* DESKTOP_MODEL = "Desktop";
    static constexpr const char* PACKAGE_NAME = "com.glintwork.app";

    bool available() override;

    std::string Migrate() override { return ""; }
    void RemoveLogoCover() override {}
    bool IsNetworkConnected() override;
    std::string GetSystemProperty(const std::string& key) override;
    std::string GetCountry() override;
    double GetRamSize() override;
    std::string GetFilesDir() override;

    int ReadSdkInt() override { return DESKTOP_SDK_INT; }
    std::optional<std::string> ReadModel() override { return std::string(DESKTOP_MODEL); }
    bool IsPermissionGranted(const std::string& permission) override;
    void RequestPermission(const std::string& permission, PermissionCallbacks callbacks) override;
    std::string GetPackageName() override { return PACKAGE_NAME; }
    void StartActivity(const Intent& intent) override;
    void OpenUrl(const std::string& url) override;
    void ShowToast(const std::string& message) override;

    void SaveToGallery(const std::string& path, const std::string& album, const std::string& fileName, bool isImage,
                       std::function<void(bool, const std::string&)> done) override;
    void ShareFile(const std::string& path, const std::string& targetPackage,
                   std::function<void(const std::string&, const std::string&)> done) override;
    void Vibrate(int milliseconds) override;
    bool ImageQuant(const std::string& srcPath, const std::string& dstPath, int colorCount) override;
    std::string GetLanguage() override;
    bool MoveTaskToBack() override;
    int AddLowMemoryListener(std::function<void()> fn) override;
    void RemoveLowMemoryListener(int id) override;
};

}  // namespace glintwork
