/*
 * Turns the device's language and country into one of the game's languages and loads that language
 * into the localisation. ChooseLanguage is a pure lookup; SetupLanguage reads the tables through
 * ReadTable, adds the language, gives it a font and makes it current as the last step. English is
 * loaded before the chosen table, and the choice is switched back to English when that table
 * fails. Addresses go through AssetFolderAddress before they reach the loader.
 */
#include "shell/SplashLanguage.h"

#include "engine/core/Log.h"
#include "engine/storage/AssetLoader.h"
#include "engine/storage/Localization.h"
#include "engine/ui/Font.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <utility>

namespace glintwork {

using glint::Log;

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // std::tolower is undefined for negative values other than EOF, so each char goes in as
    // unsigned.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}
std::string Upper(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return out;
}

// The game's own languages, by the system's code; "in" is the older code of Indonesian.
struct Named {
    const char* iso;
    const char* name;
    const char* code;
};
// The first row whose iso matches is taken. Chinese and English have no row: ChooseLanguage
// settles Chinese before the search and returns English after it.
constexpr std::array<Named, 15> GAME_LANGUAGES{{{"ja", "Japanese", "ja"},
                                                {"ko", "Korean", "ko"},
                                                {"fr", "French", "fr"},
                                                {"de", "German", "de"},
                                                {"it", "Italian", "it"},
                                                {"pt", "Portuguese", "pt"},
                                                {"ru", "Russian", "ru"},
                                                {"es", "Spanish", "es"},
                                                {"id", "Indonesian", "id"},
                                                {"in", "Indonesian", "id"},
                                                {"th", "Thai", "th"},
                                                {"tr", "Turkish", "tr"},
                                                {"vi", "Vietnamese", "vi"},
                                                {"ar", "Arabic", "ar"},
                                                {"hi", "Hindi", "hi"}}};

// Languages the system has a name for; any other code (or none) is an unknown language.
constexpr std::array<const char*, 47> SYSTEM_NAMED{
    "af", "ar", "eu", "be", "bg", "ca", "zh", "cs", "da", "nl", "en", "et", "fo", "fi", "fr", "de",
    "el", "he", "iw", "hu", "is", "id", "in", "it", "ja", "ko", "lv", "lt", "nb", "nn", "no", "pl",
    "pt", "ro", "ru", "sh", "sr", "hr", "sk", "sl", "es", "sv", "th", "tr", "uk", "vi", "hi"};

bool SystemNames(const std::string& iso) {
    return std::any_of(SYSTEM_NAMED.begin(), SYSTEM_NAMED.end(), [&](const char* c) { return iso == c; });
}

const LanguageChoice ENGLISH{"English", "en"};

}  // namespace

// Both inputs are brought to one case first, then compared whole, so a code such as "pt-BR" counts
// as unknown. "zh" with "hk" gives ChineseTraditional; "sv" is named by the system but has no game
// language and gives English, even in India; a code off the list, or none, gives Hindi in India
// and English elsewhere.
LanguageChoice ChooseLanguage(std::string_view systemLanguage, std::string_view country) {
    const std::string iso = Lower(systemLanguage);
    const std::string region = Upper(country);
    if (iso == "zh") {
        if (region == "TW" || region == "HK" || region == "MO")
            return {"ChineseTraditional", "zh2"};
        return {"Chinese", "zh"};
    }
    if (!SystemNames(iso))
        return region == "IN" ? LanguageChoice{"Hindi", "hi"} : ENGLISH;
    for (const auto& l : GAME_LANGUAGES)
        if (iso == l.iso)
            return {l.name, l.code};
    return ENGLISH;
}

std::string PhraseTableAddress(const std::string& code) {
    return "Assets/Config/Lang/" + code + ".csv";
}

std::string FontAssetAddress(const std::string& code) {
    return "Assets/Config/Lang/TmpAssets/" + code + ".asset";
}

// Only the prefix is matched without regard to case and respelled: "Assets/Config/Lang/pt.csv"
// becomes "Assets/config/Lang/pt.csv", which matters where file names are case-sensitive. Other
// addresses come back unchanged.
std::string AssetFolderAddress(std::string_view address) {
    constexpr std::string_view prefix = "assets/config/";
    if (address.size() >= prefix.size() && Lower(address.substr(0, prefix.size())) == prefix)
        return "Assets/config/" + std::string(address.substr(prefix.size()));
    return std::string(address);
}

namespace {

// The table's text, or nothing (logged) when it does not ship or cannot be read.
glint::Task<std::optional<std::string>> ReadTable(glint::AssetLoader& assets, std::string address) {
    // The loader gets the on-disk spelling, while log lines keep the address as the caller gave
    // it.
    const std::string onDisk = AssetFolderAddress(address);
    if (!assets.Exists(onDisk)) {
        Log::InfoF("splash language: no phrase table at {}", address);
        co_return std::nullopt;
    }
    try {
        auto text = co_await assets.LoadText(onDisk);
        // Copied out before the asset is released, since the result outlives it.
        std::string copy(text->text());
        assets.Release(text);
        co_return copy;
    } catch (const std::exception& e) {
        Log::WarningF("splash language: phrase table {} unreadable: {}", address, e.what());
    }
    co_return std::nullopt;
}

}  // namespace

glint::Task<bool> SetupLanguage(glint::AssetLoader& assets, glint::Localization& loc, LanguageChoice choice) {
    // English first: every other table falls back on it, key by key.
    if (auto english = co_await ReadTable(assets, ENGLISH_TABLE_ADDRESS)) {
        try {
            // A malformed English table is logged and the chosen language is still tried.
            loc.LoadCsv(ENGLISH.name, *english, ENGLISH_TABLE_ADDRESS);
        } catch (const glint::LocalizationError& e) {
            Log::ErrorF("splash language: {}", e.what());
        }
    }
    if (choice.name != ENGLISH.name) {
        const std::string address = PhraseTableAddress(choice.code);
        auto table = co_await ReadTable(assets, address);
        bool loaded = false;
        if (table) {
            try {
                // Parsed before the language is added, so a bad table leaves no empty language.
                glint::Localization::ParseCsv(*table, address);
                loc.AddLanguage(choice.name, choice.code);
                loc.AddCulture(choice.name, choice.code);
                loc.LoadCsv(choice.name, *table, address);
                // Reached only when no call above threw; otherwise it stays false and English is
                // chosen below.
                loaded = true;
            } catch (const glint::LocalizationError& e) {
                Log::WarningF("splash language: {}", e.what());
            }
        }
        if (loaded) {
            const std::string fontAddress = FontAssetAddress(choice.code);
            const std::string fontOnDisk = AssetFolderAddress(fontAddress);
            std::string fontPath;
            if (assets.Exists(fontOnDisk)) {
                fontPath = assets.ResolvePath(fontOnDisk);
                // A file that exists but does not open as a font has its path cleared, so SetFont
                // below is skipped.
                if (!glint::FontLibrary::Get(fontPath)) {
                    Log::WarningF("splash language: {} is no font; the default font stays", fontAddress);
                    fontPath.clear();
                }
            } else {
                Log::InfoF("splash language: no font at {}; the default font stays", fontAddress);
            }
            if (!fontPath.empty())
                loc.SetFont(choice.name, fontPath);
        } else {
            Log::InfoF("splash language: {} has no phrase table; English stays", choice.name);
            // choice is this task's own copy, so overwriting it steers the call at the end to
            // English.
            choice = ENGLISH;
        }
    }
    // Last, so the language becomes current with its table and font already in place.
    loc.SetCurrentLanguage(choice.name);
    co_return true;
}

}  // namespace glintwork
