#pragma once

#include "engine/core/Systems.h"
#include "engine/math/Math.h"

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Camera;
class GameObject;
class GlMeshCache;
class GlRenderTargets;
class GlShader;
class GlTextureCache;
class Light;
class LineRenderer;
struct Material;
class Mesh;
struct QualityLevel;
struct RibbonVertex;

struct RenderDesc {
    int width = 1280;           // the drawable area to start with; SetTarget follows the window
    int height = 720;
    int shadowMapSize = 2048;
};

// What the last frame cost the GPU, for benchmarks and the timings flag.
struct RenderStats {
    int drawCalls = 0;          // every glDraw* call
    int meshBatches = 0;        // instanced draws of one mesh with one texture
    int objectsDrawn = 0;       // mesh renderers drawn in the main view
    int objectsCulled = 0;      // outside the main view
    int shadowCasters = 0;
    long long triangles = 0;
    int lines = 0;
    int views = 0;              // the screen's camera plus every camera drawn into a target texture
    int sceneWidth = 0;
    int sceneHeight = 0;
    int msaaSamples = 0;
    bool shadows = false;
    bool hasCamera = false;
    int meshUploads = 0;        // meshes sent to the GPU for the first time
    int textureUploads = 0;     // generated textures sent to the GPU
    // Draws of a program under a state (pass, multisampling, mirroring, plain or textured) that
    // no earlier frame or warm-up had made: there the driver builds that combination's code.
    int coldDraws = 0;
};

// The OpenGL 3.3 renderer: flat-coloured meshes under one directional light and ambient light,
// exponential (or linear) fog, the sky gradient of RenderSettings' sky material, the sun's
// shadow map and multisampling as the quality tier asks, ribbons for LineRenderers. Every
// object of one mesh and texture is one instanced draw, whatever its colour, so scenery costs
// a draw per kind of prop rather than per prop. Needs a current GL context for its whole life.
//
// Sky material: `color` is the zenith, `emission` the horizon (the fog colour, else a paler
// zenith, when the emission is black).
//
// Cameras with a target texture are drawn first, each into its own offscreen picture (the one of
// highest depth when several name the same target), and published in RenderTextures for the
// interface; then the screen's camera: the bus's follow camera, else the enabled camera of
// highest depth among those without a target.
class GlRenderer : public RenderSystem {
    struct Key {};

public:
    explicit GlRenderer(Key);
    // Null with `error` filled when the shaders or targets cannot be made.
    static std::unique_ptr<GlRenderer> Create(const RenderDesc& desc, std::string& error);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void Render(World& world) override;

    // The window's drawable size and the part of it the picture fills (letterboxing), in GL
    // pixels from the bottom left.
    void SetTarget(int drawableWidth, int drawableHeight, int viewportX, int viewportY, int viewportWidth,
                   int viewportHeight);
    // Drawn over the finished scene with the window's framebuffer bound (the interface).
    using Overlay = std::function<void(World&, int drawableWidth, int drawableHeight)>;
    void SetOverlay(Overlay overlay) { overlay_ = std::move(overlay); }

    const RenderStats& lastStats() const { return stats_; }

    // What a driver puts off until first use, done ahead: the copies of the finished picture to
    // the window (the first frame needs them), then, a piece per WarmUpStep, one draw of every
    // program under every state the frames use (each tier's multisampling, the shadow map,
    // mirrored views) and every generated texture's upload. WarmUpStep returns false once
    // nothing is left. Pictures are unchanged: every frame draws its picture afresh.
    void WarmUpPresent();
    bool WarmUpStep();
    bool warmedUp() const { return warmStep_ >= WarmStepCount(); }
    void WarmUp() {
        WarmUpPresent();
        while (WarmUpStep()) {
        }
    }
    // Uploads the meshes and textures of every object in the world, shown or not, so a scene
    // just built pays for them on its loading frame rather than at its first picture.
    void Prepare(World& world);

private:
    struct SceneItem {
        Mat4 model;
        Vec4 color;
        Vec4 emission;
        Vec3 center;            // world bounding sphere
        float radius;
        int mesh;
        int texture;
        bool transparent;
        bool castsShadow;
    };
    struct LineItem {
        const LineRenderer* line;
        Mat4 model;
    };
    struct DrawRef {
        std::uint64_t key;
        std::uint32_t item;
        bool operator<(const DrawRef& o) const { return key < o.key; }
    };
    struct Batch {
        int mesh;
        int texture;
        bool transparent;
        std::uint32_t firstInstance;
        std::uint32_t count;
    };
    struct View {
        Mat4 view{1.0f}, proj{1.0f}, viewProj{1.0f};
        Vec3 eye{0.0f};
        bool mirrored = false;
        int width = 0, height = 0;
        int target = -1;                           // offscreen picture; -1: the scene target
        int samples = 0;                           // of the target drawn into
        Vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
        std::size_t firstBatch = 0, endBatch = 0;
        std::size_t firstLineVertex = 0, endLineVertex = 0;
        const Camera* camera = nullptr;
    };

