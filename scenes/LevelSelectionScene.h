#pragma once

#include "engine/core/Scene.h"
#include "game/menus/SpecialLevelProperties.h"

#include <span>

namespace scenes {

inline constexpr const char* kLevelSelectionScene = "MyLevelSelection";

// The special levels of the events tab, in the order they open: whether one is open from the
// start, how it is opened and its price in coins.
struct SpecialLevelEntry {
    bool isLocked = true;
    game::UnlockType unlockType = game::UnlockType::withCoins;
    int unlockCoins = 0;
};
std::span<const SpecialLevelEntry> SpecialLevels();

// The mode, environment and level selection screen: five mode cards, then four environment
// cards beside the level grid with its events tab, the coin counter, back and settings, the
// unlock and notice panels, the "rotate your screen" hint and the loading view. Every button is
// bound to its operation of the screen's controller.
void BuildLevelSelectionScene(engine::Scene& scene);

} // namespace scenes
