/*
 * Turns an ease's name into a plain function pointer by scanning a fixed table that pairs names
 * with tweeny curves and one local spring. Names that miss are remembered in engine-held state so
 * that each is logged once, and they get the table's first entry. A caller can keep the pointer
 * from FindEase and skip the string search on later frames, as Tween does.
 */
#include "engine/tween/Ease.h"

#include "engine/core/EngineState.h"
#include "engine/core/Log.h"

#include <cstdint>
#include <tweeny.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <type_traits>

namespace engine {
namespace {

struct TweenEaseState {
    std::set<std::string, std::less<>> warnedNames;
};
EngineState<TweenEaseState> easeState;

// Taking the easing object as a template argument gives each curve its own captureless function,
// which fits EaseFunction; running it from 0 to 1 yields the eased fraction itself.
template <const auto& Easing>
float Run(float t) {
    return std::remove_cvref_t<decltype(Easing)>::run(t, 0.0f, 1.0f);
}

// A damped swing that overshoots and settles on the target.
float Spring(float t) { return 1.0f - std::cos(t * 2.5f * 3.14159265f) * std::exp(-6.0f * t) * (1.0f - t); }

struct NamedEase {
    std::string_view name;
    EaseFunction ease;
};

using E = tweeny::easing;
// "linear" has to stay first, since FindEase falls back to entry 0. Rows beyond 32 do not compile,
// and fewer would leave entries with an empty name and a null function.
constexpr std::array<NamedEase, 32> kEases{{
    {"linear", Run<E::linear>},
    {"spring", Spring},
    {"easeInQuad", Run<E::quadraticIn>},
    {"easeOutQuad", Run<E::quadraticOut>},
    {"easeInOutQuad", Run<E::quadraticInOut>},
    {"easeInCubic", Run<E::cubicIn>},
    {"easeOutCubic", Run<E::cubicOut>},
    {"easeInOutCubic", Run<E::cubicInOut>},
    {"easeInQuart", Run<E::quarticIn>},
    {"easeOutQuart", Run<E::quarticOut>},
    {"easeInOutQuart", Run<E::quarticInOut>},
    {"easeInQuint", Run<E::quinticIn>},
    {"easeOutQuint", Run<E::quinticOut>},
    {"easeInOutQuint", Run<E::quinticInOut>},
    {"easeInSine", Run<E::sinusoidalIn>},
    {"easeOutSine", Run<E::sinusoidalOut>},
    {"easeInOutSine", Run<E::sinusoidalInOut>},
    {"easeInExpo", Run<E::exponentialIn>},
    {"easeOutExpo", Run<E::exponentialOut>},
    {"easeInOutExpo", Run<E::exponentialInOut>},
    {"easeInCirc", Run<E::circularIn>},
    {"easeOutCirc", Run<E::circularOut>},
    {"easeInOutCirc", Run<E::circularInOut>},
    {"easeInBack", Run<E::backIn>},
    {"easeOutBack", Run<E::backOut>},
    {"easeInOutBack", Run<E::backInOut>},
    {"easeInElastic", Run<E::elasticIn>},
    {"easeOutElastic", Run<E::elasticOut>},
    {"easeInOutElastic", Run<E::elasticInOut>},
    {"easeInBounce", Run<E::bounceIn>},
    {"easeOutBounce", Run<E::bounceOut>},
    {"easeInOutBounce", Run<E::bounceInOut>},
}};

} // namespace

EaseFunction FindEase(std::string_view name) {
    for (const NamedEase& e : kEases)
        if (e.name == name) return e.ease;
    // insert reports true only for a name not yet in the set, so repeated lookups of one misspelt
    // name log once.
    if (easeState->warnedNames.insert(std::string(name)).second)
        Log::Warning("Unknown ease '" + std::string(name) + "', using linear");
    return kEases[0].ease;
}

float Ease(std::string_view name, float progress) { return FindEase(name)(progress); }

} // namespace engine
