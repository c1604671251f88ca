/*
 * Holds the helpers the prop builders share: two that create a child object and set its local pose
 * or collider, and a hash that stands in for random numbers. The returned pointers let callers go
 * on to set scale, layer or further components.
 */
#include "scenes/props/PropParts.h"

#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"

#include <cstdint>

namespace scenes {

engine::GameObject* AddVisual(engine::Scene& scene, engine::Transform& parent, std::string name,
                              const MeshPtr& mesh, const engine::Material& material,
                              const engine::Vec3& localPosition, const engine::Quat& localRotation) {
    engine::GameObject* g = scene.CreateGameObject(std::move(name), &parent);
    g->transform().localPosition = localPosition;
    g->transform().localRotation = localRotation;
    g->AddComponent<engine::MeshRenderer>(mesh, material);
    return g;
}

engine::GameObject* AddBoxVolume(engine::Scene& scene, engine::Transform& parent, std::string name,
                                 const engine::Vec3& size, const engine::Vec3& center, bool trigger,
                                 const char* tag) {
    engine::GameObject* g = scene.CreateGameObject(std::move(name), &parent);
    g->tag = tag;
    auto* box = g->AddComponent<engine::BoxCollider>(size, center);
    box->isTrigger = trigger;
    return g;
}

// Mixes both integers with unsigned arithmetic, which wraps on overflow, so negative inputs are
// fine and the same pair gives the same result.
float Hash01(int a, int b) {
    std::uint32_t h = static_cast<std::uint32_t>(a) * 0x9E3779B1u ^ (static_cast<std::uint32_t>(b) + 0x7F4A7C15u);
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    // Only 24 bits are kept because a float holds them exactly; the largest result, 16777215 /
    // 16777216, stays below 1.
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0x1000000u);
}

} // namespace scenes
