/*
 * Finds out whether the internet answers by sending one GET to the address from Url(). Run settles
 * an unreachable network without a request, and both routes give their answer to `done` later.
 */
#include "engine/services/net/InternetCheck.h"

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/services/net/Net.h"
#include "engine/services/platform/Platform.h"
#include "engine/storage/Prefs.h"

#include <utility>

namespace engine {

namespace {

// The answer is only a status; a page bigger than this is no connectivity answer of ours.
constexpr std::size_t kMaxBodyBytes = 64 * 1024;

} // namespace

std::string InternetCheck::Url() {
    if (!Prefs::HasKey(kUrlKey)) return kDefaultUrl;
    std::string url = Prefs::GetString(kUrlKey);
    if (std::string problem = Platform::UrlProblem(url); !problem.empty()) {
        Log::Warning(std::string("Setting \"") + kUrlKey + "\" is no address to check the internet with (" +
                     problem + "): asking " + kDefaultUrl);
        return kDefaultUrl;
    }
    return url;
}

void InternetCheck::Run(std::function<void(bool reachable)> done, double timeoutSeconds) {
    if (!Net::IsReachable()) {
        MainThread::Post([done = std::move(done)] { done(false); });
        return;
    }
    Net::HttpGet(Url(), timeoutSeconds, kMaxBodyBytes, [done = std::move(done)](const HttpResponse& r) {
        // Both tests count: `ok` alone would accept a 204, and the status alone would accept a 200
        // whose body ran over kMaxBodyBytes.
        done(r.ok && r.status == 200);
    });
}

} // namespace engine
