#pragma once

#include "game/core/SaveJsonReader.h"

#include <nlohmann/json.hpp>

namespace game {

// The lock of one environment in the saved progress.
struct Status {
    bool locked = true;

    nlohmann::ordered_json ToJson() const;
    void ReadFrom(const nlohmann::ordered_json& object, SaveJsonReader& reader);

    bool operator==(const Status&) const = default;
};

} // namespace game
