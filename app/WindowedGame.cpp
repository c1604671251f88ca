/*
 * Starts the game in a window and hands control to the runner's loop. The checks that need no
 * window come first: screen size, scene, display and the claim on the data folder. Then the
 * options become a window description, the runner is created from it, and the services and choices
 * for this run are set before the scene loads. Exit status 2 means the run was refused before a
 * runner was made, and 1 that the runner or the scene failed; otherwise the status is the one Run
 * returns.
 */
#include "app/WindowedGame.h"

#include "app/AppIcon.h"
#include "app/DataFolderClaim.h"
#include "app/ScreenshotCommand.h"
#include "engine/runtime/Window.h"
#include "engine/runtime/WindowedRunner.h"
#include "engine/core/SceneManager.h"
#include "engine/render/QualitySettings.h"
#include "engine/services/net/Net.h"
#include "engine/storage/DataDir.h"
#include "engine/vehicle/VehicleSettings.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/Zarn_SaveLoad.h"
#include "scenes/AdNetworkSetup.h"
#include "scenes/RemoteConfigObject.h"

#include <ostream>

namespace app {

namespace {

// The scenes in the order the game reaches them; the first one built into this binary starts.
constexpr const char* kStartScenes[] = {"ConsentScene", "MySplashScreen", "MyMainMenu", "MyGamePlay"};
constexpr const char* kPlayScene = "MyGamePlay";

} // namespace

// Any choice of 0 or more counts as made, so vehicle 0 alone is enough to go straight to play. If
// the play scene is not registered, the choice is passed over and the list is searched in order.
// An empty result means no listed scene is registered, which RunWindowed reports as an error.
std::string FirstScene(const RunChoices& choices) {
    const bool chosen = choices.mode >= 0 || choices.env >= 0 || choices.vehicle >= 0 || choices.level >= 0;
    if (chosen && engine::SceneManager::IsRegistered(kPlayScene)) return kPlayScene;
    for (const char* name : kStartScenes)
        if (engine::SceneManager::IsRegistered(name)) return name;
    return {};
}

void ApplySavedControls() {
    // The saved control mode is used directly as an index, so this order has to match its
    // numbering and the value has to stay within 0..2.
    static constexpr engine::MobileInputMode kSchemes[3] = {engine::MobileInputMode::TouchButtons,
                                                            engine::MobileInputMode::SteeringWheel,
                                                            engine::MobileInputMode::Tilt};
    engine::VehicleSettings::Instance().mobileController =
        kSchemes[static_cast<std::size_t>(game::SaveData::Instance().SafeControlMode())];
}

void ApplyRunServices(const WindowedOptions& options) {
    scenes::SetRemoteConfigSourceForRun(options.remoteConfig);
    engine::Net::SetOffline(options.offline);
    scenes::SetAdNetworkFileForRun(options.adsFile);
}

int RunWindowed(const WindowedOptions& options, std::ostream& out, std::ostream& err) {
    int width = 1280, height = 720;
    if (!options.screenSize.empty() && !ParseScreenSize(options.screenSize, width, height)) {
        err << "busrun: --screensize must be WxH with each side 64..8192 (got '" << options.screenSize << "')\n";
        return 2;
    }
    // A scene named in the options wins over the run choices, but it still has to be registered.
    const std::string scene = options.scene.empty() ? FirstScene(options.choices) : options.scene;
    if (scene.empty() || !engine::SceneManager::IsRegistered(scene)) {
        err << "busrun: no scene '" << (scene.empty() ? "to start" : scene) << "' in this build\n";
        return 2;
    }

    if (!engine::Window::DisplayAvailable()) {
        err << "busrun: there is no display to play on (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
               "  Play without a window: busrun --headless --scene MyGamePlay, or busrun sim\n"
               "  Play on a virtual display: xvfb-run -a busrun\n"
               "  Take a picture without a display: busrun screenshot --out FILE.png\n";
        return 2;
    }

    // The game writes progress as it goes: a second one on the same folder would undo the first's.
    const std::shared_ptr<engine::DataDirLock> lock = ClaimDataFolder(options.dataDir, "busrun", err);
    // The claim is held in a local declared before the runner, so on return the runner is
    // destroyed first and this hold on the folder is released after it.
    if (!lock) return 2;

    engine::WindowedDesc desc;
    desc.window.width = width;
    desc.window.height = height;
    // 720x1280 gives portrait; a square such as 800x800 counts as landscape.
    desc.window.orientation = height > width ? engine::ScreenOrientation::Portrait : engine::ScreenOrientation::Landscape;
    desc.window.fullScreen = options.fullscreen;
    desc.savedWindowSize = options.screenSize.empty();
    // Either flag overrides the saved state: with only --windowed, both this and fullScreen are
    // false.
    desc.savedFullScreen = !options.fullscreen && !options.windowed;
    desc.window.vsync = options.vsync;
    desc.window.iconSize = 64;
    desc.window.iconRgba = BusIconRgba(desc.window.iconSize);
    desc.seed = options.seed;
    desc.dataDir = options.dataDir;
    desc.sound = options.sound;
    desc.printTimings = options.timings;
    std::string error;
    std::unique_ptr<engine::WindowedRunner> runner = engine::WindowedRunner::Create(desc, error);
    if (!runner) {
        err << "busrun: " << error << "\n";
        return 1;
    }

    ApplyRunServices(options);
    // The saved settings (quality, steering) hold from the first frame, whichever scene starts;
    // a run that starts in play also has the choices the menus would have made.
    MakeRunChoices(options.choices, true);

    if (!runner->LoadScene(scene)) {
        err << "busrun: the scene '" << scene << "' could not be built\n";
        return 1;
    }
    out << "busrun: playing '" << scene << "' (F11 full screen, Ctrl+Q quit, F12 screenshot into " << engine::DataDir::Path().string()
        << ")\n";
    return runner->Run();
}

} // namespace app
