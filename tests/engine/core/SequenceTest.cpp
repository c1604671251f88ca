/*
 * Checks the coroutine sequences and delayed calls that a behaviour can run, and how they start,
 * wait, nest and stop. The test behaviour offers small sequences that write to its own log after
 * each wait, and the fixture advances time in frames of 0.05 seconds. A sequence runs at once up
 * to its first wait and then resumes inside later frames, so what the log holds after a given
 * number of frames shows when each wait ended. The tests also compare scaled with real time by
 * setting the global time scale to 0.
 */
#include "engine/runtime/HeadlessRunner.h"
#include "support/HeadlessDescs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

using testing_support::FrameLength;

namespace {

class Runner : public Behaviour {
public:
    std::vector<std::string> log;

    Sequence Scaled(float s) {
        co_await WaitSeconds(s);
        log.push_back("scaled");
    }
    Sequence Realtime(float s) {
        co_await WaitRealtime(s);
        log.push_back("realtime");
    }
    // The tag is taken by value, so it is kept in the coroutine's own state and is still valid
    // after the wait, when the caller's string may be gone.
    Sequence Inner(std::string tag) {
        log.push_back(tag + ".begin");
        co_await WaitSeconds(0.1f);
        log.push_back(tag + ".end");
    }
    Sequence Outer() {
        log.push_back("outer.begin");
        co_await Inner("a");
        co_await Inner("b");
        log.push_back("outer.end");
    }
    // Has no end of its own, so it stops only when a test or the engine stops it.
    Sequence Forever(std::string tag) {
        for (;;) {
            co_await NextFrame();
            log.push_back(tag);
        }
    }
    // Copies the pointer, not the flag, so the flag must outlive the sequence and a later change
    // to it is seen.
    Sequence Until(bool* flag) {
        co_await WaitUntil([flag] { return *flag; });
        log.push_back("until");
    }
};

class SequenceTest : public ::testing::Test {
protected:
    HeadlessRunner runner{FrameLength(0.05f)};
    // Runs one frame before handing the behaviour out, so that it has woken before a test starts
    // sequences on it.
    Runner* MakeRunner() {
        auto* r = runner.world().activeScene().CreateGameObject("r")->AddComponent<Runner>();
        runner.RunFrames(1);
        return r;
    }
};

} // namespace

TEST_F(SequenceTest, RealtimeWaitsRunInTheHoldStateWhileScaledOnesStandStill) {
    Runner* r = MakeRunner();
    r->StartSequence(r->Scaled(0.5f));
    r->StartSequence(r->Realtime(0.5f));
    bool invoked = false;
    r->Invoke("Later", 0.5f, [&] { invoked = true; });
    // Set after all three waits have begun, so none has made any scaled progress. In the 0.6
    // seconds that follow, only the real-time wait can end.
    Time::timeScale = 0.0f;
    runner.RunFor(0.6);
    EXPECT_EQ(r->log, std::vector<std::string>{"realtime"});
    EXPECT_FALSE(invoked);
    Time::timeScale = 1.0f;
    // The scaled waits still need their full 0.5 seconds, since the first run counted for nothing.
    runner.RunFor(0.6);
    EXPECT_EQ(r->log, (std::vector<std::string>{"realtime", "scaled"}));
    EXPECT_TRUE(invoked);
}

TEST_F(SequenceTest, WaitsEndNoEarlierThanAsked) {
    Runner* r = MakeRunner();
    r->StartSequence(r->Realtime(0.3f));
    // Five frames reach 0.25 seconds, short of the 0.3 asked for; the sixth frame reaches it.
    runner.RunFor(0.25);
    EXPECT_TRUE(r->log.empty());
    runner.RunFor(0.05);
    EXPECT_EQ(r->log, std::vector<std::string>{"realtime"});
}

TEST_F(SequenceTest, NestedSequencesRunToTheirEndInOrder) {
    Runner* r = MakeRunner();
    auto h = r->StartSequence(r->Outer());
    EXPECT_EQ(r->log, (std::vector<std::string>{"outer.begin", "a.begin"})) << "runs at once up to its first wait";
    // The two nested waits of 0.1 seconds run one after the other, so 0.5 seconds leaves room for
    // both.
    runner.RunFor(0.5);
    EXPECT_EQ(r->log, (std::vector<std::string>{"outer.begin", "a.begin", "a.end", "b.begin", "b.end", "outer.end"}));
    EXPECT_FALSE(r->IsSequenceRunning(h));
}

TEST_F(SequenceTest, StopByHandleNameAndDeactivation) {
    Runner* r = MakeRunner();
    auto h = r->StartSequence(r->Forever("h"));
    r->StartSequence("named", r->Forever("n"));
    runner.RunFrames(1);
    EXPECT_EQ(r->log, (std::vector<std::string>{"h", "n"}));
    r->StopSequence(h);
    runner.RunFrames(1);
    EXPECT_EQ(r->log.back(), "n");
    // The log is "h", "n", "n": both wrote in the first frame, and only the named one in the
    // second.
    EXPECT_EQ(r->log.size(), 3u);
    r->StopSequence("named");
    EXPECT_FALSE(r->IsSequenceRunning("named"));
    runner.RunFrames(2);
    EXPECT_EQ(r->log.size(), 3u);

    // Stopping the outer one stops the nested one it awaits.
    r->log.clear();
    r->StartSequence(r->Outer());
    r->StartSequence(r->Forever("f"));
    // Switched off and on again with no frame between. The sequences must not come back with the
    // object.
    r->gameObject()->SetActive(false);
    r->gameObject()->SetActive(true);
    runner.RunFor(0.5);
    EXPECT_EQ(r->log, (std::vector<std::string>{"outer.begin", "a.begin"})) << "deactivation stops every sequence";
    EXPECT_EQ(runner.world().runningSequenceCount(), 0u);
}

TEST_F(SequenceTest, CannotStartOnAnInactiveObjectAndDestroyStops) {
    Runner* r = MakeRunner();
    r->gameObject()->SetActive(false);
    // The returned handle tests as false when the sequence was refused.
    EXPECT_FALSE(r->StartSequence(r->Forever("x")));
    r->gameObject()->SetActive(true);
    runner.RunFrames(1);
    bool flag = false;
    r->StartSequence(r->Until(&flag));
    // The condition stays false through three frames, so nothing is logged until the flag is set.
    runner.RunFrames(3);
    EXPECT_TRUE(r->log.empty());
    flag = true;
    runner.RunFrames(1);
    EXPECT_EQ(r->log, std::vector<std::string>{"until"});
    r->StartSequence(r->Forever("f"));
    Destroy(r->gameObject());
    runner.RunFrames(2);
    EXPECT_EQ(runner.world().runningSequenceCount(), 0u);
}

TEST_F(SequenceTest, InvokeRepeatingAndCancel) {
    Runner* r = MakeRunner();
    int count = 0;
    r->InvokeRepeating("Tick", 0.1f, 0.1f, [&] { ++count; });
    runner.RunFor(0.5);
    // The first call comes after 0.1 seconds and then one every 0.1, so at 0.1, 0.2, 0.3, 0.4 and
    // 0.5.
    EXPECT_EQ(count, 5);
    EXPECT_TRUE(r->IsInvoking("Tick"));
    r->CancelInvoke("Tick");
    runner.RunFor(0.5);
    EXPECT_EQ(count, 5);
}
