#include "engine/platform/PlatformSettings.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"

#include <nlohmann/json.hpp>

namespace glint {

const char* AdAnswerName(AdAnswer a) {
    switch (a) {
        case AdAnswer::Watched:
            return "watched";
        case AdAnswer::Skipped:
            return "skipped";
        case AdAnswer::Never:
            return "never";
    }
    // Reached for a value outside the enumeration, such as a cast integer. The switch has no
    // default case, so compilers can warn when a new enumerator is not handled.
    return "watched";
}

// Compares against AdAnswerName, so the spellings live in one place. The match is exact: "skipped"
// is accepted, while "Skipped" is refused and leaves out as it was. A new enumerator has to join
// this list too.
bool ParseAdAnswer(const std::string& text, AdAnswer& out) {
    for (AdAnswer a : {AdAnswer::Watched, AdAnswer::Skipped, AdAnswer::Never})
        if (text == AdAnswerName(a)) {
            out = a;
            return true;
        }
    return false;
}

std::string PlatformSettings::OnlineParamsPath() const {
    return dataDir + "/" + ONLINE_PARAMS_FILE;
}
std::string PlatformSettings::StoreCatalogPath() const {
    return dataDir + "/" + STORE_CATALOG_FILE;
}
std::string PlatformSettings::SystemPropertiesPath() const {
    return dataDir + "/" + SYSTEM_PROPERTIES_FILE;
}
std::string PlatformSettings::AnalyticsLogPath() const {
    return dataDir + "/" + ANALYTICS_LOG_FILE;
}
std::string PlatformSettings::SharePath() const {
    return shareDir.empty() ? dataDir + "/share" : shareDir;
}

namespace {

using nlohmann::json;

// Reads optional keys from one JSON object and remembers in ok whether a value was refused. It
// holds a reference, so the json must outlive it.
struct Reader {
    const json& j;
    bool ok = true;
    template <class T>
    void Get(const char* key, T& out) {
        auto it = j.find(key);
        // A missing key is no error: the field keeps what the earlier layer gave it and ok is
        // unchanged.
        if (it == j.end())
            return;
        // get throws before the assignment happens, so a value of the wrong kind, null included,
        // leaves out untouched and the following keys are still read.
        try {
            out = it->template get<T>();
        } catch (const std::exception&) {
            Log::WarningF("platform settings: \"{}\" has the wrong kind of value; default kept", key);
            ok = false;
        }
    }
};

// Writes out on success alone; text that does not parse leaves it as it was.
bool ParseInt(const std::string& s, int& out) {
    auto v = str::ParseInt<int>(s);
    if (v)
        out = *v;
    return v.has_value();
}

}  // namespace

bool ApplyPlatformSettingsJson(const std::string& text, PlatformSettings& s) {
    // The extra arguments mean no callback and no exceptions, so malformed text comes back as a
    // discarded value, which the next test catches before s is touched.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Warning("platform settings: not a JSON object; defaults kept");
        return false;
    }
    Reader r{j};
    r.Get("onDevice", s.onDevice);
    r.Get("networkAvailable", s.networkAvailable);
    r.Get("launchDelayMs", s.launchDelayMs);
    r.Get("storeDelayMs", s.storeDelayMs);
    r.Get("channel", s.channel);
    r.Get("safeArea", s.safeArea);
    r.Get("uniqueId", s.uniqueId);
    r.Get("policyUrl", s.policyUrl);
    r.Get("termsUrl", s.termsUrl);
    r.Get("feedbackUrl", s.feedbackUrl);
    r.Get("pngquant", s.pngquant);
    r.Get("picturesDir", s.picturesDir);
    r.Get("shareDir", s.shareDir);
    r.Get("pickImage", s.pickImage);
    r.Get("fileDialog", s.fileDialog);
    r.Get("country", s.country);
    r.Get("language", s.language);
    r.Get("ramMb", s.ramMb);
    // The map is converted as a whole and replaces the one in s, so a single value that is not
    // text, as in {"a": 1}, rejects the entire map.
    r.Get("systemProperties", s.systemProperties);
    bool ok = r.ok;
    if (auto it = j.find("ads"); it != j.end()) {
        if (!it->is_object()) {
            Log::Warning("platform settings: \"ads\" is not an object; defaults kept");
            ok = false;
        } else {
            // The nested object gets its own Reader with its own flag, which has to be merged into
            // ok at the end of this branch.
            Reader a{*it};
            a.Get("videoAvailable", s.ads.videoAvailable);
            a.Get("interstitialAvailable", s.ads.interstitialAvailable);
            a.Get("bannerAvailable", s.ads.bannerAvailable);
            a.Get("delayMs", s.ads.delayMs);
            a.Get("bannerHeightPx", s.ads.bannerHeightPx);
            a.Get("networkName", s.ads.networkName);
            a.Get("ecpm", s.ads.ecpm);
            // Read as text first because the field is an enumeration. It stays empty when the key
            // is missing or of the wrong kind (a.ok records the latter), and the name check is
            // then skipped.
            std::string answer;
            a.Get("videoAnswer", answer);
            if (!answer.empty() && !ParseAdAnswer(answer, s.ads.videoAnswer)) {
                Log::WarningF("platform settings: unknown videoAnswer \"{}\"; default kept", answer);
                ok = false;
            }
            ok = ok && a.ok;
        }
    }
    // Negative delays are raised to 0 without making the result false: -200 in the file ends as 0.
    // This works on s itself, so a negative delay set before the call is raised as well.
    if (s.ads.delayMs < 0)
        s.ads.delayMs = 0;
    if (s.launchDelayMs < 0)
        s.launchDelayMs = 0;
    if (s.storeDelayMs < 0)
        s.storeDelayMs = 0;
    return ok;
}

