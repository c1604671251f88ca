/*
 * Checks the windowed game by the pictures it draws, the render statistics it reports and the exit
 * codes and messages of the screenshot command. Some tests run that command through Screenshot,
 * often with options from HighwayShot, and load the PNG it writes; others step a WindowedRunner
 * themselves and read a frame back. The renderer tests use a small scene from BuildTestScene,
 * whose look travels through the global g_look, so TestRunner sets it before loading. The scene
 * registry, quality level and vehicle settings are reached through static calls and can carry over
 * from one test to the next.
 */
#include "app/ScreenshotCommand.h"
#include "app/WindowedGame.h"
#include "engine/core/Screen.h"
#include "engine/runtime/Window.h"
#include "engine/runtime/WindowedRunner.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTextures.h"
#include "engine/render/Screenshot.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/storage/DataDir.h"
#include "engine/storage/Json.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiWalker.h"
#include "engine/vehicle/VehicleSettings.h"
#include "game/core/SaveData.h"
#include "game/core/Zarn_SaveLoad.h"
#include "game/gameplay/Zarn_GameController.h"
#include "scenes/SceneCatalog.h"
#include "support/LogCapture.h"
#include "support/OffscreenDesc.h"
#include "support/PictureChecks.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::RgbImage;
using testing_support::ChangedShare;
using testing_support::ColourCount;
using testing_support::LoadPng;
using testing_support::Pixel;
using engine::Vec3;

