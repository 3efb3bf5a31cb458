#pragma once
// The game's side of the maker's SDK: a component on the scene object "Plinth" that survives
// scene loads. The game calls it (mostly through the device bridge, which it serves as
// ISdkBridge); the SDK answers with engine messages to that object by name:
//   "OnResult"             {"identifier": <request id>, "value": <text>} answers a waiting callback
//   "OnAdEvent"            {"identifier": "OnAdShown" | ..., "value": <Ad JSON>} for the ad listener
//   "OnLaunchFlowComplete" the SDK's launch flow has ended
// Everything runs on the main thread. A message that cannot be read is logged as an error and
// dropped; the game goes on.

#include "core/sdk/NativeInterface.h"
#include "core/sdk/SdkActions.h"
#include "core/sdk/SdkRecords.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace glintwork {

class Plinth : public glint::Component, public ISdkBridge {
public:
    static constexpr const char* OBJECT_NAME = "Plinth";
    static constexpr const char* NativeAdLayoutMrec = "plinth_native_ad_mrec";
    static constexpr const char* NativeAdLayoutBanner = "plinth_native_ad_banner";

    static inline glint::Ref<Plinth> instance;
    // The bridge, made on first use on an object "Plinth" of the current engine. Null only
    // when no engine runs.
    static Plinth* Instance();

    // Receiver of advertisement events; null until set. The listener clears it when it goes.
    AdListener* adListener = nullptr;
    std::function<void()> launchCompleteAction;
    bool isLaunchComplete = false;
    bool isAutoCollectException = true;
    std::string lastErrorMessage;

    // Runs action once the SDK's launch flow has ended: at once when it already has (or in
    // the development editor), else when it does; a later call replaces a waiting action.
    void SetOnLaunchCompleteAction(std::function<void()> action);

    void Exit(std::function<void()> onExit);
    void ShowRealNameAuthDialog(std::function<void(const RealNameResult&)> callback);
    bool IsGameTime();
    std::string GetChannel();
    std::string GetOnlineParam(const std::string& key) override;
    bool HasAd(AdType type) override;
    // A video or an interstitial with a callback waits for the answer under its type's
    // one-shot category; other requests ask for no answer.
    void ShowAd(AdType type, std::function<void(AdResult)> callback) override;
    void HideBanner() override;
    void ShowNativeAd(const std::string& layoutName, glint::RectInt rect);
    void ShowNativeAdCenterHorizontal(const std::string& layoutName, int width, int height, bool alignBottom,
                                      int marginVertical);
    void HideNativeAd();
    void ShowRateDialog(bool isPublicRelease);
    void SetAdListener(AdListener* listener) { adListener = listener; }
    // value is a text, a number or a bool; anything else throws std::invalid_argument
    // "only support primitive type".
    void SetUserProperty(EventEndPoint endPoint, const std::string& key, const ParamValue& value) override;
    // parameters go as a JSON object text, or "" when null or empty.
    void TrackEvent(EventEndPoint endPoint, const std::string& key, const Parameters& parameters) override;
    // Pixels.
    int GetBannerHeight() override;
    void ShowAdDebugger();
    void ShowPrivatePolicy() override;
    void ShowTerms() override;
    bool CheckGameTime(std::function<void()> onExit);
    void ShowSchoolAgeDialog(int age, std::function<void()> onDismiss);
    bool CheckNetworkAvailable();
    bool HasAdCard();
    void ShowAdCard(const std::string& sceneId, const std::string& areaId);
    void ShowFeedback() override;
    void ShowFeedbackTips();
    void Rate();
    void QuitApp();
    // The attribution campaign and device id; "" at once when the SDK is not callable.
    void GetCampaign(std::function<void(const std::string&)> callback);
    void GetAdjustId(std::function<void(const std::string&)> callback);
    // The SDK's "x-y-width-height" on the device, else (and for any other text) the screen's.
    glint::Rect safeArea() const;
    void ReportException(const std::string& message);
    void LogCustom(const std::string& message);
    std::string GetUniqueId();
    void SetAutoCollectException(bool enable) { isAutoCollectException = enable; }

    // An error line of the log, reported once per distinct text in a row.
    void HandleLog(std::string_view text, std::string_view stackTrace, glint::LogLevel type);

    // The three engine messages of the SDK.
    bool OnMessage(std::string_view method, std::string_view arg) override;
    void OnResult(std::string_view json);
    void OnAdEvent(std::string_view json);
    void OnLaunchFlowComplete(std::string_view arg);

    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    struct LogTap;
    std::shared_ptr<LogTap> logTap_;
    int logHook_ = 0;
};

}  // namespace glintwork
