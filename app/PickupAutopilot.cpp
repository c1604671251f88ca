/*
 * Drives the bus by pressing on-screen controls, deciding afresh on each Step. Open panels are
 * answered first, then a decided level or a crash lifts the pedal, and otherwise TrafficAhead
 * decides whether Hold keeps it down. TrafficAhead samples the bus's route and the foreseen path
 * of each car, and compares the points. held_ carries the pedal's state from one frame to the
 * next, so Step must run once before every frame.
 */
#include "app/PickupAutopilot.h"

#include "engine/animation/Spline.h"
#include "engine/animation/SplineFollower.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/UiInput.h"
#include "game/core/SaveData.h"
#include "game/pickup/Bus.h"
#include "game/pickup/BusArivalController.h"
#include "scenes/PickMeOutScene.h"

#include <cmath>

namespace app {

namespace {

constexpr float kCarHalfLength = 2.1f;
constexpr float kRouteStep = 2.0f;       // metres between the route points checked
// With kCarForesight at 1.5 s this gives 6 steps, so a moving car is tested at 7 places, counting
// where it is now.
constexpr float kTimeStep = 0.25f;       // seconds between a car's foreseen places
constexpr float kBusHalfLength = 5.0f;

bool Shown(const engine::Ref<engine::GameObject>& g) { return g && g->activeInHierarchy(); }

// Height is left out, so a car passing above or below the route counts as being on it.
float FlatDistance(const engine::Vec3& a, const engine::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

} // namespace

PickupAutopilot::PickupAutopilot(game::BusArivalController& controller) : controller_(&controller) {}

bool PickupAutopilot::TrafficAhead() const {
    game::BusArivalController* c = controller_.get();
    engine::SplineFollower* bus = c ? c->splineFollower.get() : nullptr;
    engine::GameObject* level = c ? c->spawnedLevel.get() : nullptr;
    if (!bus || !level || !bus->spline() || !bus->spline()->valid()) return false;
    const engine::Spline& route = *bus->spline();
    // The stretch begins half a bus length behind the bus's distance, so a car beside it counts
    // too. At 40 m on a 100 m route it runs from 35 to 68 m, sampled at 35, 37 and so on to 67.
    const float from = std::max(0.0f, bus->distance() - kBusHalfLength);
    const float to = std::min(route.length(), bus->distance() + kLookAhead);

    for (engine::SplineFollower* car : level->GetComponentsInChildren<engine::SplineFollower>(false)) {
        if (car == bus || !car->spline() || !car->spline()->valid()) continue;
        const engine::Spline& path = *car->spline();
        // Where the car is, and where it will be if it keeps going; a stopped car stays put.
        const bool moving = car->isActiveAndEnabled() && car->followSpeed > 0.0f && !car->reachedEnd();
        const int steps = moving ? static_cast<int>(kCarForesight / kTimeStep) : 0;
        for (int i = 0; i <= steps; ++i) {
            float along = car->distance() + car->followSpeed * kTimeStep * static_cast<float>(i);
            // A car on a closed path comes round again (103 m on a 100 m loop is 3 m); on an open
            // one it waits at the end.
            along = path.closed() ? std::fmod(along, path.length()) : std::min(along, path.length());
            const engine::Vec3 centre = path.PositionAt(along);
            const engine::Vec3 heading = path.TangentAt(along);
            // Rear, middle and front of the car, so a long side across the road is noticed before
            // its centre gets there.
            for (const float end : {-kCarHalfLength, 0.0f, kCarHalfLength}) {
                const engine::Vec3 point = centre + heading * end;
                for (float d = from; d <= to; d += kRouteStep)
                    if (FlatDistance(route.PositionAt(d), point) < kClearance) return true;
            }
        }
    }
    return false;
}

// Wanting the pedal reads the controller without a null test; Step has returned by then if it is
// gone.
void PickupAutopilot::Hold(bool want) {
    game::BusArivalController* c = controller_.get();
    const char* pedal = scenes::pickmeout::kDriveButton;
    if (!want) {
        if (held_) engine::UiInput::Release(pedal);
        held_ = false;
        return;
    }
    // A drop stop lets the pedal go under the thumb: lift it and press again once the bus may go.
    if (held_ && c->targetSpeed == 0.0f && !c->stopBus) {
        engine::UiInput::Release(pedal);
        held_ = false;
    }
    // A pedal that cannot be pressed leaves held_ false, so the next frame tries again.
    if (!held_ && engine::UiInput::WhyNotPressable(pedal).empty()) held_ = engine::UiInput::Hold(pedal);
}

void PickupAutopilot::Step() {
    game::BusArivalController* c = controller_.get();
    if (!c) return;
    game::Bus* bus = c->bus.get();
    if (bus && Shown(bus->revivePanel)) {
        // Cleared without a Release, so that the first Hold(true) after the panel presses afresh.
        held_ = false;   // the panel took the pointer
        // Strictly more than the price: a balance equal to kReviveCost declines.
        const bool canPay = game::SaveData::Instance().Coins > game::Bus::kReviveCost;
        const char* choice = canPay ? "CoinReviveBtn" : "DeclineBtn";
        if (engine::UiInput::WhyNotPressable(choice).empty()) engine::UiInput::Click(choice);
        return;
    }
    // While the button cannot be pressed yet, the frame goes on to the checks below.
    if (Shown(c->countDownPanel) && engine::UiInput::WhyNotPressable("NoDoubleBtn").empty()) {
        engine::UiInput::Click("NoDoubleBtn");
        return;
    }
    if (c->LevelDecided() || (bus && (bus->isTrafficHit || bus->isBlast))) {
        Hold(false);
        return;
    }
    const bool wait = TrafficAhead();
    if (wait) ++framesWaited_;
    Hold(!wait);
}

} // namespace app
