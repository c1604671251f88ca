#pragma once

#include "engine/core/Ref.h"

#include <string>

namespace game {
class BusArivalController;
}

namespace app {

// Plays the pick-up scene through its own controls, as a careful player: it keeps the drive
// pedal held, presses it again after a drop stop let it go, and lifts it while a crossing car
// is on or about to be on the road ahead. After a crash it takes the 200-coin revive when the
// coins allow and declines otherwise. Deterministic: it reads only the scene.
class PickupAutopilot {
public:
    explicit PickupAutopilot(game::BusArivalController& controller);

    // Sets this frame's inputs; call before every frame.
    void Step();
    // Frames it held back for traffic.
    int framesWaited() const { return framesWaited_; }

    // How far ahead along the route a car counts, and how close to the road it must be (its
    // half length, the bus's half width and a margin), in metres.
    static constexpr float kLookAhead = 28.0f;
    static constexpr float kClearance = 4.6f;
    // How far into the future a moving car's own route is checked, in seconds.
    static constexpr float kCarForesight = 1.5f;

private:
    bool TrafficAhead() const;
    void Hold(bool want);

    engine::Ref<game::BusArivalController> controller_;
    bool held_ = false;
    int framesWaited_ = 0;
};

} // namespace app
