/*
 * Creates, resizes and frees the framebuffers the renderer draws into, and copies the finished
 * scene to the window. Each Ensure method keeps what it has when the request matches, and
 * otherwise releases the old objects, builds new ones and checks that GL accepts them. The
 * recorded sizes and sample count are what later requests are compared with, so they are set only
 * after the objects were built or refused. Present relies on a successful EnsureScene, since it
 * reads the scene size and framebuffers stored there.
 */
#include "engine/render/GlRenderTargets.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace engine {

namespace {

// Readable reason for the error texts; a status without a case here is reported by its number.
std::string Incomplete(GLenum status) {
    switch (status) {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT: return "incomplete attachment";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT: return "missing attachment";
    case GL_FRAMEBUFFER_UNSUPPORTED: return "unsupported formats";
    case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE: return "multisample mismatch";
    default: return "status " + std::to_string(status);
    }
}

} // namespace

GlRenderTargets::~GlRenderTargets() {
    ReleaseScene();
    ReleaseShadow();
    for (Offscreen& o : offscreen_) ReleaseOffscreen(o);
}

// Safe to call on a half-built set, because each name is tested before it is deleted. The sample
// count goes to -1, which no clamped request can equal.
void GlRenderTargets::ReleaseScene() {
    if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
    if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
    if (sceneColor_) glDeleteRenderbuffers(1, &sceneColor_);
    if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
    if (resolveColor_) glDeleteRenderbuffers(1, &resolveColor_);
    sceneFbo_ = resolveFbo_ = sceneColor_ = sceneDepth_ = resolveColor_ = 0;
    width_ = height_ = 0;
    samples_ = -1;
}

void GlRenderTargets::ReleaseShadow() {
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
    shadowFbo_ = shadowTexture_ = 0;
    shadowSize_ = 0;
}

bool GlRenderTargets::EnsureScene(int width, int height, int samples, std::string& error) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // The count is settled before the comparison below. Asking for 8 on a driver that offers 4
    // becomes 4 and matches the existing target, where comparing the raw 8 would rebuild it every
    // frame.
    samples = std::clamp(samples, 0, static_cast<int>(maxSamples));
    // One sample gains nothing over a plain target, so it takes the path without a resolve step.
    if (samples == 1) samples = 0;
    if (sceneFbo_ && width == width_ && height == height_ && samples == samples_) return true;
    ReleaseScene();

    auto renderbuffer = [&](GLenum format, int count) {
        GLuint rb = 0;
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        if (count > 0) glRenderbufferStorageMultisample(GL_RENDERBUFFER, count, format, width, height);
        else glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
        return rb;
    };
    // Colour and depth get the same sample count; GL reports a framebuffer with differing counts
    // as incomplete.
    sceneColor_ = renderbuffer(GL_RGBA8, samples);
    sceneDepth_ = renderbuffer(GL_DEPTH24_STENCIL8, samples);
    glGenFramebuffers(1, &sceneFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // The resolve target is single-sampled and shares the colour format and size of the scene.
    // Without samples resolveFbo_ stays 0, which is how Present knows to read the scene directly.
    if (status == GL_FRAMEBUFFER_COMPLETE && samples > 0) {
        resolveColor_ = renderbuffer(GL_RGBA8, 0);
        glGenFramebuffers(1, &resolveFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
        status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "scene target " + std::to_string(width) + "x" + std::to_string(height) + " with " +
                std::to_string(samples) + " samples: " + Incomplete(status);
        // Leaves no partial target behind. With sceneFbo_ back at 0 the next call tries again,
        // whatever size it asks for.
        ReleaseScene();
        return false;
    }
    width_ = width;
    height_ = height;
    samples_ = samples;
    return true;
}

// Keeps the existing map while the size is unchanged. A refusal releases everything and is not
// remembered, so the next call asks GL again.
bool GlRenderTargets::EnsureShadowMap(int size, std::string& error) {
    if (shadowFbo_ && size == shadowSize_) return true;
    ReleaseShadow();
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float lit[4] = {1.0f, 1.0f, 1.0f, 1.0f};   // outside the map nothing is shadowed
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, lit);
    // Lookups compare instead of returning depth: the result is 1 where the reference depth is at
    // most the stored one, and 0 where something nearer to the light was drawn. With linear
    // filtering drivers usually blend neighbouring results.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // There is no colour attachment, so drawing and reading colour are both switched off; older
    // desktop GL otherwise calls the framebuffer incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "shadow map " + std::to_string(size) + ": " + Incomplete(status);
        ReleaseShadow();
        return false;
    }
    shadowSize_ = size;
    return true;
}

// Clears the size along with the names but keeps the entry's name, so its index stays valid for
// the next build.
void GlRenderTargets::ReleaseOffscreen(Offscreen& o) {
    if (o.framebuffer) glDeleteFramebuffers(1, &o.framebuffer);
    if (o.texture) glDeleteTextures(1, &o.texture);
    if (o.depth) glDeleteRenderbuffers(1, &o.depth);
    o.framebuffer = o.texture = o.depth = 0;
    o.width = o.height = 0;
}

int GlRenderTargets::EnsureOffscreen(std::string_view name, int width, int height, std::string& error) {
    std::size_t index = 0;
    while (index < offscreen_.size() && offscreen_[index].name != name) ++index;
    // Entries are added at the end and not removed, so an index keeps meaning the same name. The
    // reference below is taken after this possible reallocation.
    if (index == offscreen_.size()) offscreen_.push_back({std::string(name)});
    Offscreen& o = offscreen_[index];
    // A new entry is 0 x 0, so a positive size does not match it and goes on to the build. A
    // matching size with no framebuffer marks an earlier refusal.
    if (o.width == width && o.height == height) {
        if (o.framebuffer) return static_cast<int>(index);
        // Refused at this size already; asking GL again every frame would not change its mind.
        error = "target texture '" + o.name + "' was refused at this size";
        return -1;
    }
    ReleaseOffscreen(o);

    glGenTextures(1, &o.texture);
    glBindTexture(GL_TEXTURE_2D, o.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // No mipmaps: the default filter would leave the texture incomplete, and it would sample black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &o.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, o.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &o.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, o.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, o.texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, o.depth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "target texture '" + o.name + "' " + std::to_string(width) + "x" + std::to_string(height) + ": " +
                Incomplete(status);
        ReleaseOffscreen(o);
        // Written after the release, which zeroes them. If 512 x 256 was refused, the next request
        // for 512 x 256 stops at the size check, while 256 x 256 is tried.
        o.width = width;
        o.height = height;
        return -1;
    }
    o.width = width;
    o.height = height;
    return static_cast<int>(index);
}

// The area is given in window pixels from the bottom left, as GL counts them. The window's
// framebuffer is left bound afterwards.
void GlRenderTargets::Present(int x, int y, int width, int height) {
    GLuint source = sceneFbo_;
    if (resolveFbo_) {
        // A multisampled picture resolves at its own size before it may be scaled.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        source = resolveFbo_;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // An equal size is a plain pixel copy. A 1280 x 720 scene shown at 1920 x 1080 is stretched
    // with linear filtering instead, which avoids blocky edges.
    const bool sameSize = width == width_ && height == height_;
    glBlitFramebuffer(0, 0, width_, height_, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace engine
