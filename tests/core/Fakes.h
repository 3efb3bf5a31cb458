/*
 * Replaces the device and SDK behind AndroidMethods and SdkBridge with recorders that tests can
 * script. Code under test goes through those static entry points to FakeHost or FakeSdk, which
 * answer from plain fields and log what they were asked. A test sets the fields first, runs the
 * code, then reads the logs or fires a stored callback. CoreTest installs both fakes and a
 * hand-stepped engine before each test and takes them out afterwards, because the switches, hooks
 * and caches are static and would otherwise leak into the next test.
 */
#pragma once
// Test doubles for the device host and the SDK bridge, and a fixture with an engine on a fake
// clock and an in-memory preference store.

#include "core/AndroidMethods.h"
#include "core/DevSwitch.h"
#include "core/DeviceHost.h"
#include "core/SdkBridge.h"
#include "core/Utils.h"

#include "engine/core/Engine.h"
#include "engine/core/Preferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace glintwork::testing {

struct FakeHost : IDeviceHost {
    std::map<std::string, std::string> properties;
    std::string country = "DE";
    int countryCalls = 0;
    double ram = 3072;
    int sdkInt = 30;
    int sdkIntFailures = 0;  // the next N reads throw
    int sdkIntReads = 0;
    std::optional<std::string> modelValue = "Pixel 7";
    int modelReads = 0;
    bool granted = false;
    std::vector<std::string> calls;
    PermissionCallbacks pending;
    Intent lastIntent;
    struct GallerySave {
        std::string path, album, fileName;
        bool isImage;
    };
    std::vector<GallerySave> saves;
    struct ShareReq {
        std::string path, target;
    };
    std::vector<ShareReq> shares;
    std::vector<std::string> urls;
    std::vector<int> vibrations;
    std::vector<std::string> toasts;
    bool quantOk = true;
    bool gallerySaveOk = true;
    std::string shareResult = "Shared";

    std::string Migrate() override {
        calls.push_back("migrate");
        return "migrated";
    }
    void RemoveLogoCover() override { calls.push_back("removeLogoCover"); }
    bool IsNetworkConnected() override { return false; }
    // Looks up with find, so asking for an unset key gives "" and does not add it to the map.
    std::string GetSystemProperty(const std::string& key) override {
        auto it = properties.find(key);
        return it == properties.end() ? "" : it->second;
    }
    std::string GetCountry() override {
        ++countryCalls;
        return country;
    }
    double GetRamSize() override { return ram; }
    std::string GetFilesDir() override { return "/data/files"; }
    int ReadSdkInt() override {
        // Counted before the throw, so failed reads count too: with sdkIntFailures = 2 the first
        // two reads throw, the third returns sdkInt, and sdkIntReads is 3.
        ++sdkIntReads;
        if (sdkIntFailures > 0) {
            --sdkIntFailures;
            throw std::runtime_error("no Build$VERSION");
        }
        return sdkInt;
    }
    std::optional<std::string> ReadModel() override {
        ++modelReads;
        return modelValue;
    }
    bool IsPermissionGranted(const std::string& permission) override {
        calls.push_back("granted? " + permission);
        return granted;
    }
    void RequestPermission(const std::string& permission, PermissionCallbacks cbs) override {
        calls.push_back("request " + permission);
        // The request stays open until the test calls one of these callbacks. A second request
        // overwrites the first, and granted does not change by itself.
        pending = std::move(cbs);
    }
    std::string GetPackageName() override { return "com.glintwork.app"; }
    void StartActivity(const Intent& intent) override { lastIntent = intent; }
    void OpenUrl(const std::string& url) override { urls.push_back(url); }
    void ShowToast(const std::string& message) override { toasts.push_back(message); }
    void SaveToGallery(const std::string& path, const std::string& album, const std::string& fileName, bool isImage,
                       std::function<void(bool, const std::string&)> done) override {
        saves.push_back({path, album, fileName, isImage});
        // Answers before SaveToGallery returns, so callers see their callback run inside the call.
        // Album "A" and file "b.png" report "A/b.png"; with gallerySaveOk false the text is "disk
        // full". An empty callback is skipped.
        if (done)
            done(gallerySaveOk, gallerySaveOk ? album + "/" + fileName : std::string("disk full"));
    }
    void ShareFile(const std::string& path, const std::string& target,
                   std::function<void(const std::string&, const std::string&)> done) override {
        shares.push_back({path, target});
        // Also answers at once. An empty target is reported as "chooser", any other target as
        // given.
        if (done)
            done(shareResult, target.empty() ? "chooser" : target);
    }
    void Vibrate(int ms) override { vibrations.push_back(ms); }
    bool ImageQuant(const std::string& src, const std::string& dst, int n) override {
        calls.push_back("quant " + src + " " + dst + " " + std::to_string(n));
        return quantOk;
    }
};

