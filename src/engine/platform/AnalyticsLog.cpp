/*
 * Turns each analytics call into a JSON object, keeps it in a bounded list in memory and appends
 * it as one line to a file. Event, Property and Note build the object and pass it to Write, which
 * stamps the time and does the rest under the mutex. The file is opened at the first write, and
 * after a failure the object stays in memory-only mode.
 */
#include "engine/platform/AnalyticsLog.h"

#include "engine/core/Log.h"

#include <chrono>
#include <filesystem>
#include <fstream>

namespace glint {

namespace {
constexpr size_t RECENT_KEEP = 1000;

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

AnalyticsLog::AnalyticsLog(std::string path) : path_(std::move(path)) {}

AnalyticsLog::~AnalyticsLog() {
    if (file_)
        std::fclose(file_);
}

void AnalyticsLog::Event(const std::string& endPoint, const std::string& name, const std::string& parametersJson) {
    nlohmann::json line = {{"kind", "event"}, {"endPoint", endPoint}, {"name", name}};
    if (parametersJson.empty()) {
        line["params"] = nlohmann::json::object();
    } else {
        // Parsing without exceptions yields a discarded value for bad input, which is then kept as
        // plain text.
        auto p = nlohmann::json::parse(parametersJson, nullptr, false);
        if (p.is_discarded())
            line["paramsText"] = parametersJson;
        else
            line["params"] = std::move(p);
    }
    Write(std::move(line));
}

void AnalyticsLog::Property(const std::string& endPoint, const std::string& key, const std::string& value) {
    Write({{"kind", "property"}, {"endPoint", endPoint}, {"key", key}, {"value", value}});
}

void AnalyticsLog::Note(const std::string& kind, const std::string& message) {
    Write({{"kind", kind}, {"message", message}});
}

void AnalyticsLog::Write(nlohmann::json line) {
    line["time"] = NowMs();
    // Invalid UTF-8 in a name or message must not throw: replace it.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::lock_guard lock(mutex_);
    recent_.push_back(std::move(line));
    // Drops the oldest quarter at once, so the list is not shifted for each new line: at 1001
    // entries 250 go and 751 stay.
    if (recent_.size() > RECENT_KEEP)
        recent_.erase(recent_.begin(), recent_.begin() + RECENT_KEEP / 4);
    if (path_.empty() || failed_)
        return;
    // Closing here makes the block below measure the file again and rotate it; a rename with the
    // file open could leave further lines going to the old one.
    if (file_ && written_ + text.size() > ANALYTICS_LOG_ROTATE_BYTES) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!file_) {
        // A long-running install keeps one older file beside the current one, no more.
        std::error_code ec;
        uintmax_t size = std::filesystem::file_size(path_, ec);
        // A file that does not exist yet reports an error here and counts as empty.
        if (ec)
            size = 0;
        if (size + text.size() > ANALYTICS_LOG_ROTATE_BYTES) {
            std::filesystem::rename(path_, path_ + ".1", ec);
            size = 0;
        }
        // The file is opened for appending, so the count has to start from what it already holds.
        written_ = size_t(size);
        file_ = std::fopen(path_.c_str(), "ab");
    }
    // Flushed per line, so readers see it at once and a full disk shows up here. A failed open
    // also lands in the error branch.
    bool ok = file_ && std::fwrite(text.data(), 1, text.size(), file_) == text.size() && std::fflush(file_) == 0;
    if (ok)
        written_ += text.size();
    if (!ok) {
        failed_ = true;
        Log::ErrorF("analytics log: cannot write {}; further lines are kept in memory only", path_);
        if (file_)
            std::fclose(file_);
        file_ = nullptr;
    }
}

std::vector<nlohmann::json> AnalyticsLog::Recent() const {
    // Returns a copy, so the caller can walk it while other threads write.
    std::lock_guard lock(mutex_);
    return recent_;
}

std::vector<nlohmann::json> AnalyticsLog::ReadFile(const std::string& path) {
    std::vector<nlohmann::json> out;
    std::ifstream in(path);
    std::string line;
    // A missing file gives an empty result, and a last line cut off halfway is skipped like other
    // unparsable text.
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded())
            out.push_back(std::move(j));
    }
    return out;
}

}  // namespace glint
