#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <string>

namespace testing_support {

// An object for a fixture that lays out a scene in code, under `parent` when one is given and
// active or not as a designer would have left it.
inline engine::GameObject* MakeObject(engine::Scene& scene, const std::string& name,
                                      engine::GameObject* parent = nullptr, bool active = true) {
    engine::GameObject* g = scene.CreateGameObject(name, parent ? &parent->transform() : nullptr);
    g->SetActive(active);
    return g;
}

} // namespace testing_support
