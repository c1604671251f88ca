/*
 * Ties the saved member names of a vehicle's entry to the fields they fill.
 */
#include "game/core/PlayerProps.h"

#include <limits>

namespace game {

// The table is static, so the returned span stays valid after the call. A saved WatchVideoCount of
// -3 is read as 0.
std::span<const engine::JsonField<PlayerProps>> PlayerProps::Fields() {
    static const engine::JsonField<PlayerProps> fields[] = {
        {"playerName", &PlayerProps::playerName},     {"playerHealth", &PlayerProps::playerHealth},
        {"playerDamage", &PlayerProps::playerDamage}, {"playerRange", &PlayerProps::playerRange},
        // Videos still to watch: never fewer than none.
        {"WatchVideoCount", &PlayerProps::WatchVideoCount, 0, std::numeric_limits<double>::max(), true,
         engine::JsonOutOfRange::Clamp},
        {"isLocked", &PlayerProps::isLocked},
    };
    return fields;
}

} // namespace game
