#include "app/ScreenshotCommand.h"

#include "app/ClickScript.h"
#include "app/Cli.h"
#include "app/DataFolderClaim.h"
#include "app/RunChoices.h"
#include "app/WindowedGame.h"
#include "engine/runtime/WindowedRunner.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/runtime/DesktopSettings.h"
#include "engine/services/net/Net.h"
#include "engine/storage/DataDir.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UiInput.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/Zarn_SaveLoad.h"
#include "scenes/AdNetworkSetup.h"
#include "scenes/ContentData.h"
#include "scenes/PickMeOutScene.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ostream>
#include <system_error>

namespace app {

namespace {

// How long a tap waits for its widget to be shown and pressable: 10 s at 60 frames a second.
constexpr int kClickWaitFrames = 600;

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string KnownScenes() {
    std::string list;
    for (auto& n : engine::SceneManager::RegisteredNames()) list += (list.empty() ? "" : ", ") + n;
    return list.empty() ? "none" : list;
}

// The picture's folder must take a new file (missing folders are made as it is written).
std::string OutProblem(const std::string& out) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_directory(out, ec)) return "--out '" + out + "' is a folder";
    const std::string problem = FolderProblem(fs::absolute(out, ec).parent_path());
    return problem.empty() ? problem : "--out: " + problem;
}

std::string CheckOptions(const ScreenshotOptions& o) {
    if (o.out.empty()) return "--out FILE.png is required";
    const std::string ext = Lower(std::filesystem::path(o.out).extension().string());
    if (ext != ".png") return "--out must name a .png file (got '" + o.out + "')";
    if (o.frames < 1 || o.frames > 100000) return "--frames must be 1..100000";
    int w = 0, h = 0;
    if (!ParseScreenSize(o.screenSize, w, h)) return "--screensize must be WxH with each side 64..8192 (got '" + o.screenSize + "')";
    if (o.env < -1 || o.env > 3) return "--env must be 0..3 (greenland, snow, city, desert)";
    if (o.mode < 0 || o.mode > 4) return "--mode must be 0..4 (0 one-way, 1 two-way, 2 time, 3 pick-up, 4 police chase)";
    if (o.vehicle < 0) return "--vehicle must be 0 or more";
    if (o.quality < -1 || o.quality > 2) return "--quality must be 0..2 (low, medium, high)";
    if (o.framesAfterClicks < 0 || o.framesAfterClicks > 100000) return "frames after clicks must be 0..100000";
    if (!engine::SceneManager::IsRegistered(o.scene))
        return "unknown scene '" + o.scene + "'. Known scenes: " + KnownScenes();
    const std::size_t vehicles = scenes::ContentData::Shared().vehicles.size();
    if (o.vehicle >= static_cast<int>(vehicles))
        return "--vehicle " + std::to_string(o.vehicle) + " does not exist (0.." + std::to_string(static_cast<int>(vehicles) - 1) + ")";
    return OutProblem(o.out);
}

// A tap of a name the scene does not have could only fail after the run had written its choices.
std::string ClickProblem(const ScreenshotOptions& o) {
    for (const std::string& name : o.clicks)
        if (!engine::UiInput::Find(name)) return "--click '" + name + "': the scene '" + o.scene + "' has no such object";
    return {};
}

// What the menus would have chosen, in memory: the scene is built from these.
void ChooseInMemory(const ScreenshotOptions& o) {
    LoadProgressOnce();
    game::GameManager& gm = game::GameManager::Instance();
    game::SaveData& save = game::SaveData::Instance();
    const int env = o.env >= 0 ? o.env : save.SafeEnvironmentMode();
    gm.selectedMode = o.mode;
    gm.selectedEnv = env;
    gm.selectedPlayer = o.vehicle;
    gm.selectedTexture = o.vehicle;
    gm.selectedLevel = 0;
    gm.isPortrait = o.mode == 3;
    save.EnvironmentMode = env;
    save.GraphicLevel = engine::QualitySettings::SetQualityLevel(o.quality >= 0 ? o.quality : save.SafeGraphicLevel());
    ApplySavedControls();
}

// ...and stored where the selection screens store them, for the scene's behaviours to read.
void StoreChoices(const ScreenshotOptions& o) {
    engine::Prefs::SetInt("ScreenMode", o.mode == 3 ? 1 : 0);
    engine::Prefs::SetInt("PoliceChase", o.mode == 4 ? 1 : 0);
    game::Zarn_SaveLoad::SaveProgress();
}

} // namespace

void ApplyChoices(const ScreenshotOptions& o) {
    ChooseInMemory(o);
    StoreChoices(o);
}

bool ParseScreenSize(const std::string& text, int& width, int& height) {
    const std::optional<engine::WindowSize> size = engine::DesktopSettings::ParseSize(text);
    if (!size) return false;
    width = size->width;
    height = size->height;
    return true;
}

