#pragma once
// The maker's SDK as the device bridge reaches it. The SDK bridge component (Plinth) implements
// ISdkBridge and installs itself with SdkBridge::SetResolver; until then every SDK operation
// answers its off-device default.

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace glintwork {

// Passed to the SDK by member name, exactly as written.
enum class AdType { VIDEO = 0, INTERSTITIAL = 1, BANNER = 2, SPLASH = 3, NATIVE = 4, OTHER = 5 };
enum class AdResult { COMPLETE = 0, FAIL = 1, REWARD = 2 };
enum class EventEndPoint { FIREBASE = 0, ADJUST = 1, QJ = 2, UMENG = 3 };

const char* ToString(AdType t);
const char* ToString(AdResult r);
const char* ToString(EventEndPoint e);

// A value sent to analytics: a text, a number, a bool, null, a list or a map.
using ParamValue = nlohmann::ordered_json;
// Event parameters: a map of text to value, or null (no parameters).
using Parameters = nlohmann::ordered_json;

class ISdkBridge {
public:
    virtual ~ISdkBridge() = default;
    virtual std::string GetOnlineParam(const std::string& key) = 0;
    virtual bool HasAd(AdType type) = 0;
    // callback may be empty; video and interstitial answers arrive later on the main thread.
    virtual void ShowAd(AdType type, std::function<void(AdResult)> callback) = 0;
    virtual void HideBanner() = 0;
    virtual void SetUserProperty(EventEndPoint endPoint, const std::string& key, const ParamValue& value) = 0;
    virtual void TrackEvent(EventEndPoint endPoint, const std::string& key, const Parameters& parameters) = 0;
    // Pixels.
    virtual int GetBannerHeight() = 0;
    virtual void ShowPrivatePolicy() = 0;
    virtual void ShowTerms() = 0;
    virtual void ShowFeedback() = 0;
};

class SdkBridge {
public:
    // The resolver is asked on every use, so the bridge may be created late or replaced.
    static void SetResolver(std::function<ISdkBridge*()> resolver);
    // The bridge, or null when none is installed.
    static ISdkBridge* Get();

private:
    static inline std::function<ISdkBridge*()> resolver_;
};

}  // namespace glintwork
