/*
 * Answers each bridge call with a constant or an empty body and keeps no state. Callbacks, where
 * given, run inside the call itself, before it returns, so callers must be ready for their
 * continuation to run at once.
 */
#pragma once
// A device bridge that does nothing. Nothing in the game creates it; it stays for tools and
// experiments that want a bridge with no side effects at all.

#include "core/IPlatformMethods.h"

namespace glintwork {

// The override on each method makes the compiler report a signature that no longer matches the
// interface, instead of silently adding an unrelated method.
class DummpyMethods : public IPlatformMethods {
public:
    // Nothing is shared.
    void Share(const std::string&, const std::string&, bool, std::function<void(bool)> done) override {
        if (done)
            done(false);
    }
    // Reports success although HasVideo answers false, so code waiting for the video's outcome
    // carries on as if it had been watched.
    void ShowVideo(std::function<void(bool)> callback) override {
        if (callback)
            callback(true);
    }
    void ShowInterstitial() override {}
    bool HasVideo() override { return false; }
    bool HasInterstitial() override { return false; }
    bool HasBanner() override { return false; }
    void Rate() override {}
    void Feedback() override {}
    void Policy() override {}
    void Terms() override {}
    void OnUmengEvent(const std::string&, const Parameters&) override {}
    void OnQJEvent(const std::string&, const Parameters&) override {}
    void OnAdjsutEvent(const std::string&) override {}
    void SetQJProperty(const std::string&, const ParamValue&) override {}
    // Writes no destination file and has no result to say so; a caller must not expect output from
    // it.
    void ImageQuant(const std::string&, const std::string&, int) override {}
    bool HasSpecular() override { return false; }
    float GetBannerHeight() override { return 0.f; }
    void ShowBanner() override {}
    void HideBanner() override {}
    std::string GetOnlineParams(const std::string&) override { return ""; }
    void Vibrate() override {}
    // Behaves as if the permission were already granted: the action runs immediately and nothing
    // is asked.
    void CheckPermission(const std::string&, bool, std::function<void()> action) override {
        if (action)
            action();
    }
    std::string Migrate() override { return ""; }
    void RemoveLogoCover() override {}
    // Claims a connection, so callers take their online path even with no network.
    bool isNetworkConnected() override { return true; }
    std::string GetSystemProperty(const std::string&) override { return ""; }
    std::string GetCountry() override { return ""; }
    void GotoPermissionSetting() override {}
    double GetRamSize() override { return 4096.0; }
};

}  // namespace glintwork
