#pragma once

namespace game {

// The two kinds of bus stop: passengers board at one and alight at the other.
enum class StopType : int { Pick = 0, Drop = 1 };

} // namespace game
