#include "engine/vehicle/VehicleSettings.h"

namespace engine {

VehicleSettings& VehicleSettings::Instance() {
    static VehicleSettings settings;
    return settings;
}

void VehicleSettings::Reset() { Instance() = VehicleSettings(); }

} // namespace engine
