/*
 * Draws one texture name at random and writes it to the object's mesh material; without textures
 * or a mesh it logs a warning and changes nothing.
 */
#include "game/pickup/TextureChanger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <cstddef>

namespace game {

void TextureChanger::ChangeTexture() {
    if (textures.empty()) {
        engine::Log::Warning("TextureChanger on " + name() + ": no textures; the passenger keeps its look");
        return;
    }
    mat = nullptr;
    // A skinned mesh with an empty material list also falls through to the plain mesh.
    if (auto* skinned = gameObject()->GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
        skinned && !skinned->materials.empty())
        mat = &skinned->materials.front();
    else if (auto* mesh = gameObject()->GetComponentInChildren<engine::MeshRenderer>(true))
        mat = &mesh->material;
    if (!mat) {
        engine::Log::Warning("TextureChanger on " + name() + ": no mesh to dress");
        return;
    }
    // The upper bound is exclusive: 3 textures give indices 0 to 2.
    mat->texture =
        textures[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(textures.size())))];
}

} // namespace game
