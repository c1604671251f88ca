/*
 * Picks the folder for saved data, creates it on demand and makes throwaway folders. Resolve walks
 * the candidates in order of preference on each call, so a changed override or environment
 * variable takes effect at the next Path(). The shared state holds the override and remembers what
 * was already reported, which keeps repeated calls from flooding the log.
 */
#include "engine/storage/DataDir.h"

#include "engine/core/EngineState.h"
#include "engine/core/Log.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace engine {

namespace fs = std::filesystem;

namespace {

struct DataDirState {
    fs::path override;
    fs::path lastFailed;   // so a broken folder is reported once, not on every call
    bool warnedRelativeXdg = false;
    bool warnedNoHome = false;
};

// The override is the running engine's (--data-dir, a test's folder); a new engine starts
// without one and reports a broken folder afresh.
EngineState<DataDirState> g_dataDir;

DataDirState& State() { return *g_dataDir; }

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

fs::path HomeFolder() {
    if (std::string home = Env("HOME"); !home.empty()) return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when the user has no entry, and then leaves found null. pw_dir
    // points into buffer, so it is copied into the returned path before buffer goes away.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir) {
        return found->pw_dir;
    }
    return {};
}

fs::path Resolve() {
    auto& s = State();
    if (!s.override.empty()) return s.override;
    if (std::string dir = Env("BUSRUN_DATA_DIR"); !dir.empty()) return dir;
    if (std::string xdg = Env("XDG_DATA_HOME"); !xdg.empty()) {
        if (fs::path(xdg).is_absolute()) return fs::path(xdg) / "busrun";
        // After the warning the search goes on to the home folder, as if the variable were unset.
        if (!s.warnedRelativeXdg) {
            Log::Warning("DataDir: XDG_DATA_HOME=\"" + xdg + "\" is not an absolute path; ignored");
            s.warnedRelativeXdg = true;
        }
    }
    if (fs::path home = HomeFolder(); !home.empty()) return home / ".local" / "share" / "busrun";
    std::error_code ec;
    fs::path fallback = fs::temp_directory_path(ec);
    if (ec) fallback = "/tmp";
    // The user id keeps users of one temporary directory apart, and the name stays the same
    // between runs: user 1000 gets busrun-data-1000.
    fallback /= "busrun-data-" + std::to_string(getuid());
    if (!s.warnedNoHome) {
        Log::Error("DataDir: no home folder (HOME is unset and the user has no entry); saving to " +
                   fallback.string() + ", which may not survive a reboot. Set BUSRUN_DATA_DIR.");
        s.warnedNoHome = true;
    }
    return fallback;
}

} // namespace

fs::path DataDir::Path() {
    fs::path dir = Resolve();
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Kept apart from ec, which must still hold the result of the creation when the reason is
    // chosen below.
    std::error_code statError;
    bool ok = !ec && fs::is_directory(dir, statError);
    auto& s = State();
    if (ok) {
        // Forgetting the failure lets the same folder be reported again if it breaks later.
        s.lastFailed.clear();
    } else if (dir != s.lastFailed) {
        std::string why = ec ? ec.message() : "it exists and is not a folder";
        Log::Error("DataDir: could not create the data folder " + dir.string() + ": " + why +
                   "; settings and progress will not be saved");
        s.lastFailed = dir;
    }
    return dir;
}

void DataDir::SetOverride(const fs::path& dir) { State().override = dir; }

void DataDir::ClearOverride() { State().override.clear(); }

fs::path DataDir::MakeTemp(const std::string& prefix) {
    // A slash in the prefix would point mkdtemp into some other folder.
    std::string name = prefix.empty() ? std::string("busrun-") : prefix;
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / (name + "XXXXXX")).string();
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
        // Saved first, since logging may change errno before the exception is built.
        int err = errno;
        Log::Error("DataDir: could not make a temporary folder " + pattern + ": " +
                   std::generic_category().message(err));
        throw std::system_error(err, std::generic_category(), "mkdtemp " + pattern);
    }
    return fs::path(buffer.data());
}

} // namespace engine
