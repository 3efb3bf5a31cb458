/*
 * Looks up text settings by key, first among values set by the program, then in the environment,
 * then in a loaded file. Overrides and file values live in separate maps, so loading a file
 * replaces only its own values. One mutex guards both maps.
 */
#include "engine/platform/SystemProperties.h"

#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace glint {

namespace {
std::string Trim(std::string_view s) {
    return std::string(str::Trim(s));
}
}  // namespace

SystemProperties& SystemProperties::Instance() {
    static SystemProperties instance;
    return instance;
}

// "store.delay-ms" becomes "STORE_DELAY_MS". Keys that differ only in case or punctuation share
// one variable.
std::string SystemProperties::EnvName(const std::string& key) {
    std::string out;
    out.reserve(key.size());
    for (char c : key) {
        // isalnum and toupper are undefined for negative values, which a plain char can hold.
        unsigned char u = static_cast<unsigned char>(c);
        out += std::isalnum(u) ? static_cast<char>(std::toupper(u)) : '_';
    }
    return out;
}

std::string SystemProperties::Get(const std::string& key) const {
    std::lock_guard lock(mutex_);
    if (auto it = overrides_.find(key); it != overrides_.end())
        return it->second;
    if (!key.empty())
        if (const char* env = std::getenv(EnvName(key).c_str()))
            return env;
    if (auto it = fileValues_.find(key); it != fileValues_.end())
        return it->second;
    return {};
}

void SystemProperties::Set(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    overrides_[key] = value;
}

// Reads into a local map, so the lock is not held during file access. The old file values are
// replaced in every case: a missing file gives none and true, an unreadable one none and false.
bool SystemProperties::LoadFile(const std::string& path) {
    std::map<std::string, std::string> values;
    std::error_code ec;
    bool ok = true;
    if (std::filesystem::exists(path, ec)) {
        std::ifstream in(path);
        if (!in) {
            Log::WarningF("system properties: cannot read {}", path);
            ok = false;
        }
        std::string line;
        int number = 0;
        while (ok && std::getline(in, line)) {
            ++number;
            std::string t = Trim(line);
            if (t.empty() || t[0] == '#')
                continue;
            size_t eq = t.find('=');
            if (eq == std::string::npos || Trim(t.substr(0, eq)).empty()) {
                Log::WarningF("system properties: {}:{}: not a key=value line", path, number);
                continue;
            }
            // Only the first '=' splits, so "a = b=c" stores "b=c" under "a". A repeated key keeps
            // its last value.
            values[Trim(t.substr(0, eq))] = Trim(t.substr(eq + 1));
        }
    }
    std::lock_guard lock(mutex_);
    fileValues_ = std::move(values);
    return ok;
}

void SystemProperties::Clear() {
    std::lock_guard lock(mutex_);
    overrides_.clear();
    fileValues_.clear();
}

}  // namespace glint
