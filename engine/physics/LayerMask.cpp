/*
 * A table of 32 layer names is kept in engine state, and lookups scan it from index 0. GetMask
 * turns each name into a bit through MaskOf, which relies on NameToLayer. A mask is a plain
 * number, so naming a layer later does not add it to masks already built.
 */
#include "engine/physics/LayerMask.h"

#include "engine/core/EngineState.h"
#include "engine/core/Log.h"

#include <array>

namespace engine {

namespace {
// The scenes name their layers; a new engine knows only "Default".
struct LayerNames {
    LayerNames() { names[0] = "Default"; }
    std::array<std::string, LayerMask::kLayerCount> names;
};
EngineState<LayerNames> g_layers;

std::array<std::string, LayerMask::kLayerCount>& Names() { return g_layers->names; }
} // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings; without this test an empty name would match the first of
    // them.
    if (name.empty()) return -1;
    auto& names = Names();
    for (int i = 0; i < kLayerCount; ++i)
        if (names[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return Names()[static_cast<std::size_t>(layer)];
}

int LayerMask::MaskOf(std::string_view name) {
    int layer = NameToLayer(name);
    if (layer < 0) {
        Log::Warning("Layer '" + std::string(name) + "' is not defined; the mask leaves it out");
        return 0;
    }
    return Bit(layer);
}

bool LayerMask::SetLayerName(int layer, std::string_view name) {
    if (layer < 0 || layer >= kLayerCount) {
        Log::Error("Layer index " + std::to_string(layer) + " is out of range 0.." +
                   std::to_string(kLayerCount - 1));
        return false;
    }
    // Giving a layer the name it already has is accepted. The lookup never finds an empty name, so
    // an empty one passes and clears the layer's name.
    int existing = NameToLayer(name);
    if (existing >= 0 && existing != layer) {
        Log::Error("Layer name '" + std::string(name) + "' is already used by layer " +
                   std::to_string(existing));
        return false;
    }
    Names()[static_cast<std::size_t>(layer)] = std::string(name);
    return true;
}

} // namespace engine
