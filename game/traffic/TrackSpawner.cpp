/*
 * Keeps a pool of road segments built from one prefab and lays them along +z. SpawnInitialTracks
 * has to run first: it fills racingTracks and lays the opening stretch. After that, Update retires
 * a laid segment once it is far enough from the target and has SetTrackPosition lay another at
 * trackPosition, where the next segment goes. trackSpawned lists the laid segments in laying
 * order.
 */
#include "game/traffic/TrackSpawner.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SharedInstance.h"
#include "game/core/SaveData.h"

#include <cmath>
#include <string>

namespace game {

using engine::GameObject;
using Shared = engine::SharedInstance<TrackSpawner>;

TrackSpawner* TrackSpawner::Instance() {
    if (auto* s = Shared::Get()) return s;
    // A spawner found before its Awake has run is registered here, so later calls skip the search.
    if (auto* found = engine::FindObjectOfType<TrackSpawner>()) {
        Shared::Register(found);
        return found;
    }
    return nullptr;
}

void TrackSpawner::Awake() { Shared::Register(this); }

void TrackSpawner::OnDestroy() { Shared::Unregister(this); }

// The result points into patches, so it must not be kept across a change to that vector.
const engine::Prefab* TrackSpawner::EnvironmentPatch() const {
    int env = SaveData::Instance().EnvironmentMode;
    if (env >= 0 && env < static_cast<int>(patches.size()) && patches[static_cast<std::size_t>(env)])
        return &patches[static_cast<std::size_t>(env)];
    // A bad saved environment must not leave the player without a road.
    for (std::size_t i = 0; i < patches.size(); ++i) {
        if (!patches[i]) continue;
        engine::Log::Warning("TrackSpawner: no road segment for environment " + std::to_string(env) +
                             "; using environment " + std::to_string(i));
        return &patches[i];
    }
    engine::Log::Error("TrackSpawner: no road segment templates set; no road is laid");
    return nullptr;
}

void TrackSpawner::SpawnInitialTracks() {
    const engine::Prefab* patch = EnvironmentPatch();
    if (patch) {
        std::size_t slots = 0;
        for (auto& slot : trackTemplates)
            if (slot) ++slots;
        racingTracks.reserve(racingTracks.size() + slots);
        for (auto& slot : trackTemplates) {
            if (!slot) continue;
            slot = *patch;
            GameObject* segment = engine::Instantiate(slot, &transform());
            if (!segment) continue;
            segment->transform().localRotation = engine::Quat(1, 0, 0, 0);
            segment->transform().localPosition = engine::Vec3(0.0f);
            racingTracks.emplace_back(segment);
            // Inactive marks a segment as free, which is what GetTrackIndex looks for.
            segment->SetActive(false);
        }
    }
    trackSpawned.reserve(racingTracks.size());

    // Laying more than the pool holds would move a laid segment to the far end and list it twice.
    int count = initialSpawnCount;
    // Counts the segments really made, not the slots: 3 segments with an initialSpawnCount of 4
    // lay only 3.
    int poolSize = static_cast<int>(racingTracks.size());
    if (count > poolSize) {
        engine::Log::Warning("TrackSpawner: initialSpawnCount " + std::to_string(count) +
                             " is larger than the pool of " + std::to_string(poolSize) +
                             " road segments; laying " + std::to_string(poolSize) +
                             " (add trackTemplates slots)");
        count = poolSize;
    }
    for (int i = 0; i < count; ++i) SetTrackPosition();
}

void TrackSpawner::SetTrackPosition() {
    int poolSize = static_cast<int>(racingTracks.size());
    if (trackSpawnCount < 0 || trackSpawnCount >= poolSize ||
        !racingTracks[static_cast<std::size_t>(trackSpawnCount)])
        return;
    // Random mode replaces the cursor with a free segment's index; the other modes walk the pool
    // in order.
    if (spawnType == SpawnType::Random) trackSpawnCount = GetTrackIndex();
    GameObject* segment = racingTracks[static_cast<std::size_t>(trackSpawnCount)].get();
    if (!segment) return;
    segment->transform().SetPosition(trackPosition);
    trackPosition += engine::Vec::forward * nextTrackDistance;
    segment->SetActive(true);
    trackSpawned.emplace_back(segment);
    // Wraps round the pool: after index 4 of 5 comes 0.
    trackSpawnCount = (trackSpawnCount + 1) % poolSize;
}

void TrackSpawner::ShiftOriginIfFar(const GameObject& target) {
    const float z = target.transform().position().z;
    // The segment length is a divisor below, so it must be positive too.
    if (!(originShiftDistance > 0.0f) || !(nextTrackDistance > 0.0f) || z < originShiftDistance) return;
    engine::World* world = engine::World::Current();
    if (!world) return;
    // Whole segments, so the road keeps its places on the segment grid.
    const float back = std::floor(z / nextTrackDistance) * nextTrackDistance;
    // With 200-long segments and the target at z 4130, floor(20.65) gives 20 segments: the world
    // moves back 4000 and the target lands at 130.
    world->ShiftOrigin(engine::Vec3(0.0f, 0.0f, -back));
}

// trackPosition is a stored number and not an object's position, so it is shifted here; otherwise
// the next segment would be laid far beyond the road's end.
void TrackSpawner::OnOriginShift(const engine::Vec3& offset) { trackPosition += offset; }

int TrackSpawner::GetTrackIndex() {
    int poolSize = static_cast<int>(racingTracks.size());
    if (poolSize == 0) return 0;
    // The scan starts at a random place and wraps, so it can reach every segment: in a pool of 4
    // starting at 3, it looks at 3, 0, 1, 2.
    int index = engine::Random::Range(0, poolSize);
    for (int step = 0; step < poolSize; ++step) {
        GameObject* segment = racingTracks[static_cast<std::size_t>(index)].get();
        if (segment && !segment->activeInHierarchy()) return index;
        index = (index + 1) % poolSize;
    }
    return 0;
}

void TrackSpawner::Update() {
    GameObject* target = _Target.get();
    if (!target || trackDisableCount < 0 || trackDisableCount >= static_cast<int>(trackSpawned.size()))
        return;
    auto oldest = trackSpawned.begin() + trackDisableCount;
    GameObject* segment = oldest->get();
    if (!segment) return;
    ShiftOriginIfFar(*target);
    // A length of 200 and a resetCount of 2 give 400, compared with the straight-line distance
    // from the segment's own position to the target.
    float reach = nextTrackDistance * static_cast<float>(resetCount);
    if (engine::Distance(segment->transform().position(), target->transform().position()) < reach) return;
    // Switched off and unlisted before the next one is laid, so that this segment can itself be
    // reused at once, as it must be when the whole pool is on the road.
    segment->SetActive(false);
    trackSpawned.erase(oldest);
    SetTrackPosition();
}

} // namespace game
