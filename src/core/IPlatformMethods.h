#pragma once
// The device bridge: everything the game reaches outside itself. Facade::platformMethods() holds
// the one in use. Off the device every operation answers a fixed default and never fails.

#include "core/SdkBridge.h"

#include <functional>
#include <string>

namespace glintwork {

class IPlatformMethods {
public:
    virtual ~IPlatformMethods() = default;

    // The file at path is complete before the call. "Gallery" saves it to the album; any other
    // platform opens the share sheet ("Ins" and "Fb" target their apps). done(ok) comes once, on
    // the main thread: true only when the album holds the file or the sheet handed it on.
    virtual void Share(const std::string& platform, const std::string& path, bool isImage,
                       std::function<void(bool ok)> done) = 0;
    // callback(true) only for a rewarded view. Off the device it is never called.
    virtual void ShowVideo(std::function<void(bool)> callback) = 0;
    virtual void ShowInterstitial() = 0;
    virtual bool HasVideo() = 0;
    virtual bool HasInterstitial() = 0;
    virtual bool HasBanner() = 0;
    virtual void Rate() = 0;
    virtual void Feedback() = 0;
    virtual void Policy() = 0;
    virtual void Terms() = 0;
    virtual void OnUmengEvent(const std::string& ev, const Parameters& parameters) = 0;
    virtual void OnQJEvent(const std::string& ev, const Parameters& parameters) = 0;
    virtual void OnAdjsutEvent(const std::string& ev) = 0;
    // value is a text or a primitive.
    virtual void SetQJProperty(const std::string& key, const ParamValue& value) = 0;
    // On return the reduced image is at dstPath (when the quantiser could make it).
    virtual void ImageQuant(const std::string& srcPath, const std::string& dstPath, int colorCount) = 0;
    virtual bool HasSpecular() = 0;
    // UI units.
    virtual float GetBannerHeight() = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    // "" means no value.
    virtual std::string GetOnlineParams(const std::string& key) = 0;
    virtual void Vibrate() = 0;
    // action runs once media may be written; never when refused.
    virtual void CheckPermission(const std::string& permission, bool isImage, std::function<void()> action) = 0;
    virtual std::string Migrate() = 0;
    virtual void RemoveLogoCover() = 0;
    virtual bool isNetworkConnected() = 0;
    // "" when unset.
    virtual std::string GetSystemProperty(const std::string& key) = 0;
    virtual std::string GetCountry() = 0;
    virtual void GotoPermissionSetting() = 0;
    // Megabytes.
    virtual double GetRamSize() = 0;
};

}  // namespace glintwork
