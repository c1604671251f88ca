#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"

#include <vector>

namespace game {

// The endless road: a pool of identical segments laid end to end along +z, the oldest one
// moved to the far end once it lies resetCount segment lengths from the target.
class TrackSpawner : public engine::Behaviour {
public:
    enum class SpawnType { none = 0, Sequencial = 1, Random = 2 };

    // The registered spawner; if none is, the loaded scene's spawner (which is then registered).
    static TrackSpawner* Instance();

    std::vector<engine::Prefab> patches;          // one segment per environment
    std::vector<engine::Prefab> trackTemplates;   // only the count of non-empty slots matters
    std::vector<engine::Ref<engine::GameObject>> racingTracks;
    SpawnType spawnType = SpawnType::none;
    engine::Ref<engine::GameObject> _Target;
    int initialSpawnCount = 4;
    int resetCount = 2;
    float nextTrackDistance = 200.0f;
    int trackSpawnCount = 0;
    int trackDisableCount = 0;
    engine::Vec3 trackPosition{0.0f};
    std::vector<engine::Ref<engine::GameObject>> trackSpawned;
    // Once the target is this far down the road the whole world moves back toward the origin
    // by whole segments, so floats keep their precision in a run of any length. 0: never.
    float originShiftDistance = 4000.0f;

    void SpawnInitialTracks();
    void SetTrackPosition();
    int GetTrackIndex();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnOriginShift(const engine::Vec3& offset) override;

private:
    const engine::Prefab* EnvironmentPatch() const;
    void ShiftOriginIfFar(const engine::GameObject& target);
};

} // namespace game
