#include "engine/services/analytics/AnalyticsService.h"

#include "engine/core/EngineState.h"
#include "engine/core/Log.h"
#include "engine/services/ServiceWorkers.h"
#include "engine/storage/DataDir.h"
#include "engine/storage/Json.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace engine {

namespace {

using Status = AnalyticsService::DependencyStatus;

// Main-thread state of the session; a new engine starts a new one. Checks still running belong
// to the session that asked: they are waited for before it goes, and what they post later is
// ignored by the next session.
struct State {
    bool collectionEnabled = false;
    Json userProperties = Json::object();
    std::string sessionId;
    AnalyticsService::CheckHookForTests hook;
    ServiceWorkers workers;   // last: joined before the rest goes
};

EngineState<State> g_state;

State& S() { return *g_state; }

std::string NewSessionId() {
    std::random_device rd;
    std::uniform_int_distribution<int> hex(0, 15);
    std::string id(16, '0');
    for (char& c : id) c = "0123456789abcdef"[hex(rd)];
    return id;
}

std::string NowIso8601() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t secs = system_clock::to_time_t(now);
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&secs, &utc);
    char buf[40];
    std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(buf + n, sizeof buf - n, ".%03dZ", static_cast<int>(ms));
    return buf;
}

// Runs on the worker: only the paths it was given, no shared state.
Status RealCheck(const std::filesystem::path& dir, const std::filesystem::path& file) {
    std::error_code ec;
    if (dir.empty() || !std::filesystem::is_directory(dir, ec)) return Status::UnavailableMissing;
    std::ofstream probe(file, std::ios::app | std::ios::binary);
    return probe ? Status::Available : Status::UnavailablePermission;
}

} // namespace

const char* AnalyticsService::StatusName(DependencyStatus status) {
    switch (status) {
    case DependencyStatus::Available: return "available";
    case DependencyStatus::UnavailableMissing: return "unavailable_missing";
    case DependencyStatus::UnavailablePermission: return "unavailable_permission";
    case DependencyStatus::UnavailableOther: return "unavailable_other";
    }
    return "unavailable_other";
}

void AnalyticsService::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    State& s = S();
    if (s.hook.throwOnStart) {
        s.hook.throwOnStart = false;
        throw std::runtime_error("analytics check could not be started");
    }
    // The data folder is read here, not on the worker: the main thread owns it.
    std::filesystem::path dir = DataDir::Path();
    std::filesystem::path file = dir / kEventsFileName;
    std::function<DependencyStatus()> check = s.hook.check;

    s.workers.Run([dir, file, check = std::move(check), done = std::move(done)](const ServiceSession& session) mutable {
        Status status = Status::UnavailableOther;
        std::string error;
        try {
            status = check ? check() : RealCheck(dir, file);
        } catch (const std::exception& e) {
            error = e.what();
        } catch (...) {
            error = "unknown error";
        }
        session.Post([status, error = std::move(error), done = std::move(done)] {
            if (!error.empty()) Log::Error("Analytics dependency check failed: " + error);
            if (done) done(status);
        });
    });
}

void AnalyticsService::SetAnalyticsCollectionEnabled(bool enabled) { S().collectionEnabled = enabled; }

bool AnalyticsService::analyticsCollectionEnabled() { return S().collectionEnabled; }

void AnalyticsService::LogEvent(std::string_view name, std::string_view parameterName,
                                std::string_view parameterValue) {
    State& s = S();
    if (!s.collectionEnabled) return;
    if (name.empty()) {
        Log::Warning("Analytics event without a name dropped");
        return;
    }
    Json line = Json::object();
    line["time"] = NowIso8601();
    line["session"] = sessionId();
    line["name"] = std::string(name);
    line["params"] = Json::object();
    line["params"][std::string(parameterName)] = std::string(parameterValue);
    if (!s.userProperties.empty()) line["user"] = s.userProperties;
    // Text that is not UTF-8 is replaced, not thrown on: an odd name must not cost the line.
    std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace);

    std::filesystem::path file = EventsFile();
    // Opened per line and flushed, so a crash loses at most the line being written.
    std::ofstream out(file, std::ios::app | std::ios::binary);
    if (!out) throw std::runtime_error("cannot open " + file.string() + " for append");
    out << text << '\n';
    out.flush();
    if (!out) throw std::runtime_error("cannot write to " + file.string());
}

void AnalyticsService::SetUserProperty(std::string_view name, std::string_view value) {
    if (name.empty()) return;
    Json& props = S().userProperties;
    std::string key(name);
    if (value.empty()) {
        props.erase(key);
        return;
    }
    props[key] = std::string(value);
}

const std::string& AnalyticsService::sessionId() {
    State& s = S();
    if (s.sessionId.empty()) s.sessionId = NewSessionId();
    return s.sessionId;
}

std::filesystem::path AnalyticsService::EventsFile() { return DataDir::Path() / kEventsFileName; }

void AnalyticsService::SetCheckHookForTests(CheckHookForTests hook) { S().hook = std::move(hook); }


} // namespace engine
