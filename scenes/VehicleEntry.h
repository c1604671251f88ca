#pragma once

#include "game/menus/PlayerProperties.h"
#include "scenes/ContentColor.h"

#include <string>
#include <vector>

namespace scenes {

// One bus of the catalogue (scenes/data/vehicles.json): what the garage shows and sells, and
// what the bus prefab is built from. Stats are on a 0..100 scale.
struct VehicleEntry {
    // Which price slot the garage's buy panel shows.
    using UnlockType = game::PlayerProperties::UnlockType;

    std::string id;             // stable key: lower case letters, digits and '_'
    std::string playerName;
    int playerHealth = 0;
    int playerDamage = 0;
    int playerRange = 0;
    UnlockType unlockType = UnlockType::none;
    int unlockCoins = 0;
    int videosToUnlock = 0;
    bool isLocked = true;
    std::vector<std::string> paintTextures;   // generated texture names, by paint index

    // Body of the prefab, metres.
    float length = 11.0f;
    float height = 2.6f;
    int decks = 1;
    Rgb8 color{255, 255, 255};
    Rgb8 trimColor{40, 40, 40};

    // Handling handed to the car-physics controller.
    float mass = 4000.0f;
    float engineTorque = 1200.0f;
    float maxSpeed = 170.0f;    // km/h

    bool operator==(const VehicleEntry&) const = default;
};

} // namespace scenes
