/*
 * Answers the game's SDK requests on the desktop by noting them in the logs, opening pages,
 * reading a parameter file or handing adverts to the simulator. Replies travel as messages to the
 * engine object named in the settings, carrying the caller's id so that it can match them to its
 * request. The replies made here go through the scheduler instead of being sent inside the
 * request, and an empty id means that no reply is wanted. The analytics log is optional, so each
 * use of it is guarded.
 */
#include "engine/platform/DesktopSdk.h"

#include "engine/core/Engine.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/platform/DeviceFacts.h"

#include <nlohmann/json.hpp>

namespace glint {

// The replace handler turns invalid UTF-8 into U+FFFD, where the default one would throw.
// SdkPayload("7", "") gives {"identifier":"7","value":""} on a single line.
std::string SdkPayload(const std::string& identifier, const std::string& value) {
    return nlohmann::json{{"identifier", identifier}, {"value", value}}.dump(-1, ' ', false,
                                                                             nlohmann::json::error_handler_t::replace);
}

// Keys come out in sorted order, not in the order written: ("video", "x", 1.5) gives
// {"ecpm":1.5,"networkName":"x","type":"video"}.
std::string SdkAdJson(const std::string& type, const std::string& networkName, double ecpm) {
    return nlohmann::json{{"type", type}, {"networkName", networkName}, {"ecpm", ecpm}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// ads_ is built on scheduler_, so scheduler_ must be declared before it in the class. The
// simulator's messages leave through Send, like the replies made here. Parameters are loaded now,
// so GetOnlineParam works before Init.
DesktopSdk::DesktopSdk(Engine& engine, const PlatformSettings& settings, AnalyticsLog* log)
    : engine_(engine),
      settings_(settings),
      log_(log),
      scheduler_(engine),
      ads_(scheduler_, settings.ads, [this](const std::string& m, const std::string& a) { Send(m, a); }),
      openUrl_([](const std::string& url) { OpenUrl(url); }) {
    ReloadOnlineParams();
}

DesktopSdk::~DesktopSdk() = default;

void DesktopSdk::Send(const std::string& message, const std::string& argument) {
    engine_.SendMessageTo(settings_.identity.sdkObjectName, message, argument);
}

void DesktopSdk::Note(const std::string& text) {
    Log::InfoF("sdk: {}", text);
    if (log_)
        log_->Note("ui", text);
}

// Having no data folder or no file is valid and returns true with an empty map; false means that a
// file exists but could not be read as a JSON object. The map is cleared first, so a failed reload
// does not keep the old values.
bool DesktopSdk::ReloadOnlineParams() {
    onlineParams_.clear();
    if (settings_.dataDir.empty())
        return true;
    std::string path = settings_.OnlineParamsPath();
    if (!FileExists(path))
        return true;
    auto text = ReadTextFile(path);
    // Parsing with exceptions off yields a discarded value for malformed text, which the next
    // check catches.
    auto j = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json(nullptr);
    if (!text || j.is_discarded() || !j.is_object()) {
        Log::WarningF("sdk: {} is not a JSON object; no online parameters", path);
        return false;
    }
    for (auto& [key, value] : j.items()) {
        if (value.is_null())
            continue;
        // Strings are stored without their quotes and other values as JSON text: {"a": "x", "b":
        // 2, "c": [1, 2]} gives x, 2 and [1,2]. A null counts as absent.
        onlineParams_[key] = value.is_string() ? value.get<std::string>() : value.dump();
    }
    return true;
}

// The flag makes later calls do nothing, so the launch message is scheduled once per object. A
// launchDelayMs of 1500 becomes 1.5 seconds.
void DesktopSdk::Init() {
    if (initialized_)
        return;
    initialized_ = true;
    Log::Info("sdk: desktop SDK started");
    scheduler_.After(settings_.launchDelayMs / 1000.0, [this] { Send(SDK_MSG_ON_LAUNCH_FLOW_COMPLETE, ""); });
}

// Only notes the request and answers it with an empty value; nothing here closes the application.
void DesktopSdk::Exit(const std::string& id) {
    Note("exit confirmed");
    if (!id.empty())
        scheduler_.After(0, [this, id] { Send(SDK_MSG_ON_RESULT, SdkPayload(id, "")); });
}

void DesktopSdk::ShowRealNameAuthDialog(const std::string& id) {
    Note("real-name check passed");
    if (!id.empty())
        scheduler_.After(0, [this, id] { Send(SDK_MSG_ON_RESULT, SdkPayload(id, "{}")); });
}

// A missing key and a key set to an empty string look the same to the caller.
std::string DesktopSdk::GetOnlineParam(const std::string& key) {
    auto it = onlineParams_.find(key);
    return it == onlineParams_.end() ? std::string() : it->second;
}

void DesktopSdk::SetUserProperty(const std::string& endPoint, const std::string& key, const std::string& value) {
    if (log_)
        log_->Property(endPoint, key, value);
}

void DesktopSdk::TrackEvent(const std::string& endPoint, const std::string& key, const std::string& parametersJson) {
    if (log_)
        log_->Event(endPoint, key, parametersJson);
}

bool DesktopSdk::HasAd(const std::string& type) {
    return settings_.networkAvailable && ads_.HasAd(type);
}

// Online, the simulator takes over both the advert and the id. Offline, the failure result is sent
// from here, so a caller that gave an id still gets its answer.
void DesktopSdk::ShowAd(const std::string& type, const std::string& id) {
    if (settings_.networkAvailable) {
        ads_.ShowAd(type, id);
        return;
    }
    Log::InfoF("ads: {} refused, offline", type);
    if (!id.empty())
        scheduler_.After(0, [this, id] { Send(SDK_MSG_ON_RESULT, SdkPayload(id, SDK_RESULT_FAIL)); });
}

void DesktopSdk::HideNativeAd() {
    Note("native ad hidden");
}

void DesktopSdk::ShowNativeAd(const std::string& layoutName, int x, int y, int width, int height) {
    Note(fmt::format("native ad {} at {},{} {}x{} (not simulated)", layoutName, x, y, width, height));
}

void DesktopSdk::ShowNativeAd2(const std::string& layoutName, int width, int height, bool alignBottom,
                               int marginVertical) {
    Note(fmt::format("native ad {} {}x{} {} margin {} (not simulated)", layoutName, width, height,
                     alignBottom ? "bottom" : "top", marginVertical));
}

void DesktopSdk::ShowRateDialog(bool isPublicRelease) {
    Note(fmt::format("rate dialog ({})", isPublicRelease ? "public" : "test"));
}

void DesktopSdk::ShowAdDebugger() {
    const auto& a = ads_.settings();
    Note(fmt::format("ad debugger: video {} ({}), interstitial {}, banner {}, {} ms", a.videoAvailable ? "on" : "off",
                     AdAnswerName(a.videoAnswer), a.interstitialAvailable ? "on" : "off",
                     a.bannerAvailable ? "on" : "off", a.delayMs));
}

void DesktopSdk::OpenPage(const std::string& what, const std::string& url) {
    if (url.empty()) {
        Note(what + " page (no address set)");
        return;
    }
    Note(what + " page: " + url);
    // openUrl_ may be empty, and calling an empty std::function would throw.
    if (openUrl_)
        openUrl_(url);
}

void DesktopSdk::ShowPrivatePolicy() {
    OpenPage("privacy policy", settings_.policyUrl);
}
void DesktopSdk::ShowTerms() {
    OpenPage("terms", settings_.termsUrl);
}
void DesktopSdk::ShowFeedback() {
    OpenPage("feedback", settings_.feedbackUrl);
}
void DesktopSdk::ShowFeedbackTips() {
    Note("feedback tips");
}
void DesktopSdk::Rate() {
    Note("in-app rating");
}

bool DesktopSdk::CheckGameTime(const std::string& id) {
    (void)id;  // play time is not limited on the desktop, so the exit answer never comes
    return true;
}

void DesktopSdk::ShowSchoolAgeDialog(int age, const std::string& id) {
    Note(fmt::format("school age dialog ({})", age));
    if (!id.empty())
        scheduler_.After(0, [this, id] { Send(SDK_MSG_ON_RESULT, SdkPayload(id, "")); });
}

void DesktopSdk::ShowAdCard(const std::string& json) {
    Note("ad card " + json + " (not simulated)");
}

void DesktopSdk::LogCustom(const std::string& message) {
    if (log_)
        log_->Note("log", message);
}

void DesktopSdk::ReportException(const std::string& message) {
    if (log_)
        log_->Note("exception", message);
}

// The first source that has an id wins: the cached value, the settings, the file in the data
// folder, then a new GUID. The choice is cached, so the id stays the same for this object's life.
// An id from the settings is not written to the file.
std::string DesktopSdk::GetUniqueId() {
    if (!uniqueId_.empty())
        return uniqueId_;
    if (!settings_.uniqueId.empty())
        return uniqueId_ = settings_.uniqueId;
    std::string path = settings_.dataDir.empty() ? std::string() : settings_.dataDir + "/unique_id";
    if (!path.empty())
        if (auto text = ReadTextFile(path)) {
            std::string id = *text;
            // The file is written with a trailing newline, so "abc\n" must read back as "abc". A
            // file of only spaces and newlines trims to nothing and leads to a new id.
            while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' '))
                id.pop_back();
            if (!id.empty())
                return uniqueId_ = id;
        }
    uniqueId_ = NewGuidText();
    if (!path.empty())
        WriteFileAtomic(path, uniqueId_ + "\n");
    return uniqueId_;
}

void DesktopSdk::GetAttributionCampaign(std::function<void(const std::string&)> callback) {
    // The callback is moved into the task because the parameter is gone once this method returns.
    // The campaign is always reported as empty.
    if (callback)
        scheduler_.After(0, [cb = std::move(callback)] { cb(""); });
}

void DesktopSdk::GetAttributionAdid(std::function<void(const std::string&)> callback) {
    // The id is fetched when the task runs, not when it is requested, so this may be the call that
    // creates it.
    if (callback)
        scheduler_.After(0, [this, cb = std::move(callback)] { cb(GetUniqueId()); });
}

}  // namespace glint
