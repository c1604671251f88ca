#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Local analytics: the dependency check, the collection switch and named events, written as
// one JSON line each to analytics.jsonl in the data folder. Everything but the check itself
// runs on the main thread.
class AnalyticsService {
public:
    enum class DependencyStatus {
        Available = 0,
        UnavailableMissing,      // no data folder to write into
        UnavailablePermission,   // the events file cannot be opened for append
        UnavailableOther,        // the check itself failed
    };
    static const char* StatusName(DependencyStatus status);   // "available", ...

    static constexpr const char* kEventsFileName = "analytics.jsonl";

    // Checks on a worker thread that events can be written; `done` runs on the main thread
    // (through MainThread) on a later frame. Throws if the check cannot be started.
    static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);

    // Off until turned on; events logged while off are dropped.
    static void SetAnalyticsCollectionEnabled(bool enabled);
    static bool analyticsCollectionEnabled();

    // Appends one line {"time","session","name","params":{parameterName: parameterValue}
    // [,"user":{...}]} and flushes it. Throws std::runtime_error when the line cannot be written.
    static void LogEvent(std::string_view name, std::string_view parameterName,
                         std::string_view parameterValue);

    // Kept for the rest of the session and written into every later line; an empty value
    // removes the property.
    static void SetUserProperty(std::string_view name, std::string_view value);

    static const std::string& sessionId();
    static std::filesystem::path EventsFile();

    // Test hook. `check` replaces the real check on the worker thread (it may block or throw
    // there); `throwOnStart` makes the next CheckAndFixDependenciesAsync throw at once.
    struct CheckHookForTests {
        std::function<DependencyStatus()> check;
        bool throwOnStart = false;
    };
    static void SetCheckHookForTests(CheckHookForTests hook);
};

} // namespace engine
