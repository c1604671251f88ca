/*
 * Checks that a Spline is a smooth curve through its control points, addressed by distance along
 * it, and that a SplineFollower carries an object along it at a steady speed. The plain tests
 * probe a Spline directly for position, heading and length. The fixture tests hand a shared Spline
 * to a follower, step a headless engine in fixed frames and compare the follower's distance and
 * its object's transform with the route. Expected values are speed times simulated time, so the
 * frame length and the first, waking frame enter the numbers.
 */
#include "engine/animation/Spline.h"
#include "engine/animation/SplineFollower.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/runtime/HeadlessRunner.h"
#include "support/HeadlessDescs.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace engine;

namespace {

// A power of two is exact in binary floating point, so 64 frames add up to one second with no
// rounding drift.
constexpr float kFrame = 1.0f / 64.0f;

// An S-bend with uneven spacing: short and long segments, sharp and gentle turns, so a follower
// that stepped the curve's parameter instead of its length would visibly change speed.
std::vector<Vec3> Bends() {
    return {{0, 0, 0}, {0, 0, 10}, {6, 0, 14}, {8, 0, 30}, {-10, 0, 34}, {-12, 2, 36}, {-12, 2, 60}};
}

// Angle in degrees between two unit vectors. Rounding can push their dot product just past 1,
// where acos returns NaN, hence the clamp.
float AngleBetween(const Vec3& a, const Vec3& b) {
    return std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

class SplineFollowerTest : public ::testing::Test {
protected:
    // Puts a follower on a new object in the active scene. Its end event bumps the fixture's
    // `ends`, which is shared by the followers a test makes, so a test with two of them resets the
    // count in between.
    SplineFollower* Follower(std::shared_ptr<const Spline> route, float speed) {
        GameObject* o = runner.world().activeScene().CreateGameObject("Bus");
        auto* f = o->AddComponent<SplineFollower>();
        f->SetSpline(std::move(route));
        f->followSpeed = speed;
        f->onEndReached.AddListener([this] { ++ends; });
        return f;
    }
    HeadlessRunner runner{testing_support::FrameLength(kFrame)};
    int ends = 0;
};

TEST(Spline, PassesThroughEveryControlPointAndMeasuresItsLength) {
    const auto points = Bends();
    Spline s(points);
    ASSERT_TRUE(s.valid());
    EXPECT_EQ(s.PositionAt(0.0f), points.front());
    EXPECT_LT(Distance(s.PositionAt(s.length()), points.back()), 1e-4f);
    // Every control point lies on the curve.
    for (const Vec3& p : points) {
        float nearest = std::numeric_limits<float>::max();
        // Samples 0.01 apart leave a point on the curve at most about 0.005 from the nearest one,
        // which is within the 0.01 limit below.
        for (float d = 0.0f; d <= s.length(); d += 0.01f)
            nearest = std::min(nearest, Distance(s.PositionAt(d), p));
        EXPECT_LT(nearest, 0.01f) << p.x << "," << p.z;
    }
    // The curve is longer than its polyline only by its bulges; a fine polyline of the curve
    // gives the same length as the table.
    float fine = 0.0f;
    // About 4 mm per step on this route. Chords cut corners and so can only fall short of the
    // curve, by less than the tolerance at this step.
    const int steps = 20000;
    for (int i = 1; i <= steps; ++i)
        fine += Distance(s.PositionAt(s.length() * static_cast<float>(i) / steps),
                         s.PositionAt(s.length() * static_cast<float>(i - 1) / steps));
    EXPECT_NEAR(fine, s.length(), s.length() * 1e-4f);
}

// A closed loop without hairpins.
std::vector<Vec3> Loop() { return {{0, 0, 0}, {20, 0, 0}, {26, 0, 15}, {10, 1, 26}, {-6, 0, 12}}; }

TEST(Spline, HeadingTurnsSmoothlyThroughTheControlPoints) {
    for (bool closed : {false, true}) {
        const auto points = closed ? Loop() : Bends();
        Spline s(points, closed);
        ASSERT_TRUE(s.valid());
        const char* kind = closed ? "closed" : "open";
        // Continuous everywhere: no jump between neighbouring samples 5 cm apart.
        float worst = 0.0f;
        Vec3 previous = s.TangentAt(0.0f);
        for (float d = 0.05f; d <= s.length(); d += 0.05f) {
            const Vec3 t = s.TangentAt(d);
            EXPECT_NEAR(glm::length(t), 1.0f, 1e-4f);
            worst = std::max(worst, AngleBetween(previous, t));
            previous = t;
        }
        EXPECT_LT(worst, 3.0f) << kind;
        // No kink at a control point: just before and just after it the heading agrees, where a
        // polyline would turn by the whole corner.
        for (std::size_t i = 1; i + (closed ? 0 : 1) < points.size(); ++i) {
            float at = 0.0f, nearest = std::numeric_limits<float>::max();
            // Finds the distance at which the curve passes the point. Steps of 0.005 place it
            // closely enough that the 0.01 taken to either side below straddles the point.
            for (float d = 0.0f; d <= s.length(); d += 0.005f)
                if (const float gap = Distance(s.PositionAt(d), points[i]); gap < nearest) {
                    nearest = gap;
                    at = d;
                }
            EXPECT_LT(AngleBetween(s.TangentAt(at - 0.01f), s.TangentAt(at + 0.01f)), 1.0f)
                << kind << " point " << i;
        }
        // The end of a closed route runs into its start, so the headings on both sides of the seam
        // must agree too.
        if (closed) {
            EXPECT_LT(AngleBetween(s.TangentAt(s.length() - 0.01f), s.TangentAt(0.01f)), 1.0f);
        }
    }
}

TEST(Spline, RefusesDegenerateRoutesWithALogLine) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<Vec3> points;
    } cases[] = {
        {"none", {}},
        {"one point", {{1, 2, 3}}},
        {"one point repeated", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}},
        {"not finite", {{0, 0, 0}, {nan, 0, 1}, {0, 0, 2}}},
        {"too many", std::vector<Vec3>(Spline::kMaxControlPoints + 1, Vec3(0.0f))},
    };
    for (const Case& c : cases) {
        testing_support::LogCapture log;
        Spline s(c.points);
        EXPECT_FALSE(s.valid()) << c.what;
        EXPECT_EQ(s.length(), 0.0f) << c.what;
        EXPECT_EQ(s.PositionAt(5.0f), Vec::zero) << c.what;
        EXPECT_TRUE(log.HasContaining("Spline:")) << c.what;
    }
    // Repeated neighbours are dropped rather than refused.
    Spline s({{0, 0, 0}, {0, 0, 0}, {0, 0, 5}, {0, 0, 5}});
    // The four points collapse to two that lie 5 apart, which leaves a straight route of length 5.
    EXPECT_TRUE(s.valid());
    EXPECT_NEAR(s.length(), 5.0f, 1e-4f);
}

