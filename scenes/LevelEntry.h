#pragma once

#include "engine/math/Math.h"
#include "game/gameplay/Gameplay_Level_Props.h"

namespace scenes {

// One highway level (scenes/data/levels.json): the rules of its Gameplay_Level_Props and where
// its bus starts on the road.
struct LevelEntry : game::LevelRules {
    engine::Vec3 spawnPosition{2.0f, 1.0f, 20.0f};   // the bus's pivot, world units
    float spawnYaw = 0.0f;                            // degrees, 0 looks down the road

    bool operator==(const LevelEntry&) const = default;
};

} // namespace scenes
