/*
 * Reads the current player vehicle each frame and sets both dashboard needles to an absolute angle
 * about their local Y axis. Without a player vehicle the needles stay where they were.
 */
#include "game/gameplay/NeedleManager.h"

#include "engine/math/Math.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleSettings.h"

namespace game {

void NeedleManager::Update() {
    const engine::VehicleController* player = engine::VehicleController::CurrentPlayer();
    if (!player) return;
    if (engine::GameObject* needle = rmpNeedle.get()) {
        // 4000 rpm gives 4000 / 80 = 50 degrees.
        RPMNeedleRotation = player->engineRPM() / kRpmPerDegree;
        needle->transform().localRotation = engine::Euler(0.0f, RPMNeedleRotation, 0.0f);
    }
    if (engine::GameObject* needle = kmpNeedle.get()) {
        // The dial's scale changes with the unit; the speed value it is fed does not.
        const bool kmh = engine::VehicleSettings::Instance().speedUnit == engine::SpeedUnit::Kmh;
        // A speed value of 100 turns the needle 75 degrees on the km/h dial and 62 on the miles
        // dial.
        KMHNeedleRotation = player->speedKmh() * (kmh ? kKmhFactor : kMphFactor);
        needle->transform().localRotation = engine::Euler(0.0f, KMHNeedleRotation, 0.0f);
    }
}

} // namespace game
