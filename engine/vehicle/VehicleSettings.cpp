/*
 * Gives every caller the same mutable settings object, held as engine state.
 */
#include "engine/vehicle/VehicleSettings.h"

#include "engine/core/EngineState.h"

namespace engine {

namespace {
EngineState<VehicleSettings> g_settings;
} // namespace

VehicleSettings& VehicleSettings::Instance() { return *g_settings; }

} // namespace engine
