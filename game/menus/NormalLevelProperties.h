#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace game {

// One button of the level grid; its first child carries the level's number.
struct NormalLevelProperties {
    engine::Ref<engine::Button> gamelLevel;
};

} // namespace game
