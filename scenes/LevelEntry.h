#pragma once

#include "engine/math/Math.h"

#include <string>

namespace scenes {

// One highway level (scenes/data/levels.json): the values of its Gameplay_Level_Props and where
// its bus starts on the road.
struct LevelEntry {
    int winReward = 0;
    int loseReward = 0;
    bool isKillingIncluded = false;
    int targetsToKill = 0;
    int perKillReward = 0;
    bool isObjecttiveIncluded = false;
    int totalObjectives = 0;
    int perObjectiveReward = 0;
    bool isTimeBased = false;
    int timeInSeconds = 0;
    int timeReward = 0;
    bool failOnTimeUp = false;
    bool showInstruction = false;
    std::string levelInstruction;

    engine::Vec3 spawnPosition{2.0f, 1.0f, 20.0f};   // the bus's pivot, world units
    float spawnYaw = 0.0f;                            // degrees, 0 looks down the road

    bool operator==(const LevelEntry&) const = default;
};

} // namespace scenes
