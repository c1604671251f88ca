#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace game {

// The garage's three stat bars: images whose fill amount (0..1) shows a stat of 0..100.
struct PlayerStats {
    engine::Ref<engine::Image> healthFill;
    engine::Ref<engine::Image> damageFill;
    engine::Ref<engine::Image> rangeFill;
};

} // namespace game
