/*
 * Checks the animation state machine frame by frame, without a window. Tests build an Animator in
 * the runner's active scene, declare its parameters, states and transitions, then change
 * parameters or call Play and step a counted number of frames. State names, normalized time,
 * callback counters and captured log lines show the outcome. Because the step is fixed, a frame
 * count converts directly into clip time, so the expected values are worked out rather than
 * approximated.
 */
#include "engine/animation/Animator.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// 1/16 s frames: exact in binary and below the engine's frame-time cap.
constexpr float kFrame = 0.0625f;

// Fixes the runner's step, so n frames advance the clock by exactly n/16 s at normal time scale.
HeadlessDesc Frames() {
    HeadlessDesc d;
    d.frameSeconds = kFrame;
    return d;
}

class AnimatorTest : public ::testing::Test {
protected:
    Animator* Make(const char* name) {
        return runner.world().activeScene().CreateGameObject(name)->AddComponent<Animator>();
    }
    // A fixture member, so every test starts with a fresh world; the pointers from Make are not to
    // be used beyond it.
    HeadlessRunner runner{Frames()};
};

TEST_F(AnimatorTest, BoolParameterDrivesTransitionsBothWays) {
    Animator* a = Make("Passenger");
    a->AddBool("Walk");
    // The first state added is the one the animator starts in. The returned references are used
    // after further AddState calls, so adding a state must not move the earlier ones.
    AnimatorState& idle = a->AddState("Idle", 1.0f, true);
    AnimatorState& walk = a->AddState("Walking", 0.5f, true);
    idle.AddTransition(walk).WhenTrue("Walk");
    walk.AddTransition(idle).WhenFalse("Walk");

    runner.RunFrames(3);
    EXPECT_EQ(a->currentStateName(), "Idle");
    a->SetBool("Walk", true);
    EXPECT_TRUE(a->GetBool("Walk"));
    runner.RunFrames(1);
    EXPECT_EQ(a->currentStateName(), "Walking");
    runner.RunFrames(10);   // a bool that stays true keeps the state, it does not re-enter it
    EXPECT_TRUE(a->IsInState("Walking"));
    // The frame that took the transition left the time at 0, so ten frames give 0.625 s / 0.5 s =
    // 1.25: normalized time counts past 1 on a looping state.
    EXPECT_FLOAT_EQ(a->normalizedTime(), 10 * kFrame / 0.5f);
    a->SetBool("Walk", false);
    runner.RunFrames(1);
    EXPECT_EQ(a->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, TriggerIsUsedUpByExactlyOneTransition) {
    Animator* a = Make("Coin");
    a->AddTrigger("AddCoins");
    AnimatorState& idle = a->AddState("Idle");
    // Four frames long, so the exit time of 1.0 is reached on the fourth frame after entry.
    AnimatorState& pop = a->AddState("CoinPop", 4 * kFrame);
    int pops = 0;
    pop.onEnter = [&](Animator&) { ++pops; };
    idle.AddTransition(pop).WhenTrigger("AddCoins");
    pop.AddTransition(idle).AfterExitTime(1.0f);
    runner.RunFrames(1);

    a->SetTrigger("AddCoins");
    EXPECT_TRUE(a->GetTrigger("AddCoins"));
    runner.RunFrames(1);
    EXPECT_EQ(a->currentStateName(), "CoinPop");
    EXPECT_FALSE(a->GetTrigger("AddCoins"));

    // Fired again while popping: nothing in CoinPop listens, so it waits and pops once more.
    a->SetTrigger("AddCoins");
    runner.RunFrames(4);
    EXPECT_EQ(a->currentStateName(), "Idle");
    // The frame that returned to Idle did not also take the waiting trigger; that needs a frame of
    // its own.
    runner.RunFrames(1);
    EXPECT_EQ(a->currentStateName(), "CoinPop");
    // Far longer than one pop, so a trigger that was not used up would show as a third entry.
    runner.RunFrames(20);
    EXPECT_EQ(a->currentStateName(), "Idle");
    EXPECT_EQ(pops, 2);

    // Set and withdrawn between frames, so no transition gets to see it.
    a->SetTrigger("AddCoins");
    a->ResetTrigger("AddCoins");
    runner.RunFrames(2);
    EXPECT_EQ(a->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, AnyStateTransitionsAndIntFloatConditions) {
    Animator* a = Make("Locator");
    a->AddTrigger("Effect");
    a->AddInteger("Stage", 0);
    a->AddFloat("Speed", 0.0f);
    AnimatorState& idle = a->AddState("Idle");
    AnimatorState& effect = a->AddState("Effect", 0.5f);
    AnimatorState& fast = a->AddState("Fast");
    int effects = 0;
    effect.onEnter = [&](Animator&) { ++effects; };
    a->AddAnyStateTransition(effect).WhenTrigger("Effect");
    idle.AddTransition(fast).WhenEquals("Stage", 2).WhenGreater("Speed", 10.0f);
    runner.RunFrames(1);

    a->SetInteger("Stage", 2);
    a->SetFloat("Speed", 10.0f);   // both must hold
    runner.RunFrames(1);
    // Stage matches, but 10.0 is not greater than 10.0: the comparison is strict.
    EXPECT_EQ(a->currentStateName(), "Idle");
    a->SetFloat("Speed", 10.5f);
    runner.RunFrames(1);
    EXPECT_EQ(a->currentStateName(), "Fast");

    // Fast has no transitions of its own, so leaving it proves the any-state one.
    a->SetTrigger("Effect");
    runner.RunFrames(1);
    EXPECT_EQ(a->currentStateName(), "Effect");
    a->SetTrigger("Effect");   // not allowed to restart itself: waits
    runner.RunFrames(3);
    EXPECT_EQ(effects, 1);
    EXPECT_TRUE(a->GetTrigger("Effect"));
}

TEST_F(AnimatorTest, PlaySwitchesKeepsOrRestartsAndRefusesUnknownStates) {
    Animator* a = Make("VehicleLight");
    a->AddState("Off");
    AnimatorState& dip = a->AddState("DipperAnim", 1.0f, true);
    int exits = 0;
    dip.onExit = [&](Animator&) { ++exits; };
    runner.RunFrames(1);

    EXPECT_TRUE(a->Play("DipperAnim"));
    runner.RunFrames(4);
    for (int i = 0; i < 4; ++i) {   // played every frame while the button is held: runs on
        a->Play("DipperAnim");
        runner.RunFrames(1);
    }
    // Four frames plus four make 0.5 of the one-second clip; had the repeated Play calls restarted
    // it, the time would be one frame.
    EXPECT_FLOAT_EQ(a->normalizedTime(), 8 * kFrame);
    a->Play("DipperAnim", 0.0f);
    // Read with no frame in between: Play acts at once, unlike a parameter change, which waits for
    // the next frame.
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.0f);
    EXPECT_EQ(exits, 1);   // a restart leaves and enters again

    testing_support::LogCapture log;
    EXPECT_FALSE(a->Play("Dipper"));
    EXPECT_FALSE(a->Play("Dipper"));
    EXPECT_EQ(a->currentStateName(), "DipperAnim");
    // Two failed calls, one report: a caller that plays a wrong name every frame does not flood
    // the log.
    EXPECT_EQ(log.Count("Animator on 'VehicleLight': no state named 'Dipper' to play; stays in 'DipperAnim'"), 1);

    a->SetBool("Walk", true);   // undeclared: reported, nothing created
    EXPECT_FALSE(a->HasParameter("Walk"));
    EXPECT_TRUE(log.HasAt(LogLevel::Warning, "Animator on 'VehicleLight': SetBool of unknown parameter 'Walk' ignored"));
}

TEST_F(AnimatorTest, ClipGetsItsTimeAndUnscaledAnimatorsRunWhilePaused) {
    Animator* world = Make("Marker");
    Animator* ui = Make("TimerDisplay");
    ui->useUnscaledTime = true;
    std::vector<float> uiTimes;
    for (Animator* a : {world, ui}) {
        AnimatorState& pulse = a->AddState("Pulse", 4 * kFrame, true);
        // The clip records into a local of this test, so no frame may run after the test body
        // ends.
        if (a == ui) pulse.clip = [&](Animator&, float t) { uiTimes.push_back(t); };
    }
    runner.RunFrames(2);
    EXPECT_FLOAT_EQ(world->normalizedTime(), 0.5f);

    Time::timeScale = 0.0f;   // the pause panel holds the game
    runner.RunFrames(4);
    EXPECT_FLOAT_EQ(world->normalizedTime(), 0.5f);
    // Two frames before the pause and four during it: 6 / 4 = 1.5, while the scaled animator stays
    // at 0.5.
    EXPECT_FLOAT_EQ(ui->normalizedTime(), 1.5f);
    // A looping clip wraps.
    EXPECT_EQ(uiTimes, (std::vector<float>{0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f}));

    Time::timeScale = 1.0f;
    ui->SetEnabled(false);   // a disabled animator stands still
    runner.RunFrames(2);
    EXPECT_FLOAT_EQ(ui->normalizedTime(), 1.5f);
    // Continues from where the pause held it: 0.5 + 2 / 4 = 1.0.
    EXPECT_FLOAT_EQ(world->normalizedTime(), 1.0f);
}

TEST_F(AnimatorTest, BadWiringIsReportedNotTaken) {
    testing_support::LogCapture log;
    Animator* a = Make("Bus");
    AnimatorState& idle = a->AddState("Idle");
    AnimatorState& drive = a->AddState("Drive");
    idle.AddTransition(drive);                     // neither condition nor exit time
    idle.AddTransition(drive).WhenTrue("Moving");  // parameter never declared
    // Several frames, so the count of 1 below also shows that the unknown parameter is not
    // reported again on each evaluation.
    runner.RunFrames(3);
    EXPECT_EQ(a->currentStateName(), "Idle");
    EXPECT_TRUE(log.HasContaining("transition from 'Idle' to 'Drive' has no condition and no exit time"));
    EXPECT_EQ(log.Count("Animator on 'Bus': a transition tests unknown parameter 'Moving'; never taken"), 1);
}

} // namespace