TEST_F(SplineFollowerTest, MovesAtExactlyItsSpeedAlongACurvyRoute) {
    auto route = std::make_shared<Spline>(Bends());
    SplineFollower* f = Follower(route, 12.0f);
    const float perFrame = 12.0f * kFrame;
    // The waking frame already moves the follower by one step. `last` is read after it, so
    // `walked` covers 384 frames, or 72 units, while distance() reads 72 + 0.1875.
    runner.RunFrames(1); // wakes
    Vec3 last = f->transform().position();
    float walked = 0.0f;
    const int frames = 64 * 6; // 6 s: 72 units of the ~83 unit route
    for (int i = 0; i < frames; ++i) {
        runner.RunFrames(1);
        const Vec3 now = f->transform().position();
        const float step = Distance(now, last);
        // Every frame covers the same ground, on straights and in bends alike.
        ASSERT_NEAR(step, perFrame, perFrame * 0.01f) << "frame " << i;
        walked += step;
        last = now;
    }
    // Were the route shorter than the drive, the follower would stop at its end and the totals
    // below would mean nothing.
    ASSERT_LT(12.0f * 6.0f, route->length());
    EXPECT_NEAR(f->distance(), 72.0f + perFrame, 1e-3f); // and the waking frame's step
    EXPECT_NEAR(walked, 72.0f, 72.0f * 1e-3f);
    // It faces along the route.
    EXPECT_LT(AngleBetween(f->transform().forward(), route->TangentAt(f->distance())), 0.1f);
}

