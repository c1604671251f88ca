#include "engine/core/Random.h"

#include "engine/core/EngineState.h"

#include <random>

namespace engine {

namespace {
struct RandomState {
    std::uint32_t seed = 1;
    std::mt19937 gen{1};
};
// A new engine seeds it again before anything draws.
EngineState<RandomState> g_random;

RandomState& State() { return *g_random; }
} // namespace

void Random::InitState(std::uint32_t seed) {
    State().seed = seed;
    State().gen.seed(seed);
}

std::uint32_t Random::seed() { return State().seed; }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Own arithmetic instead of std::uniform_int_distribution so runs replay the same on any
    // standard library.
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    std::uint64_t r = (static_cast<std::uint64_t>(State().gen()) * span) >> 32;
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(r));
}

float Random::value() {
    return static_cast<float>(static_cast<double>(State().gen()) / 4294967295.0);
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive < minInclusive) std::swap(minInclusive, maxInclusive);
    return minInclusive + (maxInclusive - minInclusive) * value();
}

} // namespace engine
