#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What the game asks of the machine it runs on: open a web page, who it is (version and package
// id, from the build), and how much memory the device has.
class Platform {
public:
    Platform() = delete;

    // Opens an http or https address in the desktop's browser, through `xdg-open` started with an
    // argument vector (no shell ever sees the address). Anything else is refused with a logged
    // reason: other schemes, addresses over 2048 bytes, spaces or control characters. Runs
    // without a window only log the address. Returns whether the address was accepted.
    static bool OpenURL(std::string_view url);
    // Whether OpenURL starts a browser (a windowed run) or only logs (headless, the default).
    static void SetLaunchesBrowser(bool launches);
    // Every address OpenURL accepted in this engine, oldest first (the last 32).
    static const std::vector<std::string>& OpenedURLs();
    // The reason an address is refused, or empty when OpenURL would take it.
    static std::string UrlProblem(std::string_view url);

    // "1.0.0": the build's version.
    static const char* AppVersion();
    // The version as one decimal number, major.minor ("1.4.2" reads 1.4); 0 for a form that
    // does not start with a number.
    static float AppVersionNumber();
    static float VersionNumber(std::string_view version);
    // The package identifier the stores know the game by.
    static const char* PackageId();

    // Total memory of the device in megabytes (0 when the system does not say).
    static int SystemMemoryMB();
};

} // namespace engine
