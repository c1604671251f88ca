#include "app/PickupAutopilot.h"
#include "e2e/AdsFixture.h"
#include "engine/animation/SplineFollower.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/services/net/Net.h"
#include "engine/storage/DataDir.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "game/core/SaveData.h"
#include "game/core/Scenes.h"
#include "game/pickup/Bus.h"
#include "game/pickup/BusArivalController.h"
#include "game/pickup/LineRender.h"
#include "game/pickup/PickupPoint.h"
#include "scenes/ContentData.h"
#include "scenes/PickMeOutScene.h"
#include "scenes/SceneCatalog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

namespace {

using engine::UiInput;
using game::BusArivalController;

// The pick-up scene as the game builds it, played headless through its own buttons.
class PickMeOutFlow : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.02f;

    void SetUp() override {
        scenes::RegisterAllScenes();
        engine::HeadlessDesc desc;
        desc.seed = 4;
        desc.frameSeconds = kFrame;
        dataDir = engine::DataDir::MakeTemp("busrun-pickmeout-");
        desc.dataDir = dataDir;
        runner = std::make_unique<engine::HeadlessRunner>(desc);
        // No ads load or hold the game: these runs are about the level.
        engine::Net::SetOffline(true);
    }
    void TearDown() override {
        runner.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    void Start(int level) {
        engine::Prefs::SetInt(BusArivalController::kLevelKey, level);
        ASSERT_TRUE(runner->LoadScene(game::kPickMeOutScene));
        runner->RunFrames(2);
        Attach();
    }
    void Attach() {
        c = runner->world().FindObjectOfType<BusArivalController>();
        ASSERT_NE(c, nullptr);
        bus = c->bus.get();
        ASSERT_NE(bus, nullptr);
    }
    // Presses the button as soon as a player could.
    void Press(const char* name, double seconds = 10.0) {
        ASSERT_TRUE(runner->RunUntil([&] { return UiInput::WhyNotPressable(name).empty(); }, seconds))
            << UiInput::WhyNotPressable(name);
        ASSERT_TRUE(UiInput::Click(name));
    }
    // Keeps a thumb on the pedal, pressing it again whenever a drop stop let it go.
    bool DriveUntil(const std::function<bool()>& done, double seconds = 120.0) {
        const char* pedal = scenes::pickmeout::kDriveButton;
        return runner->RunUntil(
            [&] {
                if (c->targetSpeed == 0.0f && !c->stopBus && UiInput::WhyNotPressable(pedal).empty()) {
                    UiInput::Release(pedal);
                    UiInput::Hold(pedal);
                }
                return done();
            },
            seconds);
    }
    bool Shown(const engine::Ref<engine::GameObject>& g) const { return g && g->activeInHierarchy(); }
    // The level in play loaded afresh: the scene is reloaded and its new controller found.
    void AwaitReload() {
        // Named so that a new controller made where the old one was is still told apart.
        c->gameObject()->name = "LeftController";
        ASSERT_TRUE(runner->RunUntil(
            [&] {
                auto* now = runner->world().FindObjectOfType<BusArivalController>();
                return now && now->gameObject()->name != "LeftController";
            },
            10.0));
        runner->RunFrames(2);
        Attach();
    }
    int StoredLevel() const { return engine::Prefs::GetInt(BusArivalController::kLevelKey, 1); }
    game::LineRender* Line() const {
        return c->spawnedLevel->GetComponentInChildren<game::LineRender>(false);
    }
    // A player who knows the road: the autopilot the sim uses, on the scene's own buttons.
    bool Win(double seconds = 300.0) {
        app::PickupAutopilot pilot(*c);
        return runner->RunUntil(
            [&] {
                pilot.Step();
                return c->isLevelComplete;
            },
            seconds);
    }

    std::filesystem::path dataDir;
    std::unique_ptr<engine::HeadlessRunner> runner;
    BusArivalController* c = nullptr;
    game::Bus* bus = nullptr;
};

// The first level won on the pedal alone: both stops served, the passengers set down, the line
// eaten up waypoint by waypoint behind the bus, the coins paid and the next level stored.
TEST_F(PickMeOutFlow, ALevelIsWonByServingEveryDropStop) {
    Start(1);
    EXPECT_EQ(c->UI.LevelNum->text, "LEVEL 1");
    EXPECT_EQ(engine::Screen::orientation, engine::ScreenOrientation::Portrait);
    const int coins = game::SaveData::Instance().Coins;
    game::LineRender* line = Line();
    ASSERT_NE(line, nullptr);
    const std::size_t points = line->myPoints.size();
    ASSERT_GT(points, 10u);

    std::size_t lastCount = points;
    bool shortenedInOrder = true;
    ASSERT_TRUE(DriveUntil([&] {
        const std::size_t now = line->myPoints.size();
        if (now > lastCount || lastCount - now > 1) shortenedInOrder = false;
        lastCount = now;
        return Shown(c->UI.levelComplete);
    }));
    EXPECT_TRUE(shortenedInOrder) << "waypoints go one at a time as the bus meets them";
    EXPECT_LT(line->myPoints.size(), points / 4);
    const engine::Transform& at = bus->transform();
    for (std::size_t i = 1; i < line->myPoints.size(); ++i)
        EXPECT_GT(glm::dot(line->myPoints[i] - at.position(), at.forward()), 0.0f)
            << "the line still runs to a waypoint behind the bus";
    for (game::PickupPoint* stop : c->spawnedLevel->GetComponentsInChildren<game::PickupPoint>(false))
        EXPECT_TRUE(stop->served) << stop->name();
    EXPECT_EQ(c->UI.coinsReward->text, "100");
    runner->RunFor(1.0);
    EXPECT_EQ(game::SaveData::Instance().Coins, coins + 100);
    EXPECT_EQ(StoredLevel(), 2);
}

// A car left standing across the road: the bus drives into it and the game holds on the offer.
class PickMeOutCrash : public PickMeOutFlow {
protected:
    void CrashAt(float metres) {
        Start(2);
        engine::GameObject* car = nullptr;
        for (engine::Transform* t : c->spawnedLevel->transform().children())
            if (t->gameObject()->name == "TrafficCar1") car = t->gameObject();
        ASSERT_NE(car, nullptr);
        car->GetComponent<engine::SplineFollower>()->SetEnabled(false);
        const auto& route = *c->splineFollower->spline();
        car->transform().SetPositionAndRotation(route.PositionAt(metres),
                                                engine::LookRotation(glm::cross(route.TangentAt(metres),
                                                                                engine::Vec3(0, 1, 0))));
        ASSERT_TRUE(DriveUntil([&] { return bus->isTrafficHit; }, 30.0));
        EXPECT_TRUE(Shown(bus->revivePanel));
        EXPECT_EQ(engine::Time::timeScale, 0.0f);
        EXPECT_FALSE(car->activeSelf());
    }
};

TEST_F(PickMeOutCrash, CoinsReviveWhenThereAreEnoughAndTheNoticeSaysWhenNot) {
    CrashAt(40.0f);
    game::SaveData::Instance().Coins = 150;
    Press("CoinReviveBtn");
    EXPECT_TRUE(Shown(bus->notEnoughCoins));
    EXPECT_TRUE(Shown(bus->revivePanel)) << "the offer stays open";
    EXPECT_EQ(game::SaveData::Instance().Coins, 150);

    game::SaveData::Instance().Coins = 450;
    Press("CoinReviveBtn");
    EXPECT_EQ(game::SaveData::Instance().Coins, 250);
    EXPECT_FALSE(Shown(bus->revivePanel));
    ASSERT_TRUE(runner->RunUntil([&] { return !bus->isTrafficHit; }, 10.0));
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    // And on to the end of the level.
    EXPECT_TRUE(Win());
}

TEST_F(PickMeOutCrash, DecliningBlowsTheBusUpAndFailsTheLevel) {
    CrashAt(40.0f);
    Press("DeclineBtn");
    EXPECT_TRUE(bus->isBlast);
    EXPECT_TRUE(Shown(bus->explodeParticle));
    ASSERT_TRUE(runner->RunUntil([&] { return Shown(c->UI.levelFail); }, 6.0));
    EXPECT_FALSE(Shown(c->UI.skiplevelButton)) << "offline there is no video to skip the level with";
    Press("RetryBtn");
    AwaitReload();
    EXPECT_EQ(c->carArrivalLevel(), 2);
}

// After a win: replay plays the same level again, next goes on, and the last level leads back
// to the first.
TEST_F(PickMeOutFlow, ReplayNextAndTheWrapAfterTheLastLevel) {
    Start(1);
    ASSERT_TRUE(Win());
    Press("ReplayBtn");
    AwaitReload();
    EXPECT_EQ(c->carArrivalLevel(), 1);
    EXPECT_EQ(c->UI.LevelNum->text, "LEVEL 1");

    ASSERT_TRUE(Win());
    Press("NextBtn");
    AwaitReload();
    EXPECT_EQ(c->carArrivalLevel(), 2);

    const int last = static_cast<int>(scenes::ContentData::BuiltIn().pickupLevels.size());
    runner.reset();
    SetUp();
    Start(last);
    ASSERT_TRUE(Win());
    Press("NextBtn");
    AwaitReload();
    EXPECT_EQ(c->carArrivalLevel(), 1);
}

// A crossing car that drives over the route line leaves its waypoints alone; only the bus takes them.
TEST_F(PickMeOutCrash, ACarOverTheLineTakesNoWaypoint) {
    Start(2);
    game::LineRender* line = Line();
    ASSERT_NE(line, nullptr);
    const std::size_t points = line->myPoints.size();
    engine::GameObject* car = c->spawnedLevel->transform().Find("TrafficCar1")->gameObject();
    car->GetComponent<engine::SplineFollower>()->SetEnabled(false);
    for (std::size_t i = 3; i < 6; ++i) {
        car->transform().SetPosition(line->myPoints[i] - engine::Vec3(0, 0.1f, 0));
        runner->RunFrames(5);
    }
    EXPECT_EQ(line->myPoints.size(), points);
}

// The same crash online: the videos of the offer and of the fail panel, on the quick network.
class PickMeOutVideos : public PickMeOutCrash {
protected:
    void SetUp() override {
        PickMeOutCrash::SetUp();
        ads_e2e::QuickNetwork();
    }
    // What the turn into the mode asks for (the orientation scene's scene hook): a rewarded ad.
    void AwaitVideo() {
        game::MyAdsManager::Instance()->RequestRewardedVideo();
        ASSERT_TRUE(runner->RunUntil([] { return game::Zarn_AdsManager::IsVideoAvailable(); }, 3.0));
    }
    static void NextShow(engine::AdShowScript script) { engine::AdNetwork::headlessPresenter().Queue(std::move(script)); }
};

TEST_F(PickMeOutVideos, AWatchedVideoRevivesAndTheCountdownResumesTheLevel) {
    CrashAt(40.0f);
    AwaitVideo();
    const int coins = game::SaveData::Instance().Coins;
    NextShow({{engine::AdShowEventKind::Opened, 0.0}, {engine::AdShowEventKind::RewardEarned, 1.0},
              {engine::AdShowEventKind::Closed, 1.5}});
    Press("VideoReviveBtn");
    runner->RunFrames(2);
    EXPECT_TRUE(engine::Time::held()) << "the game waits behind the video";
    std::vector<std::string> countdown;
    ASSERT_TRUE(runner->RunUntil(
        [&] {
            const engine::Text* t = bus->safeText.get();
            if (t && t->gameObject()->activeInHierarchy() && (countdown.empty() || countdown.back() != t->text))
                countdown.push_back(t->text);
            return !bus->isTrafficHit;
        },
        12.0));
    EXPECT_EQ(countdown, (std::vector<std::string>{"3", "2", "1", "GO!"}));
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_EQ(game::SaveData::Instance().Coins, coins) << "a video revive costs no coins";
    EXPECT_EQ(game::MyAdsManager::Instance()->counters().rewardsPaid, 1);
    EXPECT_TRUE(Win()) << "and the level goes on to its end";
}

TEST_F(PickMeOutVideos, TheFailPanelsVideoSkipsToTheNextLevel) {
    CrashAt(40.0f);
    AwaitVideo();
    Press("DeclineBtn");
    ASSERT_TRUE(runner->RunUntil([&] { return Shown(c->UI.levelFail); }, 6.0));
    EXPECT_TRUE(Shown(c->UI.skiplevelButton)) << "a video is in, so the skip is offered";
    // The fail panel asks for an interstitial first; the skip's video comes after it.
    ASSERT_TRUE(runner->RunUntil([] { return !engine::Time::held(); }, 5.0));
    NextShow({{engine::AdShowEventKind::Opened, 0.0}, {engine::AdShowEventKind::RewardEarned, 1.0},
              {engine::AdShowEventKind::Closed, 1.5}});
    Press("SkipLevelBtn");
    AwaitReload();
    EXPECT_EQ(c->carArrivalLevel(), 3);
}

// The skip-level video's reward moves on a level and starts it.
TEST_F(PickMeOutFlow, SkippingALevelStartsTheNextOne) {
    Start(3);
    c->Skiplevel();
    AwaitReload();
    EXPECT_EQ(c->carArrivalLevel(), 4);
    EXPECT_EQ(c->UI.LevelNum->text, "LEVEL 4");
}

// The screen turns to portrait for the mode and back to landscape on the way to the menu.
TEST_F(PickMeOutFlow, TheMenuButtonLeadsThroughTheTurnToTheLandscapeMenu) {
    Start(1);
    EXPECT_EQ(engine::Screen::orientation, engine::ScreenOrientation::Portrait);
    Press("PauseBtn");
    EXPECT_TRUE(Shown(c->UI.pausePanel));
    Press("PauseMenuBtn");
    ASSERT_TRUE(runner->RunUntil([&] { return runner->world().activeScene().name() == "MiddleScene"; }, 10.0));
    ASSERT_TRUE(runner->RunUntil([&] { return runner->world().activeScene().name() == "MyMainMenu"; }, 15.0));
    EXPECT_EQ(engine::Screen::orientation, engine::ScreenOrientation::Landscape);
}

} // namespace
