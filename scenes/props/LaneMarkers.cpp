/*
 * Creates one marker object per kLaneX entry, from Lane0 at x = -6 to Lane3 at x = 6, and returns
 * them in that left-to-right order.
 */
#include "scenes/props/LaneMarkers.h"

#include <string>

namespace scenes {

std::vector<engine::Ref<engine::GameObject>> BuildLaneMarkers(engine::Scene& scene, engine::Transform* parent) {
    std::vector<engine::Ref<engine::GameObject>> lanes;
    for (std::size_t i = 0; i < kLaneX.size(); ++i) {
        engine::GameObject* marker = scene.CreateGameObject("Lane" + std::to_string(i), parent);
        marker->transform().SetPosition(engine::Vec3(kLaneX[i], 0.0f, 0.0f));
        lanes.emplace_back(marker);
    }
    return lanes;
}

} // namespace scenes
