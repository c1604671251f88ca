#pragma once

#include "engine/services/rewards/RewardCalendar.h"
#include "scenes/EnvironmentEntry.h"
#include "scenes/LevelEntry.h"
#include "scenes/PickupLevelEntry.h"
#include "scenes/VehicleEntry.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace scenes {

// The game's tunable content: the bus catalogue, the highway levels, the environments, the
// daily rewards and the pick-up mode's levels, read from scenes/data/*.json. Every member of every entry is checked; a file with any fault is
// reported line by line (file, entry, member, what is wrong) and replaced as a whole by the
// built-in content: the shipped files as they were built into the game, so the game always runs.
class ContentData {
public:
    static constexpr const char* kVehiclesFile = "vehicles.json";
    static constexpr const char* kLevelsFile = "levels.json";
    static constexpr const char* kEnvironmentsFile = "environments.json";
    static constexpr const char* kDailyRewardsFile = "daily_rewards.json";
    static constexpr const char* kPickupLevelsFile = "pickup_levels.json";
    // Installs point this at their copy of the data folder.
    static constexpr const char* kDirectoryVariable = "BUSRUN_CONTENT_DIR";
    // Where an installed game's content lies, from the installation's prefix.
    static constexpr const char* kInstalledDirectory = "share/busrun/data";
    // A content file is a few kilobytes; a larger one is not read at all.
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;
    static constexpr int kEnvironmentCount = 4;
    // The reward panel's row has a card per day, and the last day's reward unlocks every bus.
    static constexpr int kDailyRewardDays = 7;

    std::vector<VehicleEntry> vehicles;
    std::vector<LevelEntry> levels;
    std::vector<EnvironmentEntry> environments;   // index = environment number
    std::vector<engine::RewardCalendar::Reward> dailyRewards;   // index = day - 1
    std::vector<PickupLevelEntry> pickupLevels;                 // index = level - 1

    // The content of this run, read once on first use from Directory().
    static const ContentData& Shared();

    // $BUSRUN_CONTENT_DIR when set and not empty, else an installation's share/busrun/data beside
    // the binary, else the source tree's scenes/data.
    static std::filesystem::path Directory();

    static ContentData Load(const std::filesystem::path& directory);
    // The content of the built-in files.
    static const ContentData& BuiltIn();
    // The text of a shipped file (kLevelsFile, ...) as built into the game; empty for any other
    // name. The build generates it from scenes/data.
    static std::string_view EmbeddedFile(std::string_view name);

    // One file each. A missing or unreadable file, bad JSON or any bad member gives the built-in
    // list after logging every fault found.
    static std::vector<VehicleEntry> LoadVehicles(const std::filesystem::path& file);
    static std::vector<LevelEntry> LoadLevels(const std::filesystem::path& file);
    static std::vector<EnvironmentEntry> LoadEnvironments(const std::filesystem::path& file);
    static std::vector<engine::RewardCalendar::Reward> LoadDailyRewards(const std::filesystem::path& file);
    static std::vector<PickupLevelEntry> LoadPickupLevels(const std::filesystem::path& file);

    // The same checks on a document's text; `source` names it in the messages. Empty when the
    // text has any fault (each one logged).
    static std::optional<std::vector<VehicleEntry>> ParseVehicles(std::string_view text, std::string_view source);
    static std::optional<std::vector<LevelEntry>> ParseLevels(std::string_view text, std::string_view source);
    static std::optional<std::vector<EnvironmentEntry>> ParseEnvironments(std::string_view text,
                                                                           std::string_view source);
    static std::optional<std::vector<engine::RewardCalendar::Reward>> ParseDailyRewards(std::string_view text,
                                                                                         std::string_view source);
    // In ContentDataPickup.cpp.
    static std::optional<std::vector<PickupLevelEntry>> ParsePickupLevels(std::string_view text,
                                                                           std::string_view source);
};

} // namespace scenes
