#pragma once

#include "engine/animation/Spline.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <memory>

namespace engine {

// A route kept on a scene object (a level's root carries its route), for followers to be given.
class SplineRoute : public Component {
public:
    std::shared_ptr<const Spline> spline;
};

// Moves and turns its object along a route at `followSpeed` world units per second of game time,
// so a time scale of 0 holds it and a disabled follower stands where it is. On an open route it
// stops at the end and reports it once through onEndReached; on a closed one it goes round.
class SplineFollower : public Behaviour {
public:
    float followSpeed = 0.0f;
    // Turn the object to face along the route as well as moving it.
    bool applyRotation = true;
    Event<> onEndReached;

    // Gives the follower a route (null or empty: it stands still) and puts the object at
    // `startDistance` along it.
    void SetSpline(std::shared_ptr<const Spline> route, float startDistance = 0.0f);
    const std::shared_ptr<const Spline>& spline() const { return spline_; }

    // Distance along the route, 0 … length.
    float distance() const { return distance_; }
    // Distance covered since the route was given, counting every lap of a closed route.
    float travelled() const { return travelled_; }
    bool reachedEnd() const { return reachedEnd_; }

    void Update() override;

private:
    void Apply();

    std::shared_ptr<const Spline> spline_;
    float distance_ = 0.0f;
    float travelled_ = 0.0f;
    bool reachedEnd_ = false;
};

} // namespace engine
