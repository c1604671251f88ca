#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The renderer's own framebuffers: the scene target (multisampled when the quality tier asks),
// a plain target it resolves into, the sun's shadow map, and the named pictures cameras draw
// into for the interface. Needs a current GL context.
class GlRenderTargets {
public:
    // A camera's picture: a colour texture the interface samples and a depth buffer, no
    // multisampling (it is small on screen and drawn every frame).
    struct Offscreen {
        std::string name;
        unsigned framebuffer = 0, texture = 0, depth = 0;   // 0: refused at this size
        int width = 0, height = 0;
    };

    GlRenderTargets() = default;
    ~GlRenderTargets();
    GlRenderTargets(const GlRenderTargets&) = delete;
    GlRenderTargets& operator=(const GlRenderTargets&) = delete;

    // Rebuilds the scene targets when the size or sample count changed. Asking for more samples
    // than the driver has takes its most. False with `error` filled when GL refuses the targets.
    bool EnsureScene(int width, int height, int samples, std::string& error);
    bool EnsureShadowMap(int size, std::string& error);
    // The index of the picture of that name, made at first use and remade when its size changes,
    // else kept. -1 with `error` filled when GL refuses it (not asked again at the same size).
    int EnsureOffscreen(std::string_view name, int width, int height, std::string& error);

    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }
    unsigned sceneFramebuffer() const { return sceneFbo_; }
    unsigned shadowFramebuffer() const { return shadowFbo_; }
    unsigned shadowTexture() const { return shadowTexture_; }
    int shadowSize() const { return shadowSize_; }
    int offscreenCount() const { return static_cast<int>(offscreen_.size()); }
    const Offscreen& offscreen(int index) const { return offscreen_[static_cast<std::size_t>(index)]; }

    // Copies the finished scene into an area of the window's framebuffer, scaled to fit.
    void Present(int x, int y, int width, int height);

private:
    void ReleaseScene();
    void ReleaseShadow();
    static void ReleaseOffscreen(Offscreen& o);

    int width_ = 0, height_ = 0, samples_ = -1;
    unsigned sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    unsigned resolveFbo_ = 0, resolveColor_ = 0;   // only with multisampling
    unsigned shadowFbo_ = 0, shadowTexture_ = 0;
    int shadowSize_ = 0;
    std::vector<Offscreen> offscreen_;
};

} // namespace engine
