#pragma once

#include "engine/core/Scene.h"

namespace scenes {

inline constexpr const char* kMainMenuScene = "MyMainMenu";

// The main menu: the top bar with the coins, GET COINS and the settings gear, the profile button
// with the avatar and name, the game's title, PLAY, rate / more games / reset / exit, and the
// panels they open (settings, profile, exit and reset dialogs, the update offer, the coins
// reward, the loading view). Every button is bound to the controller's operation for it. The
// window's left edge is kept free for the daily reward's gift.
void BuildMainMenuScene(engine::Scene& scene);

} // namespace scenes
