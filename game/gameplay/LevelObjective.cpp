/*
 * Ties a level's rules to one row of a fixed table of objective kinds and measures a run against
 * it. The level's objective name is looked up once, and the resulting objective keeps a pointer to
 * its row, which then decides the tally field that counts as progress and the words of the goal
 * text.
 */
#include "game/gameplay/LevelObjective.h"

#include "game/gameplay/Gameplay_Level_Props.h"

#include <cmath>
#include <iterator>

namespace game {

namespace {

// The rows' order is the order in which the names are listed, and pointers to rows are handed out,
// so the table must outlive every objective.
constexpr ObjectiveKindInfo kKinds[] = {
    {ObjectiveKind::PassVehicles, "passVehicles", "PASS", "CARS"},
    {ObjectiveKind::Distance, "distance", "DRIVE", "M"},
    {ObjectiveKind::Coins, "coins", "EARN", "COINS"},
};

} // namespace

std::span<const ObjectiveKindInfo> ObjectiveKinds() { return kKinds; }

const ObjectiveKindInfo* FindObjectiveKind(std::string_view name) {
    for (const ObjectiveKindInfo& k : kKinds)
        if (name == k.name) return &k;
    return nullptr;
}

std::string ObjectiveKindNames() {
    std::string out;
    for (std::size_t i = 0; i < std::size(kKinds); ++i) {
        // With three rows the second name follows a comma and the last follows "or".
        if (i > 0) out += i + 1 == std::size(kKinds) ? " or " : ", ";
        out += std::string("\"") + kKinds[i].name + "\"";
    }
    return out;
}

std::optional<LevelObjective> LevelObjective::Of(const LevelRules& rules) {
    const ObjectiveKindInfo* kind = FindObjectiveKind(rules.objective);
    if (!kind || rules.objectiveTarget < 1) return std::nullopt;
    return LevelObjective{kind, rules.objectiveTarget};
}

int LevelObjective::Progress(const RunTally& tally) const {
    if (!kind) return 0;
    switch (kind->kind) {
    case ObjectiveKind::PassVehicles: return tally.vehiclesPassed;
    case ObjectiveKind::Coins: return tally.coinsEarned;
    // Rounding down means 499.9 metres count as 499, so a target of 500 is not yet reached.
    case ObjectiveKind::Distance:
        // Whole metres, and never backwards past the start.
        return tally.metresDriven > 0.0f ? static_cast<int>(std::floor(tally.metresDriven)) : 0;
    }
    return 0;
}

std::string LevelObjective::Goal() const {
    if (!kind) return {};
    return std::string(kind->verb) + " " + std::to_string(target) + " " + kind->unit;
}

} // namespace game
