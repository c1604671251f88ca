#include "app/Autopilot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Math.h"
#include "engine/ui/UiInput.h"
#include "engine/vehicle/VehicleController.h"
#include "game/ads/MyAdsManager.h"
#include "game/ads/Zarn_AdsManager.h"
#include "game/gameplay/EndlessVehicleControl.h"
#include "game/gameplay/Zarn_GameController.h"
#include "game/traffic/TrafficSpawner.h"

#include <cmath>

namespace app {

namespace {
constexpr float kLookAheadMin = 15.0f;     // units ahead the steering aims at
constexpr float kSteerGain = 2.5f;         // steer per radian of heading error
constexpr float kTapDistance = 45.0f;      // a vehicle this close ahead in our lane gets a tap
constexpr float kHornDistance = 22.0f;
constexpr float kPassGap = 25.0f;          // a lane this much freer is worth moving to
constexpr double kTapInterval = 0.8;       // real seconds between taps
constexpr double kLaneMoveInterval = 2.0;
constexpr float kScanAhead = 120.0f;
} // namespace

Autopilot::Autopilot(game::Zarn_GameController& controller, AutopilotButtons buttons)
    : controller_(&controller), buttons_(std::move(buttons)) {}

void Autopilot::FindBus() {
    if (bus_ && vehicle_) return;
    game::Zarn_GameController* c = controller_.get();
    if (!c || !c->playerVehicle) return;
    engine::GameObject* busObject = c->playerVehicle.get();
    bus_ = busObject->GetComponentInChildren<game::EndlessVehicleControl>(true);
    vehicle_ = busObject->GetComponentInChildren<engine::VehicleController>(true);
    if (game::TrafficSpawner* spawner = c->trafficSpawner.get()) {
        int n = 0;
        for (auto& lane : spawner->trafficLanes)
            if (lane && n < 8) laneX_[n++] = lane->transform().position().x;
        if (n > 0) laneCount_ = n;
    }
}

int Autopilot::NearestLane(float x) const {
    int best = 0;
    for (int i = 1; i < laneCount_; ++i)
        if (std::fabs(laneX_[i] - x) < std::fabs(laneX_[best] - x)) best = i;
    return best;
}

void Autopilot::Press(const std::string& button, bool& held, bool want) {
    if (want == held) return;
    if (want) {
        held = engine::UiInput::Hold(button);
    } else {
        engine::UiInput::Release(button);
        held = false;
    }
}

void Autopilot::Offers(game::Zarn_GameController& c) {
    const double now = engine::Time::realtimeSinceStartup;
    // A video on screen is watched to its end.
    if (engine::Time::held()) return;

    if (c.reviveInterstitialPanel && c.reviveInterstitialPanel->activeInHierarchy()) {
        if (reviveAskedAt_ < 0.0 && game::Zarn_AdsManager::IsVideoAvailable() &&
            engine::UiInput::Click(buttons_.reviveVideo)) {
            reviveAskedAt_ = now;
            ++reviveVideos_;
        } else if (reviveAskedAt_ < 0.0 || now - reviveAskedAt_ > kVideoPatience) {
            engine::UiInput::Click(buttons_.reviveDecline);
        }
    } else {
        reviveAskedAt_ = -1.0;
    }

    if (c.rewardedInterstitialPanel && c.rewardedInterstitialPanel->activeInHierarchy()) {
        if (doubleSeenAt_ < 0.0) doubleSeenAt_ = now;
        // The offer's countdown ends in the rewarded interstitial by itself; wait for it while one
        // is there to show.
        const game::MyAdsManager* ads = game::MyAdsManager::Instance();
        const bool coming = ads && (ads->rewardedInterstitialViewState == game::AdViewState::IsLoaded ||
                                    ads->rewardedInterstitialViewState == game::AdViewState::IsShowing);
        if (!coming || now - doubleSeenAt_ > kVideoPatience) engine::UiInput::Click(buttons_.doubleCoinsSkip);
    } else {
        doubleSeenAt_ = -1.0;
    }
}

void Autopilot::Step() {
    game::Zarn_GameController* c = controller_.get();
    if (!c) return;

    Offers(*c);

    FindBus();
    engine::VehicleController* vehicle = vehicle_.get();
    if (!vehicle || !bus_) return;
    const double now = engine::Time::realtimeSinceStartup;

    const engine::Vec3 p = vehicle->transform().position();
    const engine::Vec3 f = vehicle->transform().forward();
    const int current = NearestLane(p.x);
    bool twoWay = false;
    game::TrafficSpawner* spawner = c->trafficSpawner.get();
    if (spawner) twoWay = spawner->laneType == game::TrafficSpawner::LaneType::TwoWays;
    const int firstLane = twoWay && laneCount_ > 2 ? 2 : 0;   // the left lanes carry oncoming traffic
    if (targetLane_ < firstLane) targetLane_ = current < firstLane ? firstLane : current;

    // Nearest vehicle ahead in each lane.
    float gap[8];
    for (int i = 0; i < laneCount_; ++i) gap[i] = kScanAhead;
    if (spawner) {
        for (auto& ref : spawner->vehicleSpawned) {
            engine::GameObject* car = ref.get();
            if (!car || !car->activeInHierarchy()) continue;
            const engine::Vec3 q = car->transform().position();
            const float dz = q.z - p.z;
            if (dz <= 0.0f || dz >= kScanAhead) continue;
            const int lane = NearestLane(q.x);
            gap[lane] = std::min(gap[lane], dz);
        }
    }

    // Move over when a neighbouring lane is clearly freer.
    if (now >= nextLaneMoveAt_ && gap[targetLane_] < kTapDistance) {
        int best = targetLane_;
        for (int d : {-1, 1}) {
            const int lane = targetLane_ + d;
            if (lane < firstLane || lane >= laneCount_) continue;
            if (gap[lane] > gap[best] + kPassGap) best = lane;
        }
        if (best != targetLane_) {
            targetLane_ = best;
            nextLaneMoveAt_ = now + kLaneMoveInterval;
        }
    }

    // A tap asks the vehicle ahead to change lanes; the horn makes it give way.
    const float ahead = gap[current];
    bool wantTap = false;
    if (tapHeld_) {
        wantTap = false;   // a tap is one frame long
    } else if (ahead < kTapDistance && now >= nextTapAt_) {
        wantTap = true;
        nextTapAt_ = now + kTapInterval;
    }
    Press(buttons_.laneChange, tapHeld_, wantTap);
    if (ahead < kHornDistance) hornUntil_ = now + 0.5;
    Press(buttons_.horn, hornHeld_, now < hornUntil_);

    // Steering towards the target lane, aiming a little ahead.
    const float speed = std::fabs(vehicle->speedKmh()) / 3.6f;
    const float lookAhead = std::max(kLookAheadMin, speed * 0.8f);
    const float desiredYaw = std::atan2(laneX_[targetLane_] - p.x, lookAhead);
    const float currentYaw = std::atan2(f.x, f.z);
    const float steer = engine::Mathf::Clamp((desiredYaw - currentYaw) * kSteerGain, -1.0f, 1.0f);
    vehicle->input.throttle = 1.0f;
    vehicle->input.brake = 0.0f;
    vehicle->input.steer = steer;
}

} // namespace app
