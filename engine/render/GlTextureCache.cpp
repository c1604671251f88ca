/*
 * Turns generated pictures into mipmapped, repeating GL textures and hands out indices to them by
 * name. The constructor uploads a one-pixel texture first, then Find answers from its name map or
 * generates and uploads the picture. The list only grows until the destructor deletes the
 * textures, so an index stays good for the cache's life.
 */
#include "engine/render/GlTextureCache.h"

#include "engine/core/Log.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace engine {

GlTextureCache::GlTextureCache(bool anisotropic) {
    if (anisotropic && (epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"))) {
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy_);
        // A driver limit of 16 becomes 8, and the floor of 1 leaves the filter off.
        maxAnisotropy_ = std::clamp(maxAnisotropy_, 1.0f, 8.0f);
    }
    TextureImage white;
    white.width = white.height = 1;
    white.rgba = {128, 128, 128, 255};
    // Has to be the first upload: Find returns 0 for an empty or unknown name.
    Upload(white);
}

GlTextureCache::~GlTextureCache() {
    for (GlTexture& t : textures_)
        if (t.id) glDeleteTextures(1, &t.id);
}

int GlTextureCache::Find(const std::string& name) {
    if (name.empty()) return 0;
    if (auto it = byName_.find(name); it != byName_.end()) return it->second;
    TextureImage image;
    int index = 0;
    if (GeneratedTextures::Generate(name, image)) index = Upload(image);
    else Log::Warning("Renderer: no texture named '" + name + "'; the material shows its plain colour");
    // Failures are stored too, as index 0, so a bad name is neither generated nor warned about
    // again.
    byName_.emplace(name, index);
    return index;
}

int GlTextureCache::Upload(const TextureImage& image) {
    GlTexture t;
    t.mapping = image.mapping;
    // Zero, negative or NaN tile sizes become 1.
    t.tile = image.tile > 0.0f ? image.tile : 1.0f;
    t.cutout = image.cutout;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    if (maxAnisotropy_ > 1.0f) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, maxAnisotropy_);
    glBindTexture(GL_TEXTURE_2D, 0);
    textures_.push_back(t);
    return static_cast<int>(textures_.size()) - 1;
}

} // namespace engine
