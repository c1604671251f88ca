#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

#include <array>
#include <vector>

namespace scenes {

// Lane centres from left to right, on the road's top (y = 0) at z = 0.
inline constexpr std::array<float, 4> kLaneX{-6.0f, -2.0f, 2.0f, 6.0f};

// "Lane0".."Lane3" under `parent`, ordered left to right, as TrafficSpawner::trafficLanes wants them.
std::vector<engine::Ref<engine::GameObject>> BuildLaneMarkers(engine::Scene& scene,
                                                              engine::Transform* parent = nullptr);

} // namespace scenes
