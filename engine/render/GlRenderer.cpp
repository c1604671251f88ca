/*
 * Draws a World with OpenGL, one frame per Render call. Gather walks the object tree into flat
 * lists of items, lines and cameras; BuildBatches then culls and sorts the items for each view and
 * appends to instance arrays shared by all views. Those arrays are uploaded once, after the last
 * view is built and before the first draw. The shadow map is drawn first, then the camera
 * textures, then the screen's view, which is presented to the window before the overlay runs.
 * Items, batches and views hold indices and raw pointers meant for the current frame.
 */
#include "engine/render/GlRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/GlMeshCache.h"
#include "engine/render/GlRenderTargets.h"
#include "engine/render/GlShader.h"
#include "engine/render/GlTextureCache.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/LineRibbon.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTextures.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Locations 0 to 4 match GlMeshCache's vertex layout and 5 to 10 its per-instance data. The
// uTexMode numbers are those of TextureMapping. Transformed axis lengths give metres per unit of
// face coordinate, so scaling an object repeats its texture instead of stretching it. Panes are
// rounded to whole ones: a side of 5 m with a tile of 2 gives floor(2.5 + 0.5) = 3. Shadow
// coordinates start slightly off the surface along the normal, so a face is less prone to
// shadowing itself.
const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aFaceUv;
layout(location = 3) in vec3 aAcross;
layout(location = 4) in vec3 aUp;
layout(location = 5) in vec4 iModel0;
layout(location = 6) in vec4 iModel1;
layout(location = 7) in vec4 iModel2;
layout(location = 8) in vec4 iModel3;
layout(location = 9) in vec4 iColor;
layout(location = 10) in vec4 iEmission;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
uniform int uTexMode;
uniform float uTile;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vTex;
out vec4 vColor;
out vec3 vEmission;
out vec4 vShadow;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    mat3 m = mat3(model);
    // The cofactor matrix turns normals right under any scale, without an inverse.
    vNormal = cross(m[1], m[2]) * aNormal.x + cross(m[2], m[0]) * aNormal.y + cross(m[0], m[1]) * aNormal.z;
    vec2 len = vec2(length(m * aAcross), length(m * aUp));
    vec2 metres = aFaceUv * len;
    if (uTexMode == 1) vTex = metres / uTile;
    else if (uTexMode == 2) vTex = aFaceUv * max(vec2(1.0), floor(len / uTile + 0.5));
    else if (uTexMode == 3) vTex = len.y >= len.x ? vec2(metres.y / uTile, aFaceUv.x) : vec2(metres.x / uTile, aFaceUv.y);
    else vTex = aFaceUv;
    vWorld = world.xyz;
    vColor = iColor;
    vEmission = iEmission.rgb;
    vec3 n = length(vNormal) > 0.0 ? normalize(vNormal) : vec3(0.0, 1.0, 0.0);
    vShadow = uShadowMatrix * vec4(world.xyz + n * uShadowNormalOffset, 1.0);
    gl_Position = uViewProj * world;
}
)";

// Shared by the mesh and line shaders. uFogParams holds density, start and end in that order, as
// SetFog uploads them, and f is the share of the surface colour that remains. Linear fog from 50
// to 150 leaves 0.5 at a distance of 100. The lower bound of 0.001 avoids dividing by zero when
// start equals end.
const char* kFogFunction = R"(
uniform vec3 uCameraPos;
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParams;
vec3 ApplyFog(vec3 color, vec3 world) {
    float dist = length(world - uCameraPos);
    float f = 1.0;
    if (uFogMode == 1) f = clamp((uFogParams.z - dist) / max(uFogParams.z - uFogParams.y, 0.001), 0.0, 1.0);
    else if (uFogMode == 2) f = exp(-uFogParams.x * dist);
    else if (uFogMode == 3) { float d = uFogParams.x * dist; f = exp(-d * d); }
    return mix(uFogColor, color, f);
}
)";

// Kept apart from the body because the fog function goes between them: #version must come first,
// and ApplyFog must be declared before main calls it.
const char* kMeshFragmentHead = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vTex;
in vec4 vColor;
in vec3 vEmission;
in vec4 vShadow;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform int uShadows;
uniform float uShadowTexel;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform float uCutout;
out vec4 fragColor;
)";

// SunVisible averages four comparisons half a texel to each side, so one blocked lookup out of
// four leaves 0.75 of the sun. Anything beyond the map's far depth counts as lit. A cutout limit
// of 0 discards nothing, since alpha is not negative. The highlight roll-off leaves values up to
// 0.8 alone and approaches 1.0 above that: an input of 1.0 becomes 0.8 + 0.2 * (1 - exp(-1)),
// about 0.93.
const char* kMeshFragmentBody = R"(
float SunVisible() {
    vec3 p = clamp(vShadow.xyz / vShadow.w, vec3(-1.0), vec3(2.0));
    if (p.z >= 1.0) return 1.0;
    float t = uShadowTexel;
    float s = texture(uShadowMap, vec3(p.xy + vec2(-t, -t) * 0.5, p.z))
            + texture(uShadowMap, vec3(p.xy + vec2( t, -t) * 0.5, p.z))
            + texture(uShadowMap, vec3(p.xy + vec2(-t,  t) * 0.5, p.z))
            + texture(uShadowMap, vec3(p.xy + vec2( t,  t) * 0.5, p.z));
    return s * 0.25;
}
void main() {
    // Lanes of a pixel block outside the triangle carry extrapolated, even infinite, coordinates;
    // bounded ones keep a software rasteriser's sampler on its fast path (unbounded ones cost
    // seconds a frame under multisampling).
    vec4 tex = texture(uTexture, clamp(vTex, vec2(-8192.0), vec2(8192.0)));
    if (tex.a < uCutout) discard;
    vec3 multiplier = tex.rgb * 2.0;   // textures hold multipliers at half scale
    vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
    float ndl = max(dot(n, -uSunDir), 0.0);
    float sun = (uShadows != 0 && ndl > 0.0) ? SunVisible() : 1.0;
    // Sky light from above and a little bounce from below, so faces out of the sun still read.
    float hemi = 0.78 + 0.22 * n.y;
    vec3 color = vColor.rgb * multiplier * (uAmbient * hemi + uSunColor * ndl * sun) + vEmission;
    // A bright sun on pale sand or snow would clip to flat white; roll the top off instead.
    vec3 over = max(color - 0.8, 0.0);
    color = min(color, 0.8) + 0.2 * (1.0 - exp(-over * 5.0));
    fragColor = vec4(ApplyFog(color, vWorld), vColor.a * tex.a);
}
)";