// Owns a temporary folder for one scope. Tests declare it before the runner that uses it, because
// locals are destroyed in reverse order and the runner must be gone before its folder is. The
// removal takes an error_code, so a failure there is dropped instead of throwing out of a
// destructor.
struct TempDir {
    fs::path path = engine::DataDir::MakeTemp("busrun-window-test-");
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// The pixels of a screen rectangle (top-left origin), shrunk by `inset` on every side.
RgbImage Crop(const RgbImage& img, const engine::Rect& r, int inset) {
    // The inset is added after the cast to whole pixels and the result is held inside the picture.
    // A rectangle from x = 100 to 150 with an inset of 4 gives x0 = 104 and x1 = 146, so 42
    // columns.
    const int x0 = std::max(0, static_cast<int>(r.x) + inset), y0 = std::max(0, static_cast<int>(r.y) + inset);
    const int x1 = std::min(img.width, static_cast<int>(r.xMax()) - inset);
    const int y1 = std::min(img.height, static_cast<int>(r.yMax()) - inset);
    RgbImage out;
    // A rectangle narrower than twice the inset makes x1 less than x0; the size then becomes 0
    // instead of negative, and the loops below add no pixels.
    out.width = std::max(0, x1 - x0);
    out.height = std::max(0, y1 - y0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            for (int v : Pixel(img, x, y)) out.rgb.push_back(static_cast<unsigned char>(v));
    return out;
}

// What one run of the screenshot command left behind: its exit status and the text of its two
// streams. Tests print `err` when the status is not the one expected.
struct Shot {
    int status;
    std::string out;
    std::string err;
};

// Runs the command in this process with string streams in place of the console, so its messages
// can be searched. The options are taken by value, which leaves the caller's copy as it was.
Shot Screenshot(app::ScreenshotOptions o) {
    std::ostringstream out, err;
    const int status = app::RunScreenshot(o, out, err);
    return {status, out.str(), err.str()};
}

// The common start of the highway pictures: a small 480 x 270 screen and 150 frames. Callers
// change the fields their test is about, such as the frame count or the clicks.
app::ScreenshotOptions HighwayShot(const fs::path& file, int env) {
    app::ScreenshotOptions o;
    o.scene = "MyGamePlay";
    o.out = file.string();
    o.env = env;
    o.screenSize = "480x270";
    o.frames = 150;
    return o;
}


} // namespace

// The level opens with a briefing, so each run plays 60 frames, taps START and goes on for 90 more
// before the picture is taken. Without the tap the four pictures would show the panel rather than
// the plain road.
TEST(WindowSmokeTest, EveryEnvironmentIsAPictureAndEachLooksItsOwn) {
    REQUIRE_GL();
    scenes::RegisterAllScenes();
    ASSERT_TRUE(engine::SceneManager::IsRegistered("MyGamePlay"));
    TempDir dir;
    std::vector<RgbImage> pictures(4);
    for (int env = 0; env < 4; ++env) {
        const fs::path file = dir.path / ("env" + std::to_string(env) + ".png");
        app::ScreenshotOptions o = HighwayShot(file, env);
        o.frames = 60;   // the level's briefing is up: START, then the road
        o.clicks = {"StartPlayingBtn"};
        o.framesAfterClicks = 90;
        const Shot shot = Screenshot(o);
        ASSERT_EQ(shot.status, 0) << shot.err;
        ASSERT_TRUE(LoadPng(file, pictures[env])) << file;
        EXPECT_EQ(pictures[env].width, 480);
        EXPECT_EQ(pictures[env].height, 270);
        EXPECT_GT(ColourCount(pictures[env]), 300u) << "environment " << env << " is not a picture";
    }
    // Starting b at a + 1 compares each pair once and no picture with itself: 0-1, 0-2, 0-3, 1-2,
    // 1-3 and 2-3.
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            EXPECT_GT(ChangedShare(pictures[a], pictures[b]), 0.2) << "environments " << a << " and " << b << " look alike";
}

TEST(WindowSmokeTest, OpeningThePausePanelChangesThePicture) {
    REQUIRE_GL();
    scenes::RegisterAllScenes();
    TempDir dir;
    // Both runs end on the same frame of the same seed; only the tap differs.
    app::ScreenshotOptions playing = HighwayShot(dir.path / "playing.png", 0);
    // The paused run plays 240 frames, spends one on its click and then 20 more. This run has no
    // click, so it asks for all 261 at once; if the totals differed, the moving road alone could
    // change the picture.
    playing.frames = 240 + 1 + 20;
    app::ScreenshotOptions paused = HighwayShot(dir.path / "paused.png", 0);
    paused.frames = 240;
    paused.clicks = {"PauseBtn"};
    paused.framesAfterClicks = 20;
    const Shot a = Screenshot(playing), b = Screenshot(paused);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    RgbImage before, after;
    ASSERT_TRUE(LoadPng(playing.out, before));
    ASSERT_TRUE(LoadPng(paused.out, after));
    EXPECT_GT(ChangedShare(before, after), 0.1);
}

// The bus's rear camera draws into the picture the interface's mirror shows: in a police chase
// the mirror's rectangle holds the road behind, not the flat dark glass painted without a
// picture; in any other run the mirror is hidden and no picture is drawn for it.
TEST(WindowSmokeTest, PoliceChaseShowsTheRearCameraInTheMirror) {
    REQUIRE_GL();
    scenes::RegisterAllScenes();
    // The chase comes first on purpose of coverage: the picture registry is static, so a rear view
    // left over from mode 4 would be found by the check in mode 0.
    for (int mode : {4, 0}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        TempDir dir;
        std::string error;
        auto runner = engine::WindowedRunner::Create(testing_support::OffscreenDesc(dir.path, 480, 270), error);
        ASSERT_TRUE(runner) << error;
        app::ScreenshotOptions choices;
        choices.env = 0;
        choices.mode = mode;
        app::ApplyChoices(choices);
        ASSERT_TRUE(runner->LoadScene("MyGamePlay"));
        for (int i = 0; i < 150; ++i) {
            runner->Step();
            // The level's briefing, read and let go.
            const auto* c = engine::FindObjectOfType<game::Zarn_GameController>();
            // The panel is looked at in each frame because it need not be up from the first one.
            // Once the tap has hidden it, the condition is false and no further click is sent.
            if (c && c->gameplay_UI.instructionPanel && c->gameplay_UI.instructionPanel->activeInHierarchy())
                engine::UiInput::Click("StartPlayingBtn");
        }
        RgbImage img;
        runner->Step(&img);
        const auto* controller = engine::FindObjectOfType<game::Zarn_GameController>();
        ASSERT_NE(controller, nullptr);
        const engine::Image* picture = controller->gameplay_UI.renderTexImg.get();
        ASSERT_NE(picture, nullptr);
        const engine::GameObject* mirror = picture->gameObject();
        ASSERT_EQ(mirror->name, "RearViewImage");
        // These are the figures of the step that filled `img`, so the view count and the picture
        // describe the same frame.
        const engine::RenderStats& stats = runner->renderer().lastStats();
        // Outside the chase one view is expected, the road itself. In the chase the rear camera
        // adds a second, which is why the count below is 2.
        if (mode != 4) {
            EXPECT_FALSE(mirror->activeInHierarchy());
            EXPECT_EQ(engine::RenderTextures::Find("rear_view"), nullptr);
            EXPECT_EQ(stats.views, 1);
            continue;
        }
        ASSERT_TRUE(mirror->activeInHierarchy());
        EXPECT_EQ(stats.views, 2);
        engine::Rect rect;
        // The rectangle is worked out for the same 480 x 270 size as the window, so its
        // coordinates can be used directly as pixels of `img`.
        ASSERT_TRUE(engine::UiWalker::ScreenRect(*mirror, {480.0f, 270.0f}, rect));
        const RgbImage glass = Crop(img, rect, 4);   // clear of the rounded corners
        // Guards the share computed below: with an empty or tiny crop, a count of glass pixels
        // would prove nothing.
        ASSERT_GT(glass.width * glass.height, 1000);
        // The glass is one colour at 90% over the scene: each channel within 26 of its base.
        std::size_t glassLike = 0;
        // Three bytes make one pixel, so the index moves by 3 and a pixel counts when all three of
        // its channels fall in the glass's range.
        for (std::size_t i = 0; i + 2 < glass.rgb.size(); i += 3)
            if (glass.rgb[i] >= 36 && glass.rgb[i] <= 63 && glass.rgb[i + 1] >= 45 && glass.rgb[i + 1] <= 72 &&
                glass.rgb[i + 2] >= 64 && glass.rgb[i + 2] <= 91)
                ++glassLike;
        // Size / 3 is the number of pixels and a further / 10 is a tenth of them. A crop of 2000
        // pixels holds 6000 bytes, so fewer than 200 may look like bare glass.
        EXPECT_LT(glassLike, glass.rgb.size() / 3 / 10) << "the mirror shows the glass, not the rear view";
        EXPECT_GT(ColourCount(glass), 60u) << "the mirror is not a picture";
    }
}

// Gives the command one bad option at a time and expects status 2 with a message naming what is
// wrong. It needs no GL check, since the refusals are expected before a picture is drawn.
TEST(WindowSmokeTest, ScreenshotRefusesBadOptions) {
    scenes::RegisterAllScenes();
    struct Case {
        const char* what;
        app::ScreenshotOptions options;
        const char* message;
    };
    // Starts from default options with a usable file name and lets `change` spoil one thing, so a
    // refusal can be traced to that change alone.
    auto with = [](auto change) {
        app::ScreenshotOptions o;
        o.out = "/tmp/never-written.png";
        change(o);
        return o;
    };
    const std::vector<Case> cases = {
        {"no file", with([](auto& o) { o.out.clear(); }), "--out"},
        {"not a png", with([](auto& o) { o.out = "/tmp/picture.jpg"; }), ".png"},
        {"size without height", with([](auto& o) { o.screenSize = "1280x"; }), "--screensize"},
        {"size too small", with([](auto& o) { o.screenSize = "10x10"; }), "--screensize"},
        {"size with junk", with([](auto& o) { o.screenSize = "1280x720px"; }), "--screensize"},
        {"environment", with([](auto& o) { o.env = 4; }), "--env"},
        {"mode", with([](auto& o) { o.mode = 7; }), "--mode"},
        {"quality", with([](auto& o) { o.quality = 3; }), "--quality"},
        {"frames", with([](auto& o) { o.frames = 0; }), "--frames"},
        {"scene", with([](auto& o) { o.scene = "NoSuchScene"; }), "unknown scene 'NoSuchScene'"},
        {"vehicle", with([](auto& o) { o.vehicle = 999; }), "--vehicle 999 does not exist"},
        {"folder", with([](auto& o) { o.out = "/dev/null/shots/p.png"; }), "/dev/null is not a folder"},
        {"out is a folder", with([](auto& o) { o.out = (fs::temp_directory_path() / "busrun-folder.png").string(); }), "is a folder"},
    };
    // The last case needs a folder that already bears the name of the picture. It is made here,
    // before the loop runs the cases, and removed after them.
    fs::create_directories(fs::temp_directory_path() / "busrun-folder.png");
    for (const Case& c : cases) {
        const Shot shot = Screenshot(c.options);
        EXPECT_EQ(shot.status, 2) << c.what;
        EXPECT_NE(shot.err.find(c.message), std::string::npos) << c.what << ": " << shot.err;
    }
    // That path is the default of `with`, so the cases that leave it alone would have created this
    // file if one of them had been let through.
    EXPECT_FALSE(fs::exists("/tmp/never-written.png"));
    fs::remove(fs::temp_directory_path() / "busrun-folder.png");

    if (::geteuid() != 0) {   // root writes into read-only folders
        TempDir dir;
        fs::permissions(dir.path, fs::perms::owner_read | fs::perms::owner_exec);
        const Shot shot = Screenshot(with([&](auto& o) { o.out = (dir.path / "p.png").string(); }));
        EXPECT_EQ(shot.status, 2);
        EXPECT_NE(shot.err.find("cannot write in " + dir.path.string()), std::string::npos) << shot.err;
        // Write permission is given back before `dir` goes out of scope; without it the clean-up
        // could not delete anything inside the folder.
        fs::permissions(dir.path, fs::perms::owner_all);
    }
}

// A tap of a name the scene lacks is a bad argument, found before the run stores its choices.
TEST(WindowSmokeTest, ScreenshotRefusesAnUnknownWidgetBeforeWritingAnything) {
    REQUIRE_GL();
    scenes::RegisterAllScenes();
    TempDir dir;
    const fs::path data = dir.path / "data";
    {
        // Stores environment 1 as the earlier choice. The enclosing braces destroy this runner
        // before the command opens the same data folder.
        engine::HeadlessDesc desc;
        desc.dataDir = data;
        engine::HeadlessRunner runner(desc);
        game::Zarn_SaveLoad::LoadProgress();
        game::SaveData::Instance().EnvironmentMode = 1;
        game::Zarn_SaveLoad::SaveProgress();
    }
    // Asks for environment 3 and mode 4, both different from what was stored, so a premature save
    // would show up in the checks at the end.
    app::ScreenshotOptions o = HighwayShot(dir.path / "never.png", 3);
    o.mode = 4;
    o.frames = 1;
    o.dataDir = data.string();
    // The unknown name comes second, after a real one, so a check of just the first click would
    // not be enough to refuse the run.
    o.clicks = {"PauseBtn", "NoSuchWidget"};
    const Shot shot = Screenshot(o);
    EXPECT_EQ(shot.status, 2) << shot.err;
    EXPECT_NE(shot.err.find("--click 'NoSuchWidget'"), std::string::npos) << shot.err;
    EXPECT_FALSE(fs::exists(dir.path / "never.png"));
    engine::HeadlessDesc desc;
    desc.dataDir = data;
    // A new runner on the same folder reads what is stored there. EnvironmentMode must still be 1,
    // not the requested 3, and the chase must have left no key.
    engine::HeadlessRunner runner(desc);
    EXPECT_EQ(engine::JsonParse(engine::Prefs::GetString("Json", ""))->at("EnvironmentMode"), 1);
    EXPECT_FALSE(engine::Prefs::HasKey("PoliceChase"));
}

// Accepts two whole numbers joined by x or X and nothing around them. The refused texts cover a
// missing side, a sign, a third number, a size that is too large and blanks.
TEST(WindowSmokeTest, ParseScreenSize) {
    int w = 0, h = 0;
    EXPECT_TRUE(app::ParseScreenSize("1280x720", w, h));
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    EXPECT_TRUE(app::ParseScreenSize("720X1280", w, h));
    EXPECT_EQ(w, 720);
    for (const char* bad : {"", "x", "1280", "1280x", "x720", "-1280x720", "1280x720x3", "99999x720", "1280 x 720"})
        EXPECT_FALSE(app::ParseScreenSize(bad, w, h)) << bad;
}

// Checks how the saved number becomes a steering scheme, including a number that stands for none.
TEST(WindowSmokeTest, ARunStartsWithTheSavedSteeringScheme) {
    const struct {
        int saved;
        engine::MobileInputMode scheme;
    } cases[] = {{0, engine::MobileInputMode::TouchButtons},
                 {1, engine::MobileInputMode::SteeringWheel},
                 {2, engine::MobileInputMode::Tilt},
                 {7, engine::MobileInputMode::Tilt}};   // an unknown saved value: the default scheme
    for (const auto& c : cases) {
        // Joystick is not the expected result of any case, so a call that changed nothing would
        // fail all four instead of passing on an earlier value.
        engine::VehicleSettings::Instance().mobileController = engine::MobileInputMode::Joystick;
        game::SaveData::Instance().ControlMode = c.saved;
        app::ApplySavedControls();
        EXPECT_EQ(engine::VehicleSettings::Instance().mobileController, c.scheme) << c.saved;
    }
}

// A scene of known content, so the renderer's own promises can be checked pixel by pixel.
namespace {

// Scenes are registered and loaded by name, so TestRunner uses this one constant for both.
constexpr const char* kTestScene = "WindowTestScene";

// The variations a test can ask for; the defaults give a properly wound box and no line.
struct TestSceneLook {
    bool reversedBox = false;   // the box's triangles listed clockwise, as a careless builder might
    bool line = false;
};
// A scene builder receives just the scene, so the wanted look has to reach BuildTestScene through
// this variable. It must be set before the scene is loaded.
TestSceneLook g_look;

// Puts a red box 8 units in front of an unturned camera, under a blue sky and a directional light.
// The strong, separate colours let tests tell box, line and sky apart by comparing channels.
void BuildTestScene(engine::Scene& s) {
    engine::Material sky = engine::Material::Colored("TestSky", Vec3(0.1f, 0.3f, 0.9f));
    sky.emission = Vec3(0.9f, 0.9f, 0.9f);
    engine::RenderSettings::skybox = sky;
    engine::RenderSettings::ambientLight = engine::Vec4(0.4f, 0.4f, 0.4f, 1.0f);

    engine::GameObject* cam = s.CreateGameObject("Camera");
    cam->AddComponent<engine::Camera>();
    engine::GameObject* sun = s.CreateGameObject("Sun");
    sun->transform().localRotation = engine::Euler(50.0f, 20.0f, 0.0f);
    auto* light = sun->AddComponent<engine::Light>();
    light->type = engine::LightType::Directional;

    engine::Mesh box = engine::Mesh::Box(Vec3(2.0f));
    // Swapping the last two corners turns a triangle's winding around without moving it: 0, 1, 2
    // becomes 0, 2, 1.
    if (g_look.reversedBox)
        for (std::size_t t = 0; t + 2 < box.indices.size(); t += 3) std::swap(box.indices[t + 1], box.indices[t + 2]);
    engine::GameObject* red = s.CreateGameObject("RedBox");
    red->transform().localPosition = Vec3(0.0f, 0.0f, 8.0f);
    red->transform().localRotation = engine::Euler(0.0f, 30.0f, 0.0f);
    red->AddComponent<engine::MeshRenderer>(engine::Mesh::Share(box), engine::Material::Colored("Red", Vec3(0.9f, 0.1f, 0.1f)));

    if (g_look.line) {
        auto* line = s.CreateGameObject("Route")->AddComponent<engine::LineRenderer>();
        line->material = engine::Material::Colored("Route", Vec3(0.1f, 0.9f, 0.1f));
        line->startWidth = line->endWidth = 0.6f;
        // The first point is given twice on purpose of the test: that segment has no length and so
        // no direction, and the ribbon must still appear along the 12 units to the last point.
        line->SetPositions({Vec3(-6.0f, -2.0f, 12.0f), Vec3(-6.0f, -2.0f, 12.0f), Vec3(6.0f, -2.0f, 12.0f)});
    }
}

// The test scene with `look`, built in a 320 x 180 window without the interface.
std::unique_ptr<engine::WindowedRunner> TestRunner(const fs::path& dataDir, std::string& error,
                                                   TestSceneLook look = {}) {
    g_look = look;
    // Tests in one process share the registry, so the scene is registered once. Later calls reuse
    // the builder, which reads the new look from g_look.
    if (!engine::SceneManager::IsRegistered(kTestScene)) engine::SceneManager::RegisterScene(kTestScene, BuildTestScene);
    engine::WindowedDesc d = testing_support::OffscreenDesc(dataDir, 320, 180);
    d.interface = false;
    auto runner = engine::WindowedRunner::Create(d, error);
    // A scene that fails to load gives null just like a window that could not be made, so callers
    // have one thing to check.
    if (runner && !runner->LoadScene(kTestScene)) runner.reset();
    return runner;
}

// Red must be above 80 and more than twice each other channel. {200, 60, 50} passes; {150, 80, 20}
// fails because 150 is not above 160, and the floor of 80 rejects near-black pixels such as {3, 1,
// 1}.
bool Reddish(const std::array<int, 3>& p) { return p[0] > 80 && p[0] > 2 * p[1] && p[0] > 2 * p[2]; }

} // namespace

// Repeats the same checks at each quality level with the box wound both ways, so a face must not
// vanish because its triangles are listed backwards.
TEST(WindowSmokeTest, RendererDrawsTheCameraViewUnderTheSky) {
    REQUIRE_GL();
    for (int quality = 0; quality < engine::QualitySettings::kLevelCount; ++quality) {
        for (bool reversed : {false, true}) {
            SCOPED_TRACE("quality " + std::to_string(quality) + (reversed ? ", box wound backwards" : ""));
            // Set before the runner is created, so that the window and the scene start out at this
            // level.
            engine::QualitySettings::SetQualityLevel(quality);
            TempDir dir;
            std::string error;
            auto runner = TestRunner(dir.path, error, {reversed, false});
            ASSERT_TRUE(runner) << error;
            RgbImage img;
            runner->Step();
            runner->Step(&img);
            ASSERT_EQ(img.width, 320);
            EXPECT_TRUE(Reddish(Pixel(img, 160, 90))) << "the box straight ahead is missing";
            // The sky: blue at the top of the view, paler towards the horizon.
            const auto top = Pixel(img, 10, 2), low = Pixel(img, 10, 100);
            EXPECT_GT(top[2], top[0] + 40) << "zenith is not the sky colour";
            EXPECT_GT(low[0], top[0] + 30) << "no gradient towards the horizon";
            const engine::RenderStats& stats = runner->renderer().lastStats();
            EXPECT_TRUE(stats.hasCamera);
            EXPECT_EQ(stats.objectsDrawn, 1);
            EXPECT_EQ(stats.shadows, engine::QualitySettings::Current().shadows);
            // Adding 0.5 before the cast rounds to the nearest pixel. With a scale of 0.7, for
            // instance, 320 becomes 224 rather than falling to 223 through a float just below it.
            EXPECT_EQ(stats.sceneWidth, static_cast<int>(320 * engine::QualitySettings::Current().resolutionScale + 0.5f));
        }
    }
}

// Adds a second camera that draws into a named picture. The screen must still show the red box,
// while the view count and the picture's size prove that the second camera was drawn.
TEST(WindowSmokeTest, CameraWithATargetDrawsIntoItsPictureNotOnTheScreen) {
    REQUIRE_GL();
    TempDir dir;
    std::string error;
    auto runner = TestRunner(dir.path, error);
    ASSERT_TRUE(runner) << error;
    // Above the scene's camera and looking away from the box: on the screen it would hide it.
    engine::GameObject* back = runner->world().activeScene().CreateGameObject("BackCamera");
    back->transform().localRotation = engine::Euler(0.0f, 180.0f, 0.0f);
    auto* camera = back->AddComponent<engine::Camera>();
    camera->depth = 5.0f;
    camera->targetTexture = "test_view";
    camera->targetWidth = 64;
    camera->targetHeight = 32;
    RgbImage img;
    runner->Step(&img);
    EXPECT_TRUE(Reddish(Pixel(img, 160, 90))) << "the screen shows the camera with a target";
    EXPECT_EQ(runner->renderer().lastStats().views, 2);
    const engine::RenderTexture* picture = engine::RenderTextures::Find("test_view");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 64);
    EXPECT_EQ(picture->height, 32);

