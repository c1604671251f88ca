#pragma once

#include "engine/core/Ref.h"

#include <string>

namespace engine {
class VehicleController;
}
namespace game {
class EndlessVehicleControl;
class Zarn_GameController;
} // namespace game

namespace app {

// Names of the highway scene's buttons the autopilot presses, as a player would.
struct AutopilotButtons {
    std::string laneChange = "LaneChangeBtn";
    std::string horn = "HornBtn";
    std::string reviveDecline = "ReviveSkipBtn";
    std::string reviveVideo = "ReviveVideoBtn";
    std::string doubleCoinsSkip = "DoubleCoinsSkipBtn";
};

// Drives the bus of a highway run through the player's own inputs: the steering axis, taps of
// the lane-change button when a vehicle is ahead in its lane, the horn when one is close, and
// the end-of-run offers: it watches a video to revive and to double the coins when one can be
// watched, and declines otherwise (or when the video brought no reward). Deterministic: it reads
// only the scene and the ad manager.
class Autopilot {
public:
    explicit Autopilot(game::Zarn_GameController& controller, AutopilotButtons buttons = {});

    // Sets this frame's inputs; call before every frame.
    void Step();
    game::EndlessVehicleControl* Bus() const { return bus_.get(); }
    // Videos asked for: to revive, to double the coins.
    int reviveVideosAsked() const { return reviveVideos_; }

    // How long a player waits for an asked-for video's reward before giving up on it (real s).
    static constexpr double kVideoPatience = 20.0;

private:
    void FindBus();
    int NearestLane(float x) const;
    void Press(const std::string& button, bool& held, bool want);
    void Offers(game::Zarn_GameController& c);

    engine::Ref<game::Zarn_GameController> controller_;
    engine::Ref<game::EndlessVehicleControl> bus_;
    engine::Ref<engine::VehicleController> vehicle_;
    AutopilotButtons buttons_;
    float laneX_[8] = {-6.0f, -2.0f, 2.0f, 6.0f};
    int laneCount_ = 4;
    int targetLane_ = -1;
    double nextTapAt_ = 0.0;
    double hornUntil_ = 0.0;
    double nextLaneMoveAt_ = 0.0;
    bool tapHeld_ = false;
    bool hornHeld_ = false;
    double reviveAskedAt_ = -1.0;    // when the video of the open revive offer was asked for
    double doubleSeenAt_ = -1.0;     // when the open double-coins offer was first seen
    int reviveVideos_ = 0;
};

} // namespace app
