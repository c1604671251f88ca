#include "game/core/PlayerProps.h"

namespace game {

std::span<const engine::JsonField<PlayerProps>> PlayerProps::Fields() {
    static const engine::JsonField<PlayerProps> fields[] = {
        {"playerName", &PlayerProps::playerName},     {"playerHealth", &PlayerProps::playerHealth},
        {"playerDamage", &PlayerProps::playerDamage}, {"playerRange", &PlayerProps::playerRange},
        {"WatchVideoCount", &PlayerProps::WatchVideoCount}, {"isLocked", &PlayerProps::isLocked},
    };
    return fields;
}

} // namespace game
