#include "engine/platform/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace glint {

namespace {
constexpr size_t STDERR_KEEP = 4096;
}

std::string FindProgram(const std::string& name) {
    if (name.empty())
        return {};
    if (name.find('/') != std::string::npos)
        return access(name.c_str(), X_OK) == 0 ? name : std::string();
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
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

ProcessResult RunProcess(const std::vector<std::string>& args, int timeoutMs) {
    ProcessResult r;
    if (args.empty() || args[0].empty()) {
        r.errorText = "no program given";
        return r;
    }
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        r.errorText = std::string("pipe: ") + std::strerror(errno);
        return r;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, pipeFds[1], 2);

    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(pipeFds[1]);
    if (rc != 0) {
        close(pipeFds[0]);
        r.errorText = "cannot run " + args[0] + ": " + std::strerror(rc);
        return r;
    }
    r.started = true;

    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buf[1024];
    for (;;) {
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
        pollfd pfd{pipeFds[0], POLLIN, 0};
        int pr = poll(&pfd, 1, waitMs);
        if (pr < 0 && errno == EINTR)
            continue;
        if (pr == 0)
            continue;  // deadline is checked above
        ssize_t n = read(pipeFds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;  // EOF: the program closed stderr (normally at exit)
        if (r.errorText.size() < STDERR_KEEP)
            r.errorText.append(buf, std::min<size_t>(n, STDERR_KEEP - r.errorText.size()));
    }
    close(pipeFds[0]);
    int status = 0;
    for (;;) {
        if (r.timedOut)
            kill(pid, SIGKILL);
        pid_t w = waitpid(pid, &status, r.timedOut || timeoutMs <= 0 ? 0 : WNOHANG);
        if (w == pid)
            break;
        if (w < 0 && errno != EINTR)
            break;
        if (w == 0) {
            // stderr closed but still running: keep to the deadline.
            if (std::chrono::steady_clock::now() >= deadline)
                r.timedOut = true;
            else
                usleep(2000);
        }
    }
    if (WIFEXITED(status)) {
        r.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        r.signal = WTERMSIG(status);
    }
    while (!r.errorText.empty() && (r.errorText.back() == '\n' || r.errorText.back() == ' '))
        r.errorText.pop_back();
    return r;
}

}  // namespace glint
