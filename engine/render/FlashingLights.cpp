/*
 * Works out from game time which lamp is lit, then sets each lens and light to match on every
 * update.
 */
#include "engine/render/FlashingLights.h"

#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

int FlashingLights::LitLamp(double seconds) const {
    // The negated test also rejects a NaN period.
    if (lamps.empty() || !(period > 0.0f) || !std::isfinite(seconds)) return -1;
    const double cycle = std::fmod(std::max(seconds, 0.0), static_cast<double>(period)) / period;   // 0..1
    const double share = cycle * static_cast<double>(lamps.size());
    const int lamp = std::min(static_cast<int>(share), static_cast<int>(lamps.size()) - 1);
    // Within its share a lamp flashes on for the first half of each of its flashes.
    const int flashes = std::max(flashesPerTurn, 1);
    // With two lamps and the defaults, 0.3 s gives share 1.2 and within 0.4, so lamp 1 is lit;
    // 0.35 s gives 0.8, a gap.
    const double within = (share - lamp) * flashes;
    return within - std::floor(within) < 0.5 ? lamp : -1;
}

void FlashingLights::Update() {
    const int lit = LitLamp(Time::time);
    for (std::size_t i = 0; i < lamps.size(); ++i) {
        // A result of -1 matches no index, so all lamps go dark.
        const bool on = static_cast<int>(i) == lit;
        if (MeshRenderer* r = lamps[i].lens.get()) r->material.emission = on ? lamps[i].litEmission : Vec3(0.0f);
        if (Light* l = lamps[i].light.get()) l->enabled = on;
    }
}

} // namespace engine
