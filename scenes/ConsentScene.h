#pragma once

#include "engine/core/Scene.h"

namespace scenes {

inline constexpr const char* kConsentScene = "ConsentScene";

// The game's first scene: the consent dialog on the menus' backdrop (a title, what the game
// keeps, "Yes" and "No", and the privacy-policy and terms links), and its controller, which
// shows the dialog on a first start and loads the splash.
void BuildConsentScene(engine::Scene& scene);

} // namespace scenes