int RunScreenshot(const ScreenshotOptions& options, std::ostream& out, std::ostream& err) {
    if (std::string problem = CheckOptions(options); !problem.empty()) {
        err << "busrun screenshot: " << problem << "\n";
        return 2;
    }
    int width = 0, height = 0;
    ParseScreenSize(options.screenSize, width, height);

    std::filesystem::path dataDir = options.dataDir;
    const bool ownsDataDir = dataDir.empty();
    std::shared_ptr<engine::DataDirLock> lock;
    if (!ownsDataDir && !(lock = ClaimDataFolder(dataDir, "busrun screenshot", err))) return 2;
    if (ownsDataDir) {
        try {
            dataDir = engine::DataDir::MakeTemp("busrun-shot-");
        } catch (const std::system_error& e) {
            err << "busrun screenshot: no temporary folder for the run: " << e.what() << "\n";
            return 1;
        }
    }
    struct RemoveAfter {
        std::filesystem::path dir;
        ~RemoveAfter() {
            if (dir.empty()) return;
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    } cleanup{ownsDataDir ? dataDir : std::filesystem::path()};

    engine::WindowedDesc desc;
    desc.window.title = "busrun screenshot";
    desc.window.width = width;
    desc.window.height = height;
    desc.window.orientation = height > width ? engine::ScreenOrientation::Portrait : engine::ScreenOrientation::Landscape;
    desc.window.offscreen = true;   // no window flashes up, and the picture is the same with or without a display
    desc.window.vsync = false;
    desc.window.resizable = false;
    desc.seed = options.seed;
    desc.dataDir = dataDir;
    desc.sound = false;
    desc.fixedFrameSeconds = 1.0f / 60.0f;
    std::string error;
    std::unique_ptr<engine::WindowedRunner> runner = engine::WindowedRunner::Create(desc, error);
    if (!runner && (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))) {
        // An SDL built without the offscreen driver: a hidden window on the display will do.
        engine::Log::Warning("busrun screenshot: " + error + "; trying a hidden window on the display");
        desc.window.offscreen = false;
        desc.window.hidden = true;
        runner = engine::WindowedRunner::Create(desc, error);
    }
    if (!runner) {
        err << "busrun screenshot: " << error << "\n";
        return 1;
    }

    // The same picture on any machine: the ads' network is the game's own stand-in.
    engine::Net::SetOffline(options.offline);
    engine::Net::AssumeReachable(!options.offline);
    scenes::SetAdNetworkFileForRun(options.adsFile);

    // Built before anything is stored (its objects wake at the first frame), so that every
    // argument is checked before the run writes.
    ChooseInMemory(options);
    if (!runner->LoadScene(options.scene)) {
        err << "busrun screenshot: the scene '" << options.scene << "' could not be built\n";
        return 1;
    }
    if (std::string problem = ClickProblem(options); !problem.empty()) {
        err << "busrun screenshot: " << problem << "\n";
        return 2;
    }
    StoreChoices(options);
    if (options.drive) {
        // As a player setting off: the key goes down once and stays down.
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.scancode = SDL_SCANCODE_W;
        engine::InputSystem::Instance().HandleEvent(key);
    }
    // The pick-up mode drives while its pedal is held: pressed once the scene has woken.
    const bool pedal = options.drive && engine::UiInput::Find(scenes::pickmeout::kDriveButton);
    for (int i = 0; i < options.frames; ++i) {
        runner->Step();
        if (pedal && i == 0) engine::UiInput::Hold(scenes::pickmeout::kDriveButton);
    }
    if (!options.clicks.empty()) {
        // Each tap waits, as a player would, until its widget can be pressed.
        ClickScript script(options.clicks);
        for (int waited = 0; !script.done(); runner->Step()) {
            if (script.PressNext()) {
                waited = 0;
            } else if (++waited > kClickWaitFrames) {
                err << "busrun screenshot: cannot tap " << script.Unpressed() << "\n";
                return 1;
            }
        }
        for (int i = 0; i < options.framesAfterClicks; ++i) runner->Step();
    }
    engine::RgbImage image;
    runner->Step(&image);
    if (image.rgb.empty()) {
        err << "busrun screenshot: the picture could not be read back\n";
        return 1;
    }
    if (!engine::Screenshot::WritePng(options.out, image, error)) {
        err << "busrun screenshot: " << error << "\n";
        return 1;
    }
    const engine::RenderStats& stats = runner->renderer().lastStats();
    out << "busrun screenshot: wrote " << options.out << " (" << image.width << "x" << image.height << ", "
        << options.scene << ", " << stats.drawCalls << " draw calls)\n";
    return 0;
}

} // namespace app
