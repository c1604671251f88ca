#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

// The dashboard's rev-counter and speed needles, turned from the player vehicle every frame.
class NeedleManager : public engine::Behaviour {
public:
    static constexpr float kRpmPerDegree = 80.0f;
    static constexpr float kKmhFactor = 0.75f;   // degrees per km/h on the km/h dial
    static constexpr float kMphFactor = 0.62f;   // the miles dial, for the same speed value

    engine::Ref<engine::GameObject> rmpNeedle;
    engine::Ref<engine::GameObject> kmpNeedle;
    float RPMNeedleRotation = 0.0f;
    float KMHNeedleRotation = 0.0f;

    void Update() override;
};

} // namespace game
