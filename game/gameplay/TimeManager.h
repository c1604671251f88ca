#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"

#include <vector>

namespace game {

// Clock pickups of the time mode: a few made once, then every ten seconds of play one or more of
// them moved onto distinct lanes 200 units ahead of the bus, the oldest taken back first.
class TimeManager : public engine::Behaviour {
public:
    static constexpr float kPoolInterval = 10.0f;   // scaled seconds
    static constexpr float kAhead = 200.0f;

    std::vector<engine::Ref<engine::GameObject>> trafficLanes;   // lane markers
    engine::Prefab timerTemplate;                                // a "Timer" trigger volume
    int timesToSpawn = 6;
    std::vector<engine::Ref<engine::GameObject>> timerList;
    bool startPooling = false;
    float poolDelay = 0.0f;
    int randomCount = 0;
    int timerCount = 0;
    int positionIndex = 0;
    std::vector<engine::Vec3> spawnPosition;

    void SpawnTimers();
    void PoolNow();

    void Update() override;

private:
    bool noLanesLogged_ = false;
};

} // namespace game
