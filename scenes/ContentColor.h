#pragma once

#include "engine/math/Math.h"

#include <array>

namespace scenes {

// A colour as designers type it in the content files: 8-bit red, green, blue.
using Rgb8 = std::array<int, 3>;

inline engine::Vec3 ToColor(const Rgb8& c) {
    return engine::Vec3(static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2])) / 255.0f;
}

} // namespace scenes
