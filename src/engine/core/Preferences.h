#pragma once
// The key-value preference store. Writes stay in memory until Save(); the engine also saves on
// OnAppPause, OnAppQuit and a clean exit. A save is atomic (see WriteFileAtomic) and also writes
// a copy, "<file>.bak", that Load falls back on when it finds the file damaged.
// Ints are 32-bit, as scripts expect; a key holds one kind, and reading it as another kind
// gives the default.

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <string>
#include <variant>

namespace glint {

class Preferences {
public:
    // An empty path keeps the store in memory only.
    explicit Preferences(std::string path = {});
    // The store of the current engine.
    static Preferences& Current();

    int GetInt(const std::string& key, int def = 0) const;
    float GetFloat(const std::string& key, float def = 0.f) const;
    std::string GetString(const std::string& key, const std::string& def = {}) const;
    void SetInt(const std::string& key, int v);
    void SetFloat(const std::string& key, float v);
    void SetString(const std::string& key, const std::string& v);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Writes the store to its file; false when it could not (the last saved state stays).
    bool Save();
    // Replaces the in-memory state with the file's; a missing file is an empty store. A damaged
    // file is renamed to "<file>.bad-<UTC time>" (never over an earlier one) and the last good
    // copy loads instead; all of it is logged.
    void Load();
    bool dirty() const { return dirty_; }
    const std::string& path() const { return path_; }
    size_t size() const { return values_.size(); }

private:
    void Fill(const nlohmann::json& doc);
    using Value = std::variant<int, float, std::string>;
    std::string path_;
    std::map<std::string, Value> values_;
    bool dirty_ = false;
};

}  // namespace glint