    // A size no texture can have: said once, not drawn, and the old picture withdrawn.
    testing_support::LogCapture log;
    camera->targetWidth = 0;
    runner->Step();
    // The second frame with the bad size is what tests the message: one printed per frame would be
    // counted twice below.
    runner->Step();
    EXPECT_EQ(runner->renderer().lastStats().views, 1);
    EXPECT_EQ(engine::RenderTextures::Find("test_view"), nullptr);
    EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                            [](const auto& l) { return l.text.find("\"BackCamera\" draws into") != std::string::npos; }),
              1);
}

TEST(WindowSmokeTest, LineRendererDrawsARibbon) {
    REQUIRE_GL();
    TempDir dir;
    std::string error;
    auto runner = TestRunner(dir.path, error, {false, true});
    ASSERT_TRUE(runner) << error;
    RgbImage img;
    runner->Step(&img);
    // Counts green pixels over the whole frame instead of probing one spot, so the test does not
    // depend on the exact edge of the ribbon. Green must be over twice red and blue, which keeps
    // sky and box out.
    int green = 0;
    for (int x = 0; x < img.width; ++x)
        for (int y = 0; y < img.height; ++y) {
            const auto p = Pixel(img, x, y);
            if (p[1] > 120 && p[1] > 2 * p[0] && p[1] > 2 * p[2]) ++green;
        }
    EXPECT_GT(green, 200);
    EXPECT_EQ(runner->renderer().lastStats().lines, 1);
}

