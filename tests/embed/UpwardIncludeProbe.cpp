// Compiled against busrun::engine_render only: the vehicle package is above it, so this include
// must not be found.
#include "engine/vehicle/VehicleCamera.h"
