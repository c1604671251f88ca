/*
 * Forwards game events to the analytics service once its dependency check has succeeded. Awake
 * registers the relay as the shared instance, and Start asks for the check, whose answer sets the
 * static isReady. Event starts a delayed sequence on the instance, which sends only if isReady is
 * set by then. Exceptions caught around the service calls are logged and go no further.
 */
#include "game/core/AnalyticsRelay.h"

#include "engine/core/Log.h"
#include "engine/core/SharedInstance.h"
#include "engine/services/analytics/AnalyticsService.h"

#include <exception>

namespace game {

using engine::AnalyticsService;
using Instance = engine::SharedInstance<AnalyticsRelay>;

namespace {

// Static on purpose: the bridge may be gone by the time the check answers.
void OnDependencyCheck(AnalyticsService::DependencyStatus status) {
    if (status == AnalyticsService::DependencyStatus::Available) {
        AnalyticsService::SetAnalyticsCollectionEnabled(true);
        // Set last, so nothing is sent before collection has been enabled. On any other status it
        // stays unset and events are dropped.
        AnalyticsRelay::isReady = true;
        return;
    }
    engine::Log::Error(std::string("Could not resolve all analytics dependencies: ") +
                       AnalyticsService::StatusName(status));
}

} // namespace

AnalyticsRelay* AnalyticsRelay::instance() { return Instance::Get(); }

void AnalyticsRelay::Awake() { Instance::Register(this); }

void AnalyticsRelay::OnDestroy() { Instance::Unregister(this); }

void AnalyticsRelay::Start() {
    // Once ready it stays ready; a later bridge has nothing to check.
    if (isReady) return;
    try {
        AnalyticsService::CheckAndFixDependenciesAsync(OnDependencyCheck);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Failed to initialize analytics: ") + e.what());
    } catch (...) {
        engine::Log::Error("Failed to initialize analytics");
    }
}

void AnalyticsRelay::Event(std::string_view name, std::string_view parameterName,
                           std::string_view parameterValue) {
    AnalyticsRelay* relay = instance();
    if (!relay) return;
    // The views are turned into strings because the sequence goes on after this call has returned,
    // when the caller's text may be gone.
    relay->StartSequence(relay->EventDelay(std::string(name), std::string(parameterName),
                                           std::string(parameterValue)));
}

engine::Sequence AnalyticsRelay::EventDelay(std::string name, std::string parameterName,
                                            std::string parameterValue) {
    co_await wait;
    // Tested after the wait, so an event raised shortly before the check succeeds can still go
    // out. One that finds the service not ready is dropped, not queued.
    if (!isReady) co_return;
    try {
        AnalyticsService::LogEvent(name, parameterName, parameterValue);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Failed to log event: ") + e.what());
    } catch (...) {
        engine::Log::Error("Failed to log event");
    }
}

void AnalyticsRelay::SetUserProperty(std::string_view name, std::string_view property) {
    // Needs no relay instance and does not wait: a property set before the service is ready is
    // lost, and the caller must set it again.
    if (!isReady) return;
    try {
        AnalyticsService::SetUserProperty(name, property);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Failed to set user property: ") + e.what());
    }
}

} // namespace game
