#include "app/SimCommand.h"

#include "app/Autopilot.h"
#include "app/DataFolderClaim.h"
#include "app/PickupSim.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/storage/Json.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UiInput.h"
#include "engine/services/net/Net.h"
#include "game/ads/MyAdsManager.h"
#include "game/core/AnalyticsRelay.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/Zarn_SaveLoad.h"
#include "game/gameplay/EndlessVehicleControl.h"
#include "game/gameplay/Zarn_GameController.h"
#include "game/traffic/PoliceCarChase.h"
#include "game/traffic/TrackSpawner.h"
#include "game/traffic/TrafficSpawner.h"
#include "game/traffic/TrafficVehicle.h"
#include "scenes/AdNetworkSetup.h"
#include "scenes/ContentData.h"

#include <chrono>
#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace app {

namespace {

struct SimReport {
    SimOptions options;
    double simulatedSeconds = 0.0;
    int frames = 0;
    double wallMs = 0.0;
    int vehiclesPassed = 0;
    // Kept by the sim from positions, not by the game, so the two can be held against each other.
    int vehiclesOvertaken = 0;
    int carsPlaced = 0;
    int slowCarsPlaced = 0;        // top speed under kSlowCarSpeed
    int carsCrashedAway = 0;       // switched off by a crash away from the bus
    int carsSwitchedOffRoad = 0;   // switched off without a crash (off-road volumes)
    int carsPastRoadEnd = 0;
    float furthestPastRoadEnd = 0.0f;
    int policeContacts = 0;
    double firstCarSeconds = -1.0;   // until a car first comes within kNearCarDistance; -1: none did
    double policeGapSum = 0.0;
    int policeGapSamples = 0;
    int coinsBefore = 0;
    int coinsAfter = 0;
    int crashes = 0;
    int livesLeft = 0;
    int revives = 0;            // runs taken up again after the last life, by video
    int doubledRewards = 0;     // runs whose coins the rewarded interstitial doubled
    int rewardsPaid = 0;        // reward callbacks the ad manager ran
    int interstitials = 0;      // interstitials shown
    bool chaseStarted = false;
    std::string objective;   // the level's goal; empty when it has none
    int objectiveTarget = 0;
    int objectiveProgress = 0;
    bool objectiveReached = false;
    std::string ending = "time limit";
};

constexpr float kSlowCarSpeed = 15.0f;
constexpr float kPlacedAgainJump = 30.0f;   // farther than any car drives in a frame
constexpr float kNearCarDistance = 100.0f;  // a car this close is traffic the driver deals with

float HalfLength(const engine::GameObject* object) {
    const auto* box = object ? object->GetComponent<engine::BoxCollider>() : nullptr;
    return box ? box->size.z * 0.5f : 0.0f;
}

float OriginShiftZ() {
    const engine::World* world = engine::World::Current();
    return world ? world->originShift().z : 0.0f;
}

// Watches the pool and the bus after every frame. A car counts as overtaken once its front has
// fallen behind the bus's tail after it was seen level with or ahead of it; a car switched off
// before that counts as nothing.
class TrafficTally {
public:
    void Observe(game::Zarn_GameController& controller, const game::EndlessVehicleControl* bus, SimReport& r,
                 double seconds) {
        game::TrafficSpawner* spawner = controller.trafficSpawner.get();
        if (!spawner || !bus) return;
        if (cars_.size() != spawner->AI_Vehicles.size()) cars_.assign(spawner->AI_Vehicles.size(), {});
        const engine::GameObject& busObject = *bus->gameObject();
        const float busZ = busObject.transform().position().z - OriginShiftZ();
        const float busTail = busZ - HalfLength(&busObject);
        const bool paying = !bus->isFinished && !game::GameManager::Instance().showStats;
        float roadEnd = 0.0f;
        const game::TrackSpawner* track = game::TrackSpawner::Instance();
        const bool haveRoad = track && !track->trackSpawned.empty();
        if (haveRoad) roadEnd = track->trackPosition.z - OriginShiftZ();

        if (parts_.size() != cars_.size()) parts_.assign(cars_.size(), {});
        for (std::size_t i = 0; i < cars_.size(); ++i) {
            const engine::GameObject* car = spawner->AI_Vehicles[i].get();
            if (!car) continue;
            Car& c = cars_[i];
            const Parts& p = PartsOf(i, *car);
            const bool active = car->activeInHierarchy();
            const game::TrafficVehicle* vehicle = p.vehicle.get();
            // Where the car would be had the world never moved back toward the origin.
            const float z = car->transform().position().z - OriginShiftZ();
            const float half = p.half;
            // The spawner may take a passed car away and place it again within one frame.
            const bool moved = c.active && active && std::fabs(z - c.z) > kPlacedAgainJump;
            if (active && (!c.active || moved)) {
                c = Car{};
                ++r.carsPlaced;
                if (vehicle && vehicle->maximumSpeed < kSlowCarSpeed) ++r.slowCarsPlaced;
            } else if (!active && c.active && Listed(*spawner, car)) {
                // Still listed: the car switched itself off; the spawner's clean-up unlists.
                if (!vehicle || !vehicle->immobilized) ++r.carsSwitchedOffRoad;
                else if (std::fabs(z - busZ) > half + HalfLength(&busObject) + 2.0f) ++r.carsCrashedAway;
            }
            c.active = active;
            c.z = z;
            if (!active) continue;
            if (r.firstCarSeconds < 0.0 &&
                engine::Distance(car->transform().position(), busObject.transform().position()) < kNearCarDistance)
                r.firstCarSeconds = std::round(seconds * 1000.0) / 1000.0;
            if (z + half >= busTail) {
                c.ahead = true;
            } else if (c.ahead) {
                c.ahead = false;
                if (paying) ++r.vehiclesOvertaken;
            }
            if (haveRoad && z - half > roadEnd) {
                r.furthestPastRoadEnd = std::max(r.furthestPastRoadEnd, z - half - roadEnd);
                if (!c.pastEnd) ++r.carsPastRoadEnd;
                c.pastEnd = true;
            }
        }

        if (const game::PoliceCarChase* chaser = game::PoliceCarChase::Instance();
            chaser && chaser->gameObject()->activeInHierarchy()) {
            if (chaseSpeed_ > 0.0f && chaser->chaseSpeed <= 0.0f) ++r.policeContacts;
            chaseSpeed_ = chaser->chaseSpeed;
            if (chaseSpeed_ > 0.0f && paying) {
                r.policeGapSum += busZ - (chaser->transform().position().z - OriginShiftZ());
                ++r.policeGapSamples;
            }
        }
    }

private:
    struct Car {
        bool active = false;
        bool ahead = false;
        bool pastEnd = false;
        float z = 0.0f;
    };
    // What the tally reads of a pooled car every frame, looked up once per car object.
    struct Parts {
        engine::Ref<const engine::GameObject> object;
        engine::Ref<const game::TrafficVehicle> vehicle;
        float half = 0.0f;
    };
    const Parts& PartsOf(std::size_t i, const engine::GameObject& car) {
        Parts& p = parts_[i];
        if (p.object.get() != &car) p = Parts{&car, car.GetComponent<game::TrafficVehicle>(), HalfLength(&car)};
        return p;
    }
    static bool Listed(const game::TrafficSpawner& spawner, const engine::GameObject* car) {
        return std::any_of(spawner.vehicleSpawned.begin(), spawner.vehicleSpawned.end(),
                           [car](const auto& ref) { return ref.get() == car; });
    }
    std::vector<Car> cars_;
    std::vector<Parts> parts_;
    float chaseSpeed_ = 0.0f;
};

const char* ModeName(int mode) {
    static const char* names[] = {"one-way", "two-way", "time", "pick-up", "police chase"};
    return mode >= 0 && mode <= 4 ? names[mode] : "?";
}

const char* EnvName(int env) {
    static const char* names[] = {"greenland", "snow", "city", "desert"};
    return env >= 0 && env <= 3 ? names[env] : "?";
}

// The sim's own traffic counts, by their names in the JSON report.
constexpr std::pair<const char*, int SimReport::*> kTrafficCounters[] = {
    {"vehiclesOvertaken", &SimReport::vehiclesOvertaken},
    {"carsPlaced", &SimReport::carsPlaced},
    {"slowCarsPlaced", &SimReport::slowCarsPlaced},
    {"carsCrashedAway", &SimReport::carsCrashedAway},
    {"carsSwitchedOffRoad", &SimReport::carsSwitchedOffRoad},
    {"carsPastRoadEnd", &SimReport::carsPastRoadEnd},
    {"policeContacts", &SimReport::policeContacts},
};

double PoliceGap(const SimReport& r) {
    return r.policeGapSamples > 0 ? r.policeGapSum / r.policeGapSamples : 0.0;
}

std::string FirstCar(const SimReport& r) {
    if (r.firstCarSeconds < 0.0) return "never";
    std::ostringstream text;
    text << r.firstCarSeconds << " s";
    return text.str();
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
        for (const auto& [name, member] : kTrafficCounters) j[name] = r.*member;
        j["furthestPastRoadEnd"] = r.furthestPastRoadEnd;
        j["firstCarSeconds"] = r.firstCarSeconds;
        j["policeGapAverage"] = PoliceGap(r);
        j["coinsEarned"] = r.coinsAfter - r.coinsBefore;
        j["coinsBefore"] = r.coinsBefore;
        j["coinsAfter"] = r.coinsAfter;
        j["crashes"] = r.crashes;
        j["livesLeft"] = r.livesLeft;
        j["revives"] = r.revives;
        j["doubledRewards"] = r.doubledRewards;
        j["rewardsPaid"] = r.rewardsPaid;
        j["interstitials"] = r.interstitials;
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
        << "  overtaken  " << r.vehiclesOvertaken << " vehicles\n"
        << "  traffic    " << r.carsPlaced << " placed, " << r.slowCarsPlaced << " slower than " << kSlowCarSpeed
        << ", " << r.carsCrashedAway << " crashed away from the bus, " << r.carsSwitchedOffRoad
        << " switched off off-road, " << r.carsPastRoadEnd << " past the road's end (furthest "
        << r.furthestPastRoadEnd << ")\n"
        << "  first car  " << FirstCar(r) << " within " << kNearCarDistance << " of the bus\n"
        << "  coins      " << r.coinsAfter - r.coinsBefore << " earned (" << r.coinsBefore << " -> "
        << r.coinsAfter << " in the save)\n"
        << "  crashes    " << r.crashes << ", lives left " << r.livesLeft << "\n"
        << "  ads        " << r.revives << " revived by video, " << r.doubledRewards << " doubled reward, "
        << r.rewardsPaid << " rewards paid, " << r.interstitials << " interstitials\n"
        << "  chase      " << (r.chaseStarted ? "started" : "not started") << ", " << r.policeContacts
        << " contacts, " << PoliceGap(r) << " behind on average\n"
        << "  objective  "
        << (r.objective.empty() ? std::string("none")
                                : r.objective + ", " + std::to_string(r.objectiveProgress) + " / " +
                                      std::to_string(r.objectiveTarget) + (r.objectiveReached ? ", reached" : ", not reached"))
        << "\n"
        << "  ended by   " << r.ending << "\n";
}

std::string CheckOptions(const SimOptions& o) {
    if (o.mode < 0 || o.mode > 4) return "--mode must be 0..4 (0 one-way, 1 two-way, 2 time, 3 pick-up, 4 police chase)";
    if (o.env < 0 || o.env > 3) return "--env must be 0..3 (greenland, snow, city, desert)";
    if (o.vehicle < 0) return "--vehicle must be 0 or more";
    if (o.level < 0) return "--level must be 0 or more";
    if (!(o.seconds > 0.0) || o.seconds > 86400.0) return "--seconds must be above 0 and at most 86400";
    // Against the catalogue the scene is built from, before the run writes any choice.
    const scenes::ContentData& content = scenes::ContentData::Shared();
    const auto outOf = [](const char* option, int value, std::size_t count) {
        return std::string(option) + " " + std::to_string(value) + " does not exist (0.." +
               std::to_string(static_cast<int>(count) - 1) + ")";
    };
    if (o.vehicle >= static_cast<int>(content.vehicles.size())) return outOf("--vehicle", o.vehicle, content.vehicles.size());
    // The pick-up mode has levels of its own.
    const std::size_t levels = o.mode == 3 ? content.pickupLevels.size() : content.levels.size();
    if (o.level >= static_cast<int>(levels)) return outOf("--level", o.level, levels);
    return {};
}

} // namespace

