/*
 * Keeps phrases and fonts for several languages and looks texts up by key: first in the current
 * language, then in the fallback, and failing both it returns the key itself. Phrases come from
 * CSV text through LoadCsv or singly through SetPhrase. AddLanguage aside, a language argument is
 * resolved by FindLanguage, so a name or a code will do. Loading, setting a phrase or font, and
 * switching language end in Notify, which tells subscribers to fetch their texts again.
 */
#include "engine/storage/Localization.h"

#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"

#include <algorithm>

namespace glint {

namespace {
using str::ToLower;
std::string Trim(std::string_view s) {
    return std::string(str::Trim(s));
}
}  // namespace

Localization::Localization() {
    languages_["English"] = Language{"English", "en", {"en-US"}, {}, {}};
}

Localization& Localization::Main() {
    static Localization loc;
    return loc;
}

Localization::Language* Localization::Find(const std::string& nameOrCode) {
    return const_cast<Language*>(static_cast<const Localization*>(this)->FindLanguage(nameOrCode));
}

// An exact name wins over a code, and both are case-sensitive. Languages without a code are
// skipped, or an empty argument would match one of them.
const Localization::Language* Localization::FindLanguage(const std::string& nameOrCode) const {
    auto it = languages_.find(nameOrCode);
    if (it != languages_.end())
        return &it->second;
    for (auto& [name, lang] : languages_)
        if (!lang.code.empty() && lang.code == nameOrCode)
            return &lang;
    return nullptr;
}

// Adding a known name again replaces its code but keeps its phrases, cultures and font.
void Localization::AddLanguage(const std::string& name, const std::string& code) {
    auto& lang = languages_[name];
    lang.name = name;
    lang.code = code;
}

void Localization::AddCulture(const std::string& language, const std::string& culture) {
    Language* lang = Find(language);
    if (!lang) {
        AddLanguage(language, "");
        lang = Find(language);
    }
    if (std::find(lang->cultures.begin(), lang->cultures.end(), culture) == lang->cultures.end())
        lang->cultures.push_back(culture);
}

bool Localization::HasLanguage(const std::string& nameOrCode) const {
    return FindLanguage(nameOrCode) != nullptr;
}

std::vector<std::string> Localization::Languages() const {
    std::vector<std::string> out;
    for (auto& [name, lang] : languages_)
        out.push_back(name);
    return out;
}

// A listed culture wins over a language code, both in any case. If a language with code "de" lists
// only "de-DE", then "de-AT" misses the first loop, is cut to "de" and matches in the second. No
// match gives an empty string.
std::string Localization::LanguageForCulture(std::string_view culture) const {
    std::string c = ToLower(culture);
    for (auto& [name, lang] : languages_)
        for (auto& cu : lang.cultures)
            if (ToLower(cu) == c)
                return name;
    std::string part = c.substr(0, c.find_first_of("-_"));
    for (auto& [name, lang] : languages_)
        if (!lang.code.empty() && ToLower(lang.code) == part)
            return name;
    return {};
}

// A quote opens a quoted cell only as its first character, so a"b keeps its quote as text. Inside
// quotes, commas and line breaks are text and "" stands for one quote. Each returned row has at
// least one cell, which LoadCsv relies on when it reads the key.
std::vector<std::vector<std::string>> Localization::ParseCsv(std::string_view text, std::string_view what) {
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string cell;
    bool quoted = false, cellStarted = false, afterQuote = false;
    int line = 1, quoteLine = 0;
    auto endCell = [&] {
        row.push_back(std::move(cell));
        cell.clear();
        cellStarted = afterQuote = false;
    };
    auto endRow = [&] {
        endCell();
        // A blank line is no row.
        if (!(row.size() == 1 && row[0].empty()))
            rows.push_back(std::move(row));
        row.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    cell += '"';
                    ++i;
                } else {
                    quoted = false;
                    afterQuote = true;
                }
            } else {
                if (c == '\n')
                    ++line;
                cell += c;
            }
            continue;
        }
        if (c == ',') {
            endCell();
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            endRow();
            ++line;
        } else if (c == '"' && !cellStarted) {
            quoted = cellStarted = true;
            quoteLine = line;
        } else if (afterQuote) {
            throw LocalizationError(fmt::format("{}: line {}: text after a closing quote", what, line));
        } else {
            cell += c;
            cellStarted = true;
        }
    }
    if (quoted)
        throw LocalizationError(fmt::format("{}: the quote opened on line {} is never closed", what, quoteLine));
    // Input without a final line end still has a row pending: "k," leaves one finished cell in
    // row, and endRow adds the empty second one.
    if (cellStarted || !row.empty())
        endRow();
    return rows;
}

