#pragma once

#include "engine/core/Scene.h"

namespace scenes {

inline constexpr const char* kGamePlayScene = "MyGamePlay";

// The highway play scene: the road and traffic, the scene's controller with every panel, text,
// slider, button and sound it reads, one bus template per catalogue entry, the levels, the police
// car, clock pickups, the dashboard needles, the four skies and the sun. Every button is bound to
// the controller's operation for it. The road is laid and the traffic placed by the controller's
// start-up once its bus stands at the spawn point.
void BuildGamePlayScene(engine::Scene& scene);

} // namespace scenes
