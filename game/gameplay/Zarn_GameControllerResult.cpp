#include "game/gameplay/Zarn_GameController.h"

#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/storage/Prefs.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/gameplay/EndlessVehicleControl.h"
#include "game/gameplay/Zarn_GameControllerParts.h"

#include <algorithm>
#include <cmath>
#include <string>

// What the player is told of the run: the coins growing as they are earned, the moment the bus
// leaves the road, and at the end why the run ended, how it went and how it stands against the
// best run of its mode and environment.

namespace game {

using namespace controller_parts;

namespace {

struct EndingInfo {
    Zarn_GameController::RunEnding ending;
    const char* headline;
};

constexpr EndingInfo kEndings[] = {
    {Zarn_GameController::RunEnding::Crashed, "CRASHED!"},
    {Zarn_GameController::RunEnding::OffRoad, "OFF ROAD"},
    {Zarn_GameController::RunEnding::TimeUp, "TIMES UP!"},
    {Zarn_GameController::RunEnding::CaughtByPolice, "CAUGHT BY THE POLICE!"},
    {Zarn_GameController::RunEnding::ObjectiveReached, "LEVEL COMPLETE!"},
};

std::string Clock(float seconds) {
    const int whole = seconds > 0.0f ? static_cast<int>(seconds) : 0;
    const int s = whole % 60;
    return std::to_string(whole / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

std::string Metres(int metres) { return std::to_string(metres) + " M"; }

} // namespace

const char* Zarn_GameController::EndingHeadline(RunEnding ending) {
    for (const EndingInfo& e : kEndings)
        if (e.ending == ending) return e.headline;
    return kEndings[0].headline;
}

Zarn_GameController::RunEnding Zarn_GameController::Ending() const {
    if (objectiveReached_) return RunEnding::ObjectiveReached;
    if (timeBased) return RunEnding::TimeUp;
    if (offRoad_) return RunEnding::OffRoad;
    if (caughtByPolice_) return RunEnding::CaughtByPolice;
    return RunEnding::Crashed;
}

std::string Zarn_GameController::BestRunKey(int mode, int env, const char* measure) {
    return "BestRun." + std::to_string(mode) + "." + std::to_string(env) + "." + measure;
}

EndlessVehicleControl* Zarn_GameController::BusControl() {
    if (!busControl_)
        if (GameObject* bus = playerVehicle.get()) busControl_ = bus->GetComponent<EndlessVehicleControl>();
    return busControl_.get();
}

void Zarn_GameController::FollowRun() {
    const RunPhase run = RunningPhase();
    if (Driving(run) && playerVehicle) runSeconds_ += engine::Time::deltaTime;
    if (RunOver(run)) return;   // the result shows the booked coins from here on

    // The counter is the save's coins with the run's on top, so it grows with every pass and
    // the booking at the end changes nothing in it.
    if (coinCount != coinsShown_) {
        coinsShown_ = coinCount;
        ShowNumber(gameplay_UI.totalCoins, SaveData::SaturatingAdd(SaveData::Instance().Coins, coinCount));
    }

    // A dead zone ends the run whatever the lives; the player is told at once, not after the
    // bus has come to rest. Only a dead zone holds the bus's body still.
    if (offRoad_) return;
    if (EndlessVehicleControl* bus = BusControl();
        bus && bus->isFinished && bus->_rigid && bus->_rigid->isKinematic) {
        offRoad_ = true;
        Show(gameplay_UI.offRoadNotice, true);
    }
}

void Zarn_GameController::ShowRunResult() {
    if (resultShown_) return;
    resultShown_ = true;
    Show(gameplay_UI.offRoadNotice, false);

    const int metres = std::max(0, static_cast<int>(std::floor(Tally().metresDriven)));
    ShowText(gameplay_UI.runDistance, Metres(metres));
    ShowText(gameplay_UI.runTime, Clock(runSeconds_));
    ShowNumber(gameplay_UI.levelScore, trafficCount);

    // The best run of this mode and environment: most cars passed, then the longer road.
    const GameManager& gm = GameManager::Instance();
    const std::string carsKey = BestRunKey(gm.selectedMode, gm.selectedEnv, "Cars");
    const std::string metresKey = BestRunKey(gm.selectedMode, gm.selectedEnv, "Metres");
    const int bestCars = engine::Prefs::GetInt(carsKey, 0);
    const int bestMetres = engine::Prefs::GetInt(metresKey, 0);
    const bool better = trafficCount > bestCars || (trafficCount == bestCars && metres > bestMetres);
    if (better) {
        engine::Prefs::SetInt(carsKey, trafficCount);
        engine::Prefs::SetInt(metresKey, metres);
    }
    const int cars = better ? trafficCount : bestCars;
    ShowText(gameplay_UI.bestRun, std::to_string(cars) + " CARS, " + Metres(better ? metres : bestMetres));
    Show(gameplay_UI.newBest, better);
}

void Zarn_GameController::OfferNextLevel() {
    const int next = GameManager::Instance().selectedLevel + 1;
    const bool open = next < static_cast<int>(gameplay_Level_Props.size()) && next < SaveData::Instance().LevelsUnlocked;
    for (const Ref<GameObject>& button : gameplay_UI.nextLevelButtons) Show(button, open);
}

void Zarn_GameController::RevealBus() {
    // A crash flicker stops with time; whatever it left hidden shows on the result.
    GameObject* bus = playerVehicle.get();
    if (!bus) return;
    EndlessVehicleControl* control = BusControl();
    if (!control || !control->IsSequenceRunning("Flicker")) return;
    control->StopSequence("Flicker");
    // The renderers the flicker switches, shown as its own end would show them.
    for (engine::MeshRenderer* r : bus->GetComponentsInChildren<engine::MeshRenderer>()) r->enabled = true;
    for (engine::SkinnedMeshRenderer* r : bus->GetComponentsInChildren<engine::SkinnedMeshRenderer>()) r->enabled = true;
    bus->SetActive(true);
}

} // namespace game
