#include "engine/render/QualitySettings.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

int QualitySettings::current_ = 0;
int QualitySettings::appliedMsaa_ = 0;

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
    current_ = clamped;
    if (applyExpensiveChanges) ApplyPendingChanges();
    return current_;
}

void QualitySettings::Reset() {
    current_ = 0;
    appliedMsaa_ = Levels()[0].msaaSamples;
}

} // namespace engine