std::unique_ptr<engine::HeadlessRunner> StartSimRunner(const SimOptions& options) {
    engine::HeadlessDesc desc;
    desc.seed = options.seed;
    desc.dataDir = options.dataDir;   // empty: fresh temporary folder
    auto runner = std::make_unique<engine::HeadlessRunner>(desc);
    scenes::SetAdNetworkFileForRun(options.adsFile);
    // The ad network is the game's own stand-in: a sim plays the same whatever this machine's
    // network is, online unless told otherwise.
    engine::Net::SetOffline(options.offline);
    engine::Net::AssumeReachable(!options.offline);

    // What the menus would have done before the run: load progress once, then the choices.
    game::GameManager& gm = game::GameManager::Instance();
    if (!gm.Initialized) {
        gm.Initialized = true;
        game::Zarn_SaveLoad::LoadProgress();
    }
    return runner;
}

int RunSim(const SimOptions& options, std::ostream& out, std::ostream& err) {
    if (std::string problem = CheckOptions(options); !problem.empty()) {
        err << "busrun sim: " << problem << "\n";
        return 2;
    }
    // A run on the player's folder writes progress there; a fresh folder is the run's own.
    std::shared_ptr<engine::DataDirLock> lock;
    if (!options.dataDir.empty() && !(lock = ClaimDataFolder(options.dataDir, "busrun sim", err))) return 2;
    if (options.mode == 3) return RunPickupSim(options, out, err);
    if (!engine::SceneManager::IsRegistered("MyGamePlay")) {
        err << "busrun sim: the highway scene MyGamePlay is not built into this binary\n";
        return 2;
    }

    std::unique_ptr<engine::HeadlessRunner> run = StartSimRunner(options);
    engine::HeadlessRunner& runner = *run;
    game::GameManager& gm = game::GameManager::Instance();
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
    Autopilot pilot(*controller);
    const auto wallStart = std::chrono::steady_clock::now();
    const double start = engine::Time::realtimeSinceStartup;
    int lastLives = -1;
    bool reviveOffered = false;
    TrafficTally tally;
    while (engine::Time::realtimeSinceStartup - start < options.seconds) {
        // The level's briefing: read at a glance, then START, as a player in a hurry would.
        if (engine::GameObject* briefing = controller->gameplay_UI.instructionPanel.get();
            briefing && briefing->activeInHierarchy())
            engine::UiInput::Click("StartPlayingBtn");
        pilot.Step();
        runner.RunFrames(1);
        ++report.frames;
        auto* bus = pilot.Bus();
        tally.Observe(*controller, bus, report, engine::Time::realtimeSinceStartup - start);
        if (bus) {
            if (lastLives >= 0 && bus->lives < lastLives) report.crashes += lastLives - bus->lives;
            lastLives = bus->lives;
        }
        if (controller->policeCar && controller->policeCar->activeSelf()) report.chaseStarted = true;
        // An offer that closes with the run going on was a revive.
        const bool offerOpen = controller->reviveInterstitialPanel && controller->reviveInterstitialPanel->activeSelf();
        if (reviveOffered && !offerOpen && !controller->isShowFinal) ++report.revives;
        reviveOffered = offerOpen;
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
    if (controller->gameplay_UI.successPanel && controller->gameplay_UI.successPanel->activeSelf())
        report.doubledRewards = 1;
    if (const game::MyAdsManager* ads = game::MyAdsManager::Instance()) {
        report.rewardsPaid = ads->counters().rewardsPaid;
        report.interstitials = ads->counters().interstitialShows;
    }
    // The run's last events wait out the analytics delay (real time, so the end's hold does not
    // stop it); a sim ends once they are delivered.
    // A run called off by the clock stops where it is: played on through the wait, it could still
    // win and book coins the report has already said were not earned.
    if (!controller->isEnd) engine::Time::timeScale = 0.0f;
    runner.RunFor(game::AnalyticsRelay::wait.seconds + runner.frameSeconds());
    report.coinsAfter = game::SaveData::Instance().Coins;   // what the save holds as the run ends
    Print(report, out);
    // The report says the coins are kept: it goes out now, not after the teardown.
    out.flush();
    return 0;
}

} // namespace app
