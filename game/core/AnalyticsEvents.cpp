/*
 * Builds the names of analytics events from mode, environment and level numbers and sends them
 * through LogEvents. A builder returns an empty optional when its number has no event, and
 * SendIfNamed accepts that result directly, so callers need no check of their own. Fixed names go
 * straight to Send.
 */
#include "game/core/AnalyticsEvents.h"

#include "game/core/LogEvents.h"
#include "game/core/Scenes.h"

namespace game {

namespace {

const char* PhaseSuffix(AnalyticsEvents::Phase phase) {
    switch (phase) {
    case AnalyticsEvents::Phase::Started: return "_started";
    case AnalyticsEvents::Phase::Completed: return "_completed";
    case AnalyticsEvents::Phase::Replay: return "_replay";
    case AnalyticsEvents::Phase::ToMenu: return "_to_menu";
    }
    // Reached only by a value outside the enumerators. With no default case above, compilers can
    // warn when a new Phase is left out.
    return "";
}

} // namespace

std::optional<std::string> AnalyticsEvents::ModeSelected(int mode) {
    // Handled before the word lookup because its fixed name lacks the "_mode_selected" ending that
    // the code below appends.
    if (mode == kPickUpMode) return std::string(kPickMeUpSelected);
    // The police chase is a one-way run for the reports.
    const char* word = ModeEventWord(mode == kPoliceChase ? kOneWay : mode);
    if (!word) return std::nullopt;
    return std::string(word) + "_mode_selected";
}

std::optional<std::string> AnalyticsEvents::EnvironmentSelected(int env) {
    const char* word = EnvironmentEventWord(env);
    if (!word) return std::nullopt;
    return std::string(word) + "_selected";
}

std::optional<std::string> AnalyticsEvents::GameplayMode(int mode, Phase phase) {
    const char* word = ModeEventWord(mode);
    if (!word) return std::nullopt;
    return "gameplay_" + std::string(word) + "_mode" + PhaseSuffix(phase);
}

std::optional<std::string> AnalyticsEvents::GameplayEnvironment(int env, Phase phase) {
    const char* word = EnvironmentEventWord(env);
    if (!word) return std::nullopt;
    // The parentheses are needed: + binds tighter than ?:, so without them the whole sum would
    // become part of the condition.
    return "gameplay_" + std::string(word) + (phase == Phase::ToMenu ? "_env" : "") + PhaseSuffix(phase);
}

std::optional<std::string> AnalyticsEvents::GameplayLevelCompleted(int levelNumber) {
    // Level numbers start at 1, so an index of 0 passed by mistake yields no event.
    if (levelNumber < 1) return std::nullopt;
    return "gameplay_" + std::to_string(levelNumber) + "_completed";
}

std::optional<std::string> AnalyticsEvents::GameplayLevelFailed(int levelNumber) {
    if (levelNumber < 1) return std::nullopt;
    return "gameplay_" + std::to_string(levelNumber) + "_failed";
}

std::optional<std::string> AnalyticsEvents::PickMeOut(PickUpPhase phase, int levelNumber) {
    if (levelNumber < 1) return std::nullopt;
    const char* stem = phase == PickUpPhase::Started     ? "pick_me_out_started"
                       : phase == PickUpPhase::Completed ? "pick_me_out_completed"
                                                         : "pick_me_out_failed";
    // std::to_string makes this a string concatenation; adding the bare int would move the stem
    // pointer instead.
    return stem + std::to_string(levelNumber);
}

void AnalyticsEvents::Send(std::string_view name, std::string_view value) {
    LogEvents::Instance().Event(name, name, value);
}

void AnalyticsEvents::SendIfNamed(const std::optional<std::string>& name, std::string_view value) {
    if (name) Send(std::string_view(*name), value);
}

} // namespace game
