#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

namespace engine {
class Transform;
}

namespace game {

// One passenger's walk: a straight line in game time with the animator's "Walk" on, after which
// the passenger is gone (deactivated).
class Civillian : public engine::Behaviour {
public:
    static constexpr float kWalkSeconds = 1.5f;

    // Walks to the bus's door without turning to it.
    void MoveToBus(const engine::Transform& busPos);
    // Appears, faces the drop point and walks there.
    void MoveToDest(const engine::Transform& dropPoint);

private:
    void Walk(const engine::Vec3& to);
    void SetWalking(bool walking);
};

} // namespace game
