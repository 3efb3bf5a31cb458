#include "engine/core/Preferences.h"

#include "engine/core/Engine.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

namespace glint {

using nlohmann::json;

Preferences::Preferences(std::string path) : path_(std::move(path)) {
    if (!path_.empty())
        Load();
}

Preferences& Preferences::Current() {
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
    if (values_.erase(key))
        dirty_ = true;
}
void Preferences::DeleteAll() {
    values_.clear();
    dirty_ = true;
}

bool Preferences::Save() {
    if (path_.empty()) {
        dirty_ = false;
        return true;
    }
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
    if (!WriteFileAtomic(path_, text))
        return false;
    dirty_ = false;
    return true;
}

void Preferences::Load() {
    values_.clear();
    dirty_ = false;
    auto text = ReadTextFile(path_);
    if (!text)
        return;
    json doc = json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::ErrorF("preferences file {} is unreadable; starting empty", path_);
        return;
    }
    for (auto& [k, v] : doc.items()) {
        if (!v.is_array() || v.size() != 2 || !v[0].is_string())
            continue;
        const std::string kind = v[0].get<std::string>();
        const json& val = v[1];
        if (kind == "i" && val.is_number_integer())
            values_[k] = static_cast<int>(val.get<int64_t>());
        else if (kind == "f" && val.is_number())
            values_[k] = static_cast<float>(val.get<double>());
        else if (kind == "s" && val.is_string())
            values_[k] = val.get<std::string>();
    }
}

}  // namespace glint
