#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

#include <string>
#include <vector>

namespace game {

// One selectable vehicle of the highway scene.
struct Gameplay_PlayerProps {
    engine::Prefab player;                           // template the run's bus is built from
    engine::Ref<engine::GameObject> playerControls;  // its driving controls
    engine::Ref<engine::GameObject> playerCamera;    // its camera rig
    std::vector<std::string> playerTextures;         // paint texture names
};

} // namespace game
