#pragma once

namespace engine {

class World;

// The fixed-step simulation the engine drives between FixedUpdate and the collision callbacks.
class FixedStepSystem {
public:
    virtual ~FixedStepSystem() = default;
    // Bring bodies in line with transforms moved by game code, then advance one step.
    virtual void Step(World& world, float dt) = 0;
    // OnCollisionEnter / OnTriggerEnter / Stay / Exit of the step just taken.
    virtual void DispatchCallbacks(World& world) = 0;
};

// Draws a frame (windowed runs); headless runs have none.
class RenderSystem {
public:
    virtual ~RenderSystem() = default;
    virtual void Render(World& world) = 0;
};

} // namespace engine
