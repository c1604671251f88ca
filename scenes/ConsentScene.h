#pragma once

#include "engine/core/Scene.h"

namespace scenes {

inline constexpr const char* kConsentScene = "ConsentScene";

// The game's first scene: the consent dialog on the menus' backdrop (a title, what the game
// keeps, "Yes" and "No", and the privacy-policy and terms links), the consent service's form
// panel, and their controller, which asks the service, falls back to the dialog and loads the
// splash.
void BuildConsentScene(engine::Scene& scene);

} // namespace scenes