// Reads positions and model matrices from the same buffers and locations as the mesh shader, so
// both passes can share one vertex array per mesh.
const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 5) in vec4 iModel0;
layout(location = 6) in vec4 iModel1;
layout(location = 7) in vec4 iModel2;
layout(location = 8) in vec4 iModel3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0); }
)";

// Empty on purpose: the pass has no colour target, and the rasteriser writes depth by itself.
const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// Makes one triangle from the vertex number, without a vertex buffer. Vertices 0, 1 and 2 land at
// (-1, -1), (3, -1) and (-1, 3), which covers the whole screen. Depth is 1.0, the far plane, so
// the sky passes the depth test only where nothing nearer was drawn.
const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vNdc = p * 2.0 - 1.0;
    gl_Position = vec4(vNdc, 1.0, 1.0);
}
)";

// Turns each pixel back into a world direction through the far plane and colours by its height.
// Above the horizon the blend runs to the zenith; below it the ground colour is reached in full at
// a height of -0.25. Haze is strongest at the horizon and fades quickly away from it. The sun is a
// tight disc from the power of 900 plus a wide, faint glow from the power of 16.
const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uHaze;
uniform float uHazeAmount;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    float h = dir.y;
    vec3 c = h >= 0.0 ? mix(uHorizon, uZenith, pow(h, 0.55)) : mix(uHorizon, uGround, clamp(-h * 4.0, 0.0, 1.0));
    c = mix(c, uHaze, pow(1.0 - abs(h), 10.0) * uHazeAmount);
    float s = max(dot(dir, -uSunDir), 0.0);
    c += uSunColor * (pow(s, 900.0) * 1.2 + pow(s, 16.0) * 0.12);
    fragColor = vec4(c, 1.0);
}
)";

// Positions arrive in world space already, since the ribbons are built on the CPU, so there is no
// model matrix.
const char* kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec4 vColor;
void main() {
    vWorld = aPosition;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* kLineFragmentHead = R"(#version 330 core
in vec3 vWorld;
in vec4 vColor;
out vec4 fragColor;
)";

const char* kLineFragmentBody = R"(
void main() { fragColor = vec4(ApplyFog(vColor.rgb, vWorld), vColor.a); }
)";

constexpr std::size_t kInstanceVec4s = GlMeshCache::kInstanceVec4s;
constexpr int kMaxTargetSize = 4096;   // pixels a side of a camera's target texture

// Local pose of a transform as a matrix: translate, rotate, scale.
Mat4 LocalMatrix(const Transform& t) {
    // Scaling the columns of the rotation gives the same matrix as rotation times scale, without a
    // full multiplication.
    Mat4 m = glm::mat4_cast(t.localRotation);
    m[0] *= t.localScale.x;
    m[1] *= t.localScale.y;
    m[2] *= t.localScale.z;
    m[3] = Vec4(t.localPosition, 1.0f);
    return m;
}

// The six planes of a view-projection (Gribb and Hartmann), normalised, pointing inwards.
void FrustumPlanes(const Mat4& m, Vec4 planes[6]) {
    // glm stores columns first, so row k is gathered from element k of each column. A point is
    // inside the left plane when w + x >= 0, which is row 3 plus row 0; the other planes follow
    // the same pattern.
    const Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes[0] = r3 + r0;
    planes[1] = r3 - r0;
    planes[2] = r3 + r1;
    planes[3] = r3 - r1;
    planes[4] = r3 + r2;
    planes[5] = r3 - r2;
    for (int i = 0; i < 6; ++i) {
        // With unit normals the plane equation yields a distance in world units, which
        // SphereVisible compares with a radius. A zero normal is left as it is.
        const float len = glm::length(Vec3(planes[i]));
        if (len > 0.0f) planes[i] /= len;
    }
}

// Rejects a sphere only when it lies wholly behind one plane: a centre 3 behind is culled at
// radius 2 and kept at radius 4. A sphere near a frustum corner may be kept though it is out of
// sight, which costs a draw but loses nothing.
bool SphereVisible(const Vec4 planes[6], const Vec3& c, float r) {
    for (int i = 0; i < 6; ++i)
        if (glm::dot(Vec3(planes[i]), c) + planes[i].w < -r) return false;
    return true;
}

// A NaN or infinite pose (a body blown up by the physics) must never reach the rasteriser.
bool Finite(const Mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}

// Both helpers write to the program in use, so the shader must be made current first.
void SetMat4(int location, const Mat4& m) { glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m)); }
void SetVec3(int location, const Vec3& v) { glUniform3f(location, v.x, v.y, v.z); }

// Accepts any struct with cameraPos, mode, color and params locations. Mode stays 0 when fog is
// off, and the shader then returns the colour unchanged, whatever the other values are.
template <class FogUniforms>
void SetFog(const FogUniforms& u, const Vec3& eye) {
    SetVec3(u.cameraPos, eye);
    int mode = 0;
    if (RenderSettings::fog) {
        switch (RenderSettings::fogMode) {
        case FogMode::Linear: mode = 1; break;
        case FogMode::Exponential: mode = 2; break;
        case FogMode::ExponentialSquared: mode = 3; break;
        }
    }
    glUniform1i(u.mode, mode);
    SetVec3(u.color, Vec3(RenderSettings::fogColor));
    glUniform3f(u.params, RenderSettings::fogDensity, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance);
}

} // namespace

GlRenderer::GlRenderer(Key) {}

// On failure the half-initialised renderer is destroyed on return, so the destructor has to cope
// with members Init did not reach.
std::unique_ptr<GlRenderer> GlRenderer::Create(const RenderDesc& desc, std::string& error) {
    auto r = std::make_unique<GlRenderer>(Key{});
    if (!r->Init(desc, error)) return nullptr;
    return r;
}

