#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game {

// The names and values of the analytics events the game sends. Names built from a mode,
// environment or level number come back empty when that number has no event: then nothing is
// sent.
struct AnalyticsEvents {
    static constexpr const char* kStarted = "started";
    static constexpr const char* kCompleted = "completed";
    static constexpr const char* kFailed = "failed";

    static constexpr const char* kMainMenuStarted = "main_menu_started";
    static constexpr const char* kMainMenuCompleted = "main_menu_completed";
    static constexpr const char* kPlayerSelectionStarted = "player_selection_started";
    static constexpr const char* kPlayerSelectionToLevelSelection = "player_selection_to_level_selection";
    static constexpr const char* kPlayerSelectionToMainMenu = "player_selection_to_main_menu";
    static constexpr const char* kModeSelectionStarted = "mode_selection_started";
    static constexpr const char* kPickMeUpSelected = "pick_me_up_selected";
    static constexpr const char* kEnvironmentSelectionStarted = "environment_selection_started";
    static constexpr const char* kModeSelectionCompleted = "mode_selection_completed";
    static constexpr const char* kEnvironmentSelectionCompleted = "environment_selection_completed";
    static constexpr const char* kModeSelectionToPlayerSelection = "mode_selection_to_player_selection";
    static constexpr const char* kGameplayCompleted = "gameplay_completed";
    static constexpr const char* kGameplayToNextLevel = "gameplay_to_next_level";

    enum class Phase { Started, Completed, Replay, ToMenu };
    enum class PickUpPhase { Started, Completed, Failed };

    // "oneway_mode_selected" (also for the police chase), "twoway_..", "time_..",
    // "pick_me_up_selected" for the pick-up mode.
    static std::optional<std::string> ModeSelected(int mode);
    // "greenland_selected" ...
    static std::optional<std::string> EnvironmentSelected(int env);
    // "gameplay_oneway_mode_started" / "_completed" / "_replay" / "_to_menu".
    static std::optional<std::string> GameplayMode(int mode, Phase phase);
    // "gameplay_greenland_started" / "_completed" / "_replay", and "gameplay_greenland_env_to_menu".
    static std::optional<std::string> GameplayEnvironment(int env, Phase phase);
    // One-based level numbers: "gameplay_10_completed", "gameplay_10_failed".
    static std::optional<std::string> GameplayLevelCompleted(int levelNumber);
    static std::optional<std::string> GameplayLevelFailed(int levelNumber);
    // "pick_me_out_started3": no separator before the number.
    static std::optional<std::string> PickMeOut(PickUpPhase phase, int levelNumber);

    // Sends through LogEvents with the name as its own parameter name, as every sender does.
    static void Send(std::string_view name, std::string_view value);
    // Sends nothing for an empty name (a number without an event).
    static void SendIfNamed(const std::optional<std::string>& name, std::string_view value);
};

} // namespace game
