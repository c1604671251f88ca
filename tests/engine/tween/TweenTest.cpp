/*
 * Starts tweens on objects in a headless world and checks where the objects stand after a counted
 * number of frames. A test fills a TweenDesc, hands it to StartTween and steps the runner, which
 * is what moves time on. Sixteen frames make one second, so expected positions follow from simple
 * fractions of the distance and can be compared tightly. The ease curves are checked apart from
 * this, by calling Ease directly with a name and a progress value.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/tween/Tween.h"
#include "support/HeadlessDescs.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// 1/16 s frames: exact in binary, so durations land on frame ends.
constexpr float kFrame = 0.0625f;

// Sets only kind, target and time. The other fields keep TweenDesc's defaults, and the tests below
// count on those meaning a linear ease, no delay and a single run.
TweenDesc Desc(TweenKind kind, Vec3 target, float time) {
    TweenDesc s;
    s.kind = kind;
    s.target = target;
    s.time = time;
    return s;
}

class TweenTest : public ::testing::Test {
protected:
    GameObject* Make(const char* name = "Item") {
        return runner.world().activeScene().CreateGameObject(name);
    }
    static TweenDesc Move(Vec3 to, float time) { return Desc(TweenKind::Move, to, time); }
    // RunFrames(n) advances n * 0.0625 s, so the frame counts in the tests hold only for this
    // frame length.
    HeadlessRunner runner{testing_support::FrameLength(kFrame)};
};

TEST_F(TweenTest, MoveReachesItsTargetExactlyAtItsDurationAndIsRemoved) {
    GameObject* o = Make();
    o->transform().SetPosition({1, 0, 0});
    int done = 0;
    TweenDesc s = Move({5, 2, 0}, 1.0f);
    s.onComplete = [&] { ++done; };
    StartTween(*o, s);

    runner.RunFrames(8); // half way, linear
    // 8 * 0.0625 = 0.5 s of 1 s: x = 1 + 0.5 * (5 - 1) = 3 and y = 0.5 * 2 = 1.
    EXPECT_FLOAT_EQ(o->transform().position().x, 3.0f);
    EXPECT_FLOAT_EQ(o->transform().position().y, 1.0f);
    // Frame 15 ends at 0.9375 s, with x near 4.75, so arriving or completing one frame early would
    // show here.
    runner.RunFrames(7);
    EXPECT_LT(o->transform().position().x, 5.0f);
    EXPECT_EQ(done, 0);
    runner.RunFrames(1);
    EXPECT_EQ(o->transform().position(), Vec3(5, 2, 0));
    EXPECT_EQ(done, 1);
    // Running on past the end shows that completion fires a single time and that the finished
    // Tween component leaves the object instead of staying on it idle.
    runner.RunFrames(10);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(TweensOf(*o).empty());
    EXPECT_EQ(o->GetComponent<Tween>(), nullptr);
}

TEST_F(TweenTest, LocalMoveFollowsTheParentAndScaleIsLocal) {
    GameObject* parent = Make("Parent");
    GameObject* child = Make("Child");
    child->transform().SetParent(&parent->transform(), false);
    // The parent stands away from the origin, so the child's local (0, 4, 0) and world (10, 4, 0)
    // differ and a tween writing the world position would be caught.
    parent->transform().SetPosition({10, 0, 0});
    TweenDesc s = Move({0, 4, 0}, 0.5f);
    s.isLocal = true;
    StartTween(*child, s);
    // Tweens of different kinds run side by side on one object; the second does not replace the
    // first.
    StartTween(*child, Desc(TweenKind::Scale, {2, 2, 2}, 0.5f));
    runner.RunFrames(8);
    EXPECT_EQ(child->transform().localPosition, Vec3(0, 4, 0));
    EXPECT_EQ(child->transform().position(), Vec3(10, 4, 0));
    EXPECT_EQ(child->transform().localScale, Vec3(2, 2, 2));
}

TEST_F(TweenTest, RotateTurnsToTheTargetAngles) {
    GameObject* o = Make();
    StartTween(*o, Desc(TweenKind::Rotate, {0, 90, 0}, 0.5f));
    // 0.25 s of 0.5 s is half the turn, 45 of 90 degrees.
    runner.RunFrames(4);
    EXPECT_NEAR(o->transform().eulerAngles().y, 45.0f, 1e-3f);
    runner.RunFrames(4);
    EXPECT_NEAR(o->transform().eulerAngles().y, 90.0f, 1e-3f);
}

TEST(TweenEase, NamedEasesAtStartMiddleAndEnd) {
    struct Case {
        const char* name;
        float mid;
    };
    // mid is the curve's value at 0.5: 0.5^3 = 0.125 for easeInCubic. An ease-out mirrors its
    // ease-in, so easeOutCubic gives 1 - 0.125 = 0.875 and easeInBounce 1 - 0.765625 = 0.234375.
    const Case cases[] = {
        {"linear", 0.5f},
        {"easeInQuad", 0.25f},
        {"easeOutQuad", 0.75f},
        {"easeInOutQuad", 0.5f},
        {"easeInCubic", 0.125f},
        {"easeOutCubic", 0.875f},
        {"easeInQuart", 0.0625f},
        {"easeInQuint", 0.03125f},
        {"easeInSine", 1.0f - 0.70710677f},
        {"easeInCirc", 1.0f - 0.8660254f},
        {"easeOutBounce", 0.765625f},
        {"easeInBounce", 0.234375f},
        {"easeInOutBack", 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Ease(c.name, 0.0f), 0.0f, 1e-3f);
        EXPECT_NEAR(Ease(c.name, 0.5f), c.mid, 1e-4f);
        EXPECT_NEAR(Ease(c.name, 1.0f), 1.0f, 1e-3f);
    }
    // The overshooting eases leave the 0..1 range on the way.
    EXPECT_LT(Ease("easeInBack", 0.3f), 0.0f);
    EXPECT_GT(Ease("easeOutBack", 0.7f), 1.0f);
    EXPECT_GT(Ease("easeOutElastic", 0.1f), 1.0f);
    // The spring is already past 1 half way, yet has to settle on 1 at the end.
    EXPECT_NEAR(Ease("spring", 1.0f), 1.0f, 1e-5f);
    EXPECT_GT(Ease("spring", 0.5f), 1.0f);
}

TEST_F(TweenTest, UnknownEaseWarnsOnceAndMovesLinearly) {
    // Created before the tweens start, so it catches the warning whether that comes at the start
    // or on the first step.
    testing_support::LogCapture log;
    GameObject* o = Make();
    StartTween(*o, [] {
        auto s = Move({4, 0, 0}, 1.0f);
        s.easeType = "wobbly";
        return s;
    }());
    // A second tween with the same unknown name; the count of 1 below covers both tweens together.
    StartTween(*Make("Other"), [] {
        auto s = Move({4, 0, 0}, 1.0f);
        s.easeType = "wobbly";
        return s;
    }());
    runner.RunFrames(4);
    EXPECT_FLOAT_EQ(o->transform().position().x, 1.0f);
    EXPECT_EQ(log.Count("Unknown ease 'wobbly', using linear"), 1);
}

TEST_F(TweenTest, LoopRestartsAndPingPongComesBack) {
    GameObject* looped = Make("Looped");
    GameObject* bounced = Make("Bounced");
    TweenDesc loop = Move({4, 0, 0}, 1.0f);
    loop.loopType = "loop";
    TweenDesc ping = loop;
    ping.loopType = "pingPong";
    int done = 0;
    // Both descs get the same callback, so done would rise if either tween completed.
    ping.onComplete = loop.onComplete = [&] { ++done; };
    StartTween(*looped, loop);
    StartTween(*bounced, ping);

    runner.RunFrames(20); // 1.25 s
    // 0.25 s into the second pass, the loop has begun again from 0 and stands at 0.25 * 4 = 1,
    // while the ping-pong is on its way back at 4 - 1 = 3.
    EXPECT_FLOAT_EQ(looped->transform().position().x, 1.0f);
    EXPECT_FLOAT_EQ(bounced->transform().position().x, 3.0f);
    runner.RunFrames(12); // 2.0 s
    EXPECT_FLOAT_EQ(looped->transform().position().x, 0.0f);
    EXPECT_FLOAT_EQ(bounced->transform().position().x, 0.0f);
    runner.RunFrames(8); // 2.5 s
    // Half way through its third pass, which runs outwards again: 0.5 * 4 = 2.
    EXPECT_FLOAT_EQ(bounced->transform().position().x, 2.0f);
    // Repeating tweens do not report completion at the end of a pass, and they stay on the object.
    EXPECT_EQ(done, 0);
    EXPECT_EQ(TweensOf(*looped).size(), 1u);
    EXPECT_EQ(TweensOf(*bounced).size(), 1u);
}

TEST_F(TweenTest, IgnoringTheTimeScaleRunsWhileTheGameIsHeld) {
    GameObject* real = Make("Real");
    GameObject* scaled = Make("Scaled");
    TweenDesc s = Move({4, 0, 0}, 1.0f);
    StartTween(*scaled, s);
    // The desc is changed and reused after the first start; the first tween keeps the settings it
    // was started with, as the unmoved object shows.
    s.ignoreTimeScale = true;
    StartTween(*real, s);
    Time::timeScale = 0.0f;
    runner.RunFrames(8);
    // Eight frames of unscaled time are 0.5 s, half of the way to 4.
    EXPECT_FLOAT_EQ(real->transform().position().x, 2.0f);
    EXPECT_FLOAT_EQ(scaled->transform().position().x, 0.0f);
}

TEST_F(TweenTest, DelayCanBeChangedWhileWaitingAndTheStartIsTakenAfterIt) {
    GameObject* o = Make();
    TweenDesc s = Move({4, 0, 0}, 1.0f);
    s.delay = 0.25f;
    Tween* t = StartTween(*o, s);
    runner.RunFrames(2);
    // The new delay counts from the start of the tween, not from this call: 0.125 s have already
    // passed and the move begins at 1.0 s.
    t->SetDelay(1.0f);
    EXPECT_FLOAT_EQ(t->delay(), 1.0f);
    runner.RunFrames(11); // 0.8125 s: still waiting, so the object is free to move
    EXPECT_FLOAT_EQ(o->transform().position().x, 0.0f);
    o->transform().SetPosition({2, 0, 0});
    runner.RunFrames(11); // 1.5 s: half the run from where the object was when it began
    // 2 + 0.5 * (4 - 2) = 3. A start position taken when StartTween was called would give 0.5 * 4
    // = 2 instead.
    EXPECT_FLOAT_EQ(o->transform().position().x, 3.0f);
    runner.RunFrames(8);
    EXPECT_FLOAT_EQ(o->transform().position().x, 4.0f);
}

TEST_F(TweenTest, RunningTweensAreFoundByKindAndRemovedOneAtATime) {
    GameObject* o = Make();
    TweenDesc m = Move({4, 0, 0}, 1.0f);
    StartTween(*o, m);
    StartTween(*o, Desc(TweenKind::Rotate, {0, 0, 90}, 1.0f));
    // The list comes in the order the tweens were started, which the two indexed checks depend on.
    auto running = TweensOf(*o);
    ASSERT_EQ(running.size(), 2u);
    EXPECT_EQ(running[0]->kindName(), "move");
    EXPECT_EQ(running[1]->kindName(), "rotate");
    EXPECT_EQ(TweenKindName(TweenKind::Scale), "scale");

    runner.RunFrames(4);
    // Takes away one tween for each call, here the move, which was started first. Its x stays at
    // 0.25 * 4 = 1 through the next four frames.
    EXPECT_TRUE(RemoveTween(*o));
    EXPECT_EQ(TweensOf(*o).size(), 1u);
    runner.RunFrames(4);
    EXPECT_FLOAT_EQ(o->transform().position().x, 1.0f); // stopped where it was
    EXPECT_TRUE(RemoveTween(*o));
    // With nothing left to remove the call reports false.
    EXPECT_FALSE(RemoveTween(*o));
}

TEST_F(TweenTest, DestroyingTheObjectStopsItsTweens) {
    GameObject* o = Make();
    int done = 0;
    TweenDesc s = Move({4, 0, 0}, 0.25f);
    s.onComplete = [&] { ++done; };
    StartTween(*o, s);
    runner.RunFrames(1);
    // Destroyed after 0.0625 s of a 0.25 s move. The eight frames that follow run well past its
    // end, so a tween that outlived its object would raise done. The pointer is not used again
    // after this.
    Destroy(o);
    runner.RunFrames(8);
    EXPECT_EQ(done, 0);
}

} // namespace