    // Uniform locations, looked up once.
    struct FogUniforms {
        int cameraPos = -1, mode = -1, color = -1, params = -1;
    };
    struct MeshUniforms {
        int viewProj = -1, shadowMatrix = -1, shadowNormalOffset = -1, shadows = -1, shadowTexel = -1;
        int sunDir = -1, sunColor = -1, ambient = -1, texMode = -1, tile = -1, cutout = -1;
        FogUniforms fog;
    };
    struct SkyUniforms {
        int invViewProj = -1, cameraPos = -1, zenith = -1, horizon = -1, ground = -1, haze = -1, hazeAmount = -1;
        int sunDir = -1, sunColor = -1;
    };

    // The draws whose first use the warm-up makes (see RenderStats::coldDraws).
    enum class Pass { Shadow, Opaque, Transparent, Sky, Lines, Count };
    static constexpr int kSampleSlots = 4;   // none, 2, 4, more
    using DrawStates = std::bitset<static_cast<std::size_t>(Pass::Count) * 2 * 2 * kSampleSlots>;

    bool Init(const RenderDesc& desc, std::string& error);
    void NoteDraw(Pass pass, const View& v, bool plainTexture);
    std::size_t WarmStepCount() const;
    void SceneSize(const QualityLevel& quality, int& width, int& height) const;
    void WarmDraws(int level);
    bool WarmPresent(const QualityLevel& quality, int samples);
    void RestoreSceneTargets(int width, int height);
    void ResetDrawState();
    void ClearDrawLists();
    void Gather(World& world);
    void Visit(GameObject& object, const Mat4& parent);
    void AddItem(const std::shared_ptr<const Mesh>& mesh, const Material& material, const Mat4& model);
    const Camera* ChooseCamera() const;
    void SetupView(View& v, const Camera& camera, int width, int height);
    void BuildTargetViews();
    void PublishTargets();
    void BuildBatches(View& v, bool shadowPass);
    void BuildLines(View& v);
    void SetupShadow();
    void UploadInstances();
    void DrawShadowPass();
    void DrawView(const View& v, const Material* sky);
    void DrawBatches(const View& v, bool transparent, bool shadowPass);
    void DrawSky(const View& v, const Material& sky);
    void DrawLines(const View& v);

    RenderDesc desc_;
    std::unique_ptr<GlShader> meshShader_, shadowShader_, skyShader_, lineShader_;
    MeshUniforms mesh_;
    SkyUniforms sky_;
    FogUniforms lineFog_;
    int shadowViewProj_ = -1, lineViewProj_ = -1;
    std::unique_ptr<GlMeshCache> meshes_;
    std::unique_ptr<GlTextureCache> textures_;
    std::unique_ptr<GlRenderTargets> targets_;
    unsigned instanceBuffer_ = 0;
    bool baseInstance_ = false;   // GL 4.2: batches pick their instances without re-pointing attributes
    bool software_ = false;       // a CPU rasteriser: no anisotropic filtering
    std::size_t instanceCapacity_ = 0;   // in Vec4s
    unsigned emptyVao_ = 0;
    unsigned lineVao_ = 0, lineBuffer_ = 0;
    std::size_t lineCapacity_ = 0;

    std::vector<SceneItem> items_;
    std::vector<LineItem> lineItems_;
    std::vector<const Camera*> cameras_;
    std::vector<const Camera*> targetCameras_;
    std::vector<View> targetViews_;
    std::vector<DrawRef> drawRefs_;
    std::vector<Batch> batches_;
    std::vector<Vec4> instanceData_;
    std::vector<RibbonVertex> lineVertices_;
    std::vector<Vec3> lineScratch_;

    const Light* sun_ = nullptr;
    Vec3 sunDirection_{0.0f, -1.0f, 0.0f};
    Vec3 sunColor_{0.0f};
    View main_, shadowView_;
    bool shadowsOn_ = false;
    Mat4 shadowMatrix_{1.0f};

    int drawableWidth_ = 0, drawableHeight_ = 0;
    int viewportX_ = 0, viewportY_ = 0, viewportWidth_ = 0, viewportHeight_ = 0;
    Overlay overlay_;
    RenderStats stats_;
    DrawStates drawnStates_;
    std::vector<int> warmLevels_;               // quality tiers, the current one first
    std::size_t warmStep_ = 0;
    std::shared_ptr<const Mesh> warmMesh_;
    int frame_ = 0;
    bool warnedNoCamera_ = false;
    bool warnedTargets_ = false;
    bool warnedTargetSize_ = false;
    bool warnedTargetRefused_ = false;
    bool warnedSharedTarget_ = false;
    bool warnedNonFinite_ = false;
};

} // namespace engine