// Parsing and the choice of column come first, so a LocalizationError leaves the phrases as they
// were. Keys the CSV lacks keep their text; a repeated key takes its last value, though each
// occurrence counts in the result.
size_t Localization::LoadCsv(const std::string& language, std::string_view csv, std::string_view what) {
    auto rows = ParseCsv(csv, what);
    if (rows.empty())
        throw LocalizationError(fmt::format("{}: no header row", what));
    const auto& header = rows[0];
    const Language* known = FindLanguage(language);
    std::string name = known ? known->name : language;
    std::string code = known ? known->code : "";
    // Column 0 holds the keys, so 0 doubles as "not found". With the header key,English,de and a
    // known language of code "de", the loop stops at 2.
    size_t col = 0;
    for (size_t i = 1; i < header.size() && !col; ++i) {
        std::string h = ToLower(Trim(header[i]));
        if (h == ToLower(name) || (!code.empty() && h == ToLower(code)))
            col = i;
    }
    // A single text column leaves nothing to choose, so its heading may be anything.
    if (!col && header.size() == 2)
        col = 1;
    if (!col)
        throw LocalizationError(fmt::format("{}: no column for the language {}", what, name));

    std::vector<std::pair<std::string, std::string>> phrases;
    for (size_t r = 1; r < rows.size(); ++r) {
        std::string key = Trim(rows[r][0]);
        if (key.empty())
            continue;
        // A row too short for the column stores an empty phrase, which TryGet treats as missing,
        // so the fallback language answers.
        phrases.emplace_back(std::move(key), col < rows[r].size() ? rows[r][col] : std::string());
    }
    if (!known)
        AddLanguage(name, "");
    Language* lang = Find(name);
    for (auto& [k, v] : phrases)
        lang->phrases[k] = std::move(v);
    warned_.clear();
    Notify();
    return phrases.size();
}

void Localization::SetPhrase(const std::string& language, const std::string& key, std::string text) {
    Language* lang = Find(language);
    if (!lang) {
        AddLanguage(language, "");
        lang = Find(language);
    }
    lang->phrases[key] = std::move(text);
    Notify();
}

void Localization::SetFont(const std::string& language, std::string font) {
    Language* lang = Find(language);
    if (!lang) {
        AddLanguage(language, "");
        lang = Find(language);
    }
    lang->font = std::move(font);
    Notify();
}

bool Localization::SetCurrentLanguage(const std::string& nameOrCode) {
    const Language* lang = FindLanguage(nameOrCode);
    if (!lang) {
        Log::WarningF("unknown language {}; staying with {}", nameOrCode, current_);
        return false;
    }
    // Compares the resolved name, so asking by code for the language in use succeeds without
    // calling the listeners.
    if (lang->name == current_)
        return true;
    current_ = lang->name;
    Notify();
    return true;
}

std::string Localization::currentCode() const {
    const Language* lang = FindLanguage(current_);
    return lang ? lang->code : std::string();
}

std::string Localization::currentFont() const {
    const Language* lang = FindLanguage(current_);
    if (lang && !lang->font.empty())
        return lang->font;
    const Language* fb = FindLanguage(fallback_);
    return fb ? fb->font : std::string();
}

std::optional<std::string> Localization::TryGet(const std::string& key) const {
    for (const std::string* name : {&current_, &fallback_}) {
        const Language* lang = FindLanguage(*name);
        if (!lang)
            continue;
        auto it = lang->phrases.find(key);
        if (it != lang->phrases.end() && !it->second.empty())
            return it->second;
    }
    return std::nullopt;
}

std::string Localization::Get(const std::string& key) const {
    if (auto s = TryGet(key))
        return *s;
    // Language and key are remembered together, so a missing key is logged once per language until
    // LoadCsv clears the set.
    if (warned_.insert(current_ + '\n' + key).second)
        Log::WarningF("no phrase for the key \"{}\" in {}", key, current_);
    return key;
}

// Replaces {n} by args[n], counting from 0: "{0} of {1}" with 3 and 10 gives "3 of 10". A number
// past the arguments stays as written, and inserted arguments are not scanned for placeholders.
std::string Localization::FormatText(std::string_view text, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            size_t close = text.find('}', i);
            // At most three characters fit between the braces: {999} gives close - i = 4, while
            // {1000} gives 5 and is copied as text.
            if (close != std::string_view::npos && close > i + 1 && close - i <= 4) {
                std::string_view num = text.substr(i + 1, close - i - 1);
                if (auto n = str::ParseInt<size_t>(num)) {
                    if (*n < args.size()) {
                        out += args[*n];
                        i = close;
                        continue;
                    }
                }
            }
        }
        out += text[i];
    }
    return out;
}

std::string Localization::Format(const std::string& key, const std::vector<std::string>& args) const {
    return FormatText(Get(key), args);
}

int Localization::Subscribe(std::function<void()> fn) {
    int id = nextListener_++;
    listeners_[id] = std::move(fn);
    return id;
}

void Localization::Unsubscribe(int id) {
    listeners_.erase(id);
}

void Localization::Notify() {
    // A listener may unsubscribe (a label destroyed by another label's update).
    std::vector<int> ids;
    // Each id is looked up again before its call, so a listener removed meanwhile is skipped and
    // one added meanwhile waits for the next Notify.
    for (auto& [id, fn] : listeners_)
        ids.push_back(id);
    for (int id : ids) {
        auto it = listeners_.find(id);
        if (it != listeners_.end())
            it->second();
    }
}

}  // namespace glint
