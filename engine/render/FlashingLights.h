#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

#include <vector>

namespace engine {

class Light;
class MeshRenderer;

// Lamps that flash in turn, as on a police car's light bar. The cycle of `period` seconds is
// shared out among the lamps in list order, and each is lit for its share: it glows with
// `litEmission` and its light shines, or it is dark (the lens colour only, light off). Runs on
// game time, so the bar holds still while the game is paused.
class FlashingLights : public Behaviour {
public:
    struct Lamp {
        Ref<MeshRenderer> lens;
        Ref<Light> light;
        Vec3 litEmission{1.0f};
    };
    std::vector<Lamp> lamps;
    float period = 0.5f;
    int flashesPerTurn = 2;   // quick double flashes inside each lamp's share

    void Update() override;
    // Which lamp is lit at `seconds` and whether it is in a flash or a gap; -1 when none is.
    int LitLamp(double seconds) const;
};

} // namespace engine