TEST_F(SplineFollowerTest, StopsAtTheEndOfAnOpenRouteAndGoesRoundAClosedOne) {
    auto open = std::make_shared<Spline>(std::vector<Vec3>{{0, 0, 0}, {0, 0, 10}, {5, 0, 15}});
    SplineFollower* f = Follower(open, 20.0f);
    // 60 units of travel on a route of roughly 17, so the end is reached long before the time is
    // up.
    runner.RunFor(3.0);
    EXPECT_TRUE(f->reachedEnd());
    EXPECT_EQ(ends, 1);
    EXPECT_FLOAT_EQ(f->distance(), open->length());
    EXPECT_LT(Distance(f->transform().position(), Vec3(5, 0, 15)), 1e-3f);
    runner.RunFor(1.0);
    // The end event fires once on arrival and is not repeated while the follower rests there.
    EXPECT_EQ(ends, 1);

    ends = 0;
    auto loop =
        std::make_shared<Spline>(std::vector<Vec3>{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, true);
    SplineFollower* g = Follower(loop, 16.0f);
    // One full lap plus half a second, which at 16 units/s is 8 units into the second lap.
    // distance() wraps at the seam while travelled() keeps counting; the 0.3 allowed is just over
    // one frame's step of 0.25.
    runner.RunFor(loop->length() / 16.0f + 0.5);
    EXPECT_FALSE(g->reachedEnd());
    EXPECT_EQ(ends, 0);
    EXPECT_NEAR(g->distance(), 8.0f, 0.3f);
    EXPECT_GT(g->travelled(), loop->length());
}

TEST_F(SplineFollowerTest, DisabledOrAtTimeScaleZeroItStandsStill) {
    auto route = std::make_shared<Spline>(Bends());
    SplineFollower* f = Follower(route, 10.0f);
    runner.RunFor(1.0);
    const float before = f->distance();
    // A follower that had not moved at all would pass the standstill checks below, so movement is
    // established first.
    ASSERT_GT(before, 9.0f);

    Time::timeScale = 0.0f;
    runner.RunFor(1.0);
    EXPECT_EQ(f->distance(), before);
    Time::timeScale = 1.0f;

    f->SetEnabled(false);
    const Vec3 at = f->transform().position();
    runner.RunFor(1.0);
    EXPECT_EQ(f->distance(), before);
    EXPECT_EQ(f->transform().position(), at);

    f->SetEnabled(true);
    runner.RunFor(1.0);
    // Ten more units in the second after enabling: the time spent disabled is not caught up.
    EXPECT_NEAR(f->distance(), before + 10.0f, 0.2f);
}

TEST_F(SplineFollowerTest, AnEmptyRouteLeavesTheObjectWhereItIs) {
    testing_support::LogCapture log;
    GameObject* o = runner.world().activeScene().CreateGameObject("Car");
    // Away from both the origin, which is what an invalid spline returns as a position, and the
    // route's single point, so a move to either would show.
    o->transform().SetPosition({3, 0, 3});
    auto* f = o->AddComponent<SplineFollower>();
    f->SetSpline(std::make_shared<Spline>(std::vector<Vec3>{{1, 1, 1}}));
    f->followSpeed = 10.0f;
    runner.RunFor(1.0);
    EXPECT_EQ(o->transform().position(), Vec3(3, 0, 3));
    EXPECT_TRUE(log.HasContaining("the route is empty"));
}

} // namespace
