#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <optional>
#include <span>

namespace game {

// The graphics-level selector every settings panel has: three level indicators (low, medium,
// high), one of them shown between two arrows. One press of an arrow (`step` +1 for next, -1 for
// previous) moves the shown indicator: the indicator on screen decides where the cursor is (next
// looks at levels 0 then 1, previous at 2 then 1), so the arrows of a hidden panel change
// nothing. Returns the level now shown, or nothing when no indicator moved.
std::optional<int> StepGraphicsIndicator(std::span<const engine::Ref<engine::GameObject>> indicators, int step);

} // namespace game
