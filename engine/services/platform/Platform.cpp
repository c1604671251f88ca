/*
 * Opens web addresses through xdg-open and reports the build's version, its package id and the
 * device's memory. UrlProblem decides what is acceptable, and OpenURL consults it before it
 * records or launches anything. The accepted addresses and the switch for starting a browser are
 * held per engine in PlatformState.
 */
#include "engine/services/platform/Platform.h"

#include "engine/core/EngineState.h"
#include "engine/core/Log.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <cstring>
#include <thread>

extern char** environ;

namespace engine {

namespace {

constexpr std::size_t kMaxUrlBytes = 2048;
constexpr std::size_t kOpenedKept = 32;

struct PlatformState {
    bool launchesBrowser = false;
    std::vector<std::string> opened;
};
EngineState<PlatformState> state_;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// Starts the browser and reaps it off the main thread, so no zombie is left behind.
bool Launch(const std::string& url) {
    // posix_spawnp wants writable argument strings, hence the local array and the copy of the
    // address.
    char program[] = "xdg-open";
    std::string arg = url;
    char* argv[] = {program, arg.data(), nullptr};
    pid_t pid = 0;
    // The error number is the return value, not errno. Zero says the process was started, not that
    // a page opened.
    if (const int error = ::posix_spawnp(&pid, program, nullptr, nullptr, argv, environ); error != 0) {
        Log::Warning(std::string("Could not start xdg-open to open ") + url + ": " + std::strerror(error));
        return false;
    }
    std::thread([pid] {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }).detach();
    return true;
}

} // namespace

std::string Platform::UrlProblem(std::string_view url) {
    if (url.empty()) return "the address is empty";
    if (url.size() > kMaxUrlBytes) return "the address is longer than 2048 bytes";
    const bool http = StartsWithNoCase(url, "http://"), https = StartsWithNoCase(url, "https://");
    if (!http && !https) return "only http and https addresses are opened";
    if (url.size() == (https ? 8u : 7u)) return "the address has no host";
    for (const char c : url) {
        const auto u = static_cast<unsigned char>(c);
        // Compared unsigned, so bytes from 0x80 up, as in UTF-8 text, pass; a signed char would
        // put them below 0x20.
        if (u <= 0x20 || u == 0x7f) return "the address holds a space or a control character";
    }
    return {};
}

bool Platform::OpenURL(std::string_view url) {
    if (std::string problem = UrlProblem(url); !problem.empty()) {
        // The address itself may be hostile: log a bounded, printable copy.
        std::string shown;
        for (const char c : url.substr(0, 200))
            shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
        Log::Warning("Not opening '" + shown + "': " + problem);
        return false;
    }
    std::string address(url);
    auto& opened = state_->opened;
    // With 32 addresses kept, the 33rd pushes out the oldest.
    if (opened.size() == kOpenedKept) opened.erase(opened.begin());
    opened.push_back(address);
    if (!state_->launchesBrowser) {
        Log::Info("Open URL: " + address);
        return true;
    }
    Log::Info("Opening " + address + " in the browser");
    // The result is not needed: OpenURL returns whether the address was accepted, and Launch logs
    // its own failure.
    Launch(address);
    return true;
}

void Platform::SetLaunchesBrowser(bool launches) { state_->launchesBrowser = launches; }

const std::vector<std::string>& Platform::OpenedURLs() { return state_->opened; }

const char* Platform::AppVersion() { return BUSRUN_VERSION; }

float Platform::VersionNumber(std::string_view version) {
    // major.minor: the digits up to a second dot.
    const std::size_t first = version.find('.');
    // "1.4.2" has dots at 1 and 3, so the head is "1.4". With fewer than two dots this is npos and
    // the head is the whole text.
    const std::size_t second = first == std::string_view::npos ? first : version.find('.', first + 1);
    const std::string_view head = version.substr(0, second);
    float value = 0.0f;
    // from_chars ignores the locale, so the point is always the decimal sign, and it stops at the
    // first character it cannot use: "1.4b" reads 1.4.
    const auto [end, ec] = std::from_chars(head.data(), head.data() + head.size(), value);
    if (ec != std::errc() || end == head.data()) return 0.0f;
    return value;
}

float Platform::AppVersionNumber() { return VersionNumber(AppVersion()); }

const char* Platform::PackageId() { return BUSRUN_PACKAGE_ID; }

int Platform::SystemMemoryMB() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    // Multiplied as long long and narrowed only after the division: 2097152 pages of 4096 bytes
    // give 8192.
    return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}

} // namespace engine
