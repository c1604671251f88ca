#pragma once

#include <string>
#include <string_view>

namespace engine {

// Named layers (0..31) and the bit masks ray casts take. Layer 0 is "Default"; a scene names the
// others it uses before its objects ask for them.
class LayerMask {
public:
    static constexpr int kLayerCount = 32;

    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int mask) : value(mask) {}
    constexpr operator int() const { return value; }

    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed layer or an index out of range.
    static std::string LayerToName(int layer);
    // Bits of the named layers; an unknown name adds nothing and is logged.
    template <class... Names>
    static int GetMask(const Names&... names) {
        return (0 | ... | MaskOf(std::string_view(names)));
    }
    static constexpr int Bit(int layer) {
        return layer >= 0 && layer < kLayerCount ? static_cast<int>(1u << layer) : 0;
    }

    // False (and logged) for an index out of range or a name another layer already has.
    static bool SetLayerName(int layer, std::string_view name);

private:
    static int MaskOf(std::string_view name);
};

} // namespace engine