// Goes through the tokens from left to right, so a repeated option overwrites its earlier value,
// while repeated --prop options add up, key by key.
void ApplyPlatformOptions(const std::vector<std::string>& args, PlatformSettings& s, std::vector<std::string>* errors) {
    auto error = [&](std::string e) {
        if (errors)
            errors->push_back(std::move(e));
        else
            Log::Warning(e);
    };
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string inlineValue;
        bool hasInline = false;
        // Passes over plain tokens, including the value that follows an option not handled here.
        if (name.rfind("--", 0) != 0)
            continue;
        // Splits at the first '=', so the value may contain more of them: "--prop=a.b=c" gives the
        // name "--prop" and the value "a.b=c". hasInline tells "--country=", with an empty value,
        // from "--country" with none.
        if (size_t eq = name.find('='); eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasInline = true;
        }
        // Takes the option's value: inline, or the next token.
        auto value = [&](std::string& out) -> bool {
            if (hasInline) {
                out = inlineValue;
                return true;
            }
            // A token starting with "--" counts as the next option, so "--country --offline"
            // reports a missing value and still handles --offline. A value that itself starts with
            // "--" has to be given inline.
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
                // Advances the outer loop's index, captured by reference, so the token is
                // consumed.
                out = args[++i];
                return true;
            }
            error(name + " needs a value");
            return false;
        };
        auto intValue = [&](int& out) {
            std::string v;
            // The missing value was already reported by value.
            if (!value(v))
                return;
            if (!ParseInt(v, out) || out < 0)
                error(name + ": not a whole number of 0 or more: " + v);
        };
        std::string v;
        if (name == "--off-device") {
            s.onDevice = false;
        } else if (name == "--no-video") {
            s.ads.videoAvailable = false;
        } else if (name == "--no-interstitial") {
            s.ads.interstitialAvailable = false;
        } else if (name == "--no-banner") {
            s.ads.bannerAvailable = false;
        } else if (name == "--offline") {
            s.networkAvailable = false;
        } else if (name == "--ads-video") {
            // The order of the && matters: a missing value is reported once, by value, and the
            // name is checked only when there is text to check.
            if (value(v) && !ParseAdAnswer(v, s.ads.videoAnswer))
                error("--ads-video: watched, skipped or never, not " + v);
        } else if (name == "--ad-delay") {
            intValue(s.ads.delayMs);
        } else if (name == "--banner-height") {
            intValue(s.ads.bannerHeightPx);
        } else if (name == "--pngquant") {
            if (value(v))
                s.pngquant = v;
        } else if (name == "--pictures-dir") {
            if (value(v))
                s.picturesDir = v;
        } else if (name == "--share-dir") {
            if (value(v))
                s.shareDir = v;
        } else if (name == "--pick-image") {
            if (value(v))
                s.pickImage = v;
        } else if (name == "--country") {
            if (value(v))
                s.country = v;
        } else if (name == "--language") {
            if (value(v))
                s.language = v;
        } else if (name == "--safe-area") {
            if (value(v))
                s.safeArea = v;
        } else if (name == "--prop") {
            if (value(v)) {
                // The first '=' divides here too: "a.b=c=d" sets "a.b" to "c=d". "a=" stores an
                // empty value, while "=c" is refused for its empty key.
                size_t eq = v.find('=');
                if (eq == std::string::npos || eq == 0)
                    error("--prop needs key=value, not " + v);
                else
                    s.systemProperties[v.substr(0, eq)] = v.substr(eq + 1);
            }
        }
    }
}

