#pragma once
// The maker's SDK as the app's bridge object reaches it: one method per method of the
// SDK's Java class (same names, PascalCase), with the same arguments and results.
//
// How answers come back
// ---------------------
// Methods with a result return it at once. Everything that ends later (a rewarded video, an
// interstitial, a dialog, the launch flow) is answered with an engine message to the scene
// object the app names (AppIdentity::sdkObjectName), delivered on the main thread by
// Engine::SendMessageTo, exactly as the Java side does on the device:
//
//   message "OnResult"             argument {"identifier": <id given in the request>, "value": <text>}
//   message "OnAdEvent"            argument {"identifier": "OnAdShown" | "OnAdClicked" | "OnAdClosed" |
//                                             "OnAdRewarded" | "OnAdRevenue",
//                                            "value": <an Ad as JSON text:
//                                                      {"type": "VIDEO", "networkName": "...", "ecpm": 0.0}>}
//   message "OnLaunchFlowComplete" argument "" (ignored), once after Init
//
// Both JSON arguments are objects of two texts; "value" of an ad event is itself JSON text.
// The request ids are the bridge's own (fresh GUIDs); an empty id asks for no answer.
//
// Advert answers (ShowAd): the value of "OnResult" is an AdResult name, "COMPLETE", "FAIL" or
// "REWARD". A rewarded video that was watched answers "REWARD", one closed early "COMPLETE",
// one that could not be shown "FAIL"; an interstitial answers "COMPLETE" or "FAIL". Around a
// shown advert the ad events come in this order: OnAdShown, OnAdRevenue, (OnAdRewarded),
// OnAdClosed, then the "OnResult". A request may also never be answered (the device does that
// too: no network, a stuck network); the bridge must live with it.
//
// Threads: call every method on the main thread. The messages are queued with
// Engine::SendMessageTo and arrive at the start of a later frame, never inside the call.

#include <functional>
#include <string>

namespace glint {

inline constexpr const char* SDK_MSG_ON_RESULT = "OnResult";
inline constexpr const char* SDK_MSG_ON_AD_EVENT = "OnAdEvent";
inline constexpr const char* SDK_MSG_ON_LAUNCH_FLOW_COMPLETE = "OnLaunchFlowComplete";

// Identifiers of "OnAdEvent".
inline constexpr const char* SDK_AD_SHOWN = "OnAdShown";
inline constexpr const char* SDK_AD_CLICKED = "OnAdClicked";
inline constexpr const char* SDK_AD_CLOSED = "OnAdClosed";
inline constexpr const char* SDK_AD_REWARDED = "OnAdRewarded";
inline constexpr const char* SDK_AD_REVENUE = "OnAdRevenue";

// The names passed for AdType, AdResult and EventEndPoint (the enumerations are the bridge's;
// only their names cross over).
inline constexpr const char* SDK_AD_VIDEO = "VIDEO";
inline constexpr const char* SDK_AD_INTERSTITIAL = "INTERSTITIAL";
inline constexpr const char* SDK_AD_BANNER = "BANNER";
inline constexpr const char* SDK_AD_SPLASH = "SPLASH";
inline constexpr const char* SDK_AD_NATIVE = "NATIVE";
inline constexpr const char* SDK_AD_OTHER = "OTHER";
inline constexpr const char* SDK_RESULT_COMPLETE = "COMPLETE";
inline constexpr const char* SDK_RESULT_FAIL = "FAIL";
inline constexpr const char* SDK_RESULT_REWARD = "REWARD";
inline constexpr const char* SDK_END_POINT_FIREBASE = "FIREBASE";
inline constexpr const char* SDK_END_POINT_ADJUST = "ADJUST";
inline constexpr const char* SDK_END_POINT_QJ = "QJ";
inline constexpr const char* SDK_END_POINT_UMENG = "UMENG";

class ISdkTransport {
public:
    virtual ~ISdkTransport() = default;

    // Starts the SDK; its launch flow ends with "OnLaunchFlowComplete".
    virtual void Init() = 0;
    // The exit confirmation; answers "OnResult" {id, ""} when the player confirms.
    virtual void Exit(const std::string& id) = 0;
    // Answers "OnResult" {id, "{}"} (a RealNameResult without fields).
    virtual void ShowRealNameAuthDialog(const std::string& id) = 0;
    virtual bool IsGameTime() = 0;
    virtual std::string GetChannel() = 0;
    // "" when the parameter has no value; the callers then use their own defaults.
    virtual std::string GetOnlineParam(const std::string& key) = 0;
    // endPoint: "FIREBASE", "ADJUST", "QJ" or "UMENG"; value in its text form.
    virtual void SetUserProperty(const std::string& endPoint, const std::string& key, const std::string& value) = 0;
    // parametersJson: a JSON object text, or "" for no parameters.
    virtual void TrackEvent(const std::string& endPoint, const std::string& key, const std::string& parametersJson) = 0;
    // type: an AdType name ("VIDEO", "INTERSTITIAL", "BANNER", ...).
    virtual bool HasAd(const std::string& type) = 0;
    // id "" asks for no "OnResult" (banners, fire-and-forget interstitials); ad events still come.
    virtual void ShowAd(const std::string& type, const std::string& id) = 0;
    virtual void HideBanner() = 0;
    virtual void HideNativeAd() = 0;
    virtual void ShowNativeAd(const std::string& layoutName, int x, int y, int width, int height) = 0;
    virtual void ShowNativeAd2(const std::string& layoutName, int width, int height, bool alignBottom,
                               int marginVertical) = 0;
    virtual void ShowRateDialog(bool isPublicRelease) = 0;
    // Pixels; 0 when no banner can be shown.
    virtual int GetBannerHeight() = 0;
    virtual void ShowAdDebugger() = 0;
    virtual void ShowPrivatePolicy() = 0;
    virtual void ShowTerms() = 0;
    // true while play time is allowed; when it runs out the SDK answers "OnResult" {id, ""}.
    virtual bool CheckGameTime(const std::string& id) = 0;
    // Answers "OnResult" {id, ""} when the dialog is dismissed.
    virtual void ShowSchoolAgeDialog(int age, const std::string& id) = 0;
    virtual bool CheckNetworkAvailable() = 0;
    // The in-app rating flow.
    virtual void Rate() = 0;
    virtual bool HasAdCard() = 0;
    // json: {"scene_id": ..., "area_id": ...}
    virtual void ShowAdCard(const std::string& json) = 0;
    virtual void ShowFeedback() = 0;
    virtual void ShowFeedbackTips() = 0;
    // "x-y-width-height" in pixels; any text of fewer than four pieces means "use the screen's
    // own safe area".
    virtual std::string GetSafeArea() = 0;
    virtual void LogCustom(const std::string& message) = 0;
    virtual void ReportException(const std::string& message) = 0;
    virtual std::string GetUniqueId() = 0;

    // The attribution SDK (Adjust), reached beside the maker's SDK. The callback runs later, on
    // the main thread, with "" when nothing is known.
    virtual void GetAttributionCampaign(std::function<void(const std::string&)> callback) = 0;
    virtual void GetAttributionAdid(std::function<void(const std::string&)> callback) = 0;
};

// The JSON text of a callback payload {"identifier", "value"}.
std::string SdkPayload(const std::string& identifier, const std::string& value);
// The JSON text of an Ad {"type", "networkName", "ecpm"}.
std::string SdkAdJson(const std::string& type, const std::string& networkName, double ecpm);

}  // namespace glint
