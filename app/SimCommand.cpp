#include "app/SimCommand.h"

#include "app/Autopilot.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/storage/Json.h"
#include "engine/storage/Prefs.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/Zarn_SaveLoad.h"
#include "game/gameplay/EndlessVehicleControl.h"
#include "game/gameplay/Zarn_GameController.h"

#include <chrono>
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

namespace app {

namespace {

struct SimReport {
    SimOptions options;
    double simulatedSeconds = 0.0;
    int frames = 0;
    double wallMs = 0.0;
    int vehiclesPassed = 0;
    int coinsBefore = 0;
    int coinsAfter = 0;
    int crashes = 0;
    int livesLeft = 0;
    bool chaseStarted = false;
    std::string objective;   // the level's goal; empty when it has none
    int objectiveTarget = 0;
    int objectiveProgress = 0;
    bool objectiveReached = false;
    std::string ending = "time limit";
};

const char* ModeName(int mode) {
    static const char* names[] = {"one-way", "two-way", "time", "pick-up", "police chase"};
    return mode >= 0 && mode <= 4 ? names[mode] : "?";
}

const char* EnvName(int env) {
    static const char* names[] = {"greenland", "snow", "city", "desert"};
    return env >= 0 && env <= 3 ? names[env] : "?";
}

void Print(const SimReport& r, std::ostream& out) {
    const double ratio = r.wallMs > 0.0 ? r.simulatedSeconds * 1000.0 / r.wallMs : 0.0;
    if (r.options.json) {
        engine::Json j;
        j["mode"] = r.options.mode;
        j["environment"] = r.options.env;
        j["vehicle"] = r.options.vehicle;
        j["level"] = r.options.level;
        j["seed"] = r.options.seed;
        j["simulatedSeconds"] = r.simulatedSeconds;
        j["frames"] = r.frames;
        j["wallMs"] = r.wallMs;
        j["simToWallRatio"] = ratio;
        j["vehiclesPassed"] = r.vehiclesPassed;
        j["coinsEarned"] = r.coinsAfter - r.coinsBefore;
        j["coinsBefore"] = r.coinsBefore;
        j["coinsAfter"] = r.coinsAfter;
        j["crashes"] = r.crashes;
        j["livesLeft"] = r.livesLeft;
        j["chaseStarted"] = r.chaseStarted;
        j["objective"] = r.objective;
        j["objectiveTarget"] = r.objectiveTarget;
        j["objectiveProgress"] = r.objectiveProgress;
        j["objectiveReached"] = r.objectiveReached;
        j["ending"] = r.ending;
        out << j.dump() << "\n";
        return;
    }
    out << "busrun sim: " << ModeName(r.options.mode) << " (mode " << r.options.mode << "), "
        << EnvName(r.options.env) << ", vehicle " << r.options.vehicle << ", level " << r.options.level + 1
        << ", seed " << r.options.seed << "\n"
        << "  simulated  " << r.simulatedSeconds << " s in " << r.frames << " frames, " << r.wallMs
        << " ms wall (" << ratio << "x real time)\n"
        << "  passed     " << r.vehiclesPassed << " vehicles\n"
        << "  coins      " << r.coinsAfter - r.coinsBefore << " earned (" << r.coinsBefore << " -> "
        << r.coinsAfter << " in the save)\n"
        << "  crashes    " << r.crashes << ", lives left " << r.livesLeft << "\n"
        << "  chase      " << (r.chaseStarted ? "started" : "not started") << "\n"
        << "  objective  "
        << (r.objective.empty() ? std::string("none")
                                : r.objective + ", " + std::to_string(r.objectiveProgress) + " / " +
                                      std::to_string(r.objectiveTarget) + (r.objectiveReached ? ", reached" : ", not reached"))
        << "\n"
        << "  ended by   " << r.ending << "\n";
}

std::string CheckOptions(const SimOptions& o) {
    if (o.mode < 0 || o.mode > 4) return "--mode must be 0..4 (0 one-way, 1 two-way, 2 time, 4 police chase)";
    if (o.mode == 3) return "--mode 3 is the pick-up mode, which is not a highway run";
    if (o.env < 0 || o.env > 3) return "--env must be 0..3 (greenland, snow, city, desert)";
    if (o.vehicle < 0) return "--vehicle must be 0 or more";
    if (o.level < 0) return "--level must be 0 or more";
    if (!(o.seconds > 0.0) || o.seconds > 86400.0) return "--seconds must be above 0 and at most 86400";
    return {};
}

} // namespace

int RunSim(const SimOptions& options, std::ostream& out, std::ostream& err) {
    if (std::string problem = CheckOptions(options); !problem.empty()) {
        err << "busrun sim: " << problem << "\n";
        return 2;
    }
    if (!engine::SceneManager::IsRegistered("MyGamePlay")) {
        err << "busrun sim: the highway scene MyGamePlay is not built into this binary\n";
        return 2;
    }

    engine::HeadlessDesc desc;
    desc.seed = options.seed;
    desc.dataDir = options.dataDir;   // empty: fresh temporary folder
    engine::HeadlessRunner runner(desc);

    // What the menus would have done before the run: load progress once, then the choices.
    game::GameManager& gm = game::GameManager::Instance();
    if (!gm.Initialized) {
        gm.Initialized = true;
        game::Zarn_SaveLoad::LoadProgress();
    }
    SimReport report;
    report.options = options;
    report.coinsBefore = game::SaveData::Instance().Coins;
    gm.selectedMode = options.mode;
    gm.selectedEnv = options.env;
    gm.selectedPlayer = options.vehicle;
    gm.selectedTexture = options.vehicle;
    gm.selectedLevel = options.level;
    gm.isPortrait = false;
    engine::Prefs::SetInt("ScreenMode", 0);
    engine::Prefs::SetInt("PoliceChase", options.mode == 4 ? 1 : 0);
    game::SaveData::Instance().EnvironmentMode = options.env;
    game::Zarn_SaveLoad::SaveProgress();

    if (!runner.LoadScene("MyGamePlay")) return 2;
    runner.RunFrames(1);
    auto* controller = runner.world().FindObjectOfType<game::Zarn_GameController>();
    if (!controller) {
        err << "busrun sim: MyGamePlay has no game controller\n";
        return 2;
    }
    if (options.vehicle >= static_cast<int>(controller->playerProps.size())) {
        err << "busrun sim: --vehicle " << options.vehicle << " does not exist (0.."
            << static_cast<int>(controller->playerProps.size()) - 1 << ")\n";
        return 2;
    }
    if (options.level >= static_cast<int>(controller->gameplay_Level_Props.size())) {
        err << "busrun sim: --level " << options.level << " does not exist (0.."
            << static_cast<int>(controller->gameplay_Level_Props.size()) - 1 << ")\n";
        return 2;
    }

    Autopilot pilot(*controller);
    const auto wallStart = std::chrono::steady_clock::now();
    const double start = engine::Time::realtimeSinceStartup;
    int lastLives = -1;
    while (engine::Time::realtimeSinceStartup - start < options.seconds) {
        pilot.Step();
        runner.RunFrames(1);
        ++report.frames;
        auto* bus = pilot.Bus();
        if (bus) {
            if (lastLives >= 0 && bus->lives < lastLives) report.crashes += lastLives - bus->lives;
            lastLives = bus->lives;
        }
        if (controller->policeCar && controller->policeCar->activeSelf()) report.chaseStarted = true;
        if (controller->isEnd) {
            if (controller->ObjectiveReached())
                report.ending = "objective";
            else if (controller->timeBased && controller->totalMinutes <= 0 && controller->totalSeconds <= 0)
                report.ending = "clock";
            else if (bus && bus->_rigid && bus->_rigid->isKinematic)
                report.ending = "dead zone";
            else {
                report.ending = "crash";
                report.crashes += 1;   // the one that ended the run took no life
            }
            break;
        }
    }
    report.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
    // Whole milliseconds: the virtual clock sums float frame lengths.
    report.simulatedSeconds = std::round((engine::Time::realtimeSinceStartup - start) * 1000.0) / 1000.0;
    report.vehiclesPassed = controller->trafficCount;
    report.livesLeft = pilot.Bus() ? pilot.Bus()->lives : 0;
    if (const auto& objective = controller->Objective()) {
        report.objective = objective->Goal();
        report.objectiveTarget = objective->target;
        report.objectiveProgress = std::min(controller->ObjectiveProgress(), objective->target);
        report.objectiveReached = controller->ObjectiveReached();
    }
    report.coinsAfter = game::SaveData::Instance().Coins;
    Print(report, out);
    return 0;
}

} // namespace app
