#pragma once
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace glint {

enum class LogLevel { Info, Warning, Error };

// Plain log lines to stderr; subscribers see every line (tests, the in-game console).
class Log {
public:
    using Hook = std::function<void(LogLevel, std::string_view)>;

    static void Write(LogLevel level, std::string_view text);
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }

    template <class... A>
    static void InfoF(fmt::format_string<A...> f, A&&... a) {
        Info(fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    static void WarningF(fmt::format_string<A...> f, A&&... a) {
        Warning(fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    static void ErrorF(fmt::format_string<A...> f, A&&... a) {
        Error(fmt::format(f, std::forward<A>(a)...));
    }

    // Returns an id for Unsubscribe.
    static int Subscribe(Hook hook);
    static void Unsubscribe(int id);
    // Lines below this level are not printed (subscribers still see them).
    static void SetStderrLevel(LogLevel level);
};

// Collects log lines while alive; handy in tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    bool Contains(std::string_view part, LogLevel level) const;
    bool Contains(std::string_view part) const;
    struct Line {
        LogLevel level;
        std::string text;
    };
    std::vector<Line> lines;

private:
    int id_;
};

}  // namespace glint
