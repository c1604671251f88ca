#include "engine/storage/DataDirLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

// The locks this process holds, by folder. Process-wide on purpose: fcntl locks belong to the
// process, and closing any descriptor of the lock file would drop them, so there is one per folder.
struct Held {
    std::weak_ptr<DataDirLock> lock;
    pid_t owner = 0;   // a forked child inherits the map but not the lock
};
// Never destroyed: a store kept in an engine-state slot closes, and lets go of its lock, while
// the program's statics are torn down at exit, after a registry of ours would already be gone.
std::mutex& Mutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::map<fs::path, Held>& Registry() {
    static auto* held = new std::map<fs::path, Held>;
    return *held;
}

fs::path Key(const fs::path& folder) {
    std::error_code ec;
    fs::path canonical = fs::canonical(folder, ec);
    return ec ? fs::absolute(folder, ec).lexically_normal() : canonical;
}

flock WholeFile(short type) {
    flock range{};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 0;
    return range;
}

} // namespace

std::shared_ptr<DataDirLock> DataDirLock::Take(const fs::path& folder, Refusal& refusal) {
    refusal = {};
    const fs::path key = Key(folder);
    std::lock_guard guard(Mutex());
    if (auto it = Registry().find(key); it != Registry().end() && it->second.owner == ::getpid()) {
        if (auto shared = it->second.lock.lock()) return shared;
    }

    const fs::path file = key / kFileName;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        refusal.why = std::strerror(errno);
        return nullptr;
    }
    flock range = WholeFile(F_WRLCK);
    if (::fcntl(fd, F_SETLK, &range) != 0) {
        const int err = errno;
        if (err == EACCES || err == EAGAIN) {
            flock probe = WholeFile(F_WRLCK);
            if (::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK) refusal.holder = probe.l_pid;
            refusal.busy = true;
            refusal.why = "in use by another busrun" +
                          (refusal.holder > 0 ? " (pid " + std::to_string(refusal.holder) + ")" : std::string());
        } else {
            refusal.why = std::string("cannot lock ") + file.string() + ": " + std::strerror(err);
        }
        ::close(fd);
        return nullptr;
    }
    // For a person looking at the folder; the lock itself is what counts, so a failure is ignored.
    const std::string pid = std::to_string(::getpid()) + "\n";
    [[maybe_unused]] const bool noted = ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) >= 0;
    std::shared_ptr<DataDirLock> lock(new DataDirLock(key, fd));
    Registry()[key] = {lock, ::getpid()};
    return lock;
}

DataDirLock::~DataDirLock() {
    std::lock_guard guard(Mutex());
    auto it = Registry().find(folder_);
    if (it != Registry().end() && it->second.lock.expired()) Registry().erase(it);
    ::close(fd_);   // releases the lock
}

} // namespace engine