bool GlRenderer::Init(const RenderDesc& desc, std::string& error) {
    desc_ = desc;
    desc_.shadowMapSize = std::clamp(desc_.shadowMapSize, 256, 8192);
    // Order matters: the head carries #version and the inputs, and the body calls the fog function
    // placed before it.
    const std::string meshFragment = std::string(kMeshFragmentHead) + kFogFunction + kMeshFragmentBody;
    const std::string lineFragment = std::string(kLineFragmentHead) + kFogFunction + kLineFragmentBody;
    if (!(meshShader_ = GlShader::Create("mesh", kMeshVertex, meshFragment.c_str(), error))) return false;
    if (!(shadowShader_ = GlShader::Create("shadow", kShadowVertex, kShadowFragment, error))) return false;
    if (!(skyShader_ = GlShader::Create("sky", kSkyVertex, kSkyFragment, error))) return false;
    if (!(lineShader_ = GlShader::Create("line", kLineVertex, lineFragment.c_str(), error))) return false;
    // epoxy reports the version as ten times major plus minor, so 42 means GL 4.2, where base
    // instance became core. DrawBatches picks its draw call by this flag.
    baseInstance_ = epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_base_instance");
    meshes_ = std::make_unique<GlMeshCache>();
    // glGetString can return null, and building a std::string from null is undefined.
    const char* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string gpu = rendererName ? rendererName : "";
    software_ = gpu.find("llvmpipe") != std::string::npos || gpu.find("softpipe") != std::string::npos ||
                gpu.find("SwiftShader") != std::string::npos;
    textures_ = std::make_unique<GlTextureCache>(!software_);
    if (software_) Log::Info("Renderer: software rasteriser (" + gpu + "); anisotropic filtering off");
    targets_ = std::make_unique<GlRenderTargets>();

    glGenBuffers(1, &instanceBuffer_);
    // The core profile requires a bound vertex array even for a draw without attributes, as the
    // sky is.
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &lineVao_);
    glGenBuffers(1, &lineBuffer_);
    // The layout and its buffer are recorded in the vertex array here, so DrawLines only has to
    // bind it.
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(RibbonVertex), reinterpret_cast<const void*>(offsetof(RibbonVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(RibbonVertex), reinterpret_cast<const void*>(offsetof(RibbonVertex, color)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    auto fogOf = [](const GlShader& sh) {
        FogUniforms f;
        f.cameraPos = sh.Uniform("uCameraPos");
        f.mode = sh.Uniform("uFogMode");
        f.color = sh.Uniform("uFogColor");
        f.params = sh.Uniform("uFogParams");
        return f;
    };
    // Locations are fixed once a program is linked, so they are looked up once here and reused by
    // each draw.
    const GlShader& m = *meshShader_;
    mesh_.viewProj = m.Uniform("uViewProj");
    mesh_.shadowMatrix = m.Uniform("uShadowMatrix");
    mesh_.shadowNormalOffset = m.Uniform("uShadowNormalOffset");
    mesh_.shadows = m.Uniform("uShadows");
    mesh_.shadowTexel = m.Uniform("uShadowTexel");
    mesh_.sunDir = m.Uniform("uSunDir");
    mesh_.sunColor = m.Uniform("uSunColor");
    mesh_.ambient = m.Uniform("uAmbient");
    mesh_.texMode = m.Uniform("uTexMode");
    mesh_.tile = m.Uniform("uTile");
    mesh_.cutout = m.Uniform("uCutout");
    mesh_.fog = fogOf(m);
    const GlShader& k = *skyShader_;
    sky_.invViewProj = k.Uniform("uInvViewProj");
    sky_.cameraPos = k.Uniform("uCameraPos");
    sky_.zenith = k.Uniform("uZenith");
    sky_.horizon = k.Uniform("uHorizon");
    sky_.ground = k.Uniform("uGround");
    sky_.haze = k.Uniform("uHaze");
    sky_.hazeAmount = k.Uniform("uHazeAmount");
    sky_.sunDir = k.Uniform("uSunDir");
    sky_.sunColor = k.Uniform("uSunColor");
    lineFog_ = fogOf(*lineShader_);
    lineViewProj_ = lineShader_->Uniform("uViewProj");
    shadowViewProj_ = shadowShader_->Uniform("uViewProj");
    for (int level = 0; level < QualitySettings::kLevelCount; ++level) warmLevels_.push_back(level);
    meshShader_->Use();
    // Texture units are part of the program's state and need setting only once. DrawView binds to
    // these same units: 0 for the material's texture and 1 for the shadow map.
    glUniform1i(m.Uniform("uTexture"), 0);
    glUniform1i(m.Uniform("uShadowMap"), 1);
    glUseProgram(0);

    // Room for a busy highway up front, so play never grows these.
    items_.reserve(8192);
    drawRefs_.reserve(8192);
    batches_.reserve(1024);
    // Counted in Vec4s. The factor two leaves room for an object to appear both in the shadow pass
    // and in the main view.
    instanceData_.reserve(8192 * 2 * kInstanceVec4s);
    cameras_.reserve(16);
    targetCameras_.reserve(8);
    targetViews_.reserve(8);
    lineItems_.reserve(16);
    lineVertices_.reserve(4096);
    lineScratch_.reserve(1024);

    SetTarget(desc.width, desc.height, 0, 0, desc.width, desc.height);
    if (glGetError() != GL_NO_ERROR) Log::Warning("Renderer: GL reported an error while starting");
    return true;
}

// targets_ is still null if Init failed at a shader. The pictures are withdrawn first, then the
// owners of GL objects are reset, so the context must still be current here.
GlRenderer::~GlRenderer() {
    // The interface must not be handed texture names that are about to be deleted.
    if (targets_)
        for (int i = 0; i < targets_->offscreenCount(); ++i) RenderTextures::Withdraw(targets_->offscreen(i).name);
    meshes_.reset();
    textures_.reset();
    targets_.reset();
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (lineBuffer_) glDeleteBuffers(1, &lineBuffer_);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    if (lineVao_) glDeleteVertexArrays(1, &lineVao_);
}

void GlRenderer::SetTarget(int drawableWidth, int drawableHeight, int viewportX, int viewportY, int viewportWidth,
                           int viewportHeight) {
    drawableWidth_ = std::max(drawableWidth, 1);
    drawableHeight_ = std::max(drawableHeight, 1);
    // The position is clamped to the last pixel before the size is, so at least one pixel remains
    // and the bounds of the next clamps stay in order. With a drawable 800 wide, an x of 900
    // becomes 799 and the width becomes 1.
    viewportX_ = std::clamp(viewportX, 0, drawableWidth_ - 1);
    viewportY_ = std::clamp(viewportY, 0, drawableHeight_ - 1);
    viewportWidth_ = std::clamp(viewportWidth, 1, drawableWidth_ - viewportX_);
    viewportHeight_ = std::clamp(viewportHeight, 1, drawableHeight_ - viewportY_);
}

// One frame: gather what is on screen, decide the views, upload once, draw, present, overlay.
void GlRenderer::Render(World& world) {
    ++frame_;
    stats_ = RenderStats{};
    // The caches count uploads since they were made; the difference at the end of the frame gives
    // this frame's share.
    const std::size_t meshesBefore = meshes_->uploadCount(), texturesBefore = textures_->uploadCount();
    const QualityLevel& quality = QualitySettings::Current();
    int sceneW = 0, sceneH = 0;
    SceneSize(quality, sceneW, sceneH);
    if (sceneW != targets_->width() || sceneH != targets_->height()) {
        // New targets anyway: a multisampling change left pending comes with them.
        if (QualitySettings::expensiveChangesPending()) QualitySettings::ApplyPendingChanges();
    }
    std::string error;
    // If the multisampled target is refused, a plain one is tried. Only when both fail does the
    // frame end here, before anything is drawn and before the overlay runs.
    if (!targets_->EnsureScene(sceneW, sceneH, QualitySettings::appliedMsaaSamples(), error) &&
        !targets_->EnsureScene(sceneW, sceneH, 0, error)) {
        if (!warnedTargets_) Log::Error("Renderer: " + error);
        warnedTargets_ = true;
        return;
    }

    Gather(world);
    const Camera* camera = ChooseCamera();
    // Views append to these lists and remember their own ranges, so the lists are cleared once per
    // frame and not once per view.
    batches_.clear();
    instanceData_.clear();
    lineVertices_.clear();
    shadowsOn_ = false;
    if (camera) {
        warnedNoCamera_ = false;
        SetupView(main_, *camera, sceneW, sceneH);
        // Set after SetupView, which resets the view. NoteDraw uses the count to tell sample
        // layouts apart.
        main_.samples = targets_->samples();
        // One map, placed for the screen's camera; a target camera looking elsewhere sees
        // shadows only where its view overlaps that stretch of road.
        shadowsOn_ = quality.shadows && sun_ && targets_->EnsureShadowMap(desc_.shadowMapSize, error);
        if (shadowsOn_) {
            // Needs main_ set up, since the map follows that camera, and the map created, since
            // its size sets the texel grid.
            SetupShadow();
            BuildBatches(shadowView_, true);
        }
        BuildBatches(main_, false);
        BuildLines(main_);
    } else if (!warnedNoCamera_) {
        // A menu is all interface; only a scene that expected a camera would miss one.
        Log::Info("Renderer: the scene has no enabled camera for the screen; only the interface is drawn");
        warnedNoCamera_ = true;
    }
    BuildTargetViews();
    // Comes after every view has added its instances and lines: the batches hold positions in
    // these arrays, and one upload serves them all.
    if (camera || !targetViews_.empty()) UploadInstances();

    // The overlay and the uploads may have left other GL state behind, so a known one is set
    // before any pass.
    ResetDrawState();
    const Material* sky = RenderSettings::skybox ? &*RenderSettings::skybox : nullptr;
    // Comes before the views because their mesh shader samples the finished map.
    if (shadowsOn_) DrawShadowPass();
    for (const View& v : targetViews_) {
        glBindFramebuffer(GL_FRAMEBUFFER, targets_->offscreen(v.target).framebuffer);
        DrawView(v, sky);
    }
    // Done before the overlay at the end of the frame, so the interface finds this frame's
    // pictures.
    PublishTargets();

    glBindFramebuffer(GL_FRAMEBUFFER, targets_->sceneFramebuffer());
    glViewport(0, 0, sceneW, sceneH);
    if (camera) {
        DrawView(main_, sky);
    } else {
        glClearColor(0.08f, 0.09f, 0.11f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // The scene covers only the viewport, so the whole window is cleared to black first; otherwise
    // the bars would keep old contents.
    const bool letterboxed = viewportWidth_ != drawableWidth_ || viewportHeight_ != drawableHeight_;
    if (letterboxed) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, drawableWidth_, drawableHeight_);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    targets_->Present(viewportX_, viewportY_, viewportWidth_, viewportHeight_);
    glBindVertexArray(0);
    glUseProgram(0);

    stats_.sceneWidth = sceneW;
    stats_.sceneHeight = sceneH;
    stats_.msaaSamples = targets_->samples();
    stats_.shadows = shadowsOn_;
    stats_.hasCamera = camera != nullptr;
    stats_.views = (camera ? 1 : 0) + static_cast<int>(targetViews_.size());
    stats_.meshUploads = static_cast<int>(meshes_->uploadCount() - meshesBefore);
    stats_.textureUploads = static_cast<int>(textures_->uploadCount() - texturesBefore);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableWidth_, drawableHeight_);
    // Drawn straight into the window at full drawable size, so the interface is untouched by the
    // scene's resolution scale.
    if (overlay_) overlay_(world, drawableWidth_, drawableHeight_);

    // Checked at each 600th frame only, so an unused mesh stays for 601 to 1200 frames. Meshes
    // gathered in this frame carry its number and are kept.
    if (frame_ % 600 == 0) meshes_->EvictIdle(frame_, 600);
}

void GlRenderer::Gather(World& world) {
    items_.clear();
    lineItems_.clear();
    cameras_.clear();
    sun_ = nullptr;
    const Mat4 identity(1.0f);
    world.ForEachObject([&](GameObject& object) {
        // Only roots start a walk; children are reached through Visit, which carries the parent's
        // matrix. Visiting them here too would draw them twice and in the wrong place.
        if (!object.transform().parent()) Visit(object, identity);
    });
}

// Walks the tree parent first. An inactive or dying object ends the walk at once, which hides
// everything below it as well.
void GlRenderer::Visit(GameObject& object, const Mat4& parent) {
    if (!object.activeSelf() || object.IsBeingDestroyed()) return;
    const Mat4 model = parent * LocalMatrix(object.transform());
    for (const auto& owned : object.components()) {
        Component* c = owned.get();
        if (auto* mr = dynamic_cast<MeshRenderer*>(c)) {
            if (mr->enabled) AddItem(mr->mesh, mr->material, model);
        } else if (auto* skin = dynamic_cast<SkinnedMeshRenderer*>(c)) {
            if (skin->enabled) {
                static const Material plain = Material::Colored("Default", Vec3(1.0f));
                // The whole mesh takes the first material; an empty list falls back to plain
                // white.
                AddItem(skin->mesh, skin->materials.empty() ? plain : skin->materials.front(), model);
            }
        } else if (auto* light = dynamic_cast<Light*>(c)) {
            // The first enabled directional light with some intensity, in tree order, becomes the
            // sun, and later ones are ignored.
            if (!sun_ && light->enabled && light->type == LightType::Directional && light->intensity > 0.0f) {
                sun_ = light;
                const Vec3 forward = Normalized(Vec3(model[2]));
                // A zero or NaN direction fails the comparison, and the light then shines straight
                // down.
                sunDirection_ = glm::dot(forward, forward) > 0.0f ? forward : Vec::down;
                sunColor_ = light->color * light->intensity;
            }
        } else if (auto* camera = dynamic_cast<Camera*>(c)) {
            if (camera->enabled) cameras_.push_back(camera);
        } else if (auto* line = dynamic_cast<LineRenderer*>(c)) {
            // A ribbon needs at least two points. The line pointer is stored for this frame and
            // read again in BuildLines for each view.
            if (line->enabled && line->positionCount() > 1) lineItems_.push_back({line, model});
        }
    }
    for (Transform* child : object.transform().children()) Visit(*child->gameObject(), model);
}

// Turns one renderer into a flat record that the views can cull and sort without touching the
// object again. Acquire also stamps the mesh with the current frame, which protects it from
// EvictIdle.
void GlRenderer::AddItem(const std::shared_ptr<const Mesh>& mesh, const Material& material, const Mat4& model) {
    if (!Finite(model)) {
        if (!warnedNonFinite_) Log::Warning("Renderer: an object with a non-finite transform is not drawn");
        warnedNonFinite_ = true;
        return;
    }
    const int index = meshes_->Acquire(mesh, frame_);
    if (index < 0) return;
    const GlMesh& m = meshes_->at(index);
    SceneItem item;
    item.model = model;
    item.color = material.color;
    item.emission = Vec4(material.emission, 0.0f);
    item.center = Vec3(model * Vec4(m.center, 1.0f));
    // The sphere grows by the largest axis scale: with scales of 1, 3 and 1, a radius of 2 becomes
    // 6. Using a smaller axis would cull a stretched object while part of it is on screen.
    const float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    item.radius = m.radius * scale;
    item.mesh = index;
    item.texture = textures_->Find(material.texture);
    item.transparent = material.color.w < 0.999f;
    // Flat pieces (road, ground, paint) lie on what they would shadow.
    const Vec3 extent = m.mesh->BoundsMax() - m.mesh->BoundsMin();
    // An object casts only if it is opaque and thicker than 0.001 along all three axes of its mesh
    // bounds, measured before scaling.
    item.castsShadow = !item.transparent && std::min({extent.x, extent.y, extent.z}) > 1e-3f;
    items_.push_back(item);
}

// Cameras drawing into a texture make pictures for the interface and never fill the screen.
const Camera* GlRenderer::ChooseCamera() const {
    // A claimed camera wins outright, without a look at depth or at the cameras gathered this
    // frame.
    if (const Camera* claimed = Camera::ScreenClaim()) return claimed;
    // Cameras fill the screen in order of depth, so the highest one is what shows.
    const Camera* top = nullptr;
    // The comparison is strict, so of two cameras with equal depth the one gathered first is kept.
    for (const Camera* c : cameras_)
        if (!c->HasTarget() && (!top || c->depth > top->depth)) top = c;
    return top;
}

// Prepares one view per target texture. A camera that shares its target, has a bad size or is
// refused by GL is skipped, and the rest still draw. Each kind of trouble is logged once per
// renderer, so a lasting problem does not flood the log.
void GlRenderer::BuildTargetViews() {
    targetViews_.clear();
    targetCameras_.clear();
    for (const Camera* c : cameras_)
        if (c->HasTarget()) targetCameras_.push_back(c);
    // By target, the highest depth first: as on the screen, that camera's picture is the one shown.
    std::sort(targetCameras_.begin(), targetCameras_.end(), [](const Camera* a, const Camera* b) {
        if (a->targetTexture != b->targetTexture) return a->targetTexture < b->targetTexture;
        return a->depth > b->depth;
    });
    std::string error;
    for (std::size_t i = 0; i < targetCameras_.size(); ++i) {
        const Camera& c = *targetCameras_[i];
        const std::string& name = c.gameObject()->name;
        // Sorting put cameras of one target side by side, so looking one back is enough. The test
        // holds even if that neighbour was itself skipped, so a lower camera does not step in for
        // a refused one.
        if (i > 0 && targetCameras_[i - 1]->targetTexture == c.targetTexture) {
            if (!warnedSharedTarget_)
                Log::Warning("Renderer: cameras \"" + targetCameras_[i - 1]->gameObject()->name + "\" and \"" + name +
                             "\" both draw into \"" + c.targetTexture + "\"; only the one of higher depth is drawn");
            warnedSharedTarget_ = true;
            continue;
        }
        if (c.targetWidth < 1 || c.targetHeight < 1 || c.targetWidth > kMaxTargetSize || c.targetHeight > kMaxTargetSize) {
            if (!warnedTargetSize_)
                Log::Warning("Renderer: camera \"" + name + "\" draws into \"" + c.targetTexture + "\" at " +
                             std::to_string(c.targetWidth) + "x" + std::to_string(c.targetHeight) +
                             " pixels; a target needs 1.." + std::to_string(kMaxTargetSize) +
                             " a side, so it is not drawn");
            warnedTargetSize_ = true;
            continue;
        }
        const int index = targets_->EnsureOffscreen(c.targetTexture, c.targetWidth, c.targetHeight, error);
        if (index < 0) {
            if (!warnedTargetRefused_) Log::Error("Renderer: " + error + "; camera \"" + name + "\" is not drawn");
            warnedTargetRefused_ = true;
            continue;
        }
        // The reference stays valid through this pass, since nothing below adds to targetViews_
        // before the next camera.
        View& v = targetViews_.emplace_back();
        SetupView(v, c, c.targetWidth, c.targetHeight);
        // Assigned after SetupView, which resets the whole view.
        v.target = index;
        BuildBatches(v, false);
        BuildLines(v);
    }
}

// Offers the interface only the pictures drawn this frame. The others are withdrawn by name, so a
// camera switched off does not leave a frozen image showing; its texture is kept for later use.
void GlRenderer::PublishTargets() {
    for (int i = 0; i < targets_->offscreenCount(); ++i) {
        const GlRenderTargets::Offscreen& o = targets_->offscreen(i);
        const bool drawn = std::any_of(targetViews_.begin(), targetViews_.end(), [i](const View& v) { return v.target == i; });
        if (drawn) RenderTextures::Publish(o.name, {o.texture, o.width, o.height});
        else RenderTextures::Withdraw(o.name);
    }
}

void GlRenderer::SetupView(View& v, const Camera& camera, int width, int height) {
    v = View{};
    v.camera = &camera;
    v.width = width;
    v.height = height;
    v.mirrored = camera.mirrored;
    v.view = camera.ViewMatrix();
    v.proj = camera.ProjectionMatrix(static_cast<float>(width) / static_cast<float>(std::max(height, 1)));
    // Flipping x after the projection mirrors the picture: a point at 0.3 moves to -0.3. It also
    // reverses triangle winding, which DrawView makes up for with glFrontFace. Culling and the sky
    // use the flipped matrix too, as viewProj is built from it.
    if (v.mirrored) v.proj = glm::scale(Mat4(1.0f), Vec3(-1.0f, 1.0f, 1.0f)) * v.proj;
    v.viewProj = v.proj * v.view;
    v.eye = camera.transform().position();
    v.clearColor = camera.clearColor;
}

void GlRenderer::SetupShadow() {
    // One map over the stretch of road ahead of the camera, its texels snapped to the light's
    // grid so shadow edges do not crawl as the bus drives.
    const float reach = 70.0f;
    const Vec3 forward = main_.camera->transform().forward();
    // The centre lies 35 ahead of the camera along the ground. The map reaches 70 to each side of
    // it, so along the line of sight it runs from about 35 behind to 105 ahead. Dropping the y
    // part keeps looking up or down from shifting the map.
    const Vec3 focus = main_.eye + Normalized(Vec3(forward.x, 0.0f, forward.z)) * (reach * 0.5f);
    // A view matrix cannot be built when the up vector is parallel to the view direction, so a sun
    // almost overhead uses forward instead.
    const Vec3 up = std::fabs(sunDirection_.y) > 0.99f ? Vec::forward : Vec::up;
    // Looks from the origin, not from the camera, so this matrix changes only with the sun. That
    // keeps the grid fixed while the camera moves; the position enters through the projection
    // bounds below.
    Mat4 lightView = glm::lookAtLH(Vec3(0.0f), sunDirection_, up);
    Vec3 centre = Vec3(lightView * Vec4(focus, 1.0f));
    const float texel = 2.0f * reach / static_cast<float>(targets_->shadowSize());
    // Rounds down to whole texels. With a 2048 map a texel is 140 / 2048, about 0.068, and a
    // centre at 1.0 moves to 14 texels, about 0.957.
    centre.x = std::floor(centre.x / texel) * texel;
    centre.y = std::floor(centre.y / texel) * texel;
    const float depth = 200.0f;
    // The depth range extends 200 to both sides of the centre, so objects well outside the
    // camera's view can still cast shadows into it.
    const Mat4 proj = glm::orthoLH_NO(centre.x - reach, centre.x + reach, centre.y - reach, centre.y + reach,
                                      centre.z - depth, centre.z + depth);
    shadowView_ = View{};
    shadowView_.view = lightView;
    shadowView_.proj = proj;
    shadowView_.viewProj = proj * lightView;
    shadowView_.eye = focus - sunDirection_ * depth;
    shadowView_.width = shadowView_.height = targets_->shadowSize();
    // Clip space runs from -1 to 1 while texture coordinates and stored depth run from 0 to 1, so
    // each axis is halved and shifted: -1 becomes 0 and 1 becomes 1.
    const Mat4 toTexture = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
    shadowMatrix_ = toTexture * shadowView_.viewProj;
}

// Culls the gathered items for one view, sorts the rest so equal mesh and texture sit together,
// and writes one batch per run. Batches and instances go to the end of the shared lists, and the
// view keeps the range that is its own.
void GlRenderer::BuildBatches(View& v, bool shadowPass) {
    Vec4 planes[6];
    FrustumPlanes(v.viewProj, planes);
    drawRefs_.clear();
    for (std::uint32_t i = 0; i < items_.size(); ++i) {
        const SceneItem& it = items_[i];
        if (shadowPass && !it.castsShadow) continue;
        if (!SphereVisible(planes, it.center, it.radius)) {
            if (!shadowPass && &v == &main_) ++stats_.objectsCulled;
            continue;
        }
        // The sort key holds transparency at bit 62, the texture from bit 32 and the mesh in the
        // low 32 bits. Sorting thus puts opaque items first, then groups by texture, then by mesh,
        // which keeps texture changes few. The shadow pass uses texture 0 throughout, so objects
        // that differ only in texture share a batch.
        const std::uint64_t key = (static_cast<std::uint64_t>(it.transparent) << 62) |
                                  (static_cast<std::uint64_t>(shadowPass ? 0 : it.texture) << 32) |
                                  static_cast<std::uint32_t>(it.mesh);
        drawRefs_.push_back({key, i});
    }
    std::sort(drawRefs_.begin(), drawRefs_.end());
    v.firstBatch = batches_.size();
    for (std::size_t k = 0; k < drawRefs_.size(); ++k) {
        const SceneItem& it = items_[drawRefs_[k].item];
        // A change of key starts a new batch. Its first instance is read before the item is added:
        // with 18 Vec4s stored at 6 per instance, it begins at instance 3.
        if (k == 0 || drawRefs_[k].key != drawRefs_[k - 1].key)
            batches_.push_back({it.mesh, shadowPass ? 0 : it.texture, it.transparent,
                                static_cast<std::uint32_t>(instanceData_.size() / kInstanceVec4s), 0});
        ++batches_.back().count;
        // Six Vec4s in the order of attribute locations 5 to 10; the order and count must match
        // the mesh shader and kInstanceVec4s.
        instanceData_.insert(instanceData_.end(), {it.model[0], it.model[1], it.model[2], it.model[3], it.color, it.emission});
    }
    v.endBatch = batches_.size();
    if (shadowPass) stats_.shadowCasters = static_cast<int>(drawRefs_.size());
    else if (&v == &main_) stats_.objectsDrawn = static_cast<int>(drawRefs_.size());
}

// Ribbons are built anew for each view because their shape depends on the eye position. All views
// share one vertex list, and each remembers its own stretch.
void GlRenderer::BuildLines(View& v) {
    v.firstLineVertex = lineVertices_.size();
    for (const LineItem& l : lineItems_) {
        if (LineRibbon::Build(*l.line, l.model, v.eye, lineScratch_, lineVertices_) > 0 && &v == &main_) ++stats_.lines;
    }
    v.endLineVertex = lineVertices_.size();
}

// Sends the instances and line vertices of all views in one go. The buffer names do not change
// when storage is replaced, so the pointers GlMeshCache::Bind has recorded stay good.
void GlRenderer::UploadInstances() {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    if (instanceData_.size() > instanceCapacity_) {
        // Capacity is counted in Vec4s and at least doubles: from 1000, a need of 1100 gives 2000,
        // while a need of 5000 gives 5000. Growth is therefore rare once a scene has settled.
        instanceCapacity_ = std::max(instanceData_.size(), instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(Vec4)), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan last frame's storage so the driver need not wait for it.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(Vec4)), nullptr, GL_STREAM_DRAW);
    }
    if (!instanceData_.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(Vec4)), instanceData_.data());
    if (!lineVertices_.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
        if (lineVertices_.size() > lineCapacity_) lineCapacity_ = std::max(lineVertices_.size(), lineCapacity_ * 2);
        // New storage is requested each time, even at the same capacity, for the same reason as
        // with the instances above.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineCapacity_ * sizeof(RibbonVertex)), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(lineVertices_.size() * sizeof(RibbonVertex)),
                        lineVertices_.data());
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GlRenderer::DrawShadowPass() {
    glBindFramebuffer(GL_FRAMEBUFFER, targets_->shadowFramebuffer());
    glViewport(0, 0, targets_->shadowSize(), targets_->shadowSize());
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths away from the light, more so on slopes, so that lit surfaces do not
    // shadow themselves through rounding.
    glPolygonOffset(2.0f, 4.0f);
    glFrontFace(GL_CW);
    shadowShader_->Use();
    SetMat4(shadowViewProj_, shadowView_.viewProj);
    DrawBatches(shadowView_, false, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Draws one view into the framebuffer the caller has bound. Opaque meshes come first and fill the
// depth buffer, the sky takes the pixels left over, and then lines and transparent meshes blend
// over both. The blending and depth writing changed on the way are put back for the next view.
void GlRenderer::DrawView(const View& v, const Material* sky) {
    glViewport(0, 0, v.width, v.height);
    const Vec4 c = sky ? Vec4(RenderSettings::fogColor) : v.clearColor;
    glClearColor(c.x, c.y, c.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The meshes were built counter-clockwise seen from outside in right-handed terms, which on
    // a left-handed screen turns clockwise; a mirror turns it back.
    glFrontFace(v.mirrored ? GL_CCW : GL_CW);

    meshShader_->Use();
    SetMat4(mesh_.viewProj, v.viewProj);
    SetMat4(mesh_.shadowMatrix, shadowMatrix_);
    glUniform1f(mesh_.shadowNormalOffset, shadowsOn_ ? 0.08f : 0.0f);
    glUniform1i(mesh_.shadows, shadowsOn_ ? 1 : 0);
    glUniform1f(mesh_.shadowTexel, shadowsOn_ ? 1.0f / static_cast<float>(targets_->shadowSize()) : 0.0f);
    SetVec3(mesh_.sunDir, sunDirection_);
    // Without a sun the colour is black, so whatever direction was left from earlier adds no
    // light.
    SetVec3(mesh_.sunColor, sun_ ? sunColor_ : Vec3(0.0f));
    SetVec3(mesh_.ambient, Vec3(RenderSettings::ambientLight));
    SetFog(mesh_.fog, v.eye);
    // Unit 0 is made active again afterwards because DrawBatches binds its textures to whichever
    // unit is active.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, targets_->shadowTexture());
    glActiveTexture(GL_TEXTURE0);

    DrawBatches(v, false, false);
    if (sky) DrawSky(v, *sky);
    glEnable(GL_BLEND);
    // Alpha accumulates towards opaque, so a picture the interface blends over the screen shows
    // no holes where glass or a ribbon was drawn.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DrawLines(v);
    // Transparent meshes are still hidden by nearer opaque ones but write no depth, so one pane
    // does not cut out another behind it.
    glDepthMask(GL_FALSE);
    // DrawLines may have switched programs. The uniforms set above are still stored in the mesh
    // program.
    meshShader_->Use();
    DrawBatches(v, true, false);
    // glClear obeys the depth mask, so leaving it off would keep the next view from clearing its
    // depth.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Draws the batches of one view that match the wanted transparency. The caller has set the program
// and its per-view uniforms; only texture and mesh change here.
void GlRenderer::DrawBatches(const View& v, bool transparent, bool shadowPass) {
    // No texture has this index, so the first batch binds its own. Later batches bind again only
    // when the texture changes.
    int boundTexture = -1;
    for (std::size_t b = v.firstBatch; b < v.endBatch; ++b) {
        const Batch& batch = batches_[b];
        if (batch.transparent != transparent) continue;
        if (!shadowPass && batch.texture != boundTexture) {
            const GlTexture& t = textures_->at(batch.texture);
            glBindTexture(GL_TEXTURE_2D, t.id);
            glUniform1i(mesh_.texMode, static_cast<int>(t.mapping));
            glUniform1f(mesh_.tile, t.tile);
            // Textures without cutout get a limit of 0, which makes the shader's discard test fail
            // for every texel.
            glUniform1f(mesh_.cutout, t.cutout ? 0.5f : 0.0f);
            boundTexture = batch.texture;
        }
        NoteDraw(shadowPass ? Pass::Shadow : transparent ? Pass::Transparent : Pass::Opaque, v, batch.texture == 0);
        const GlMesh& m = meshes_->at(batch.mesh);
        if (baseInstance_) {
            // The pointers stay at offset 0 and the draw call names the first instance, so Bind
            // has nothing to set again from batch to batch.
            meshes_->Bind(batch.mesh, instanceBuffer_, 0);
            glDrawElementsInstancedBaseInstance(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                                                static_cast<GLsizei>(batch.count), batch.firstInstance);
        } else {
            // Without base instance the pointers themselves must move. A first instance of 3 gives
            // 3 * 6 * 16 = 288 bytes.
            meshes_->Bind(batch.mesh, instanceBuffer_, batch.firstInstance * kInstanceVec4s * sizeof(Vec4));
            glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(batch.count));
        }
        ++stats_.drawCalls;
        ++stats_.meshBatches;
        stats_.triangles += static_cast<long long>(m.indexCount / 3) * batch.count;
    }
}

void GlRenderer::DrawSky(const View& v, const Material& sky) {
    const Vec3 zenith(sky.color);
    const Vec3 fog(RenderSettings::fogColor);
    Vec3 horizon = sky.emission;
    // A black emission means no horizon colour was chosen. The fog colour then stands in, so
    // distant objects fade into the sky; without fog the zenith is mixed 55 percent towards white,
    // which turns 0.2 into 0.64.
    if (glm::dot(horizon, horizon) <= 0.0f) horizon = RenderSettings::fog ? fog : glm::mix(zenith, Vec3(1.0f), 0.55f);
    skyShader_->Use();
    // The inverse includes a mirror's flip, so the sky is mirrored along with the scene.
    SetMat4(sky_.invViewProj, glm::inverse(v.viewProj));
    SetVec3(sky_.cameraPos, v.eye);
    SetVec3(sky_.zenith, zenith);
    SetVec3(sky_.horizon, horizon);
    SetVec3(sky_.ground, horizon * 0.85f);
    SetVec3(sky_.haze, fog);
    glUniform1f(sky_.hazeAmount, RenderSettings::fog ? 0.6f : 0.0f);
    SetVec3(sky_.sunDir, sunDirection_);
    SetVec3(sky_.sunColor, sun_ ? sunColor_ : Vec3(0.0f));
    glDepthMask(GL_FALSE);
    // The sky triangle runs counter-clockwise, which counts as a back face in an unmirrored view,
    // so culling would remove it.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao_);
    NoteDraw(Pass::Sky, v, true);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}

void GlRenderer::DrawLines(const View& v) {
    if (v.endLineVertex == v.firstLineVertex) return;
    lineShader_->Use();
    SetMat4(lineViewProj_, v.viewProj);
    SetFog(lineFog_, v.eye);
    // Ribbons are shown from both sides, whichever way their triangles wind.
    glDisable(GL_CULL_FACE);
    // Painted on the road: pulled towards the camera a little so it never fights the surface.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    glBindVertexArray(lineVao_);
    NoteDraw(Pass::Lines, v, true);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(v.firstLineVertex), static_cast<GLsizei>(v.endLineVertex - v.firstLineVertex));
    ++stats_.drawCalls;
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
}

// Puts GL into the state the passes start from. Scissor and write masks matter even before the
// first draw because they also limit glClear. The depth test must accept equal values: the sky is
// drawn at exactly the depth the buffer was cleared to.
void GlRenderer::ResetDrawState() {
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
}

// Empties the lists but keeps their storage. Ranges held by views built earlier mean nothing
// afterwards, so views must be built again before drawing.
void GlRenderer::ClearDrawLists() {
    items_.clear();
    batches_.clear();
    instanceData_.clear();
    lineVertices_.clear();
}

// Counts draws that use a combination of pass, mirroring, plain texture and sample layout for the
// first time in this renderer's life. Each combination maps to its own bit: a pass numbered 1,
// mirrored and with a plain texture, gives (1 * 2 + 1) * 2 + 1 = 7, then times kSampleSlots plus
// the slot. The bits are not reset per frame, so a repeated state adds nothing.
void GlRenderer::NoteDraw(Pass pass, const View& v, bool plainTexture) {
    // No samples, 2 and 4 have slots of their own; any other positive count, such as 8, shares the
    // last one.
    const int slot = v.samples <= 0 ? 0 : v.samples == 2 ? 1 : v.samples == 4 ? 2 : 3;
    const std::size_t state =
        ((static_cast<std::size_t>(pass) * 2 + (v.mirrored ? 1 : 0)) * 2 + (plainTexture ? 1 : 0)) * kSampleSlots + slot;
    if (drawnStates_.test(state)) return;
    drawnStates_.set(state);
    ++stats_.coldDraws;
}

// Size of the scene target before it is stretched to the viewport: 1920 at a scale of 0.75 gives
// 1440. Rounding could reach 0 for a tiny viewport, so 1 is the least.
void GlRenderer::SceneSize(const QualityLevel& quality, int& width, int& height) const {
    width = std::max(1, static_cast<int>(std::lround(viewportWidth_ * quality.resolutionScale)));
    height = std::max(1, static_cast<int>(std::lround(viewportHeight_ * quality.resolutionScale)));
}

} // namespace engine
