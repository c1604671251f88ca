#pragma once

#include <cstdint>

namespace game {

// State of one ad format.
enum class AdViewState : std::int32_t {
    Idle = 0,        // nothing loaded
    IsLoading = 1,
    IsLoaded = 2,    // loaded, not on screen
    IsShowing = 3,
};

} // namespace game
