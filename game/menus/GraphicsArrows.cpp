/*
 * Moves the visible level indicator one place up or down by hiding one object and showing its
 * neighbour.
 */
#include "game/menus/GraphicsArrows.h"

namespace game {

namespace {

engine::GameObject* Shown(std::span<const engine::Ref<engine::GameObject>> indicators, int level) {
    if (level < 0 || level >= static_cast<int>(indicators.size())) return nullptr;
    engine::GameObject* g = indicators[static_cast<std::size_t>(level)].get();
    return g && g->activeInHierarchy() ? g : nullptr;
}

} // namespace

std::optional<int> StepGraphicsIndicator(std::span<const engine::Ref<engine::GameObject>> indicators, int step) {
    if (step != 1 && step != -1) return std::nullopt;
    // The end level in the step's direction is not tried, so a press there returns nothing. With
    // level 1 shown, +1 hides 1, shows 2 and returns 2.
    for (const int from : {step > 0 ? 0 : 2, 1}) {
        engine::GameObject* shown = Shown(indicators, from);
        if (!shown) continue;
        const int to = from + step;
        if (to < 0 || to >= static_cast<int>(indicators.size())) return std::nullopt;
        shown->SetActive(false);
        if (engine::GameObject* next = indicators[static_cast<std::size_t>(to)].get()) next->SetActive(true);
        return to;
    }
    return std::nullopt;
}

} // namespace game
