/*
 * Gives physics layers 8 to 14 the same names as the matching tags, so that layer 9 and the tag
 * "Player" agree; BuildHighwayRoad calls it before creating any object.
 */
#include "scenes/props/GameLayers.h"

#include "engine/physics/LayerMask.h"

namespace scenes {

void DefineGameLayers() {
    using engine::LayerMask;
    LayerMask::SetLayerName(layers::TrafficCar, tags::TrafficCar);
    LayerMask::SetLayerName(layers::Player, tags::Player);
    LayerMask::SetLayerName(layers::Police, tags::Police);
    LayerMask::SetLayerName(layers::DeadZone, tags::DeadZone);
    LayerMask::SetLayerName(layers::Timer, tags::Timer);
    LayerMask::SetLayerName(layers::Horn, tags::Horn);
    LayerMask::SetLayerName(layers::Traffic, tags::Traffic);
}

} // namespace scenes
