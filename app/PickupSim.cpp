/*
 * Plays one pick-up level without a window and reports how it went. RunPickupSim sets the mode and
 * level, loads the scene, then alternates one autopilot step with one frame until the level is
 * complete, has failed or the simulated time is up. Crashes and revives are counted during the
 * loop from changes in the bus's flags, while Tally reads the stops once at the end. Print then
 * writes the report as JSON or as text.
 */
#include "app/PickupSim.h"

#include "app/PickupAutopilot.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/storage/Json.h"
#include "engine/storage/Prefs.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/Scenes.h"
#include "game/pickup/Bus.h"
#include "game/pickup/BusArivalController.h"
#include "game/pickup/PickupPoint.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>

namespace app {

namespace {

struct PickupReport {
    // One-based, unlike options.level: level 4 on the command line is reported as number 5.
    int levelNumber = 0;
    int stops = 0;
    int stopsServed = 0;
    int dropStops = 0;
    int dropStopsServed = 0;
    int passengersCarried = 0;   // set down at the drop stops served
    int crashes = 0;
    int revives = 0;
    int coinsBefore = 0;
    int coinsAfter = 0;
    int coinReward = 0;
    int framesWaited = 0;
    int frames = 0;
    double simulatedSeconds = 0.0;
    double wallMs = 0.0;
    // Stands unless the loop sees the level completed or failed.
    std::string ending = "timeout";
};

// Starts from zero each time, so calling it again does not count stops twice; without a spawned
// level the report is left as it was.
void Tally(game::BusArivalController& c, PickupReport& r) {
    engine::GameObject* level = c.spawnedLevel.get();
    if (!level) return;
    r.stops = r.stopsServed = r.dropStops = r.dropStopsServed = r.passengersCarried = 0;
    for (game::PickupPoint* stop : level->GetComponentsInChildren<game::PickupPoint>(false)) {
        const bool drop = stop->stopType == game::StopType::Drop;
        ++r.stops;
        r.dropStops += drop;
        if (!stop->served) continue;
        ++r.stopsServed;
        if (!drop) continue;
        ++r.dropStopsServed;
        // Unserved stops were skipped above: served drop stops with 3 and 4 civilians and an
        // unserved one with 5 give 7.
        r.passengersCarried += static_cast<int>(stop->civillian.size());
    }
}

void Print(const SimOptions& o, const PickupReport& r, std::ostream& out) {
    // Wall time appears in the text form only, as it would make the JSON of two equal runs differ.
    if (o.json) {
        engine::Json j;
        j["mode"] = o.mode;
        j["level"] = o.level;
        j["levelNumber"] = r.levelNumber;
        j["seed"] = o.seed;
        j["simulatedSeconds"] = r.simulatedSeconds;
        j["frames"] = r.frames;
        j["stops"] = r.stops;
        j["stopsServed"] = r.stopsServed;
        j["dropStops"] = r.dropStops;
        j["dropStopsServed"] = r.dropStopsServed;
        j["passengersCarried"] = r.passengersCarried;
        j["crashes"] = r.crashes;
        j["revives"] = r.revives;
        j["framesWaitedForTraffic"] = r.framesWaited;
        j["coinReward"] = r.coinReward;
        // The net change over the run, so coins spent on the way count against those won.
        j["coinsEarned"] = r.coinsAfter - r.coinsBefore;
        j["coinsBefore"] = r.coinsBefore;
        j["coinsAfter"] = r.coinsAfter;
        j["ending"] = r.ending;
        out << j.dump() << "\n";
        return;
    }
    out << "busrun sim: pick-up (mode 3), level " << r.levelNumber << ", seed " << o.seed << "\n"
        << "  simulated  " << r.simulatedSeconds << " s in " << r.frames << " frames, " << r.wallMs << " ms wall\n"
        << "  stops      " << r.stopsServed << " / " << r.stops << " served (" << r.dropStopsServed << " / "
        << r.dropStops << " drop stops)\n"
        << "  passengers " << r.passengersCarried << " carried\n"
        << "  traffic    " << r.crashes << " crashes, " << r.revives << " revives, waited " << r.framesWaited
        << " frames\n"
        << "  coins      " << r.coinsAfter - r.coinsBefore << " earned (" << r.coinsBefore << " -> " << r.coinsAfter
        << " in the save)\n"
        << "  ended by   " << r.ending << "\n";
}

} // namespace

// Returns 0 once the level has been played, even if it failed or timed out; `ending` tells which.
// 2 means the scene is not registered, could not be loaded or lacks its controller or bus.
int RunPickupSim(const SimOptions& options, std::ostream& out, std::ostream& err) {
    if (!engine::SceneManager::IsRegistered(game::kPickMeOutScene)) {
        err << "busrun sim: the pick-up scene " << game::kPickMeOutScene << " is not built into this binary\n";
        return 2;
    }
    std::unique_ptr<engine::HeadlessRunner> run = StartSimRunner(options);
    engine::HeadlessRunner& runner = *run;
    game::GameManager& gm = game::GameManager::Instance();
    gm.isPortrait = true;
    gm.selectedMode = options.mode;
    engine::Prefs::SetInt("ScreenMode", 1);
    // The mode and level must be set before LoadScene, so that the scene finds them when it is
    // built. The stored level is one-based.
    engine::Prefs::SetInt(game::BusArivalController::kLevelKey, options.level + 1);

    PickupReport report;
    report.levelNumber = options.level + 1;
    report.coinsBefore = game::SaveData::Instance().Coins;
    if (!runner.LoadScene(game::kPickMeOutScene)) return 2;
    // Objects wake at the first frame, so the controller and its bus are looked up after it. This
    // frame is not in the report's count.
    runner.RunFrames(1);
    auto* controller = runner.world().FindObjectOfType<game::BusArivalController>();
    if (!controller || !controller->bus) {
        err << "busrun sim: " << game::kPickMeOutScene << " has no controller or bus\n";
        return 2;
    }
    PickupAutopilot pilot(*controller);
    const auto wallStart = std::chrono::steady_clock::now();
    const double start = engine::Time::realtimeSinceStartup;
    bool hit = false;
    // Measured on the engine's clock, so the limit is in simulated seconds however fast the
    // machine is.
    while (engine::Time::realtimeSinceStartup - start < options.seconds) {
        pilot.Step();
        runner.RunFrames(1);
        ++report.frames;
        game::Bus* bus = controller->bus.get();
        // `hit` holds the flag from the frame before, so only a change counts: isTrafficHit going
        // false, true, true, false makes one crash at the second frame and, if isBlast is clear,
        // one revive at the fourth.
        if (bus && bus->isTrafficHit && !hit) ++report.crashes;
        if (bus && hit && !bus->isTrafficHit && !bus->isBlast) ++report.revives;
        hit = bus && bus->isTrafficHit;
        if (controller->isLevelComplete) {
            report.ending = "complete";
            break;
        }
        if (controller->UI.levelFail && controller->UI.levelFail->activeSelf()) {
            report.ending = "failed";
            break;
        }
    }
    Tally(*controller, report);
    report.framesWaited = pilot.framesWaited();
    report.coinReward = controller->coinReward;
    report.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
    // Rounded to milliseconds (12.34567 becomes 12.346) and taken before the extra half second
    // below, which therefore stays out of the report.
    report.simulatedSeconds = std::round((engine::Time::realtimeSinceStartup - start) * 1000.0) / 1000.0;
    // The save is written a moment after the level is paid.
    runner.RunFor(0.5);
    // Read only after that half second, so the level's pay is included.
    report.coinsAfter = game::SaveData::Instance().Coins;
    Print(options, report, out);
    return 0;
}

} // namespace app
