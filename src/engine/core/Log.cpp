/*
 * Sends log lines to stderr and to subscribed hooks, all kept in one process-wide state behind a
 * mutex. A write prints and copies the hooks under the lock, then calls the copies after releasing
 * it. LogCapture is one such hook for as long as it lives.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

namespace glint {
namespace {
struct LogState {
    std::mutex mutex;
    std::map<int, Log::Hook> hooks;
    int nextId = 1;
    LogLevel stderrLevel = LogLevel::Info;
};
// Built on first use, so logging also works during static initialisation.
LogState& State() {
    static LogState s;
    return s;
}
const char* Prefix(LogLevel l) {
    switch (l) {
        case LogLevel::Info:
            return "[info] ";
        case LogLevel::Warning:
            return "[warning] ";
        case LogLevel::Error:
            return "[error] ";
    }
    return "";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    // As these are copies, a hook that another thread unsubscribes meanwhile may still get this
    // line.
    std::vector<Hook> hooks;
    {
        std::lock_guard lock(s.mutex);
        if (level >= s.stderrLevel) {
            std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
        }
        hooks.reserve(s.hooks.size());
        for (auto& [id, h] : s.hooks)
            hooks.push_back(h);
    }
    // Called outside the lock so a hook may log or unsubscribe.
    for (auto& h : hooks)
        h(level, text);
}

// Ids rise from 1, and the map is sorted by id, so hooks run in order of subscription.
int Log::Subscribe(Hook hook) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.hooks[id] = std::move(hook);
    return id;
}

// An unknown id is ignored.
void Log::Unsubscribe(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.hooks.erase(id);
}

void Log::SetStderrLevel(LogLevel level) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.stderrLevel = level;
}

// The hook holds this, so the object must stay in place and unsubscribe before it goes.
LogCapture::LogCapture() {
    id_ = Log::Subscribe([this](LogLevel l, std::string_view t) { lines.push_back({l, std::string(t)}); });
}
LogCapture::~LogCapture() {
    Log::Unsubscribe(id_);
}

bool LogCapture::Contains(std::string_view part, LogLevel level) const {
    for (auto& l : lines)
        if (l.level == level && l.text.find(part) != std::string::npos)
            return true;
    return false;
}
bool LogCapture::Contains(std::string_view part) const {
    for (auto& l : lines)
        if (l.text.find(part) != std::string::npos)
            return true;
    return false;
}

}  // namespace glint
