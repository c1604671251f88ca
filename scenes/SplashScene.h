#pragma once

#include "engine/core/Scene.h"

namespace scenes {

inline constexpr const char* kSplashScene = "MySplashScreen";

// The splash: the game's logo (the bus and the name) that blinks once, the loading bar with the
// bus riding it, and the music that plays on into the main menu, which loads after 3 s.
void BuildSplashScene(engine::Scene& scene);

} // namespace scenes
