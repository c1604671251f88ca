#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace engine {

// What a GET brought back. `ok` only for a 2xx answer whose whole body fitted.
struct HttpResponse {
    bool ok = false;
    long status = 0;       // the last answer's HTTP status; 0 when none came
    std::string body;      // empty unless ok
    std::string error;     // why it failed, ready for the log
};

// The network as the game sees it: whether it is reachable, and one GET.
class Net {
public:
    Net() = delete;

    // The settings-store int that makes the network unreachable for every run when it is 1.
    static constexpr const char* kOfflineKey = "Offline";
    static constexpr int kMaxRedirects = 3;

    // False when this run is offline (--offline) or the settings say so; otherwise whether the
    // machine has a network interface up other than loopback. Main thread.
    static bool IsReachable();
    // This run only (the command line's --offline); a new engine starts online.
    static void SetOffline(bool offline);
    // This run only: reachable whatever the machine's interfaces say (offline still wins), so a
    // test can take the online branches on a machine without a network.
    static void AssumeReachable(bool reachable);

    // GETs an http(s) address on a worker thread: `timeoutSeconds` bounds the connection and the
    // whole transfer, redirects are followed at most kMaxRedirects times and only to http(s), and
    // a body longer than `maxBytes` is cut off and fails. `completion` runs on the main thread
    // on a later frame, unless the engine that asked is gone by then. A refused address fails
    // the same way, through `completion`.
    static void HttpGet(std::string url, double timeoutSeconds, std::size_t maxBytes,
                        std::function<void(const HttpResponse&)> completion);
};

} // namespace engine
