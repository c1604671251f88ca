#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <sys/types.h>

namespace engine {

// One writer per data folder: an advisory lock (fcntl) on busrun.lock in the folder, held by
// whatever writes there for as long as it does. Other processes may still read the folder.
// Within one process the lock is shared: a second claim on a folder this process holds returns
// the same lock, so an engine and a command around it never shut each other out.
class DataDirLock {
public:
    static constexpr const char* kFileName = "busrun.lock";

    struct Refusal {
        std::string why;     // "in use by another busrun (pid 123)", "Permission denied", ...
        pid_t holder = 0;    // the process holding it, when known
        bool busy = false;   // another process holds it (else the folder cannot be written)
    };

    // Takes the lock on `folder` (which must exist), or shares the one this process holds.
    // Null, with the reason in `refusal`, when another process holds it or the lock file cannot
    // be written.
    static std::shared_ptr<DataDirLock> Take(const std::filesystem::path& folder, Refusal& refusal);

    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    const std::filesystem::path& folder() const { return folder_; }

private:
    DataDirLock(std::filesystem::path folder, int fd) : folder_(std::move(folder)), fd_(fd) {}

    std::filesystem::path folder_;
    int fd_;
};

} // namespace engine
