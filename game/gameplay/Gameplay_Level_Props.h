#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <string>

namespace game {

// What one level asks of the player and what it pays; the content files give these.
struct LevelRules {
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
    // What a highway run must do to complete the level: a kind named in LevelObjective.h and
    // how much of it.
    std::string objective;
    int objectiveTarget = 0;

    bool operator==(const LevelRules&) const = default;
};

// One level laid out in the scene, with its rewards.
struct Gameplay_Level_Props : LevelRules {
    engine::Ref<engine::GameObject> gameLevel;
    engine::Ref<engine::GameObject> spawnPoint;   // its transform is where the bus starts
};

} // namespace game
