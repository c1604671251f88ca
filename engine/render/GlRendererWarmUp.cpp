#include "engine/render/GlRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/GeneratedTextures.h"
#include "engine/render/GlMeshCache.h"
#include "engine/render/GlRenderTargets.h"
#include "engine/render/GlTextureCache.h"
#include "engine/render/LineRibbon.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

// The warm-up: the draws and uploads a driver puts off until first use, made ahead of the frames.

namespace engine {

namespace {

constexpr int kWarmSize = 32;   // pixels a side of the warm-up's draws

} // namespace

std::size_t GlRenderer::WarmStepCount() const { return warmLevels_.size() + GeneratedTextures::Names().size(); }

// The driver builds its copy for the sizes it copies between, so these are the frames' own.
bool GlRenderer::WarmPresent(const QualityLevel& quality, int samples) {
    int width = 0, height = 0;
    SceneSize(quality, width, height);
    std::string error;
    if (!targets_->EnsureScene(width, height, samples, error)) return false;
    targets_->Present(viewportX_, viewportY_, viewportWidth_, viewportHeight_);
    return true;
}

void GlRenderer::RestoreSceneTargets(int width, int height) {
    std::string error;
    if (width > 0) targets_->EnsureScene(width, height, QualitySettings::appliedMsaaSamples(), error);
}

void GlRenderer::WarmUpPresent() {
    const int width = targets_->width(), height = targets_->height();
    WarmPresent(QualitySettings::Current(), QualitySettings::appliedMsaaSamples());
    RestoreSceneTargets(width, height);
    glFinish();
}

bool GlRenderer::WarmUpStep() {
    if (warmedUp()) return false;
    const std::vector<std::string>& textures = GeneratedTextures::Names();
    if (warmStep_ == 0) {
        // The tier in use first: its frames come soonest.
        const auto it = std::find(warmLevels_.begin(), warmLevels_.end(), QualitySettings::GetQualityLevel());
        if (it != warmLevels_.end()) std::rotate(warmLevels_.begin(), it, it + 1);
    }
    const std::size_t step = warmStep_++;
    if (step == 0) {
        WarmDraws(warmLevels_.front());
    } else if (step <= textures.size()) {
        textures_->Find(textures[step - 1]);
        glFinish();
    } else {
        WarmDraws(warmLevels_[step - textures.size()]);
    }
    return !warmedUp();
}

// An opaque and a see-through box, plain and textured, a ribbon and the sky, in both windings,
// into a corner of the scene targets of a quality tier, the sun's shadow map and the copy to the
// window. The frame's own drawing code does it, so the states are the ones frames will ask for.
void GlRenderer::WarmDraws(int level) {
    const QualityLevel& quality = QualitySettings::Levels()[static_cast<std::size_t>(level)];
    const int width = targets_->width(), height = targets_->height();
    const RenderStats frameStats = stats_;
    const Mat4 frameShadowMatrix = shadowMatrix_;
    std::string error;
    if (!WarmPresent(quality, quality.msaaSamples)) return;   // the frames will be refused these targets too
    const bool shadowMap = targets_->EnsureShadowMap(desc_.shadowMapSize, error);
    if (!warmMesh_) warmMesh_ = Mesh::Share(Mesh::Box(Vec3(2.0f)));

    ClearDrawLists();
    const Mat4 model = glm::translate(Mat4(1.0f), Vec3(0.0f, 0.0f, 5.0f));
    const std::vector<std::string>& names = GeneratedTextures::Names();
    for (const std::string& texture : {std::string(), names.empty() ? std::string() : names.front()}) {
        for (float alpha : {1.0f, 0.5f}) {
            Material m;
            m.texture = texture;
            m.color.w = alpha;
            AddItem(warmMesh_, m, model);
        }
    }
    View v;
    v.view = glm::lookAtLH(Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f), Vec::up);
    v.proj = glm::perspectiveLH_NO(glm::radians(60.0f), 1.0f, 0.1f, 100.0f);
    v.viewProj = v.proj * v.view;
    v.width = v.height = kWarmSize;
    v.samples = targets_->samples();
    shadowsOn_ = shadowMap;
    if (shadowMap) {
        shadowView_ = v;
        shadowView_.samples = 0;
        shadowView_.width = shadowView_.height = targets_->shadowSize();
        shadowMatrix_ = shadowView_.viewProj;
        BuildBatches(shadowView_, true);
    }
    BuildBatches(v, false);
    const Vec4 white(1.0f);
    lineVertices_ = {{Vec3(-1.0f, -1.0f, 3.0f), white}, {Vec3(1.0f, -1.0f, 3.0f), white}, {Vec3(0.0f, 1.0f, 3.0f), white}};
    v.firstLineVertex = 0;
    v.endLineVertex = lineVertices_.size();
    UploadInstances();

    ResetDrawState();
    if (shadowMap) DrawShadowPass();
    glBindFramebuffer(GL_FRAMEBUFFER, targets_->sceneFramebuffer());
    const Material sky;
    for (bool mirrored : {false, true}) {
        v.mirrored = mirrored;
        DrawView(v, &sky);
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    targets_->Present(viewportX_, viewportY_, viewportWidth_, viewportHeight_);
    glBindVertexArray(0);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glFinish();

    ClearDrawLists();
    shadowsOn_ = false;
    shadowMatrix_ = frameShadowMatrix;
    stats_ = frameStats;
    RestoreSceneTargets(width, height);
}

void GlRenderer::Prepare(World& world) {
    world.ForEachObject([&](GameObject& object) {
        for (const auto& owned : object.components()) {
            if (auto* mr = dynamic_cast<MeshRenderer*>(owned.get())) {
                meshes_->Acquire(mr->mesh, frame_);
                textures_->Find(mr->material.texture);
            } else if (auto* skin = dynamic_cast<SkinnedMeshRenderer*>(owned.get())) {
                meshes_->Acquire(skin->mesh, frame_);
                for (const Material& m : skin->materials) textures_->Find(m.texture);
            }
        }
    });
}

} // namespace engine
