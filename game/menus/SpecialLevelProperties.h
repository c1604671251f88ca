#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

#include <cstdint>

namespace game {

// How a special level is opened: not at all from its overlay, or for coins.
enum class UnlockType : std::int32_t { none = 0, withCoins = 2 };

// One button of the special levels' grid; its first child is the lock overlay.
struct SpecialLevelProperties {
    engine::Ref<engine::Button> gamelLevel;
    bool isLocked = true; // as configured; cleared once the level is open
    UnlockType unlockType = UnlockType::none;
    int unlockCoins = 0;
};

} // namespace game
