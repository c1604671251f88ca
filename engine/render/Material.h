#pragma once

#include "engine/math/Math.h"

#include <string>

namespace engine {

// Surface of a mesh: a flat colour and, optionally, the name of a texture the renderer
// generates (road markings, windows). Empty name: colour only.
struct Material {
    std::string name;
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    std::string texture;
    Vec3 emission{0.0f};   // self-lit colour (lamps, signs)

    static Material Colored(std::string name, const Vec3& rgb, std::string texture = {}) {
        Material m;
        m.name = std::move(name);
        m.color = Vec4(rgb, 1.0f);
        m.texture = std::move(texture);
        return m;
    }
};

} // namespace engine
