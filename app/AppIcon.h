#pragma once

#include <cstdint>
#include <vector>

namespace app {

// The game's icon, the yellow bus on the road of packaging/busrun.svg, drawn from the same
// shapes: size x size RGBA pixels, rows from the top.
std::vector<std::uint8_t> BusIconRgba(int size);

} // namespace app
