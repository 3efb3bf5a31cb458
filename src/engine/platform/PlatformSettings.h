#pragma once
// Settings of the desktop stand-ins for the device: the advert and store simulators, the paths
// of the gallery, share folder and colour quantiser, and the device facts.
//
// They come from three layers, each overriding the one before:
//   1. the defaults below,
//   2. "platform.json" in the data folder (see PLATFORM_SETTINGS_FILE; the keys are the field
//      names below, the advert ones inside "ads"),
//   3. command-line options (PlatformUsage() lists them).
// The app fills a PlatformSettings from its argv with LoadPlatformSettings and hands it to
// DesktopPlatform (DesktopPlatform.h).

#include "engine/core/AppIdentity.h"
#include "engine/core/CommandLine.h"

#include <map>
#include <string>
#include <vector>

namespace glint {

// How a simulated rewarded video ends.
enum class AdAnswer {
    Watched,  // shown to the end: rewarded
    Skipped,  // closed early: no reward
    Never,    // the request is swallowed: nothing shown, no answer ever comes
};
const char* AdAnswerName(AdAnswer a);
bool ParseAdAnswer(const std::string& text, AdAnswer& out);

struct AdSettings {
    bool videoAvailable = true;
    bool interstitialAvailable = true;
    bool bannerAvailable = true;
    AdAnswer videoAnswer = AdAnswer::Watched;
    int delayMs = 1500;        // how long a simulated video or interstitial stays up
    int bannerHeightPx = 150;  // what the SDK reports while banners are available
    std::string networkName = "desktop";
    double ecpm = 0.0;
};

struct PlatformSettings {
    std::string dataDir;   // the app's data folder; the files below live in it
    AppIdentity identity;  // the album and the SDK's answer object come from here

    // false: the game uses its off-device defaults (no SDK, no adverts, no quantiser call), as
    // when it does not run on the device. Used by tests of those defaults.
    bool onDevice = true;

    AdSettings ads;
    bool networkAvailable = true;
    int launchDelayMs = 0;   // from the SDK's Init to its launch-complete message
    int storeDelayMs = 300;  // from a purchase request to its answer
    // The store's catalogue when the data folder has no "store.json"; "" = an empty store. The
    // app names its own.
    std::string storeDefaultCatalog;
    std::string channel = "desktop";
    std::string safeArea;  // the SDK's "x-y-width-height" text; "" = the screen's own safe area
    std::string uniqueId;  // "" = made once and kept in the data folder
    std::string policyUrl;
    std::string termsUrl;
    std::string feedbackUrl;

    std::string pngquant = "pngquant";  // a name looked up on PATH, or a path
    std::string picturesDir;            // "" = the user's XDG pictures folder (saved media go to its album)
    std::string shareDir;               // "" = the data folder + "/share"
    std::string pickImage;              // an image the picker answers with at once
    std::string fileDialog;             // a file-dialog program (zenity or kdialog); "" = look on PATH

    std::string country;   // ISO 3166 code; "" = from the locale
    std::string language;  // ISO 639 code; "" = from the locale
    double ramMb = 0;      // 0 = the machine's

    std::map<std::string, std::string> systemProperties;  // set on top of the environment and file

    std::string OnlineParamsPath() const;
    std::string StoreCatalogPath() const;
    std::string SystemPropertiesPath() const;
    std::string AnalyticsLogPath() const;
    std::string SharePath() const;
};

inline constexpr const char* PLATFORM_SETTINGS_FILE = "platform.json";
inline constexpr const char* ONLINE_PARAMS_FILE = "online_params.json";
inline constexpr const char* STORE_CATALOG_FILE = "store.json";
inline constexpr const char* SYSTEM_PROPERTIES_FILE = "system.properties";
inline constexpr const char* ANALYTICS_LOG_FILE = "analytics.jsonl";

// Applies a JSON settings text on top of s. A malformed text or a value of the wrong kind is
// logged and skipped; the rest still applies. Returns false when anything was skipped.
bool ApplyPlatformSettingsJson(const std::string& text, PlatformSettings& s);
// Applies command-line tokens ("--name value", "--name=value" or "--flag") on top of s. Tokens it
// does not know are left alone. A bad value keeps the default and is appended to errors, or
// logged when errors is null.
void ApplyPlatformOptions(const std::vector<std::string>& args, PlatformSettings& s, std::vector<std::string>* errors);
// Defaults, then dataDir + "/platform.json" when it exists, then args. identity is kept as given.
PlatformSettings LoadPlatformSettings(const std::string& dataDir, const std::vector<std::string>& args,
                                      std::vector<std::string>* errors = nullptr, const AppIdentity& identity = {});
// The options ApplyPlatformOptions knows, with their usage text.
OptionGroup PlatformOptionGroup(const AppIdentity& identity);

}  // namespace glint
