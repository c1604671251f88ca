/*
 * Turns the arguments of busrun into one of five kinds of work: a save command, a screenshot, a
 * simulated run, a windowed game or a headless run. All options are declared first and parsed in
 * one go into local variables and option structs. Checks common to every command come next, then
 * the subcommands return early, and what remains starts the game itself. Bad input is refused with
 * status 2, where possible before an engine exists or a data folder is claimed.
 */
#include "app/Cli.h"

#include "app/ClickScript.h"
#include "app/DataFolderClaim.h"
#include "app/RunChoices.h"
#include "app/SaveCommands.h"
#include "app/ScreenshotCommand.h"
#include "app/SimCommand.h"
#include "app/WindowedGame.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/services/ads/AdNetwork.h"
#include "engine/services/remoteconfig/RemoteConfig.h"
#include "engine/storage/DataDir.h"
#include "game/gameplay/EndlessVehicleControl.h"
#include "game/gameplay/Zarn_GameController.h"
#include "scenes/SceneCatalog.h"

#include <CLI/CLI.hpp>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace app {

namespace {

// The separator goes in front of every name but the first, so the list needs no trimming. The
// fallback text keeps the message readable when no scene is registered.
std::string KnownScenes() {
    std::string list;
    for (auto& n : engine::SceneManager::RegisteredNames()) list += (list.empty() ? "" : ", ") + n;
    return list.empty() ? "none yet" : list;
}

// Runs one of the save commands on a headless engine over the chosen data folder. A command
// that writes holds the folder or is refused (2); one that reads goes on without it, reading the
// store as it is, and says so when another process is writing there.
template <class F>
int WithEngine(const std::filesystem::path& dataDir, std::uint32_t seed, bool writes, const char* command,
               std::ostream& err, F&& body) {
    const std::string who = std::string("busrun save ") + command;
    // Declared before the runner, so it is destroyed after it: the engine shuts down while this
    // claim on the folder is still held.
    std::shared_ptr<engine::DataDirLock> lock;
    std::string busyNote;
    if (writes) {
        lock = ClaimDataFolder(dataDir, who, err);
        if (!lock) return 2;
    } else {
        // A missing lock is not an error here. It only makes the store read-only below, so that a
        // reading command cannot disturb the process that holds the folder.
        lock = ClaimDataFolderToRead(dataDir, busyNote);
        if (!busyNote.empty()) err << who << ": " << busyNote << "; reading the progress as it last saved it\n";
    }
    engine::HeadlessDesc desc;
    desc.seed = seed;
    desc.dataDir = DataFolderFor(dataDir);
    desc.readOnlyStore = !lock;
    engine::HeadlessRunner runner(desc);
    // The body has to run while the runner is alive, and its result becomes the exit status of the
    // process.
    return body();
}

// A number of seconds within [lo, hi]. CLI11's own range check lets nan through (it fails every
// comparison), and the runs turn seconds into a count of frames, where nan or inf is undefined.
CLI::Validator SecondsFrom(double lo, double hi) {
    auto text = [](double v) { return CLI::detail::to_string(v); };
    const std::string range = "from " + text(lo) + " to " + text(hi);
    // The lambda copies lo, hi and the range text, because the validator is kept by the option and
    // called long after this function has returned. An empty string means accepted; any other text
    // is the error shown to the user.
    return CLI::Validator(
        [=](std::string& input) -> std::string {
            double v = 0.0;
            if (!CLI::detail::lexical_cast(input, v) || !std::isfinite(v) || v < lo || v > hi)
                return "must be a number of seconds " + range + ", not " + input;
            return {};
        },
        "SECONDS " + range);
}

} // namespace

