#pragma once

#include "engine/render/GeneratedTextures.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

struct GlTexture {
    unsigned id = 0;
    TextureMapping mapping = TextureMapping::Face;
    float tile = 1.0f;
    bool cutout = false;
};

// GL textures of the generated pictures, made the first time a material names one. Index 0 is
// plain white (no texture). Needs a current GL context for its whole life.
class GlTextureCache {
public:
    // Anisotropic filtering sharpens the road towards the horizon; a software rasteriser pays
    // for it with most of its frame, so it can be left off.
    explicit GlTextureCache(bool anisotropic);
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    // Index for a material's texture name; an unknown name is logged once and gets white.
    int Find(const std::string& name);
    const GlTexture& at(int index) const { return textures_[static_cast<std::size_t>(index)]; }
    // Pictures sent to the GPU since the cache was made, plain white included; none is ever dropped.
    std::size_t uploadCount() const { return textures_.size(); }

private:
    int Upload(const TextureImage& image);

    std::vector<GlTexture> textures_;
    std::unordered_map<std::string, int> byName_;
    float maxAnisotropy_ = 1.0f;
};

} // namespace engine
