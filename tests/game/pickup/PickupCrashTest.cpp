/*
 * Drives the bus into traffic and checks what follows: the frozen game with its revive offer, the
 * paid way back into play, the explosion and failure after declining, and the level and scene
 * loads that end a run. Crashes come about in two ways, by driving into a real car or by handing
 * the bus a collision directly. Expectations are read from the bus, its controller, the saved
 * values and the engine's global time and audio state. Tests that loop over cases rebuild the
 * fixture by hand when a case needs a fresh scene.
 */
#include "PickupScene.h"

#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"

#include <utility>

namespace pickup_test {
namespace {

// Adds traffic and crash helpers to the shared pickup scene. Both Crash overloads end in the bus's
// collision handling, but only the one without arguments builds a level and starts play.
class CrashTest : public PickupScene {
protected:
    // A car standing on the route: a free body without gravity, so the bus meets it solidly.
    GameObject* TrafficCar(float z) {
        GameObject* car = Object("TrafficCar");
        car->tag = "Traffic";
        car->transform().SetPosition({0, 0, z});
        car->AddComponent<engine::Rigidbody>()->useGravity = false;
        car->AddComponent<engine::BoxCollider>()->size = Vec3(2.0f, 2.0f, 4.0f);
        return car;
    }
    // A level with its stops far up the route and a car 20 ahead of the bus, driven into.
    void Crash() {
        // The stops at 150 and 180 lie far beyond the car at 20, so the crash comes before any
        // stop can take part.
        AddLevel({{StopType::Pick, 150, 1}, {StopType::Drop, 180, 1}});
        TrafficCar(20.0f);
        Begin();
        ASSERT_TRUE(DriveUntil([&] { return bus->isTrafficHit; }));
    }
    // Reports a collision with the given car without moving anything, so it works even while a
    // crash has stopped time and the bus cannot drive into a second car.
    void Crash(GameObject* car) {
        engine::Collision hit;
        hit.gameObject = car;
        bus->OnCollisionEnter(hit);
    }
};

TEST_F(CrashTest, ACrashHoldsTheGameOnTheReviveOffer) {
    Crash();
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    EXPECT_TRUE(engine::AudioListener::pause);
    EXPECT_TRUE(bus->revivePanel->activeSelf());
    EXPECT_EQ(engine::Physics::gravity, Vec3(0, -20, 0));
    // Crash() does not hand back the car it made, so it is looked up by name among the scene's
    // objects.
    GameObject* car = nullptr;
    for (const auto& g : scene().objects())
        if (g->name == "TrafficCar") car = g.get();
    ASSERT_NE(car, nullptr);
    EXPECT_FALSE(car->activeSelf());
    // A pause button pressed behind the offer changes nothing.
    c->Pause();
    EXPECT_FALSE(c->UI.pausePanel->activeSelf());
}

TEST_F(CrashTest, CoinReviveNeedsMoreThan200AndCountsDownBeforePlayResumes) {
    // One coin above the limit: 201 passes the check, and the price of 200 leaves 1.
    game::SaveData::Instance().Coins = 201;
    Crash();
    bus->Revive(false);
    EXPECT_EQ(game::SaveData::Instance().Coins, 1);
    EXPECT_FALSE(bus->revivePanel->activeSelf());
    bus->Revive(false); // the offer is closed: nothing more is paid
    EXPECT_EQ(game::SaveData::Instance().Coins, 1);

    GameObject* frame = bus->safeText->transform().parent()->gameObject();
    // Timed on the real clock, because the crash has set the time scale to 0 and scaled time would
    // stand still during the countdown.
    const double start = engine::Time::realtimeSinceStartup;
    std::vector<std::pair<std::string, double>> texts;
    GameObject* second = TrafficCar(40.0f);
    ASSERT_TRUE(RunUntil(
        [&] {
            const double t = engine::Time::realtimeSinceStartup - start;
            // Notes a text only when it is visible and differs from the last one noted, so each
            // step of the countdown gives one entry with the time it first appeared.
            if (bus->safeText->gameObject()->activeInHierarchy() &&
                (texts.empty() || texts.back().first != bus->safeText->text))
                texts.emplace_back(bus->safeText->text, t);
            // Falls while "3" is showing, which lasts from 1.0 to 3.0 s. The hit flag is still set
            // then, as it clears only at about 6.0 s.
            if (t > 2.0 && t < 2.1) Crash(second); // a second crash during the countdown
            return !bus->isTrafficHit;
        },
        10.0));
    const double ended = engine::Time::realtimeSinceStartup - start;
    const std::pair<const char*, double> expected[] = {{"3", 1.0}, {"2", 3.0}, {"1", 4.0}, {"GO!", 5.0}};
    ASSERT_EQ(texts.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(texts[i].first, expected[i].first);
        EXPECT_NEAR(texts[i].second, expected[i].second, 0.06) << expected[i].first;
    }
    EXPECT_NEAR(ended, 6.0, 0.06);
    // A crash that counts switches its car off, as the first one did, so a car still active shows
    // that this one had no effect.
    EXPECT_TRUE(second->activeSelf()); // the second crash was ignored
    EXPECT_FALSE(bus->revivePanel->activeSelf());
    EXPECT_FALSE(frame->activeSelf());
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_FALSE(engine::AudioListener::pause);
    const float z = busObject->transform().position().z;
    ASSERT_TRUE(DriveUntil([&] { return busObject->transform().position().z > z + 5.0f; }, 5.0));
}

TEST_F(CrashTest, ARefusedReviveShowsItsNoticeForASecondAndAHalfAndKeepsTheOffer) {
    // With exactly 200 coins the coin revive is refused; without an ad manager, so is the video.
    for (bool video : {true, false}) {
        // Each pass needs an uncrashed bus and an unused offer, so the fixture is rebuilt between
        // the two kinds of revive.
        TearDown();
        SetUp();
        game::SaveData::Instance().Coins = 200;
        Crash();
        GameObject* notice = video ? bus->intenetnotavailable.get() : bus->notEnoughCoins.get();
        bus->Revive(video);
        EXPECT_TRUE(notice->activeSelf()) << video;
        // Just past the second and a half. The time scale is still 0 here, so the notice can only
        // go away on a timer that ignores it.
        Seconds(1.6);
        EXPECT_FALSE(notice->activeSelf()) << video;
        EXPECT_TRUE(bus->revivePanel->activeSelf());
        EXPECT_TRUE(bus->isTrafficHit);
        EXPECT_EQ(engine::Time::timeScale, 0.0f);
        EXPECT_EQ(game::SaveData::Instance().Coins, 200);
    }
}

TEST_F(CrashTest, DecliningBlowsTheBusUpAndFailsTheLevelOnce) {
    GameObject* camera = Object("MainCamera");
    auto* cameraFollow = camera->AddComponent<engine::Animator>(); // stands in for the follow behaviour
    bus->cameraFollow = cameraFollow;
    bus->mainCamera = camera;
    engine::TweenDesc shake;
    shake.kind = engine::TweenKind::Move;
    shake.target = Vec3(0.2f, 0, 0);
    shake.time = 0.3f;
    bus->cameraShake = shake;
    Crash();

    c->PointerInput(false);
    bus->Skip();
    EXPECT_TRUE(bus->isBlast);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_FALSE(engine::AudioListener::pause);
    EXPECT_FALSE(bus->revivePanel->activeSelf());
    EXPECT_TRUE(bus->explodeParticle->activeSelf());
    // The explosion is detached from the bus, so it no longer moves with the wreck or depends on
    // its active state.
    EXPECT_EQ(bus->explodeParticle->transform().parent(), nullptr);
    EXPECT_FALSE(bus->tyreParticles->activeSelf());
    // With the route follower off and the body no longer kinematic, physics moves the bus instead
    // of the route.
    EXPECT_FALSE(follower->enabled());
    EXPECT_FALSE(busObject->GetComponent<engine::Rigidbody>()->isKinematic);
    EXPECT_FALSE(cameraFollow->enabled());
    EXPECT_EQ(engine::TweensOf(*camera).size(), 1u);
    EXPECT_TRUE(c->stopBus);

    // Every further way into the failure is tried again; one event and one crash sound show that
    // the repeats did nothing.
    bus->Blast();
    c->LevelFail();
    bus->Skip();
    EXPECT_EQ(CountEvents("pick_me_out_failed1"), 1);
    EXPECT_EQ(audio().CountStarts("crash"), 1);

    // Brackets the delay before the fail panel: hidden at 2.9 s, shown by 3.1 s. The later checks
    // fall at 3.9 s for the audio pause and 4.4 s for the stopped follower.
    Seconds(2.9);
    EXPECT_FALSE(c->UI.levelFail->activeSelf());
    Seconds(0.2);
    EXPECT_TRUE(c->UI.levelFail->activeSelf());
    EXPECT_FALSE(c->UI.skiplevelButton->activeSelf()); // no video to skip for
    EXPECT_EQ(audio().CountStarts("levelFail"), 1);
    Seconds(0.8);
    EXPECT_TRUE(engine::AudioListener::pause);
    EXPECT_EQ(audio().CountStarts("levelFail"), 1);
    Seconds(0.5);
    EXPECT_EQ(follower->followSpeed, 0.0f);
}

TEST_F(CrashTest, ATrafficSensorStopsItsCar) {
    AddPairsLevel();
    Begin();
    for (bool byRoute : {true, false}) {
        GameObject* car = Object(byRoute ? "RouteCar" : "AnimatedCar");
        // The cast gives both branches a common type, since pointers to two different behaviours
        // do not convert to each other.
        engine::Behaviour* driver =
            byRoute ? static_cast<engine::Behaviour*>(car->AddComponent<engine::SplineFollower>())
                    : car->AddComponent<engine::Animator>();
        // The tagged trigger is a child while the driver sits on the parent car, so the bus has to
        // look upwards from the volume it touched to find what to stop.
        GameObject* sensor = Object("Sensor", car);
        sensor->tag = "Traffic";
        auto* volume = sensor->AddComponent<engine::BoxCollider>();
        volume->isTrigger = true;
        bus->OnTriggerEnter(*volume);
        EXPECT_FALSE(driver->enabled()) << car->name;
        EXPECT_TRUE(car->activeSelf());
    }
}

TEST_F(CrashTest, SkippingTheLastLevelForAVideoWrapsToTheFirst) {
    AddPairsLevel();
    AddPairsLevel();
    // Level 2 of 2 is the last one, so skipping it must lead to 1 and not to 3.
    engine::Prefs::SetInt(BusArivalController::kLevelKey, 2);
    Begin();
    c->UI.skiplevelButton->SetActive(true);
    c->showRewardedVideoOnfail(); // no video: the button goes
    EXPECT_FALSE(c->UI.skiplevelButton->activeSelf());
    EXPECT_EQ(LevelNumber(), 2);

    c->Skiplevel(); // the video's reward
    EXPECT_EQ(LevelNumber(), 1);
    EXPECT_TRUE(c->UI.loadingPanel->activeSelf());
    // The object count tells the freshly loaded scene from the test's own crowded one, which the
    // name alone might not.
    ASSERT_TRUE(
        RunUntil([&] { return scene().name() == "PickMeOut" && scene().objects().size() == 1; }, 5.0));
    EXPECT_EQ(LevelNumber(), 1);
}

TEST_F(CrashTest, AfterAWinReplayNextAndMenuLoadTheRightLevelAndScene) {
    // The level expected after each button. Winning level 2 of 2 has already moved the number on
    // to 1, so Restart must go back to 2 while the other two leave it at 1.
    struct Case {
        const char* button;
        int level;
        const char* scene;
    } cases[] = {{"Restart", 2, "PickMeOut"}, {"NextLevel", 1, "PickMeOut"}, {"MainMenu", 1, "MiddleScene"}};
    for (const Case& k : cases) {
        TearDown();
        SetUp();
        AddLevel({{StopType::Pick, 20, 0}, {StopType::Drop, 40, 0}});
        AddLevel({{StopType::Pick, 20, 0}, {StopType::Drop, 40, 0}});
        engine::Prefs::SetInt(BusArivalController::kLevelKey, 2);
        engine::Prefs::SetInt("ScreenMode", 1);
        Begin();
        ASSERT_TRUE(DriveUntil([&] { return c->isLevelComplete; })) << k.button;
        ASSERT_EQ(LevelNumber(), 1);
        const std::string button = k.button;
        for (int press = 0; press < 2; ++press) { // a double tap counts once
            if (button == "Restart") c->Restart();
            if (button == "NextLevel") c->NextLevel();
            if (button == "MainMenu") c->MainMenu();
        }
        EXPECT_EQ(LevelNumber(), k.level) << k.button;
        ASSERT_TRUE(RunUntil([&] { return scene().objects().size() == 1; }, 5.0)) << k.button;
        EXPECT_EQ(scene().name(), k.scene);
        EXPECT_EQ(LevelNumber(), k.level) << k.button;
        // The fallback of 1 equals the value set before play, so a 0 can only come from the menu
        // button having written it.
        EXPECT_EQ(engine::Prefs::GetInt("ScreenMode", 1), button == "MainMenu" ? 0 : 1);
        EXPECT_EQ(engine::Time::timeScale, 1.0f);
    }
}

} // namespace
} // namespace pickup_test
