/*
 * Tells whether the network is up and runs HTTP GETs with libcurl on worker threads. HttpGet
 * checks the address first, then a worker builds a Transfer and calls Get, where curl feeds the
 * body to Collect and asks Progress whether to go on. The finished HttpResponse is posted back
 * through the ServiceSession. The offline switches and the workers are held per engine in
 * NetState.
 */
#include "engine/services/net/Net.h"

#include "engine/core/EngineState.h"
#include "engine/services/ServiceWorkers.h"
#include "engine/services/platform/Platform.h"
#include "engine/storage/Prefs.h"

#include <curl/curl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace engine {

namespace {

struct NetState {
    bool offline = false;
    bool assumeReachable = false;
    ServiceWorkers workers;
};
EngineState<NetState> state_;

bool HasOutsideInterface() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return false;
    bool found = false;
    for (const ifaddrs* a = list; a && !found; a = a->ifa_next) {
        // An entry may come without an address, so the pointer is tested before the family is
        // read.
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP)) continue;
        const int family = a->ifa_addr->sa_family;
        // Only IPv4 and IPv6 count; an interface that is up but has just a link-layer entry gives
        // no network.
        found = family == AF_INET || family == AF_INET6;
    }
    ::freeifaddrs(list);
    return found;
}

// What one transfer collects on its worker.
struct Transfer {
    std::string body;
    std::size_t maxBytes = 0;
    // Needed because curl reports the stop made by Collect as an ordinary write error.
    bool tooLong = false;
    ServiceSession session;
};

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // Tested before appending, so the body never grows past the limit. With a limit of 65536 and
    // 65000 bytes held, a chunk of 536 still fits and one of 537 ends the transfer.
    if (t->body.size() + n > t->maxBytes) {
        t->tooLong = true;
        return 0;   // curl stops the transfer with a write error
    }
    t->body.append(data, n);
    return n;
}

// A GET whose engine has gone is given up at once rather than waited out.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // Any nonzero value makes curl abort the transfer.
    return static_cast<Transfer*>(user)->session.cancelled() ? 1 : 0;
}

HttpResponse Get(const std::string& url, double timeoutSeconds, Transfer& t) {
    HttpResponse r;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        r.error = "the HTTP client could not be started";
        return r;
    }
    char errorText[CURL_ERROR_SIZE] = {};
    // curl takes a transfer timeout of 0 as no limit, so the result is kept at 1 or more: 5.0 s
    // gives 5000, 0.0004 s gives 0 and is raised to 1.
    const long timeoutMs = std::max(1L, static_cast<long>(timeoutSeconds * 1000.0));
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, static_cast<long>(Net::kMaxRedirects));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);   // signals and worker threads do not mix
    // Stops early when the server announces too large a body. The size is not always announced, so
    // Collect counts the bytes as well.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxBytes));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    // curl calls Progress only while this option is off; without it a cancelled GET would run on
    // to its timeout.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_USERAGENT, (std::string("busrun/") + Platform::AppVersion()).c_str());

    const CURLcode code = curl_easy_perform(c);
    // Read before the result is judged, so a failed transfer still carries the status that
    // arrived, such as 200 for a body that was too long.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
    if (code != CURLE_OK) {
        if (t.tooLong || code == CURLE_FILESIZE_EXCEEDED)
            r.error = "the answer is longer than " + std::to_string(t.maxBytes) + " bytes";
        else if (code == CURLE_OPERATION_TIMEDOUT)
            r.error = "no answer within " + std::to_string(timeoutMs) + " ms";
        else if (code == CURLE_TOO_MANY_REDIRECTS)
            r.error = "more than " + std::to_string(Net::kMaxRedirects) + " redirects";
        else if (code == CURLE_UNSUPPORTED_PROTOCOL)
            r.error = "redirected to an address that is not http or https";
        else
            r.error = *errorText ? errorText : curl_easy_strerror(code);
        return r;
    }
    // curl counts a 404 or 500 as a completed transfer, so the status range is checked here.
    if (r.status < 200 || r.status > 299) {
        r.error = "the server answered HTTP " + std::to_string(r.status);
        return r;
    }
    r.ok = true;
    r.body = std::move(t.body);
    return r;
}

} // namespace

bool Net::IsReachable() {
    // Tested first, so offline wins over assumeReachable.
    if (state_->offline || Prefs::GetInt(kOfflineKey, 0) == 1) return false;
    return state_->assumeReachable || HasOutsideInterface();
}

void Net::SetOffline(bool offline) { state_->offline = offline; }

void Net::AssumeReachable(bool reachable) { state_->assumeReachable = reachable; }

void Net::HttpGet(std::string url, double timeoutSeconds, std::size_t maxBytes,
                  std::function<void(const HttpResponse&)> completion) {
    // Not thread-safe itself, so done once here on the main thread before any worker uses curl.
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    ServiceWorkers& workers = state_->workers;
    if (std::string problem = Platform::UrlProblem(url); !problem.empty()) {
        HttpResponse refused;
        refused.error = "not fetched: " + problem;
        // Posted rather than called here, so a caller never sees its completion run inside
        // HttpGet.
        workers.session().Post([refused = std::move(refused), completion = std::move(completion)] {
            if (completion) completion(refused);
        });
        return;
    }
    workers.Run([url = std::move(url), timeoutSeconds, maxBytes,
                 completion = std::move(completion)](const ServiceSession& session) mutable {
        // Lives on the worker's stack for the whole of Get, which gives curl a plain pointer to
        // it.
        Transfer transfer{{}, maxBytes, false, session};
        HttpResponse response = Get(url, timeoutSeconds, transfer);
        session.Post([response = std::move(response), completion = std::move(completion)] {
            if (completion) completion(response);
        });
    });
}

} // namespace engine
