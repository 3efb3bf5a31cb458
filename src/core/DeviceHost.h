#pragma once
// What a device offers the device bridge: the app's helper class com.glintwork.migrate.Migration,
// the Android system facilities the bridge reads, and the native plugins (gallery, share,
// vibration, colour quantiser). On desktop the app registers an adapter to the engine's platform
// stand-ins (AndroidMethods::SetDefaultHost); tests install their own.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace glintwork {

struct Intent {
    std::string action;
    std::string data;  // a URI
    std::vector<std::string> categories;
    int flags = 0;
};

struct PermissionCallbacks {
    std::function<void()> granted;
    std::function<void()> denied;
    std::function<void()> deniedAndDontAskAgain;
};

// The share sheet's result name for a file handed on.
inline constexpr const char* SHARE_RESULT_SHARED = "Shared";

class IDeviceHost {
public:
    virtual ~IDeviceHost() = default;
    // Whether a device is there to answer at all.
    virtual bool available() { return true; }

    // ---- the helper class
    virtual std::string Migrate() = 0;
    virtual void RemoveLogoCover() = 0;
    virtual bool IsNetworkConnected() = 0;
    virtual std::string GetSystemProperty(const std::string& key) = 0;
    virtual std::string GetCountry() = 0;
    // Megabytes.
    virtual double GetRamSize() = 0;
    virtual std::string GetFilesDir() = 0;

    // ---- system facilities (each may throw, as a failed Java call does)
    // android.os.Build$VERSION.SDK_INT
    virtual int ReadSdkInt() = 0;
    // android.os.Build.MODEL; nullopt for a null answer.
    virtual std::optional<std::string> ReadModel() = 0;
    virtual bool IsPermissionGranted(const std::string& permission) = 0;
    virtual void RequestPermission(const std::string& permission, PermissionCallbacks callbacks) = 0;
    // The current activity's package name and starting an activity from it.
    virtual std::string GetPackageName() = 0;
    virtual void StartActivity(const Intent& intent) = 0;
    virtual void OpenUrl(const std::string& url) = 0;
    // A short system toast.
    virtual void ShowToast(const std::string& message) = 0;

    // ---- plugins
    // Saves the file into the album under fileName; done(success, text).
    virtual void SaveToGallery(const std::string& path, const std::string& album, const std::string& fileName,
                               bool isImage, std::function<void(bool, const std::string&)> done) = 0;
    // Opens the share sheet for one file; an empty target package lets the user choose.
    // done(result name, chosen app): SHARE_RESULT_SHARED when the file was handed on, any other
    // name when it was not (dismissed, failed).
    virtual void ShareFile(const std::string& path, const std::string& targetPackage,
                           std::function<void(const std::string&, const std::string&)> done) = 0;
    virtual void Vibrate(int milliseconds) = 0;
    // The native quantiser; false when it could not write dstPath.
    virtual bool ImageQuant(const std::string& srcPath, const std::string& dstPath, int colorCount) = 0;

    // ---- the activity and the system
    // The system language (ISO 639, "" when unknown).
    virtual std::string GetLanguage() { return {}; }
    // moveTaskToBack(true): the app goes to the background; false when nothing could.
    virtual bool MoveTaskToBack() { return false; }
    // The system's low-memory signal: a listener id (0: never called), removed by that id.
    virtual int AddLowMemoryListener(std::function<void()>) { return 0; }
    virtual void RemoveLowMemoryListener(int) {}
};

}  // namespace glintwork
