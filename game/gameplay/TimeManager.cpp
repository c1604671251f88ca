/*
 * Keeps a fixed ring of clock pickups and moves them ahead of the bus at intervals. SpawnTimers
 * fills the ring with inactive pickups and must run first, since Update waits for the flag it
 * sets. Each pass then rebuilds the list of free lane positions and takes pickups from the ring in
 * turn.
 */
#include "game/gameplay/TimeManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/vehicle/VehicleController.h"

#include <cstddef>

namespace game {

using engine::GameObject;
using engine::Vec3;

void TimeManager::SpawnTimers() {
    if (timerTemplate) {
        spawnPosition.reserve(trafficLanes.size());
        // A negative count is held at 0, as the cast would otherwise turn it into a huge
        // reservation.
        timerList.reserve(timerList.size() + static_cast<std::size_t>(timesToSpawn > 0 ? timesToSpawn : 0));
        for (int i = 0; i < timesToSpawn; ++i) {
            GameObject* timer = engine::Instantiate(timerTemplate, &transform());
            if (!timer) continue;
            timerList.emplace_back(timer);
            timer->SetActive(false);
        }
    } else {
        engine::Log::Warning("TimeManager: no clock pickup template; the time mode has no pickups");
    }
    startPooling = true;
}

void TimeManager::Update() {
    if (!startPooling || !engine::VehicleController::CurrentPlayer()) return;
    poolDelay += engine::Time::deltaTime;
    if (poolDelay >= kPoolInterval) {
        poolDelay = 0.0f;
        PoolNow();
    }
}

void TimeManager::PoolNow() {
    spawnPosition.clear();
    for (const auto& lane : trafficLanes)
        // Where the marker stood before the world came back toward the origin: an offset from
        // the bus, which the shifts move with everything else.
        if (const GameObject* marker = lane.get())
            spawnPosition.push_back(marker->transform().position() - engine::OriginShift());
    const int n = static_cast<int>(spawnPosition.size());
    if (n == 0) {
        // Nowhere to put a pickup: this pass places none.
        if (!noLanesLogged_) engine::Log::Warning("TimeManager: no lane markers; clock pickups are not placed");
        noLanesLogged_ = true;
        return;
    }
    const engine::VehicleController* player = engine::VehicleController::CurrentPlayer();
    if (!player) return;
    const float playerZ = player->transform().position().z;

    // Six markers draw 0 to 2, and the loop adds one, so a pass places one to three pickups. A
    // single marker skips the draw and still gets one.
    randomCount = n / 2 > 0 ? engine::Random::Range(0, n / 2) : 0;
    for (int i = 0; i < randomCount + 1 && !spawnPosition.empty(); ++i) {
        positionIndex = engine::Random::Range(0, static_cast<int>(spawnPosition.size()));
        // An empty ring stops here, which also keeps the modulo below from dividing by zero.
        if (timerCount < 0 || static_cast<std::size_t>(timerCount) >= timerList.size()) continue;
        const Vec3 lane = spawnPosition[static_cast<std::size_t>(positionIndex)];
        if (GameObject* timer = timerList[static_cast<std::size_t>(timerCount)].get()) {
            timer->transform().SetPosition(Vec3(lane.x, lane.y, lane.z + playerZ + kAhead));
            timer->SetActive(true);
        }
        // Removing the used position keeps two pickups of one pass off the same marker.
        spawnPosition.erase(spawnPosition.begin() + positionIndex);
        // With six pickups, index 5 is followed by 0, so the pickup placed longest ago is moved
        // again even if still active.
        timerCount = (timerCount + 1) % static_cast<int>(timerList.size());
    }
}

} // namespace game
