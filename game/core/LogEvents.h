#pragma once

#include <string_view>

namespace game {

// The one door for analytics events: hands each event to the bridge and writes it to the
// console. A plain object rather than a scene behaviour: it keeps no state, so there is nothing
// to create or destroy with a scene.
class LogEvents {
public:
    static LogEvents& Instance();

    // Passes the three strings on unchanged, then logs SceneName=====Identifier======value.
    // The console line is written even when the bridge drops the event.
    void Event(std::string_view SceneName, std::string_view Identifier, std::string_view value);
};

} // namespace game
