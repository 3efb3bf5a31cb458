/*
 * Checks that a data folder can be held by one owner at a time and that an unusable folder is
 * refused with the right reason. The cases that need another process fork a child: one holds the
 * lock until it is killed, the other tries a read-only folder and reports through its exit code.
 * The parent makes the assertions, so a child has to pass its result through a pipe or an exit
 * status.
 */
#include "engine/core/DataFolder.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <fstream>

using namespace glint;
namespace fs = std::filesystem;

namespace {

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs going on at the same time out of each other's folders.
        dir = fs::temp_directory_path() / ("glint-folder-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        // A test that stops early can leave this folder read-only, and its contents could then not
        // be deleted. The error code overload is used because the other test never creates it.
        fs::permissions(dir / "ro", fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

// Kills and reaps a child however the test ends.
struct Child {
    pid_t pid = -1;
    ~Child() { Kill(); }
    void Kill() {
        // kill() takes 0 as the caller's own process group and -1 as every process it may signal,
        // so neither may reach it.
        if (pid <= 0)
            return;
        ::kill(pid, SIGKILL);
        // Waiting reaps the child and also means that it is gone, with its lock, when Kill
        // returns.
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
    }
};

TEST_F(DataFolderTest, ASecondProcessIsRefusedUntilTheFirstIsKilled) {
    const std::string folder = (dir / "saves").string();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    Child first{::fork()};
    ASSERT_GE(first.pid, 0);
    if (first.pid == 0) {
        auto lock = DataFolderLock::Acquire(folder);
        char c = lock ? 'y' : 'n';
        [[maybe_unused]] auto n = ::write(ready[1], &c, 1);
        // pause() returns after a handled signal, so it is called again; the child must keep the
        // lock until SIGKILL.
        for (;;)
            ::pause();
    }
    char c = 0;
    // Blocks until the child has tried to take the lock, so the parent's own attempt can't come
    // first.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(c, 'y');

    std::string error;
    DataFolderLock::Failure failure{};
    EXPECT_FALSE(DataFolderLock::Acquire(folder, &error, &failure));
    EXPECT_EQ(failure, DataFolderLock::Failure::InUse);
    EXPECT_NE(error.find("in use"), std::string::npos) << error;
    // The message names the process that holds the folder.
    EXPECT_NE(error.find(std::to_string(first.pid)), std::string::npos) << error;

    first.Kill();
    auto lock = DataFolderLock::Acquire(folder, &error, &failure);  // no stale lock after a kill
    ASSERT_TRUE(lock) << error;
    EXPECT_EQ(failure, DataFolderLock::Failure::None);
    EXPECT_FALSE(DataFolderLock::Acquire(folder));  // held within one process too
    // The lock lasts as long as the returned object, so dropping it frees the folder for the next
    // line.
    lock.reset();
    EXPECT_TRUE(DataFolderLock::Acquire(folder));
}

TEST_F(DataFolderTest, AFolderThatCannotBeCreatedOrWrittenIsRefused) {
    // A regular file stands where a parent folder would be, so nothing can be created beneath it.
    std::ofstream(dir / "file") << "x";
    DataFolderLock::Failure failure{};
    EXPECT_FALSE(DataFolderLock::Acquire((dir / "file" / "saves").string(), nullptr, &failure));
    EXPECT_EQ(failure, DataFolderLock::Failure::CannotCreate);

    // Root writes through permissions: there, a read-only mount in a mount namespace of a
    // child's own. Exit 0: refused as not writable; 77: no read-only folder could be made.
    const fs::path ro = dir / "ro";
    fs::create_directories(ro);
    std::ofstream(ro / "prefs.json") << "{}";
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0) {
            // The order matters: a mount namespace of its own, then private propagation so that no
            // mount reaches the parent, then a bind of the folder onto itself, which makes it a
            // mount point that can be remounted read-only.
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount(ro.c_str(), ro.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                ::mount(nullptr, ro.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
                ::_exit(77);
        } else if (::chmod(ro.c_str(), 0555) != 0) {
            ::_exit(77);
        }
        std::string error;
        DataFolderLock::Failure f{};
        bool refused = !DataFolderLock::Acquire(ro.string(), &error, &f) && f == DataFolderLock::Failure::NotWritable &&
                       error.find("cannot be written") != std::string::npos;
        ::_exit(refused ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no read-only folder can be made here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Undoes the chmod of the non-root branch, which the parent sees too. The read-only mount of
    // the root branch went away with the child's namespace.
    fs::permissions(ro, fs::perms::owner_all);
    EXPECT_TRUE(DataFolderLock::Acquire(ro.string()));  // the same folder, writable again
}

}  // namespace
