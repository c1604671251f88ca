#pragma once

#include "game/core/SaveJsonReader.h"

#include <nlohmann/json.hpp>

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

    nlohmann::ordered_json ToJson() const;
    // Members present replace fields; a member of the wrong type is noted and left alone.
    void ReadFrom(const nlohmann::ordered_json& object, SaveJsonReader& reader);

    bool operator==(const PlayerProps&) const = default;
};

} // namespace game
