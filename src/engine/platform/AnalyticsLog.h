#pragma once
// The local analytics log: what the SDK would have sent, one JSON object per line, appended to
// "analytics.jsonl" in the data folder so that tests and people can read it. Lines:
//   {"time": <unix ms>, "kind": "event", "endPoint": "QJ", "name": "button_click", "params": {...}}
//   {"time": ..., "kind": "property", "endPoint": "QJ", "key": "level", "value": "3"}
//   {"time": ..., "kind": "exception" | "log" | "ui", "message": "..."}
// "params" is the parsed parameter object, or {} when none were sent; parameters that are not
// valid JSON are kept as the text under "paramsText". Write failures (a full disk) are logged
// once and the game goes on. Safe from any thread.

#include <nlohmann/json.hpp>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace glint {

// Past this size the log moves to path + ".1" (replacing an older one) and starts again.
inline constexpr size_t ANALYTICS_LOG_ROTATE_BYTES = size_t(8) << 20;

class AnalyticsLog {
public:
    // An empty path keeps nothing on disk (lines are still counted and kept in memory).
    explicit AnalyticsLog(std::string path);
    ~AnalyticsLog();
    AnalyticsLog(const AnalyticsLog&) = delete;
    AnalyticsLog& operator=(const AnalyticsLog&) = delete;

    void Event(const std::string& endPoint, const std::string& name, const std::string& parametersJson);
    void Property(const std::string& endPoint, const std::string& key, const std::string& value);
    // kind: "exception", "log", "ui", ...
    void Note(const std::string& kind, const std::string& message);

    const std::string& path() const { return path_; }
    // The lines written since this object was made (newest last); for tests and the console.
    std::vector<nlohmann::json> Recent() const;

    // Reads a log file back, skipping lines that do not parse.
    static std::vector<nlohmann::json> ReadFile(const std::string& path);

private:
    void Write(nlohmann::json line);
    std::string path_;
    mutable std::mutex mutex_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    size_t written_ = 0;
    std::vector<nlohmann::json> recent_;
};

}  // namespace glint