TEST(WindowSmokeTest, PortraitTurnsTheWindowF12SavesAPictureAndCtrlQQuits) {
    REQUIRE_GL();
    TempDir dir;
    std::string error;
    auto runner = TestRunner(dir.path, error);
    ASSERT_TRUE(runner) << error;
    runner->Step();
    EXPECT_EQ(engine::Screen::width, 320);
    EXPECT_EQ(engine::Screen::height, 180);
    // The game asks for a turn by setting this value; the steps that follow let the runner apply
    // it to the window and to the Screen sizes.
    engine::Screen::orientation = engine::ScreenOrientation::Portrait;
    runner->Step();
    runner->Step();
    int w = 0, h = 0;
    runner->window().DrawableSize(w, h);
    EXPECT_EQ(w, 180);
    EXPECT_EQ(h, 320);
    EXPECT_EQ(engine::Screen::height, 320);
    // The whole turned picture is drawn, not only the rows the landscape window had.
    RgbImage turned;
    runner->Step(&turned);
    ASSERT_EQ(turned.height, 320);
    // The landscape window had 180 rows, so 200 and 319 lie in the part gained by the turn, while
    // 0, 60 and 139 lie in the part both share.
    for (int y : {0, 60, 139, 200, 319}) {
        const auto p = Pixel(turned, 90, y);
        EXPECT_GT(p[0] + p[1] + p[2], 60) << "row " << y << " is black";
    }

    // The key press goes through SDL's own queue with this window's id, so it takes the runner's
    // normal event path.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_F12;
    key.key.windowID = SDL_GetWindowID(runner->window().handle());
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    runner->Step();
    std::vector<fs::path> pictures;
    for (const auto& e : fs::directory_iterator(dir.path))
        if (e.path().extension() == ".png") pictures.push_back(e.path());
    // Exactly one: a single key press must not save a picture twice, and the folder held no PNG at
    // its top level that the test knows of.
    ASSERT_EQ(pictures.size(), 1u);
    RgbImage saved;
    ASSERT_TRUE(LoadPng(pictures[0], saved));
    EXPECT_EQ(saved.width, 180);
    EXPECT_EQ(saved.height, 320);

    // Q alone is the horn; with Ctrl it leaves the game.
    key.key.keysym.scancode = SDL_SCANCODE_Q;
    // The same event is sent twice with just the modifier changed. Step returns true while the
    // game goes on and false once it should quit.
    key.key.keysym.mod = KMOD_NONE;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    EXPECT_TRUE(runner->Step());
    key.key.keysym.mod = KMOD_LCTRL;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    EXPECT_FALSE(runner->Step());
}

