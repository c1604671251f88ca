/*
 * Holds the fixed table of tiers and switches between them. The current tier is an index into that
 * table, clamped before it is stored so that Current() can look it up unchecked.
 */
#include "engine/render/QualitySettings.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

const std::array<QualityLevel, QualitySettings::kLevelCount>& QualitySettings::Levels() {
    static const std::array<QualityLevel, kLevelCount> levels{{
        {"Low", 0.75f, 0, false},
        {"Medium", 1.0f, 2, true},
        {"High", 1.0f, 4, true},
    }};
    return levels;
}

std::vector<std::string> QualitySettings::names() {
    std::vector<std::string> out;
    for (const QualityLevel& level : Levels()) out.emplace_back(level.name);
    return out;
}

int QualitySettings::SetQualityLevel(int index, bool applyExpensiveChanges) {
    const int clamped = std::clamp(index, 0, kLevelCount - 1);
    if (clamped != index)
        Log::Warning("Quality level " + std::to_string(index) + " does not exist (0.." +
                     std::to_string(kLevelCount - 1) + "); using " + std::to_string(clamped) + " (" +
                     Levels()[static_cast<std::size_t>(clamped)].name + ")");
    state_->current = clamped;
    // When this is skipped appliedMsaa keeps its old value: going from Low to High leaves 0
    // against 4, which expensiveChangesPending() reports.
    if (applyExpensiveChanges) ApplyPendingChanges();
    return state_->current;
}

} // namespace engine
