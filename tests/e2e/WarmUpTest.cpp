#include "app/ScreenshotCommand.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/WindowedRunner.h"
#include "engine/storage/DataDir.h"
#include "scenes/SceneCatalog.h"
#include "support/OffscreenDesc.h"
#include "support/SceneObjects.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// An offscreen run in a data folder of its own, in MyGamePlay with the choices the menus would
// have made, unless `scene` says otherwise.
struct OffscreenRun {
    fs::path dir = engine::DataDir::MakeTemp("busrun-warm-up-test-");
    std::unique_ptr<engine::WindowedRunner> runner;

    explicit OffscreenRun(const app::ScreenshotOptions& choices, const std::string& scene = "MyGamePlay", int width = 320,
                 int height = 180) {
        scenes::RegisterAllScenes();
        std::string error;
        runner = engine::WindowedRunner::Create(testing_support::OffscreenDesc(dir, width, height), error);
        EXPECT_TRUE(runner) << error;
        if (!runner) return;
        app::ApplyChoices(choices);
        EXPECT_TRUE(runner->LoadScene(scene));
    }
    ~OffscreenRun() {
        runner.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

struct Play {
    int quality;
    int env;
    int mode;   // 4: the police chase, with the mirror's view
};

// Once the warm-up is done, a run of the highway (the road laid, traffic, the bus's cameras) asks
// the driver for no program and state it has not drawn before, and sends it no texture.
class WarmUpPlay : public ::testing::TestWithParam<Play> {};

TEST_P(WarmUpPlay, PlayAfterTheWarmUpMeetsNoColdDrawAndNoTextureUpload) {
    REQUIRE_GL();
    app::ScreenshotOptions choices;
    choices.quality = GetParam().quality;
    choices.env = GetParam().env;
    choices.mode = GetParam().mode;
    OffscreenRun run(choices);
    ASSERT_TRUE(run.runner);
    run.runner->renderer().WarmUp();
    ASSERT_TRUE(run.runner->renderer().warmedUp());

    int cold = 0, textures = 0, framesWithRoad = 0;
    for (int i = 0; i < 180; ++i) {
        run.runner->Step();
        const engine::RenderStats& s = run.runner->renderer().lastStats();
        cold += s.coldDraws;
        textures += s.textureUploads;
        if (s.objectsDrawn > 0) ++framesWithRoad;
    }
    EXPECT_GT(framesWithRoad, 60) << "the road never came into view, so nothing was checked";
    EXPECT_EQ(cold, 0);
    EXPECT_EQ(textures, 0);
}

INSTANTIATE_TEST_SUITE_P(Tiers, WarmUpPlay,
                         ::testing::Values(Play{0, 0, 0}, Play{1, 2, 0}, Play{2, 1, 4}, Play{2, 3, 1}),
                         [](const ::testing::TestParamInfo<Play>& info) {
                             const Play& p = info.param;
                             return "Quality" + std::to_string(p.quality) + "Env" + std::to_string(p.env) + "Mode" +
                                    std::to_string(p.mode);
                         });

// Without a warm-up the first road frame pays for both, which is what the counters are for.
TEST(WarmUp, ACold3dFrameCountsItsDrawsAndUploads) {
    REQUIRE_GL();
    OffscreenRun run{app::ScreenshotOptions{}};
    ASSERT_TRUE(run.runner);
    engine::GlRenderer& renderer = run.runner->renderer();
    int cold = 0, textures = 0;
    for (int i = 0; i < 120 && renderer.lastStats().objectsDrawn == 0; ++i) {
        // Driven by hand: Step would carry the warm-up along.
        run.runner->engine().Frame(1.0f / 60.0f);
        cold += renderer.lastStats().coldDraws;
        textures += renderer.lastStats().textureUploads;
    }
    ASSERT_GT(renderer.lastStats().objectsDrawn, 0);
    EXPECT_GT(cold, 0);
    EXPECT_GT(textures, 0);
    EXPECT_FALSE(renderer.warmedUp());
}

// The runner carries the warm-up itself, at least a piece a frame, however slow the machine.
TEST(WarmUp, TheRunnerFinishesTheWarmUpWithinAFrameAPiece) {
    REQUIRE_GL();
    OffscreenRun run{app::ScreenshotOptions{}, "MySplashScreen"};
    ASSERT_TRUE(run.runner);
    ASSERT_FALSE(run.runner->renderer().warmedUp());
    int frames = 0;
    while (!run.runner->renderer().warmedUp() && frames < 40) {
        run.runner->Step();
        ++frames;
    }
    EXPECT_TRUE(run.runner->renderer().warmedUp()) << "still warming after " << frames << " frames";
}

// A camera before two boxes, the second one hidden until play shows it.
void BuildShelf(engine::Scene& scene) {
    testing_support::MakeObject(scene, "Camera")->AddComponent<engine::Camera>();
    const char* textures[] = {"grass", "snow"};
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* box = testing_support::MakeObject(scene, "Box" + std::to_string(i), nullptr, i == 0);
        box->transform().localPosition = engine::Vec3(i * 2.0f - 1.0f, 0.0f, 6.0f);
        auto* renderer = box->AddComponent<engine::MeshRenderer>();
        renderer->mesh = engine::Mesh::Share(engine::Mesh::Box(engine::Vec3(1.0f)));
        renderer->material = engine::Material::Colored("Box", engine::Vec3(0.6f), textures[i]);
    }
}

TEST(WarmUp, ASceneIsUploadedWhenItIsBuiltHiddenObjectsIncluded) {
    REQUIRE_GL();
    if (!engine::SceneManager::IsRegistered("WarmUpShelf")) engine::SceneManager::RegisterScene("WarmUpShelf", BuildShelf);
    OffscreenRun run{app::ScreenshotOptions{}, "WarmUpShelf", 160, 90};
    ASSERT_TRUE(run.runner);
    engine::WindowedRunner* runner = run.runner.get();
    runner->Step();
    const engine::RenderStats& first = runner->renderer().lastStats();
    EXPECT_EQ(first.objectsDrawn, 1);
    EXPECT_EQ(first.meshUploads, 0);
    EXPECT_EQ(first.textureUploads, 0);

    engine::GameObject* hidden = nullptr;
    runner->world().ForEachObject([&](engine::GameObject& g) {
        if (g.name == "Box1") hidden = &g;
    });
    ASSERT_TRUE(hidden);
    hidden->SetActive(true);
    runner->Step();
    const engine::RenderStats& shown = runner->renderer().lastStats();
    EXPECT_EQ(shown.objectsDrawn, 2);
    EXPECT_EQ(shown.meshUploads, 0);
    EXPECT_EQ(shown.textureUploads, 0);
}

} // namespace
