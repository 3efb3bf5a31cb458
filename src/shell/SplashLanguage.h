#pragma once
// The start-up's language set-up: the system language (and, for a language the system cannot
// name, the country) picks one of the game's languages; its phrase table and font are loaded
// from the assets when they ship, and the game falls back on English when they do not.
//
//   LanguageChoice lang = ChooseLanguage("pt", "BR");          // {"Portuguese", "pt"}
//   co_await SetupLanguage(glint::AssetLoader::Main(), glint::Localization::Main(), lang);

#include "engine/core/Task.h"

#include <string>
#include <string_view>

namespace glint {
class AssetLoader;
class Localization;
}  // namespace glint

namespace glintwork {

struct LanguageChoice {
    std::string name;  // as the localisation knows it: "Portuguese"
    std::string code;  // "pt"
    bool operator==(const LanguageChoice&) const = default;
};

// systemLanguage: the device's ISO 639 code ("" when it has none); country: its ISO 3166 code in
// any case. Traditional Chinese is read from the regions that write it (TW, HK, MO).
LanguageChoice ChooseLanguage(std::string_view systemLanguage, std::string_view country);

// The addresses by which a language's phrase table and font are known.
std::string PhraseTableAddress(const std::string& code);
std::string FontAssetAddress(const std::string& code);
// The address as the assets folder spells it: the configuration folder is "config".
std::string AssetFolderAddress(std::string_view address);
// The English table that ships with the game.
inline constexpr const char* ENGLISH_TABLE_ADDRESS = "Assets/config/Lang/en.csv";

// Loads the English table, then the chosen language's table and font when they ship, and makes
// the chosen language current. A missing or malformed table keeps English; a missing or
// unreadable font keeps the default font. Every such fallback is logged; the task never fails.
glint::Task<bool> SetupLanguage(glint::AssetLoader& assets, glint::Localization& loc, LanguageChoice choice);

}  // namespace glintwork
