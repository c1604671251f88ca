#pragma once

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <vector>

namespace engine {

// A deformable mesh with one material per sub-mesh (bus bodies whose paint is swapped).
class SkinnedMeshRenderer : public Component {
public:
    std::shared_ptr<const Mesh> mesh;
    std::vector<Material> materials;
    bool enabled = true;
};

} // namespace engine
