#pragma once
// Runs a program with an argument vector (never through a shell) and waits for it.

#include <atomic>
#include <string>
#include <vector>

namespace glint {

struct ProcessResult {
    bool started = false;   // false: the program could not be run (not found, not executable)
    bool timedOut = false;  // killed after the time limit
    int exitCode = -1;      // exit status; -1 when it did not exit normally
    int signal = 0;         // the signal that ended it, if any
    std::string errorText;  // why it could not start, or what it wrote to stderr (truncated)
    std::string output;     // what it wrote to stdout, when asked for (truncated)
    bool Succeeded() const { return started && !timedOut && exitCode == 0; }
};

struct ProcessOptions {
    int timeoutMs = 0;           // <= 0 waits for ever
    bool captureOutput = false;  // keep stdout in ProcessResult::output (else /dev/null)
    // Receives the child's pid while it runs (0 before and after), so that another thread can
    // end it early with kill().
    std::atomic<int>* pid = nullptr;
};

// argv[0] is the program: a name looked up on PATH, or a path. stdin is /dev/null; stderr is
// captured.
ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options);
inline ProcessResult RunProcess(const std::vector<std::string>& argv, int timeoutMs) {
    ProcessOptions o;
    o.timeoutMs = timeoutMs;
    return RunProcess(argv, o);
}

// The full path of a program looked up on PATH (or the path itself when it holds a '/' and is
// executable); "" when not found.
std::string FindProgram(const std::string& name);

}  // namespace glint
