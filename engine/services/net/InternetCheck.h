#pragma once

#include <functional>
#include <string>

namespace engine {

// Whether the internet really answers, beyond the device saying a network is up: one GET to an
// address of ours that answers 200.
class InternetCheck {
public:
    InternetCheck() = delete;

    // The settings-store string holding the address to ask; http(s) only.
    static constexpr const char* kUrlKey = "InternetCheckUrl";
    static constexpr const char* kDefaultUrl = "https://busrun.example/connectivity";
    // Long enough for a slow mobile link, short enough that a recovery run does not stall.
    static constexpr double kTimeoutSeconds = 5.0;

    // The stored address, or the default (logged) when none is stored or it is not a valid
    // http(s) address.
    static std::string Url();

    // `done(true)` when the address answers HTTP 200 within the timeout; false on any other
    // status, a network error, a timeout or when the network is unreachable (then no request
    // is made). `done` runs on the main thread on a later frame, never inside this call.
    static void Run(std::function<void(bool reachable)> done, double timeoutSeconds = kTimeoutSeconds);
};

} // namespace engine
