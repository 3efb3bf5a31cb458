/*
 * Claims a folder for one running process. Acquire works in a fixed order: create the folder,
 * prove it writable with a throwaway file, open the lock file, take the flock, then note its own
 * process id in that file. Each step that fails ends the attempt with a text and a Failure kind.
 * The id is there only so that a later process can name the holder in its message. The returned
 * object owns the open descriptor, and the lock lasts as long as that descriptor does.
 */
#include "engine/core/DataFolder.h"

#include "engine/core/FileUtil.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace glint {

namespace {

// Writes, flushes and removes a file of its own: permissions alone do not tell (root writes
// through them, a read-only mount refuses everyone).
bool ProbeWritable(const std::string& folder, std::string& why) {
    // The process id in the name keeps two processes that start together from truncating or
    // removing each other's probe.
    std::string probe = folder + "/.write-probe-" + std::to_string(::getpid());
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    // Some write errors, such as a full disk, may show up only at the flush, so fsync counts as
    // part of the proof.
    bool ok = ::write(fd, "x", 1) == 1 && ::fsync(fd) == 0;
    // Read errno before close and unlink, which may overwrite it.
    if (!ok)
        why = std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return ok;
}

// The process that holds the lock, as it wrote itself into the file; "" when unknown.
std::string Holder(int fd) {
    // At most 31 bytes are read, which leaves the last one zero.
    char buf[32] = {};
    ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0)
        return {};
    std::string s(buf, static_cast<size_t>(n));
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    // Only digits are accepted: "4711\n" gives "4711", while a half-written or foreign text gives
    // "".
    return s.find_first_not_of("0123456789") == std::string::npos ? s : std::string();
}

}  // namespace

std::optional<DataFolderLock> DataFolderLock::Acquire(const std::string& folder, std::string* error, Failure* failure) {
    auto fail = [&](Failure kind, std::string text) -> std::optional<DataFolderLock> {
        if (error)
            *error = std::move(text);
        if (failure)
            *failure = kind;
        return std::nullopt;
    };
    if (failure)
        *failure = Failure::None;
    if (!MakeDirs(folder))
        return fail(Failure::CannotCreate, "cannot create the data folder " + folder);
    std::string why;
    if (!ProbeWritable(folder, why))
        return fail(Failure::NotWritable, "the data folder " + folder + " cannot be written (" + why +
                                              "), so nothing could be saved; choose another with --data-dir");
    const std::string path = folder + "/" + LOCK_FILE;
    // No O_TRUNC here: the lock is not held yet, and truncating would wipe the id of the process
    // that does hold it.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail(Failure::NotWritable, "the data folder " + folder + " cannot be written (" + std::strerror(errno) +
                                              "), so nothing could be saved");
    int rc;
    do {
        // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting for the other
        // process; a signal merely repeats the try.
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved because Holder and close can both change errno before it is examined.
        int err = errno;
        std::string holder = err == EWOULDBLOCK ? Holder(fd) : std::string();
        ::close(fd);
        if (err != EWOULDBLOCK)
            return fail(Failure::NotWritable,
                        "cannot lock the data folder " + folder + " (" + std::strerror(err) + ")");
        return fail(Failure::InUse, "the data folder " + folder + " is in use by another running game" +
                                        (holder.empty() ? std::string() : " (process " + holder + ")") +
                                        "; close it first, or choose another folder with --data-dir");
    }
    // Who holds it, for the message of the next one to try; the lock holds without it.
    std::string pid = std::to_string(::getpid()) + "\n";
    // Truncating first matters when the old id is longer: "789\n" over "123456\n" would leave
    // "789\n56\n", which Holder rejects.
    [[maybe_unused]] bool noted =
        ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
    return DataFolderLock(folder, fd);
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept : folder_(std::move(other.folder_)), fd_(other.fd_) {
    // -1 means no descriptor is owned. Without it the destructor of the moved-from object would
    // close the descriptor and drop the lock.
    other.fd_ = -1;
}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
    if (this != &other) {
        // The lock held so far is given up before the other one is taken over.
        if (fd_ >= 0)
            ::close(fd_);
        folder_ = std::move(other.folder_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0)
        ::close(fd_);  // drops the lock; the file stays for the next start
}

}  // namespace glint
