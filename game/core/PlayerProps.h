#pragma once

#include "engine/storage/JsonReader.h"

#include <span>
#include <string>

namespace game {

// One vehicle's entry in the saved progress; kept in step with the vehicle catalogue by the garage.
struct PlayerProps {
    std::string playerName;
    int playerHealth = 0;
    int playerDamage = 0;
    int playerRange = 0;
    int WatchVideoCount = 0;   // rewarded videos still to watch to unlock the vehicle
    bool isLocked = true;

    // The saved members, in the saved order.
    static std::span<const engine::JsonField<PlayerProps>> Fields();

    bool operator==(const PlayerProps&) const = default;
};

} // namespace game