// Climbs from the wanted folder to the nearest ancestor that exists, then tries to create a file
// there. For /a/b/c with only /a present, the probe is made in /a. An actual attempt also catches
// causes that permission bits do not show, such as a read-only file system.
std::string FolderProblem(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Made absolute first, since a relative path such as saves/new would run out of parents before
    // reaching a folder that exists. The climb ends at the root, which has no relative part.
    fs::path existing = fs::absolute(folder, ec);
    while (!fs::exists(existing, ec) && existing.has_relative_path()) existing = existing.parent_path();
    // Also catches a regular file in the middle of the path: for a/file/sub the climb stops at
    // a/file, which exists but cannot hold anything.
    if (!fs::is_directory(existing, ec)) return existing.string() + " is not a folder";
    std::string probe = (existing / ".busrun-probe-XXXXXX").string();
    // mkstemp replaces the six X characters in place, so it needs a writable buffer, and probe
    // then holds the real name that unlink removes.
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return "cannot write in " + existing.string() + ": " + std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

int RunCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err) {
    // Registered before anything else, because the checks of scene names and the list in the error
    // messages read the registry.
    scenes::RegisterAllScenes();

    CLI::App cli{"busrun: drive a bus down an endless highway, or pick up passengers on a route."};
    cli.name("busrun");
    cli.set_version_flag("--version", std::string("busrun ") + BUSRUN_VERSION);

    std::string dataDir;
    std::uint32_t seed = 1;
    // Kept apart from the value because an explicit --seed 1 looks the same as the default. The
    // windowed game receives a seed only when one was given.
    bool seedGiven = false;
    bool headless = false;
    bool timings = false;
    std::string scene;
    double seconds = 10.0;
    // An empty value is rejected here because the code below takes an empty dataDir to mean that
    // the option was not given.
    cli.add_option("--data-dir", dataDir, "Folder for saved progress and settings")->check(
        [](const std::string& v) { return v.empty() ? std::string("must not be empty") : std::string(); });
    cli.add_option_function<std::uint32_t>("--seed", [&](const std::uint32_t& v) { seed = v; seedGiven = true; },
                                           "Seed of the game's random numbers");
    cli.add_flag("--headless", headless, "Run without a window (null renderer and audio, virtual clock)");
    cli.add_flag("--timings", timings, "Print what each step of every frame cost");
    bool verbose = false;
    cli.add_flag("--verbose", verbose, "Print every log line on the console (by default only warnings and errors; "
                                       "every line also goes to busrun.log in the data folder)");
    cli.add_option("--scene", scene, "Start in this scene instead of the first one");
    cli.add_option("--seconds", seconds, "How long a headless run lasts (virtual seconds)")
        ->check(SecondsFrom(0.0, 86400.0));
    std::vector<std::string> clicks;
    cli.add_option("--click", clicks, "In a headless run, press this button as soon as a player could "
                                      "(repeatable, pressed in order)");

    CLI::App* save = cli.add_subcommand("save", "Back up or restore saved progress");
    // Fallthrough hands options a subcommand does not know to its parent. It is set on both
    // levels, so in `save show --data-dir X` the option passes from show to save and on to the
    // main parser.
    save->fallthrough();
    save->require_subcommand(1);
    CLI::App* show = save->add_subcommand("show", "Print the stored progress record");
    show->fallthrough();
    std::string exportFile, importFile;
    CLI::App* exp = save->add_subcommand("export", "Write the stored progress record to FILE");
    exp->add_option("FILE", exportFile, "Destination file (- for standard output)")->required();
    exp->fallthrough();
    CLI::App* imp = save->add_subcommand("import", "Replace the stored progress with the record in FILE");
    imp->add_option("FILE", importFile, "Progress record to import (- for standard input)")->required();
    imp->fallthrough();
    CLI::App* backups = save->add_subcommand("backups", "List the kept backups of saved progress");
    backups->fallthrough();
    std::string restoreName;
    CLI::App* restore = save->add_subcommand("restore", "Replace the stored progress with the backup NAME");
    restore->add_option("NAME", restoreName, "Backup to restore, as `save backups` lists it")->required();
    restore->fallthrough();

    WindowedOptions win;
    bool vsyncFlag = false, novsyncFlag = false, nosound = false;
    cli.add_flag("--fullscreen", win.fullscreen, "Desktop full screen (default: as the settings keep it)");
    cli.add_flag("--windowed", win.windowed, "In a window (the default unless the settings say full screen)");
    cli.add_option("--screensize", win.screenSize,
                   "Window size, WxH (default: as the settings keep it, else 1280x720)");
    // A reference into win, so the options bound below fill the same struct that the windowed game
    // and ApplyRunServices receive.
    RunChoices& choices = win.choices;
    cli.add_option("--mode", choices.mode, "Start a highway run in this mode: 0 one-way, 1 two-way, 2 time, 4 police chase");
    cli.add_option("--env", choices.env, "...in this environment: 0 greenland, 1 snow, 2 city, 3 desert (default: the saved one)");
    cli.add_option("--vehicle", choices.vehicle, "...with this bus of the garage (0..)");
    cli.add_option("--level", choices.level, "...on this level (0..)");
    cli.add_flag("--nosound", nosound, "Play without sound");
    cli.add_flag("--vsync", vsyncFlag, "Wait for the display's refresh (the default)");
    cli.add_flag("--novsync", novsyncFlag, "Do not wait for the display's refresh");
    cli.add_option("--remote-config", win.remoteConfig,
                   "Take the remote ad switches from this JSON file or http(s) address for this run");
    cli.add_flag("--offline", win.offline, "Play as if there were no network");
    cli.add_option("--ads", win.adsFile, "Take the local ad network's settings (latencies, fill rates, failures) "
                                         "from this JSON file for this run");

    ScreenshotOptions shot;
    CLI::App* shotCmd = cli.add_subcommand("screenshot", "Render a scene without a display and write a PNG");
    // The subcommand has its own --scene, --env, --mode, --vehicle, --click and --screensize.
    // After the word screenshot these names fill shot, not the options of the same name on the
    // main parser.
    shotCmd->add_option("--scene", shot.scene, "Scene to render");
    shotCmd->add_option("--out", shot.out, "PNG file to write")->required();
    shotCmd->add_option("--frames", shot.frames, "Frames played before the picture")->check(CLI::Range(1, 100000));
    shotCmd->add_option("--screensize", shot.screenSize, "Picture size, WxH");
    shotCmd->add_option("--env", shot.env, "Environment 0..3 (greenland, snow, city, desert)");
    shotCmd->add_option("--mode", shot.mode, "Mode 0..4");
    shotCmd->add_option("--vehicle", shot.vehicle, "Vehicle index");
    shotCmd->add_option("--quality", shot.quality, "Quality level 0..2");
    shotCmd->add_option("--click", shot.clicks, "Widget to tap before the picture (repeatable)");
    shotCmd->add_flag("--drive", shot.drive, "Hold the throttle while the frames play");
    shotCmd->fallthrough();

    SimOptions sim;
    CLI::App* simCmd = cli.add_subcommand("sim", "Play one highway run or pick-up level headless with an autopilot and report it");
    simCmd->add_option("--mode", sim.mode, "0 one-way, 1 two-way, 2 time, 3 pick-up, 4 police chase");
    simCmd->add_option("--env", sim.env, "0 greenland, 1 snow, 2 city, 3 desert");
    simCmd->add_option("--vehicle", sim.vehicle, "Vehicle index in the catalogue");
    simCmd->add_option("--level", sim.level, "Zero-based level index");
    simCmd->add_option("--seconds", sim.seconds, "Simulated seconds before the run is called off")
        ->check(SecondsFrom(0.0, 86400.0));
    simCmd->add_flag("--json", sim.json, "Print the report as one JSON object");
    simCmd->fallthrough();

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help and --version through this exception too, with exit code 0. Its
        // various codes for real errors are folded into the single status 2.
        return cli.exit(e, out, err) == 0 ? 0 : 2;
    }

    // The console shows what needs the player's eye; the log file in the data folder has the rest.
    struct ConsoleLevel {
        // Read when the object is built, before the level is changed below, and put back by the
        // destructor on every return. As a runner in this function is declared later, its shutdown
        // still logs at the chosen level.
        engine::LogLevel before = engine::Log::consoleLevel();
        ~ConsoleLevel() { engine::Log::SetConsoleLevel(before); }
    } restoreConsole;
    // std::max leaves a level that already ranks above Warning as it is; without --verbose the
    // console can only get quieter.
    engine::Log::SetConsoleLevel(verbose ? engine::LogLevel::Info : std::max(restoreConsole.before, engine::LogLevel::Warning));

    // The engine makes the folder when it starts; a command refused before then leaves none. A
    // folder already there may be read-only: reading commands still read it, writing ones say why not.
    std::error_code folderError;
    if (!dataDir.empty() && !std::filesystem::is_directory(dataDir, folderError)) {
        if (std::string problem = FolderProblem(dataDir); !problem.empty()) {
            err << "busrun: cannot use data folder '" << dataDir << "': " << problem << "\n";
            return 2;
        }
    }

    // Checked before any command runs, so a bad file leaves nothing written.
    if (!win.adsFile.empty()) {
        std::string problem;
        if (!engine::AdNetworkConfig::ReadFile(win.adsFile, &problem)) {
            err << "busrun: --ads '" << win.adsFile << "': " << problem << "\n";
            return 2;
        }
    }

    // A parsed subcommand converts to true. At most one branch runs, and each returns, so the game
    // options checked further down are not examined for these commands.
    if (*save) {
        std::filesystem::path dir = dataDir;
        if (*show) return WithEngine(dir, seed, false, "show", err, [&] { return SaveShow(out, err); });
        if (*exp) return WithEngine(dir, seed, false, "export", err, [&] { return SaveExport(exportFile, out, err); });
        // Import and restore pass true for writes, so they are refused when the folder cannot be
        // claimed. The other three pass false and go on without the lock.
        if (*imp) return WithEngine(dir, seed, true, "import", err, [&] { return SaveImport(importFile, out, err); });
        if (*backups) return WithEngine(dir, seed, false, "backups", err, [&] { return SaveBackups(out, err); });
        if (*restore)
            return WithEngine(dir, seed, true, "restore", err, [&] { return SaveRestore(restoreName, out, err); });
        return 2;
    }

    if (*shotCmd) {
        // These options belong to the main parser and reach it by fallthrough, so they have to be
        // copied into the options of the subcommand.
        shot.seed = seed;
        shot.dataDir = dataDir;
        shot.offline = win.offline;
        shot.adsFile = win.adsFile;
        return RunScreenshot(shot, out, err);
    }

    if (*simCmd) {
        sim.seed = seed;
        sim.dataDir = dataDir;
        sim.adsFile = win.adsFile;
        sim.offline = win.offline;
        return RunSim(sim, out, err);
    }

    std::string start = scene.empty() ? FirstScene(choices) : scene;
    // A scene the user named wrongly is a usage error with status 2. The next check is left for a
    // start scene chosen by FirstScene: when that one is not registered, the message goes to
    // standard output and the status is 0.
    if (!scene.empty() && !engine::SceneManager::IsRegistered(scene)) {
        err << "busrun: unknown scene '" << scene << "'. Known scenes: " << KnownScenes() << "\n";
        return 2;
    }
    if (start.empty() || !engine::SceneManager::IsRegistered(start)) {
        out << "busrun: the game's scenes are not built yet, so there is nothing to play. "
               "Known scenes: " << KnownScenes() << ". `busrun save show` works already.\n";
        return 0;
    }

    // Mode, environment, vehicle and level are checked together once it is certain that a game
    // will start, and ahead of both the windowed and the headless path.
    if (std::string problem = CheckRunChoices(choices); !problem.empty()) {
        err << "busrun: " << problem << "\n";
        return 2;
    }
    if (!win.remoteConfig.empty()) {
        if (std::string problem = engine::RemoteConfigSource::FromLocation(win.remoteConfig).Problem(); !problem.empty()) {
            err << "busrun: --remote-config '" << win.remoteConfig << "': " << problem
                << " (give a JSON file that exists or an http(s) address)\n";
            return 2;
        }
    }
    // The contradiction checks below apply to the windowed game only; a headless run accepts the
    // display flags and does not look at them.
    if (!headless) {
        if (!clicks.empty()) {
            err << "busrun: --click presses buttons in a headless run (--headless) or before a picture "
                   "(busrun screenshot --click)\n";
            return 2;
        }
        if (vsyncFlag && novsyncFlag) {
            err << "busrun: --vsync and --novsync contradict each other\n";
            return 2;
        }
        if (win.fullscreen && win.windowed) {
            err << "busrun: --fullscreen and --windowed contradict each other\n";
            return 2;
        }
        // Only --novsync changes the outcome. --vsync states the default and matters just for the
        // contradiction check above.
        win.vsync = !novsyncFlag;
        win.sound = !nosound;
        win.scene = start;
        win.dataDir = dataDir;
        if (seedGiven) win.seed = seed;
        win.timings = timings;
        return RunWindowed(win, out, err);
    }
    // The run writes progress: a second game on the same folder would undo the first one's.
    const std::shared_ptr<engine::DataDirLock> lock = ClaimDataFolder(dataDir, "busrun", err);
    // Held in a local until the function returns, so the claim covers the whole run and the
    // shutdown of the runner declared after it.
    if (!lock) return 2;
    engine::HeadlessDesc desc;
    desc.seed = seedGiven ? seed : 1;
    desc.printTimings = timings;
    desc.dataDir = DataFolderFor(dataDir);
    desc.logFile = true;
    engine::HeadlessRunner runner(desc);
    // The run can be followed without a window: every scene it enters and every press.
    runner.world().sceneLoaded.AddListener([&out](const std::string& name) { out << "Scene loaded: " << name << std::endl; });
    // Services and run choices are applied between creating the engine and loading the scene, so
    // they are in place when the first scene starts. The listener above is added early for the
    // same reason: it can report that first load.
    ApplyRunServices(win);
    MakeRunChoices(choices, true);
    if (!runner.LoadScene(start)) return 2;
    ClickScript script(clicks, &out);
    // Rounds up so that a partial frame still counts. The small subtraction absorbs floating-point
    // error: with frames of 1/60 s, ten seconds could come out a hair above 600 and would
    // otherwise run 601 frames. Zero seconds gives no frames.
    const int frames = static_cast<int>(std::ceil(seconds / runner.frameSeconds() - 1e-6));
    for (int i = 0; i < frames; ++i) {
        // Tried once before each frame, so the frame that follows can react to a press before the
        // next name is looked up.
        script.PressNext();
        runner.RunFrames(1);
    }
    out << "busrun: ran '" << start << "' headless for " << seconds << " s";
    // A scene without a controller, such as a menu, gets only the first part of the report. The
    // bus and its control may be missing as well, so the lives are printed only when both are
    // found.
    if (const auto* controller = runner.world().FindObjectOfType<game::Zarn_GameController>()) {
        const engine::GameObject* bus = controller->playerVehicle.get();
        const auto* control = bus ? bus->GetComponent<game::EndlessVehicleControl>() : nullptr;
        out << ": " << controller->trafficCount << " cars passed, " << controller->coinCount << " coins";
        if (control) out << ", " << control->lives << (control->lives == 1 ? " life" : " lives") << " left";
        if (const auto& objective = controller->Objective())
            out << ", objective " << objective->Goal() << " " << controller->ObjectiveProgress() << " / "
                << objective->target << (controller->ObjectiveReached() ? " reached" : "");
        // A run counts as over in any of three ways: the controller has ended it, the objective is
        // reached, or the bus has finished. Otherwise the time simply ran out.
        const bool over = controller->isEnd || controller->ObjectiveReached() || (control && control->isFinished);
        out << (over ? "; the run is over" : "; the run was still going");
    }
    out << "\n";
    // Status 1 sets this apart from bad usage: the run itself was played to its end, but a
    // requested press did not happen. With --seconds 0 no press is even tried, so any --click ends
    // here.
    if (!script.done()) {
        err << "busrun: --click: " << script.Unpressed() << "\n";
        return 1;
    }
    return 0;
}

} // namespace app
