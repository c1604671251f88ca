/*
 * Runs a police car against a player in a small bus scene and checks its steering, its hold on the
 * road, the distance it keeps and the way it enters the game. Three tests build the pair with
 * MakeChase, which gives the player to the scene's controller; the chaser has to find it through
 * there. The last test wires the objects itself, switches the car off and waits for the controller
 * to bring it in. Every table row gets a fresh scene, so no speed or position carries over.
 */
#include "BusScene.h"

#include "game/traffic/PoliceCarChase.h"

#include <gtest/gtest.h>

namespace bus_test {
namespace {

using game::PoliceCarChase;

// Moves its object along +z at a steady speed (a bus on cruise control, without physics).
class Cruise : public engine::Behaviour {
public:
    // Units per second; setting it back to 0 stops the object where it is, which the pause part of
    // a test below relies on.
    float speed = 0.0f;
    void Update() override {
        transform().SetPosition(transform().position() + Vec3(0.0f, 0.0f, speed * engine::Time::deltaTime));
    }
};

// Plain pointers to objects made by one scene. Nothing here deletes them, so use them no longer
// than that scene.
struct Chase {
    GameObject* player = nullptr;
    GameObject* police = nullptr;
    PoliceCarChase* chaser = nullptr;
    engine::Rigidbody* body = nullptr;
};

// The player as the controller knows it, and a police car on a free body (no gravity, no
// collider) at `at`, already switched on.
Chase MakeChase(BusScene& s, const Vec3& at, float chaseSpeed = 30.0f, const Vec3& velocity = Vec3(0.0f)) {
    Chase c;
    c.player = s.scene().CreateGameObject("Player");
    // The chaser is never told its player directly: this assignment is what it has to pick up
    // through gameController.
    s.controller->playerVehicle = c.player;
    c.police = s.scene().CreateGameObject("PoliceCar");
    c.police->tag = "Police";
    c.police->transform().SetPosition(at);
    c.body = c.police->AddComponent<engine::Rigidbody>();
    c.body->useGravity = false;
    c.body->SetVelocity(velocity);
    c.chaser = c.police->AddComponent<PoliceCarChase>();
    c.chaser->gameController = s.VehicleSource();
    c.chaser->chaseSpeed = chaseSpeed;
    return c;
}

TEST(PoliceChase, EachStepSteersTowardsThePlayerAndPullsInFromBehind) {
    struct Case {
        const char* what;
        float behind;       // units behind the player along z
        float startSpeed;   // along +z
        float desired;      // desired velocity along +z
        float catchUp;      // catch-up acceleration along +z; 0: none
    };
    // The expected catch-up equals the distance beyond 5 units: 20 - 5 = 15 and 8 - 5 = 3, with
    // none at 4 or at 0.
    const Case cases[] = {
        {"20 behind at rest", 20.0f, 0.0f, 30.0f, 15.0f},
        {"8 behind: capped at 10", 8.0f, 0.0f, 10.0f, 3.0f},
        {"4 behind: steering only", 4.0f, 0.0f, 10.0f, 0.0f},
        {"faster than the chase", 20.0f, 40.0f, 30.0f, 15.0f},
        {"on the player: brakes only", 0.0f, 5.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        BusScene s(1, false);
        Chase chase = MakeChase(s, Vec3(0.0f, 0.0f, -c.behind), 30.0f, Vec3(0.0f, 0.0f, c.startSpeed));
        s.Frames(1);
        // Nothing in the test sets playerCar, so this shows the lookup worked. It is an ASSERT
        // because the numbers below mean nothing without a player.
        ASSERT_EQ(chase.chaser->playerCar.get(), chase.player) << c.what;
        EXPECT_NEAR(chase.chaser->distanceToPlayer, c.behind, 1e-4f) << c.what;
        EXPECT_NEAR(chase.chaser->desiredVelocity.z, c.desired, 1e-4f) << c.what;
        // Steering is the desired velocity minus the current one, so it brakes a car that is too
        // fast: 30 - 40 = -10 in the fourth row.
        EXPECT_NEAR(chase.chaser->steeringForce.z, c.desired - c.startSpeed, 1e-4f) << c.what;
        // One step of 0.02 s under both accelerations.
        const float expected = c.startSpeed + (c.desired - c.startSpeed + c.catchUp) * 0.02f;
        // From rest at 20 behind: (30 + 15) * 0.02 = 0.9. At speed 40: 40 + (-10 + 15) * 0.02 =
        // 40.1, since the catch-up outweighs the braking.
        EXPECT_NEAR(chase.body->velocity().z, expected, 1e-4f) << c.what;
        EXPECT_NEAR(chase.body->velocity().x, 0.0f, 1e-5f) << c.what;
    }
}

TEST(PoliceChase, IsHeldOnTheRoad) {
    for (float x : {12.0f, -12.0f, 5.0f}) {
        BusScene s(1, false);
        Chase chase = MakeChase(s, Vec3(x, 0.0f, -20.0f));
        s.Frames(1);
        // 12 and -12 are brought to the edges at 9 and -9, while 5 stays. The tolerance below
        // leaves room for the slight sideways pull toward the player within the step.
        const float expected = engine::Mathf::Clamp(x, -9.0f, 9.0f);
        EXPECT_NEAR(chase.police->transform().position().x, expected, 0.05f) << x;
    }
}

TEST(PoliceChase, CatchesUpAndStaysCloseThenSpringsInWhilePaused) {
    BusScene s(1, false);
    Chase chase = MakeChase(s, Vec3(0.0f, 0.0f, -20.0f));
    chase.player->AddComponent<Cruise>()->speed = 20.0f;
    // Time to close the first 20 units, which would break the limit of 12 if they were measured.
    s.Seconds(4.0);
    float farthest = 0.0f;
    // Looks at the distance after every frame, so a short drift away is caught as well as a bad
    // final value.
    for (int i = 0; i < 250; ++i) {
        s.Frames(1);
        farthest = std::max(farthest, chase.chaser->distanceToPlayer);
    }
    EXPECT_LT(farthest, 12.0f) << "it keeps up with a player faster than its capped close speed";

    // Chase paused: the player stops, the police car closes to the keep-close distance and stops.
    chase.player->GetComponent<Cruise>()->speed = 0.0f;
    chase.chaser->chaseSpeed = 0.0f;
    s.Seconds(20.0);
    EXPECT_LE(chase.chaser->distanceToPlayer, 5.2f);
    EXPECT_GT(chase.chaser->distanceToPlayer, 1.0f);
    EXPECT_LT(engine::Magnitude(chase.body->velocity()), 0.1f);
}

TEST(PoliceChase, StartsBehindTheBusAboveSpeed30WhenTheChaseIsOn) {
    struct Case {
        int policeChase;
        float busSpeed;
        bool chasing, joins;
    };
    // The second row separates the two results: the controller counts the run as a chase at speed
    // 35, but with the preference at 0 the car stays away.
    for (const Case& c : {Case{1, 35.0f, true, true}, Case{0, 35.0f, true, false}, Case{1, 25.0f, false, false}}) {
        BusScene s(1, false);
        engine::Prefs::SetInt("PoliceChase", c.policeChase);
        GameObject* bus = s.scene().CreateGameObject("Bus");
        auto* busBody = bus->AddComponent<engine::Rigidbody>();
        busBody->useGravity = false;
        bus->transform().SetPosition(Vec3(2.0f, 1.0f, 0.0f));
        s.controller->playerVehicle = bus;
        GameObject* police = s.scene().CreateGameObject("PoliceCar");
        police->tag = "Police";
        police->AddComponent<engine::Rigidbody>()->useGravity = false;
        auto* chaser = police->AddComponent<PoliceCarChase>();
        chaser->gameController = s.VehicleSource();
        police->SetActive(false);
        s.controller->policeCar = police;
        s.Frames(2);
        busBody->SetVelocity(Vec3(0.0f, 0.0f, c.busSpeed));

        s.Seconds(1.0);
        EXPECT_EQ(s.controller->isChasing, c.chasing) << c.policeChase << " at " << c.busSpeed;
        // The car must not appear at once: one second after the speed is reached it is still
        // switched off.
        EXPECT_FALSE(police->activeSelf());
        const bool joined = s.Until([&] { return police->activeSelf(); }, 3.0);
        EXPECT_EQ(joined, c.joins) << c.policeChase << " at " << c.busSpeed;
        if (!joined) continue;

        // Read right after the car appears, with no frame in between, so the moving bus has not
        // yet left the spot the car was placed by.
        const Vec3 at = bus->transform().position();
        EXPECT_NEAR(police->transform().position().x, at.x, 1e-4f);
        // The height does not follow the bus, which starts at y = 1.
        EXPECT_NEAR(police->transform().position().y, -4.5f, 1e-4f);
        EXPECT_NEAR(police->transform().position().z, at.z - 20.0f, 1e-4f);
        EXPECT_EQ(PoliceCarChase::Instance(), chaser) << "set up before it woke";
        EXPECT_EQ(chaser->chaseSpeed, 30.0f);
        s.Frames(5);
        EXPECT_EQ(chaser->playerCar.get(), bus);
        EXPECT_GT(police->GetComponent<engine::Rigidbody>()->velocity().z, 0.0f);
    }
}

} // namespace
} // namespace bus_test
