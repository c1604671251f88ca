#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// Turns its object slowly about the vertical axis: the garage's stage shows the bus all round.
class Turntable : public engine::Behaviour {
public:
    float degreesPerSecond = 14.0f;
    void Update() override;
};

} // namespace game