struct FakeSdk : ISdkBridge {
    std::map<std::string, std::string> params;
    bool hasVideo = true, hasInterstitial = true, hasBanner = false;
    int bannerPx = 150;
    struct AdReq {
        AdType type;
        std::function<void(AdResult)> cb;
    };
    std::vector<AdReq> ads;
    struct Event {
        EventEndPoint endPoint;
        std::string key;
        Parameters params;
    };
    std::vector<Event> events;
    std::vector<std::string> calls;

    std::string GetOnlineParam(const std::string& key) override {
        auto it = params.find(key);
        return it == params.end() ? "" : it->second;
    }
    bool HasAd(AdType t) override {
        // An ad type other than VIDEO or INTERSTITIAL is answered by hasBanner.
        return t == AdType::VIDEO ? hasVideo : t == AdType::INTERSTITIAL ? hasInterstitial : hasBanner;
    }
    // The ad stays on show, so to speak, until the test calls the stored cb with the result it
    // wants.
    void ShowAd(AdType t, std::function<void(AdResult)> cb) override { ads.push_back({t, std::move(cb)}); }
    void HideBanner() override { calls.push_back("hideBanner"); }
    void SetUserProperty(EventEndPoint e, const std::string& key, const ParamValue& value) override {
        // User properties land in the same list as tracked events, so a test sees both in the
        // order they were sent.
        events.push_back({e, key, value});
    }
    void TrackEvent(EventEndPoint e, const std::string& key, const Parameters& p) override {
        events.push_back({e, key, p});
    }
    int GetBannerHeight() override { return bannerPx; }
    void ShowPrivatePolicy() override { calls.push_back("policy"); }
    void ShowTerms() override { calls.push_back("terms"); }
    void ShowFeedback() override { calls.push_back("feedback"); }
};

// An engine on a fake clock with 1/60 s frames, a fresh preference store, the fake host and
// SDK installed, and the clocks of Utils as in a new process.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock = engine.UseFakeClock(1 / 60.0);
        engine.SetPreferences(&prefs);
        host = std::make_shared<FakeHost>();
        // The host goes in before the caches are reset, so that values remembered from an earlier
        // test's host are not served in this one.
        AndroidMethods::SetHost(host);
        AndroidMethods::ResetCaches();
        sdk = std::make_shared<FakeSdk>();
        // The lambda holds its own shared_ptr, which keeps the fake alive for as long as the
        // resolver is installed.
        SdkBridge::SetResolver([s = sdk] { return s.get(); });
        DeviceSwitch::onDevice = true;
        DevSwitch::enabled = false;
        Utils::ResetClockState();
        // Reads the member at each call, so a test moves the wall clock by assigning wallMillis.
        // It points into the fixture, which is why TearDown has to remove it.
        Utils::SetWallClock([this] { return wallMillis; });
        // No test reaches a server off this machine.
        Utils::SetHeadRequester(nullptr);
    }
    void TearDown() override {
        // Objects are destroyed first, while the fake host and SDK are still in place for whatever
        // they call on their way out.
        engine.DestroyAll();
        Utils::SetWallClock(nullptr);
        Utils::UseEngineHttp();
        SdkBridge::SetResolver(nullptr);
        AndroidMethods::UseDefaultHost();
        AndroidMethods::ResetCaches();
        DeviceSwitch::onDevice = true;
        DevSwitch::enabled = false;
    }

    glint::Engine engine;
    glint::FakeClock* clock = nullptr;
    glint::Preferences prefs;
    std::shared_ptr<FakeHost> host;
    std::shared_ptr<FakeSdk> sdk;
    int64_t wallMillis = 1700000000000LL;  // 2023-11-14T22:13:20Z
};

// A scratch folder of this process (test cases run in parallel processes).
inline std::filesystem::path TempDir(const std::string& name) {
    // Builds the path but creates nothing; callers make the folder and remove it. Name "assets" in
    // process 42 ends in glint_core_assets_42.
    return std::filesystem::temp_directory_path() / ("glint_core_" + name + "_" + std::to_string(::getpid()));
}

// UTC milliseconds of a calendar time.
inline int64_t Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    // The LL factors keep the arithmetic in 64 bits, since present-day values are near 1.7e12.
    // Utc(1970, 1, 2, 1) is one day plus one hour, 86400000 + 3600000 = 90000000. Fields are not
    // range-checked.
    return DateTime::DaysFromCivil(y, mo, d) * 86400000LL + (h * 3600LL + mi * 60LL + s) * 1000LL;
}

}  // namespace glintwork::testing
