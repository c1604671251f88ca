#include "game/core/Status.h"

namespace game {

nlohmann::ordered_json Status::ToJson() const {
    nlohmann::ordered_json j;
    j["locked"] = locked;
    return j;
}

void Status::ReadFrom(const nlohmann::ordered_json& object, SaveJsonReader& reader) {
    reader.Bool(object, "locked", locked);
}

} // namespace game
