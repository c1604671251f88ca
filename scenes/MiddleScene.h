#pragma once

#include "engine/core/Scene.h"

namespace scenes {

// The loading screen between the landscape and portrait halves of the game: a landscape and a
// portrait view (each with its caption, loading bar and bus icon), and the controller that turns
// the screen and loads the next half.
void BuildMiddleScene(engine::Scene& scene);

} // namespace scenes
