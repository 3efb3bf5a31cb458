/*
 * Keeps typed key-value settings in an in-memory map and moves them to and from a JSON file. Each
 * entry is stored as a two-element array of a kind letter and a value, so Save and Fill must agree
 * on the letters. Setters only change the map and raise the dirty flag; Save writes the main file
 * first, then its copy. Load tries them in the same order, and tries to move an undecodable file
 * out of the way before writing in its place.
 */
#include "engine/core/Preferences.h"

#include "engine/core/Engine.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>

namespace glint {

using nlohmann::json;

namespace {

std::string BackupPath(const std::string& path) {
    return path + ".bak";
}

// The store's document in the file at path; nullopt with the reason when it has none.
std::optional<json> ReadStore(const std::string& path, std::string& why) {
    auto text = ReadTextFile(path);
    if (!text) {
        why = "cannot be read";
        return std::nullopt;
    }
    if (text->empty()) {
        why = "empty";
        return std::nullopt;
    }
    // With exceptions turned off, bad text gives a discarded value, tested next, instead of a
    // throw.
    json doc = json::parse(*text, nullptr, false);
    if (doc.is_discarded()) {
        why = "not JSON";
        return std::nullopt;
    }
    // Text such as [1] is valid JSON but has no keys; the reason then reads "a JSON array, not an
    // object".
    if (!doc.is_object()) {
        why = std::string("a JSON ") + doc.type_name() + ", not an object";
        return std::nullopt;
    }
    return doc;
}

// Renames a damaged file to "<path>.bad-<UTC time>", with "-2", "-3"... when that name is
// taken, so that no earlier one is ever replaced. Returns the new name, "" when it could not.
std::string KeepAside(const std::string& path) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string base = path + ".bad-" + stamp;
    for (int n = 1; n <= 1000; ++n) {
        std::string to = n == 1 ? base : base + "-" + std::to_string(n);
        // The no-replace flag makes the check and the rename one step. A taken name fails with
        // EEXIST, and the loop goes on to the next suffix.
        int rc = ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // File systems without the no-replace rename: check, then rename.
            if (FileExists(to))
                continue;
            // A plain rename replaces an existing target, hence the check just before it.
            rc = std::rename(path.c_str(), to.c_str());
        }
        if (rc == 0)
            return to;
        // errno comes from whichever rename ran last. Only a taken name is worth another suffix;
        // other errors, such as missing permission, end the search.
        if (errno != EEXIST) {
            Log::ErrorF("cannot move {} aside: {}", path, std::strerror(errno));
            return {};
        }
    }
    Log::ErrorF("cannot move {} aside: too many damaged copies", path);
    return {};
}

}  // namespace

Preferences::Preferences(std::string path) : path_(std::move(path)) {
    if (!path_.empty())
        Load();
}

Preferences& Preferences::Current() {
    // Stands in when there is no engine or it has no store. Its path is empty, so its values stay
    // in memory and do not pass to an engine's store later.
    static Preferences fallback;
    Engine* e = Engine::Current();
    if (e && e->preferences())
        return *e->preferences();
    return fallback;
}

int Preferences::GetInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return def;
    // Kinds are not converted: after SetFloat("a", 2), GetInt("a", 7) returns 7.
    if (auto* v = std::get_if<int>(&it->second))
        return *v;
    return def;
}

float Preferences::GetFloat(const std::string& key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return def;
    if (auto* v = std::get_if<float>(&it->second))
        return *v;
    return def;
}

std::string Preferences::GetString(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return def;
    if (auto* v = std::get_if<std::string>(&it->second))
        return *v;
    return def;
}

void Preferences::SetInt(const std::string& key, int v) {
    // Assignment replaces the kind along with the value, and the store counts as dirty even if the
    // value is the same.
    values_[key] = v;
    dirty_ = true;
}
void Preferences::SetFloat(const std::string& key, float v) {
    values_[key] = v;
    dirty_ = true;
}
void Preferences::SetString(const std::string& key, const std::string& v) {
    values_[key] = v;
    dirty_ = true;
}
bool Preferences::HasKey(const std::string& key) const {
    return values_.count(key) != 0;
}
void Preferences::DeleteKey(const std::string& key) {
    // Erasing an absent key changes nothing, so it leaves the flag as it was.
    if (values_.erase(key))
        dirty_ = true;
}
void Preferences::DeleteAll() {
    values_.clear();
    dirty_ = true;
}

