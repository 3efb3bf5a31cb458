/*
 * Finds programs and runs them as child processes with a time limit, collecting what they print.
 * RunProcess sets up pipes, spawns the child, drains the pipes until they close or the deadline
 * passes, and then reaps the child, killing it first if time ran out. It leaves the PATH lookup to
 * posix_spawnp; FindProgram is a separate lookup for callers that need the path itself.
 */
#include "engine/platform/Process.h"

#include "engine/core/StringUtil.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace glint {

namespace {
// These cap what is kept, not what is read: a child whose pipe filled up would block on its next
// write.
constexpr size_t STDERR_KEEP = 4096;
constexpr size_t STDOUT_KEEP = 64 * 1024;

void TrimEnd(std::string& s) {
    s.resize(str::TrimEnd(s, " \r\n").size());
}
}  // namespace

std::string FindProgram(const std::string& name) {
    if (name.empty())
        return {};
    if (name.find('/') != std::string::npos)
        return access(name.c_str(), X_OK) == 0 ? name : std::string();
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The <= lets a trailing ':' yield a last empty entry, which means the current directory:
    // "/a:" tries "/a" and then ".".
    while (start <= p.size()) {
        size_t end = p.find(':', start);
        if (end == std::string::npos)
            end = p.size();
        std::string dir = p.substr(start, end - start);
        if (dir.empty())
            dir = ".";
        std::string full = dir + "/" + name;
        if (access(full.c_str(), X_OK) == 0)
            return full;
        start = end + 1;
    }
    return {};
}

ProcessResult RunProcess(const std::vector<std::string>& args, const ProcessOptions& options) {
    ProcessResult r;
    if (args.empty() || args[0].empty()) {
        r.errorText = "no program given";
        return r;
    }
    int errPipe[2];
    int outPipe[2] = {-1, -1};
    // Close-on-exec keeps the original descriptors out of the child and out of processes started
    // meanwhile by other threads. The dup2 actions below make copies on 1 and 2 that stay open.
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        r.errorText = std::string("pipe: ") + std::strerror(errno);
        return r;
    }
    if (options.captureOutput && pipe2(outPipe, O_CLOEXEC) != 0) {
        close(errPipe[0]);
        close(errPipe[1]);
        r.errorText = std::string("pipe: ") + std::strerror(errno);
        return r;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    if (options.captureOutput)
        posix_spawn_file_actions_adddup2(&fa, outPipe[1], 1);
    else
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, errPipe[1], 2);

    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    // The spawn functions return the error number instead of setting errno, hence strerror(rc)
    // below.
    int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // The parent must drop its write ends, or the reads below would never see end of file.
    close(errPipe[1]);
    if (outPipe[1] >= 0)
        close(outPipe[1]);
    if (rc != 0) {
        close(errPipe[0]);
        if (outPipe[0] >= 0)
            close(outPipe[0]);
        r.errorText = "cannot run " + args[0] + ": " + std::strerror(rc);
        return r;
    }
    r.started = true;
    if (options.pid)
        options.pid->store(pid);

    const int timeoutMs = options.timeoutMs;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buf[4096];
    // Without capture the second descriptor is -1, which poll ignores, so both entries can be
    // passed every time. Setting fd to -1 later retires a finished pipe the same way.
    pollfd fds[2] = {{errPipe[0], POLLIN, 0}, {outPipe[0], POLLIN, 0}};
    int open = outPipe[0] >= 0 ? 2 : 1;
    while (open > 0) {
        int waitMs = -1;
        if (timeoutMs > 0) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                r.timedOut = true;
                break;
            }
            waitMs = static_cast<int>(left.count());
        }
        int pr = poll(fds, 2, waitMs);
        if (pr < 0 && errno == EINTR)
            continue;
        if (pr <= 0)
            continue;  // the deadline is checked above
        for (int k = 0; k < 2; ++k) {
            // A hang-up also leads to a read, which fetches any remaining data first and then
            // reports end of file.
            if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            ssize_t n = read(fds[k].fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {  // EOF: normally the program exited
                close(fds[k].fd);
                fds[k].fd = -1;
                --open;
                continue;
            }
            std::string& sink = k == 0 ? r.errorText : r.output;
            size_t keep = k == 0 ? STDERR_KEEP : STDOUT_KEEP;
            // With 4000 bytes of stderr kept and 200 more read, 96 are appended and the rest is
            // dropped.
            if (sink.size() < keep)
                sink.append(buf, std::min<size_t>(size_t(n), keep - sink.size()));
        }
    }
    // Pipes are still open here when the deadline ended the loop.
    for (auto& f : fds)
        if (f.fd >= 0)
            close(f.fd);
    int status = 0;
    for (;;) {
        if (r.timedOut)
            kill(pid, SIGKILL);
        // Blocks when there is no time limit or the child has just been killed. Otherwise WNOHANG
        // returns 0 while the child runs, and the loop looks again every 2 ms until the deadline.
        pid_t w = waitpid(pid, &status, r.timedOut || timeoutMs <= 0 ? 0 : WNOHANG);
        if (w == pid)
            break;
        if (w < 0 && errno != EINTR)
            break;
        if (w == 0) {
            // Output closed but still running: keep to the deadline.
            if (std::chrono::steady_clock::now() >= deadline)
                r.timedOut = true;
            else
                usleep(2000);
        }
    }
    if (options.pid)
        options.pid->store(0);
    // A child ended by a signal leaves exitCode at -1, so Succeeded is false for it.
    if (WIFEXITED(status)) {
        r.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        r.signal = WTERMSIG(status);
    }
    TrimEnd(r.errorText);
    TrimEnd(r.output);
    return r;
}

}  // namespace glint
