#pragma once
// The desktop implementation of the maker's SDK (ISdkTransport): adverts from AdSimulator,
// online parameters from "online_params.json" in the data folder, events and user properties
// into the local analytics log, dialogs and pages as log lines (or a browser for a configured
// page address). Answers go to the app's SDK object (AppIdentity::sdkObjectName) through
// Engine::SendMessageTo.
//
// "online_params.json" is one JSON object; a text value is served as it is, a number or a bool
// as its JSON text ("5", "true"); a key that is absent, or null, is served as "".

#include "engine/platform/AdSimulator.h"
#include "engine/platform/AnalyticsLog.h"
#include "engine/platform/FrameScheduler.h"
#include "engine/platform/PlatformSettings.h"
#include "engine/platform/SdkTransport.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace glint {

class Engine;

class DesktopSdk : public ISdkTransport {
public:
    // log may be null (nothing recorded). Destroy before the engine.
    DesktopSdk(Engine& engine, const PlatformSettings& settings, AnalyticsLog* log);
    ~DesktopSdk() override;

    void Init() override;
    void Exit(const std::string& id) override;
    void ShowRealNameAuthDialog(const std::string& id) override;
    bool IsGameTime() override { return true; }
    std::string GetChannel() override { return settings_.channel; }
    std::string GetOnlineParam(const std::string& key) override;
    void SetUserProperty(const std::string& endPoint, const std::string& key, const std::string& value) override;
    void TrackEvent(const std::string& endPoint, const std::string& key, const std::string& parametersJson) override;
    // Offline (--offline) no advert can load: none is available and a request fails.
    bool HasAd(const std::string& type) override;
    void ShowAd(const std::string& type, const std::string& id) override;
    void HideBanner() override { ads_.HideBanner(); }
    void HideNativeAd() override;
    void ShowNativeAd(const std::string& layoutName, int x, int y, int width, int height) override;
    void ShowNativeAd2(const std::string& layoutName, int width, int height, bool alignBottom,
                       int marginVertical) override;
    void ShowRateDialog(bool isPublicRelease) override;
    int GetBannerHeight() override { return ads_.BannerHeight(); }
    void ShowAdDebugger() override;
    void ShowPrivatePolicy() override;
    void ShowTerms() override;
    bool CheckGameTime(const std::string& id) override;
    void ShowSchoolAgeDialog(int age, const std::string& id) override;
    bool CheckNetworkAvailable() override { return settings_.networkAvailable; }
    void Rate() override;
    bool HasAdCard() override { return false; }
    void ShowAdCard(const std::string& json) override;
    void ShowFeedback() override;
    void ShowFeedbackTips() override;
    std::string GetSafeArea() override { return settings_.safeArea; }
    void LogCustom(const std::string& message) override;
    void ReportException(const std::string& message) override;
    std::string GetUniqueId() override;
    void GetAttributionCampaign(std::function<void(const std::string&)> callback) override;
    void GetAttributionAdid(std::function<void(const std::string&)> callback) override;

    // ---- desktop only
    AdSimulator& ads() { return ads_; }
    FrameScheduler& scheduler() { return scheduler_; }
    bool initialized() const { return initialized_; }
    // Reads "online_params.json" again; false (logged, no values) when it is malformed.
    bool ReloadOnlineParams();
    void SetOnlineParam(const std::string& key, const std::string& value) { onlineParams_[key] = value; }
    // How pages open; the default opens the system browser. Tests replace it.
    void SetUrlOpener(std::function<void(const std::string&)> opener) { openUrl_ = std::move(opener); }
    void SetNetworkAvailable(bool on) { settings_.networkAvailable = on; }

private:
    void Send(const std::string& message, const std::string& argument);
    void Note(const std::string& text);
    void OpenPage(const std::string& what, const std::string& url);

    Engine& engine_;
    PlatformSettings settings_;
    AnalyticsLog* log_;
    FrameScheduler scheduler_;
    AdSimulator ads_;
    std::map<std::string, std::string> onlineParams_;
    std::string uniqueId_;
    bool initialized_ = false;
    std::function<void(const std::string&)> openUrl_;
};

}  // namespace glint
