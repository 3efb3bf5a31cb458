#pragma once
// Phrases by key, one CSV table per language, the current language, language and culture codes
// and a font per language.
//
//   auto& loc = glint::Localization::Main();
//   loc.AddLanguage("Japanese", "ja");
//   loc.AddCulture("Japanese", "ja-JP");
//   loc.LoadCsv("Japanese", csvText, "Assets/Config/Lang/ja.csv");   // throws LocalizationError
//   loc.SetFont("Japanese", "NotoSansCJK-Regular.ttc");
//   loc.SetCurrentLanguage("Japanese");                              // labels update
//   std::string s = loc.Get("press_again_quit");
//   std::string t = loc.Format("plus_minutes", {"5"});              // "{0}" in the phrase -> 5
//
// A key missing in the current language falls back to the fallback language (English); missing
// there too, it logs one warning per key and shows the key itself. An empty phrase counts as
// missing.
//
// CSV tables: the first row is a header whose first cell names the key column; the phrase
// column is the one headed by the language's name or code (any case), or the second column of a
// two-column table. Cells follow RFC 4180: quotes around cells with commas, quotes or line
// breaks, a quote doubled inside them. A leading UTF-8 byte order mark is skipped.

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace glint {

class LocalizationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Localization {
public:
    struct Language {
        std::string name;  // "Japanese"
        std::string code;  // the translation code, "ja"
        std::vector<std::string> cultures;
        std::string font;  // a font file name or address; empty: the label keeps its own
        std::unordered_map<std::string, std::string> phrases;
    };

    // English is there from the start, current and the fallback.
    Localization();
    // The instance the game's labels use.
    static Localization& Main();

    // Adds a language, or sets the code of one that exists.
    void AddLanguage(const std::string& name, const std::string& code);
    void AddCulture(const std::string& language, const std::string& culture);
    bool HasLanguage(const std::string& nameOrCode) const;
    std::vector<std::string> Languages() const;
    const Language* FindLanguage(const std::string& nameOrCode) const;
    // The language whose cultures list the culture, else whose code is its language part
    // ("pt-BR" -> "pt"); empty when none.
    std::string LanguageForCulture(std::string_view culture) const;

    // Adds the table's phrases to the language (added with an empty code when unknown) and
    // returns how many rows it read. Throws LocalizationError on a malformed table; nothing is
    // changed then.
    size_t LoadCsv(const std::string& language, std::string_view csv, std::string_view what = "phrase table");
    void SetPhrase(const std::string& language, const std::string& key, std::string text);
    void SetFont(const std::string& language, std::string font);

    // False (with a warning) for an unknown language; listeners run when the language changes.
    bool SetCurrentLanguage(const std::string& nameOrCode);
    const std::string& currentLanguage() const { return current_; }
    std::string currentCode() const;
    // The current language's font, else the fallback language's; empty when neither has one.
    std::string currentFont() const;
    void SetFallbackLanguage(const std::string& name) { fallback_ = name; }
    const std::string& fallbackLanguage() const { return fallback_; }

    std::optional<std::string> TryGet(const std::string& key) const;
    std::string Get(const std::string& key) const;
    // Get, then "{0}", "{1}"... replaced by args.
    std::string Format(const std::string& key, const std::vector<std::string>& args) const;
    static std::string FormatText(std::string_view text, const std::vector<std::string>& args);

    // Called after every change of language, font or phrases; returns an id for Unsubscribe.
    int Subscribe(std::function<void()> fn);
    void Unsubscribe(int id);

    // Parses CSV text into rows of cells; throws LocalizationError.
    static std::vector<std::vector<std::string>> ParseCsv(std::string_view text, std::string_view what);

private:
    Language* Find(const std::string& nameOrCode);
    void Notify();

    std::map<std::string, Language> languages_;  // by name
    std::string current_ = "English";
    std::string fallback_ = "English";
    std::map<int, std::function<void()>> listeners_;
    int nextListener_ = 1;
    mutable std::unordered_set<std::string> warned_;
};

}  // namespace glint
