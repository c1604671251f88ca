#pragma once

#include <cstdint>

namespace engine {

// The engine's one seeded generator. Integer ranges exclude the upper bound, float ranges
// include it (the game's spawn code relies on both).
class Random {
public:
    static void InitState(std::uint32_t seed);
    static std::uint32_t seed();
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float value();   // [0, 1]
};

} // namespace engine
