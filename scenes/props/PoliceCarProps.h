#pragma once

#include "engine/core/World.h"

namespace scenes {

namespace policecar {
// The chase start puts the police car's pivot this far below the road's top (the bus's height
// less 4.5 would be the same number on a road at the bus's level); the car is built that far
// above its pivot so it drives on the road, and its height is held there.
inline constexpr float kPivotBelowRoad = 4.5f;
inline constexpr float kLength = 4.8f;
inline constexpr float kWidth = 2.0f;
inline constexpr float kHeight = 1.5f;
} // namespace policecar

// The chasing police car: root "PoliceCar", tagged and layered "Police", with a gravity-free
// Rigidbody held upright, facing +z and at its driving height (the chase moves it only along the
// road), one solid box, PoliceCarChase, the light bar and a siren. The scene leaves it inactive
// until a chase starts.
engine::Prefab PoliceCarPrefab();

} // namespace scenes
