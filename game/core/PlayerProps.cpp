#include "game/core/PlayerProps.h"

namespace game {

nlohmann::ordered_json PlayerProps::ToJson() const {
    nlohmann::ordered_json j;
    j["playerName"] = playerName;
    j["playerHealth"] = playerHealth;
    j["playerDamage"] = playerDamage;
    j["playerRange"] = playerRange;
    j["WatchVideoCount"] = WatchVideoCount;
    j["isLocked"] = isLocked;
    return j;
}

void PlayerProps::ReadFrom(const nlohmann::ordered_json& object, SaveJsonReader& reader) {
    reader.String(object, "playerName", playerName);
    reader.Int(object, "playerHealth", playerHealth);
    reader.Int(object, "playerDamage", playerDamage);
    reader.Int(object, "playerRange", playerRange);
    reader.Int(object, "WatchVideoCount", WatchVideoCount);
    reader.Bool(object, "isLocked", isLocked);
}

} // namespace game