// A quick Ctrl+Q comes as Ctrl down, then a Q whose event may not carry the modifier yet, all
// in one frame: it still quits, and a Ctrl let go first leaves Q the horn.
TEST(WindowSmokeTest, AQuickCtrlQQuitsInOneFrame) {
    TempDir dir;
    engine::WindowedDesc desc = testing_support::OffscreenDesc(dir.path, 320, 180);
    std::string error;
    auto runner = engine::WindowedRunner::Create(desc, error);
    ASSERT_NE(runner, nullptr) << error;
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.mod = KMOD_NONE;
    // Leaves the modifier field at KMOD_NONE for each event, so the runner can learn about Ctrl
    // only from the order of the key events.
    auto push = [&](Uint32 type, SDL_Scancode code) {
        key.type = type;
        key.key.keysym.scancode = code;
        ASSERT_EQ(SDL_PushEvent(&key), 1);
    };
    push(SDL_KEYDOWN, SDL_SCANCODE_LCTRL);
    push(SDL_KEYUP, SDL_SCANCODE_LCTRL);
    push(SDL_KEYDOWN, SDL_SCANCODE_Q);
    push(SDL_KEYUP, SDL_SCANCODE_Q);
    EXPECT_TRUE(runner->Step()) << "Ctrl was let go before the Q";
    push(SDL_KEYDOWN, SDL_SCANCODE_LCTRL);
    push(SDL_KEYDOWN, SDL_SCANCODE_Q);
    push(SDL_KEYUP, SDL_SCANCODE_Q);
    // Ctrl is already up when the frame's events end, so looking at the keyboard's state after
    // them would miss the shortcut; what counts is that Ctrl was down when Q came.
    push(SDL_KEYUP, SDL_SCANCODE_LCTRL);
    EXPECT_FALSE(runner->Step());
}

