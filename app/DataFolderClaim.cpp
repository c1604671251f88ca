/*
 * Takes the lock on a data folder before a command works in it, and words the reason when that
 * fails. Both claiming functions resolve the path through DataFolderFor and then call Claim, which
 * prints nothing but hands back a reason and a busy flag. The writing command gets that reason as
 * a message on its stream. The reading command gets only the busy reason, so a folder that merely
 * cannot be written gives null with an empty note.
 */
#include "app/DataFolderClaim.h"

#include "engine/storage/DataDir.h"
#include "engine/storage/SettingsStore.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <system_error>

namespace app {

namespace fs = std::filesystem;

namespace {

// The lock on `folder` (made if missing) when its store can be written; else why not, and `busy`
// when another process holds it.
std::shared_ptr<engine::DataDirLock> Claim(const fs::path& folder, std::string& problem, bool& busy) {
    busy = false;
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Judged by whether the folder is there now, because create_directories also returns false for
    // one that already existed.
    if (!fs::is_directory(folder, ec)) {
        problem = "the data folder cannot be made" + (ec ? " (" + ec.message() + ")" : std::string());
        return nullptr;
    }
    engine::DataDirLock::Refusal refusal;
    auto lock = engine::DataDirLock::Take(folder, refusal);
    const fs::path store = folder / engine::SettingsStore::kFileName;
    if (!lock) {
        busy = refusal.busy;
        problem = refusal.busy ? "the data folder " + folder.string() + " is " + refusal.why
                               : "the data folder cannot be written (" + refusal.why + ")";
    } else if (::access(folder.c_str(), W_OK) != 0) {
        // A lock alone is not enough: the folder, and the store file if there is one, must each
        // grant write access. A store that does not exist yet passes.
        problem = std::string("the data folder cannot be written (") + std::strerror(errno) + ")";
    } else if (fs::exists(store, ec) && ::access(store.c_str(), W_OK) != 0) {
        problem = std::string("the file cannot be written (") + std::strerror(errno) + ")";
    } else {
        return lock;
    }
    // A lock taken above but failed by an access check is let go here, as `lock` leaves scope.
    return nullptr;
}

} // namespace

fs::path DataFolderFor(const fs::path& dataDir) { return dataDir.empty() ? engine::DataDir::Path() : dataDir; }

std::shared_ptr<engine::DataDirLock> ClaimDataFolder(const fs::path& dataDir, const std::string& who,
                                                     std::ostream& err) {
    const fs::path folder = DataFolderFor(dataDir);
    std::string problem;
    bool busy = false;
    if (auto lock = Claim(folder, problem, busy)) return lock;
    if (busy)
        err << who << ": " << problem << "; close it and try again. Nothing was changed.\n";
    else
        err << who << ": cannot write the settings store " << (folder / engine::SettingsStore::kFileName).string()
            << ": " << problem << ". Nothing was changed.\n";
    return nullptr;
}

std::shared_ptr<engine::DataDirLock> ClaimDataFolderToRead(const fs::path& dataDir, std::string& busyNote) {
    busyNote.clear();
    std::string problem;
    bool busy = false;
    auto lock = Claim(DataFolderFor(dataDir), problem, busy);
    if (busy) busyNote = problem;
    return lock;
}

} // namespace app
