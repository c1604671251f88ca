/*
 * Checks the event names AnalyticsEvents builds from mode, environment and level numbers, and the
 * console line written when one is sent. The builders return an optional that is empty where a
 * number has no event. SendIfNamed takes that optional as it is, so callers can chain the two
 * without checking the number first.
 */
#include "engine/runtime/HeadlessRunner.h"
#include "game/core/AnalyticsEvents.h"
#include "game/core/AnalyticsRelay.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using game::AnalyticsEvents;
using Phase = AnalyticsEvents::Phase;
using PickUp = AnalyticsEvents::PickUpPhase;

namespace {

// The ranges differ between builders, so they can't share one bounds check. ModeSelected maps 4 to
// the same name as 0 and ends at 5, GameplayMode has names for 0 to 2 only, and level numbers
// start at 1.
TEST(AnalyticsEventsTest, NamesBuiltFromNumbers) {
    struct Case {
        std::optional<std::string> got;
        const char* want;   // null: no event for that number
    };
    const Case cases[] = {
        {AnalyticsEvents::ModeSelected(0), "oneway_mode_selected"},
        {AnalyticsEvents::ModeSelected(1), "twoway_mode_selected"},
        {AnalyticsEvents::ModeSelected(2), "time_mode_selected"},
        {AnalyticsEvents::ModeSelected(3), "pick_me_up_selected"},
        {AnalyticsEvents::ModeSelected(4), "oneway_mode_selected"},
        {AnalyticsEvents::ModeSelected(5), nullptr},
        {AnalyticsEvents::EnvironmentSelected(0), "greenland_selected"},
        {AnalyticsEvents::EnvironmentSelected(3), "desert_selected"},
        {AnalyticsEvents::EnvironmentSelected(4), nullptr},
        {AnalyticsEvents::GameplayMode(0, Phase::Started), "gameplay_oneway_mode_started"},
        {AnalyticsEvents::GameplayMode(1, Phase::Completed), "gameplay_twoway_mode_completed"},
        {AnalyticsEvents::GameplayMode(2, Phase::Replay), "gameplay_time_mode_replay"},
        {AnalyticsEvents::GameplayMode(0, Phase::ToMenu), "gameplay_oneway_mode_to_menu"},
        {AnalyticsEvents::GameplayMode(3, Phase::Started), nullptr},
        {AnalyticsEvents::GameplayMode(4, Phase::Started), nullptr},
        {AnalyticsEvents::GameplayMode(-1, Phase::Started), nullptr},
        {AnalyticsEvents::GameplayEnvironment(0, Phase::Started), "gameplay_greenland_started"},
        {AnalyticsEvents::GameplayEnvironment(1, Phase::Completed), "gameplay_snow_completed"},
        {AnalyticsEvents::GameplayEnvironment(2, Phase::Replay), "gameplay_city_replay"},
        {AnalyticsEvents::GameplayEnvironment(3, Phase::ToMenu), "gameplay_desert_env_to_menu"},
        {AnalyticsEvents::GameplayEnvironment(4, Phase::Started), nullptr},
        {AnalyticsEvents::GameplayLevelCompleted(1), "gameplay_1_completed"},
        {AnalyticsEvents::GameplayLevelFailed(10), "gameplay_10_failed"},
        {AnalyticsEvents::GameplayLevelFailed(0), nullptr},
        {AnalyticsEvents::PickMeOut(PickUp::Started, 3), "pick_me_out_started3"},
        {AnalyticsEvents::PickMeOut(PickUp::Completed, 12), "pick_me_out_completed12"},
        {AnalyticsEvents::PickMeOut(PickUp::Failed, 1), "pick_me_out_failed1"},
        {AnalyticsEvents::PickMeOut(PickUp::Started, 0), nullptr},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        if (cases[i].want) {
            // Ends the test on an empty optional, because the next line dereferences it.
            ASSERT_TRUE(cases[i].got);
            EXPECT_EQ(*cases[i].got, cases[i].want);
        } else {
            // The streamed value is evaluated only when the check fails, which is exactly when the
            // optional holds a name, so the dereference is valid.
            EXPECT_FALSE(cases[i].got) << *cases[i].got;
        }
    }
}

TEST(AnalyticsEventsTest, SendRepeatsTheNameAsParameterAndSkipsNumbersWithoutEvent) {
    engine::HeadlessRunner runner;
    testing_support::LogCapture log;
    AnalyticsEvents::SendIfNamed(AnalyticsEvents::GameplayLevelFailed(10), AnalyticsEvents::kCompleted);
    // Mode 3 has no gameplay name, so this call must leave no trace. The line count of 1 below
    // proves it, and also guards the access to the first line.
    AnalyticsEvents::SendIfNamed(AnalyticsEvents::GameplayMode(3, Phase::Started), AnalyticsEvents::kStarted);
    ASSERT_EQ(log.Lines().size(), 1u);
    // The name appears twice, as event and as parameter, followed by the phase word. The
    // separators differ: five equals signs, then six.
    EXPECT_EQ(log.Lines()[0].text, "gameplay_10_failed=====gameplay_10_failed======completed");
}

} // namespace
