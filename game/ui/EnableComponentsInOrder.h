#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace game {

// Reveals its objects one after another, then takes its own object (and its children) away.
class EnableComponentsInOrder : public engine::Behaviour {
public:
    float delayValue = 0.02f;
    std::vector<engine::Ref<engine::GameObject>> componentsToEnableWithDelay;
    float delay = 0.0f; // the real-time wait, taken from delayValue at start
    engine::Ref<engine::GameObject> fakeLoading;

    void Start() override;

private:
    engine::Sequence Reveal();
};

} // namespace game