// Covers flipping, writing and refusing pictures on plain pixel data, with no window needed.
TEST(WindowSmokeTest, ScreenshotFilesAreWholeOrAbsent) {
    TempDir dir;
    RgbImage img;
    img.width = 3;
    img.height = 2;
    img.rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    RgbImage flipped = img;
    engine::Screenshot::FlipRows(flipped);
    // The lower row moves to the top, so its first pixel {1, 2, 3} is now at (0, 0) and the blue
    // end of the old top row is at (2, 1).
    EXPECT_EQ(Pixel(flipped, 0, 0), (std::array<int, 3>{1, 2, 3}));
    EXPECT_EQ(Pixel(flipped, 2, 1), (std::array<int, 3>{0, 0, 255}));

    std::string error;
    const fs::path file = dir.path / "sub" / "pic.png";
    // The folder "sub" does not exist yet, so the write has to create it. PNG loses nothing, which
    // is why the bytes read back can be compared exactly.
    ASSERT_TRUE(engine::Screenshot::WritePng(file, img, error)) << error;
    RgbImage back;
    ASSERT_TRUE(LoadPng(file, back));
    EXPECT_EQ(back.rgb, img.rgb);
    EXPECT_EQ(engine::Screenshot::NextFileIn(dir.path).parent_path(), dir.path);

    // A folder where the file should go: refused, and no half-written file left beside it.
    fs::create_directories(dir.path / "taken.png");
    EXPECT_FALSE(engine::Screenshot::WritePng(dir.path / "taken.png", img, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(dir.path / "taken.png.part"));
    // A picture without pixels must be refused as well.
    RgbImage empty;
    EXPECT_FALSE(engine::Screenshot::WritePng(dir.path / "empty.png", empty, error));
}
