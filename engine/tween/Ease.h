#pragma once

#include <string_view>

namespace engine {

// An ease maps a tween's progress (0..1) to how far along its value is; back, elastic and spring
// overshoot on the way.
using EaseFunction = float (*)(float progress);

// The ease named by `name` ("linear", "easeInQuad", "easeOutBack", "easeInOutBounce", "spring"...).
// An unknown name falls back to linear, with one warning per name for the running engine.
EaseFunction FindEase(std::string_view name);
float Ease(std::string_view name, float progress);

} // namespace engine