PlatformSettings LoadPlatformSettings(const std::string& dataDir, const std::vector<std::string>& args,
                                      std::vector<std::string>* errors, const AppIdentity& identity) {
    PlatformSettings s;
    // Neither the JSON keys nor the options write dataDir or identity, so both stay as the caller
    // gave them.
    s.dataDir = dataDir;
    s.identity = identity;
    std::string path = dataDir + "/" + PLATFORM_SETTINGS_FILE;
    if (FileExists(path)) {
        if (auto text = ReadTextFile(path)) {
            // The call must stand before the errors test: the other way round, a null errors would
            // short-circuit the condition and the file would not be applied.
            if (!ApplyPlatformSettingsJson(*text, s) && errors)
                errors->push_back(path + ": partly ignored");
        } else if (errors) {
            errors->push_back("cannot read " + path);
        }
    }
    ApplyPlatformOptions(args, s, errors);
    return s;
}

// Serves the usage text alone; parsing does not consult it, so an option added to
// ApplyPlatformOptions needs its own entry here.
OptionGroup PlatformOptionGroup(const AppIdentity& identity) {
    return {
        "Device stand-ins",
        {
            {"--off-device", "", "behave as off the device (no SDK, adverts or quantiser)"},
            {"--ads-video", "ANSWER", "rewarded videos end watched, skipped or never"},
            {"--no-video", "", "no rewarded video available"},
            {"--no-interstitial", "", "no interstitial available"},
            {"--no-banner", "", "no banner available"},
            {"--ad-delay", "MS", "how long a simulated advert stays up"},
            {"--banner-height", "PX", "banner height the SDK reports"},
            {"--offline", "", "the network check answers false"},
            {"--pngquant", "PATH", "the colour quantiser program"},
            {"--pictures-dir", "PATH", "the pictures folder (its album \"" + identity.album + "\" gets saved media)"},
            {"--share-dir", "PATH", "where shared files are copied"},
            {"--pick-image", "PATH", "the image the gallery picker answers with"},
            {"--country", "CC", "country code (default: from the locale)"},
            {"--language", "LL", "language code (default: from the locale)"},
            {"--safe-area", "X-Y-W-H", "the SDK's safe area"},
            {"--prop", "KEY=VALUE",
             "a system property (" + identity.propertyPrefix + "*); also from the\n" +
                 "environment (KEY upper-cased, '.' as '_') or " + SYSTEM_PROPERTIES_FILE + "\nin the data folder"},
        },
        ""};
}

}  // namespace glint
