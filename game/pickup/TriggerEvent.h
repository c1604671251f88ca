#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

#include <string>

namespace game {

// Runs the scene's actions when an object with the given tag enters this object's trigger volume.
class TriggerEvent : public engine::Behaviour {
public:
    std::string tag;
    engine::Event<> enter;

    void OnTriggerEnter(engine::Collider& other) override;
};

} // namespace game
