#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <string>

namespace engine {
class BoxCollider;
}

namespace scenes {

// Small builders the prop prefabs share.
using MeshPtr = std::shared_ptr<const engine::Mesh>;

// A child object showing `mesh` with `material` at a local pose.
engine::GameObject* AddVisual(engine::Scene& scene, engine::Transform& parent, std::string name,
                              const MeshPtr& mesh, const engine::Material& material,
                              const engine::Vec3& localPosition,
                              const engine::Quat& localRotation = engine::Quat(1, 0, 0, 0));
// A child object with only a box collider (solid or trigger) and a tag.
engine::GameObject* AddBoxVolume(engine::Scene& scene, engine::Transform& parent, std::string name,
                                 const engine::Vec3& size, const engine::Vec3& center, bool trigger,
                                 const char* tag = "Untagged");

// Cheap deterministic noise in [0, 1) for scenery placement; props never touch the game's Random.
float Hash01(int a, int b);

} // namespace scenes