bool Preferences::Save() {
    // A memory-only store has nothing to write, which counts as success.
    if (path_.empty()) {
        dirty_ = false;
        return true;
    }
    // An int 5 under "lives" becomes "lives": ["i", 5]. A finite float widens to double exactly,
    // so the cast back in Fill restores the same value.
    json doc = json::object();
    for (auto& [k, v] : values_) {
        if (auto* i = std::get_if<int>(&v))
            doc[k] = json::array({"i", *i});
        else if (auto* f = std::get_if<float>(&v))
            doc[k] = json::array({"f", static_cast<double>(*f)});
        else
            doc[k] = json::array({"s", std::get<std::string>(v)});
    }
    std::string text = doc.dump(1);
    // Returning here leaves the copy untouched and dirty_ as it was, so the save can be tried
    // again.
    if (!WriteFileAtomic(path_, text))
        return false;
    // The main file now holds the state, so a failure to write the copy costs only a warning.
    dirty_ = false;
    // The copy Load falls back on when the file is found damaged.
    if (!WriteFileAtomic(BackupPath(path_), text))
        Log::WarningF("preferences saved to {}, but not its copy", path_);
    return true;
}

void Preferences::Load() {
    values_.clear();
    dirty_ = false;
    const std::string backup = BackupPath(path_);
    std::string why;
    if (FileExists(path_)) {
        if (auto doc = ReadStore(path_, why)) {
            Fill(*doc);
            return;
        }
        // Aside before anything can save over it: it may be all that is left of the progress.
        std::string aside = KeepAside(path_);
        Log::ErrorF("preferences file {} is unreadable ({}); {}", path_, why,
                    aside.empty() ? std::string("it could not be moved aside") : "kept as " + aside);
    } else if (FileExists(backup)) {
        // This can follow an earlier load that moved the main file aside and could not write a new
        // one.
        Log::WarningF("preferences file {} is missing beside its copy", path_);
    } else {
        return;  // a first start
    }

    std::string backupWhy;
    if (auto doc = ReadStore(backup, backupWhy)) {
        Fill(*doc);
        Log::WarningF("preferences restored from the last good copy {}", backup);
        // The copy's text goes back unchanged rather than through Save, which would also rewrite
        // the copy just relied on.
        if (auto text = ReadTextFile(backup); !text || !WriteFileAtomic(path_, *text))
            dirty_ = true;  // the next save puts the file back
        return;
    }
    // Either way the map stays empty and dirty_ stays false.
    if (FileExists(backup)) {
        std::string aside = KeepAside(backup);
        Log::ErrorF("the copy {} is unreadable too ({}){}; starting empty", backup, backupWhy,
                    aside.empty() ? std::string() : ", kept as " + aside);
    } else {
        Log::ErrorF("preferences file {} has no good copy; starting empty", path_);
    }
}

void Preferences::Fill(const nlohmann::json& doc) {
    for (auto& [k, v] : doc.items()) {
        // A malformed entry is skipped and the others still load. Since Save writes only the map,
        // the next save drops skipped entries from the file.
        if (!v.is_array() || v.size() != 2 || !v[0].is_string())
            continue;
        const std::string kind = v[0].get<std::string>();
        const json& val = v[1];
        // Letter and JSON type must both fit: "i" refuses 2.5, while "f" also takes a whole number
        // such as 2.
        if (kind == "i" && val.is_number_integer())
            values_[k] = static_cast<int>(val.get<int64_t>());
        else if (kind == "f" && val.is_number())
            values_[k] = static_cast<float>(val.get<double>());
        else if (kind == "s" && val.is_string())
            values_[k] = val.get<std::string>();
    }
}

}  // namespace glint
