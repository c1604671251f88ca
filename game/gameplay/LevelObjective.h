#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace game {

struct LevelRules;

// What a highway run must do to complete its level. Every kind is named here once: its name in
// the content files and its words on the play interface.
enum class ObjectiveKind : std::uint8_t { PassVehicles, Distance, Coins };

struct ObjectiveKindInfo {
    ObjectiveKind kind;
    const char* name;   // as levels.json writes it
    const char* verb;   // the goal reads "<verb> <target> <unit>"
    const char* unit;
};

std::span<const ObjectiveKindInfo> ObjectiveKinds();
const ObjectiveKindInfo* FindObjectiveKind(std::string_view name);
// The kinds' names as a sentence lists them: "\"passVehicles\", \"distance\" or \"coins\"".
std::string ObjectiveKindNames();

// What the run has done so far, as the objective counts it.
struct RunTally {
    int vehiclesPassed = 0;
    int coinsEarned = 0;
    float metresDriven = 0.0f;
};

struct LevelObjective {
    const ObjectiveKindInfo* kind = nullptr;
    int target = 0;

    // The level's objective; none when the level names no known kind or no target above 0.
    static std::optional<LevelObjective> Of(const LevelRules& rules);

    int Progress(const RunTally& tally) const;
    bool ReachedBy(const RunTally& tally) const { return Progress(tally) >= target; }
    // "PASS 15 CARS"
    std::string Goal() const;
};

} // namespace game
