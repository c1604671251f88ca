/*
 * Passes an analytics event to the bridge first and then writes it to the log as one line.
 */
#include "game/core/LogEvents.h"

#include "engine/core/Log.h"
#include "game/core/AnalyticsRelay.h"

#include <string>

namespace game {

LogEvents& LogEvents::Instance() {
    static LogEvents instance;
    return instance;
}

void LogEvents::Event(std::string_view SceneName, std::string_view Identifier, std::string_view value) {
    AnalyticsRelay::Event(SceneName, Identifier, value);
    std::string line;
    // The 11 is the 5 and 6 equals signs that stand between the strings.
    line.reserve(SceneName.size() + Identifier.size() + value.size() + 11);
    line.append(SceneName).append("=====").append(Identifier).append("======").append(value);
    engine::Log::Info(line);
}

} // namespace game
