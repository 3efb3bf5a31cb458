#pragma once
// The data folder of a running game, held for the life of the process: created when missing,
// proven writable, and locked so that a second game on the same folder stops at start instead
// of racing the first over the same files. The lock is an flock on "instance.lock" in the
// folder, so the kernel drops it when the process ends, killed or not.
//
//   std::string error;
//   auto folder = DataFolderLock::Acquire(dir, &error);
//   if (!folder) { report error; exit; }

#include <optional>
#include <string>

namespace glint {

class DataFolderLock {
public:
    enum class Failure { None, CannotCreate, NotWritable, InUse };

    static constexpr const char* LOCK_FILE = "instance.lock";

    // Empty, with one line for the player in error and the kind in failure, when the folder
    // cannot be created, cannot be written, or another process holds it.
    static std::optional<DataFolderLock> Acquire(const std::string& folder, std::string* error = nullptr,
                                                 Failure* failure = nullptr);

    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    ~DataFolderLock();

    const std::string& folder() const { return folder_; }

private:
    DataFolderLock(std::string folder, int fd) : folder_(std::move(folder)), fd_(fd) {}
    std::string folder_;
    int fd_ = -1;
};

}  // namespace glint
