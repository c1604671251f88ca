#pragma once

#include "engine/core/Behaviour.h"

#include <string>
#include <vector>

namespace engine {
struct Material;
}

namespace game {

// Gives a passenger a random look at start: one of `textures` (generated texture names) on the
// material of its skinned mesh, or of its plain mesh when it has none.
class TextureChanger : public engine::Behaviour {
public:
    std::vector<std::string> textures;
    // The renderer's own material it changed; null until then.
    engine::Material* mat = nullptr;

    void Start() override { ChangeTexture(); }
    void ChangeTexture();
};

} // namespace game
