#pragma once

#include "engine/core/Scene.h"

namespace scenes {

// The kept objects every scene of the game relies on, whichever scene a run starts in: the
// analytics relay and the remote switches; the ad network's settings, its test ad cards and the
// ad manager with its banner frames.
// Each is made once per run and outlives scene loads; a scene builder calls this, and later
// calls find them there.
void EnsureRunServices(engine::Scene& scene);

} // namespace scenes
