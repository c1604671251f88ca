#pragma once

#include <string>

namespace engine {

// The renderer's own framebuffers: the scene target (multisampled when the quality tier asks),
// a plain target it resolves into, and the sun's shadow map. Needs a current GL context.
class GlRenderTargets {
public:
    GlRenderTargets() = default;
    ~GlRenderTargets();
    GlRenderTargets(const GlRenderTargets&) = delete;
    GlRenderTargets& operator=(const GlRenderTargets&) = delete;

    // Rebuilds the scene targets when the size or sample count changed. Asking for more samples
    // than the driver has takes its most. False with `error` filled when GL refuses the targets.
    bool EnsureScene(int width, int height, int samples, std::string& error);
    bool EnsureShadowMap(int size, std::string& error);

    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }
    unsigned sceneFramebuffer() const { return sceneFbo_; }
    unsigned shadowFramebuffer() const { return shadowFbo_; }
    unsigned shadowTexture() const { return shadowTexture_; }
    int shadowSize() const { return shadowSize_; }

    // Copies the finished scene into an area of the window's framebuffer, scaled to fit.
    void Present(int x, int y, int width, int height);

private:
    void ReleaseScene();
    void ReleaseShadow();

    int width_ = 0, height_ = 0, samples_ = -1;
    unsigned sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    unsigned resolveFbo_ = 0, resolveColor_ = 0;   // only with multisampling
    unsigned shadowFbo_ = 0, shadowTexture_ = 0;
    int shadowSize_ = 0;
};

} // namespace engine
