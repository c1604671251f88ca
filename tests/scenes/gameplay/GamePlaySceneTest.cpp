/*
 * Drives the built play scene through a headless engine and checks what a player would see or
 * cause, from start-up to restart. Each test gets its bus from the fixture's Start(), which loads
 * the scene and presses through the briefing, then advances simulated time and acts through named
 * UI controls or direct changes to the world. Choices such as level, mode, the chase preference or
 * the scene registry are made before Start(), because the start-up sequence runs inside that call.
 * Results are read back from the controller, the shared game singletons, engine-wide state such as
 * the time scale, and the captured log.
 */
#include "engine/runtime/HeadlessRunner.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiRaycaster.h"
#include "engine/ui/UiViewport.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleSettings.h"
#include "game/core/AnalyticsRelay.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/gameplay/TimeManager.h"
#include "game/gameplay/Zarn_GameController.h"
#include "game/traffic/TrackSpawner.h"
#include "game/traffic/TrafficSpawner.h"
#include "scenes/ContentData.h"
#include "scenes/GamePlayScene.h"
#include "scenes/SceneCatalog.h"
#include "scenes/gameplay/GamePlaySceneFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>


namespace {

using engine::GameObject;
using engine::UiInput;
using engine::Vec3;
using game::Zarn_GameController;

using GamePlayScene = testing_support::GamePlaySceneFixture;

TEST_F(GamePlayScene, StartUpPlacesTheBusLaysTheRoadAndSendsTheStartEvents) {
    // selectedLevel is a zero-based index: 1 picks levels[1] below, and the interface shows it to
    // the player as "2".
    game::GameManager::Instance().selectedLevel = 1;
    GameObject* bus = Start();
    ASSERT_NE(bus, nullptr);
    Zarn_GameController* c = Controller();

    const scenes::LevelEntry& level = scenes::ContentData::Shared().levels[1];
    // Half a unit of slack, since the bus is already live when Start() returns and may have
    // settled or rolled a little.
    EXPECT_LT(engine::Distance(bus->transform().position(), level.spawnPosition), 0.5f);
    EXPECT_EQ(bus->name, "Bus_" + scenes::ContentData::Shared().vehicles[0].id);

    // The bus as the traffic and the pickups see it: one solid box on the object tagged "Player".
    EXPECT_EQ(bus->tag, "Player");
    int solid = 0;
    for (engine::Collider* collider : bus->GetComponentsInChildren<engine::Collider>(true)) {
        if (collider->isTrigger) continue;
        ++solid;
        // Counting alone would let the solid box sit on a child; this ties it to the tagged root
        // object, so whatever hits it finds the "Player" tag directly.
        EXPECT_EQ(collider->gameObject(), bus);
    }
    EXPECT_EQ(solid, 1);

    // Two seconds at 0.02 s a frame is about 100 frames, enough for the spawners to fill and for
    // the bus to cover the distance checked further down.
    runner.RunFor(2.0);
    EXPECT_EQ(engine::VehicleController::CurrentPlayer(), bus->GetComponent<engine::VehicleController>());
    ASSERT_NE(c->trackSpawner.get(), nullptr);
    ASSERT_NE(c->trafficSpawner.get(), nullptr);
    // Both spawners must follow this very bus, so the pointers are compared rather than names or
    // tags.
    EXPECT_EQ(c->trackSpawner->_Target.get(), bus);
    EXPECT_EQ(c->trafficSpawner->_Target.get(), bus);
    EXPECT_GE(c->trackSpawner->trackSpawned.size(), 4u);
    ASSERT_FALSE(c->trafficSpawner->vehicleSpawned.empty());
    const float busZ = bus->transform().position().z;
    for (const auto& car : c->trafficSpawner->vehicleSpawned) {
        ASSERT_TRUE(car);
        // Traffic is measured against the bus position taken just above, with no frame run in
        // between, so the 100 unit gap holds for this one moment.
        EXPECT_GT(car->transform().position().z, busZ + 100.0f);
    }

    // Rolling on its own, on the road, at the minimum speed.
    EXPECT_GT(busZ, level.spawnPosition.z + 10.0f);
    EXPECT_NEAR(bus->transform().position().x, level.spawnPosition.x, 0.5f);
    EXPECT_NEAR(bus->transform().position().y, level.spawnPosition.y, 0.3f);

    // The police car exists from the start but stays inactive; a run without a chase must not show
    // it.
    ASSERT_NE(c->policeCar.get(), nullptr);
    EXPECT_FALSE(c->policeCar->activeSelf());
    EXPECT_EQ(c->policeCar->tag, "Police");
    EXPECT_EQ(c->gameplay_UI.levelTime->transform().parent()->gameObject()->activeSelf(), false);
    EXPECT_EQ(c->gameplay_UI.gameLevel->text, "2");
    // The level's objective on the interface, with nothing done yet.
    ASSERT_TRUE(game::LevelObjective::Of(level));
    EXPECT_EQ(c->gameplay_UI.objectiveText->text, game::LevelObjective::Of(level)->Goal());
    EXPECT_TRUE(c->gameplay_UI.objectiveBar->gameObject()->activeInHierarchy());
    // These events are looked for in the captured log, so their text is part of what the test pins
    // down: renaming an event breaks it here.
    EXPECT_TRUE(log.HasContaining("gameplay_oneway_mode_started"));
    EXPECT_TRUE(log.HasContaining("gameplay_greenland_started"));
}

TEST_F(GamePlayScene, PauseButtonHoldsTheGameAndResumeLetsItGo) {
    GameObject* bus = Start();
    ASSERT_NE(bus, nullptr);
    runner.RunFor(1.0);

    ASSERT_TRUE(UiInput::Click("PauseBtn"));
    // One frame passes before the checks, so that anything still reacting to the click has settled
    // before the position is recorded.
    runner.RunFrames(1);
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    EXPECT_TRUE(engine::AudioListener::pause);
    EXPECT_TRUE(Controller()->gameplay_UI.pausePanel->activeSelf());
    const Vec3 held = bus->transform().position();
    // The runner goes on stepping for a second although the time scale is 0, so a bus that moved
    // regardless of the scale would show up as a changed position.
    runner.RunFor(1.0);
    EXPECT_LT(engine::Distance(bus->transform().position(), held), 1e-4f);

    ASSERT_TRUE(UiInput::Click("ResumeBtn"));
    // Read straight after the click with no frame run: resuming has to restore time and sound
    // within the click's own handler.
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_FALSE(engine::AudioListener::pause);
    EXPECT_FALSE(Controller()->gameplay_UI.pausePanel->activeSelf());
    runner.RunFor(0.5);
    EXPECT_GT(bus->transform().position().z, held.z + 2.0f);
}

TEST_F(GamePlayScene, InPlayAndSettingsButtonsReachTheController) {
    ASSERT_NE(Start(), nullptr);
    runner.RunFor(0.5);
    Zarn_GameController* c = Controller();
    game::SaveData& save = game::SaveData::Instance();

    ASSERT_TRUE(UiInput::Hold("HornBtn"));
    EXPECT_TRUE(c->hornPressed);
    ASSERT_TRUE(UiInput::Release("HornBtn"));
    EXPECT_FALSE(c->hornPressed);
    ASSERT_TRUE(UiInput::Hold("LaneChangeBtn"));
    EXPECT_TRUE(game::GameManager::Instance().isPointerDown);
    ASSERT_TRUE(UiInput::Release("LaneChangeBtn"));
    EXPECT_FALSE(game::GameManager::Instance().isPointerDown);

    // The switcher moves on from the saved scheme; its icon follows.
    const int before = save.ControlMode;
    ASSERT_TRUE(UiInput::Click("ControlSwitcher"));
    // The three schemes wrap round: from 0 the next is 1, and from 2 it is (2 + 1) % 3 = 0. The
    // test therefore holds whatever scheme was saved.
    EXPECT_EQ(save.ControlMode, (before + 1) % 3);
    EXPECT_EQ(c->gameplay_UI.controlSwitcher->sprite, save.ControlMode == 0 ? c->touchSprite : c->steeringSprite);

    ASSERT_TRUE(UiInput::Click("PauseBtn"));
    EXPECT_FALSE(UiInput::Click("TiltControlBtn"));   // inside the closed settings panel
    // The order matters: the tilt button is refused while its panel is closed and accepted once
    // this click has opened it.
    ASSERT_TRUE(UiInput::Click("SettingsBtn"));
    ASSERT_TRUE(UiInput::Click("TiltControlBtn"));
    EXPECT_EQ(save.ControlMode, 2);
    // The choice must reach the vehicle settings as well as the save data, or it would be stored
    // without changing how the bus is steered.
    EXPECT_EQ(engine::VehicleSettings::Instance().mobileController, engine::MobileInputMode::Tilt);
    ASSERT_TRUE(UiInput::Click("HighQualityBtn"));
    EXPECT_EQ(save.GraphicLevel, 2);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
    // The first child of each quality button acts as its selection mark, so exactly the one at
    // index 2 may be active.
    for (std::size_t i = 0; i < c->graphicBtns.size(); ++i)
        EXPECT_EQ(c->graphicBtns[i]->transform().GetChild(0)->gameObject()->activeSelf(), i == 2) << i;
    ASSERT_TRUE(UiInput::SetSlider("VolumeSlider", 0.25f));
    EXPECT_FLOAT_EQ(save.MasterVolume, 0.25f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.25f);
    // The music button cycles the three loops and comes back to the first.
    for (const char* expected : {"music_2", "music_3", "music_1"}) {
        ASSERT_TRUE(UiInput::Click("MusicBtn"));
        ASSERT_TRUE(c->soundProps.bgMusic->clip);
        EXPECT_EQ(c->soundProps.bgMusic->clip->name(), expected);
    }
    // Three clicks bring the index back to 0, matching the "music_1" clip that the last pass
    // expects.
    EXPECT_EQ(c->musicIndex, 0);
    ASSERT_TRUE(UiInput::Click("CloseSettingsBtn"));
    ASSERT_TRUE(UiInput::Click("ResumeBtn"));
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

TEST_F(GamePlayScene, TheOpenSettingsPanelCoversThePauseButtonsUnderIt) {
    ASSERT_NE(Start(), nullptr);
    runner.RunFor(0.5);
    ASSERT_TRUE(UiInput::Click("PauseBtn"));
    ASSERT_TRUE(UiInput::Click("SettingsBtn"));
    runner.RunFrames(1);
    // A pointer where the settings button was must land on the settings panel, not reopen it.
    const engine::Vec2 screen(1920.0f, 1080.0f);
    const engine::UiViewport view = engine::UiViewport::Fit(screen, screen.x, screen.y);
    for (const char* name : {"SettingsBtn", "MusicBtn", "RestartBtn"}) {
        SCOPED_TRACE(name);
        const engine::Rect r = view.ToScreen(UiInput::Find(name)->GetComponent<engine::RectTransform>()->CanvasRect());
        engine::UiRaycaster raycaster;
        // Casts at the centre of the button's rectangle after mapping it from canvas to screen
        // coordinates. Going through the raycaster tests what lies on top, which a click by name
        // would not show.
        const auto hit = raycaster.Cast(runner.world(), screen, {r.x + r.width * 0.5f, r.y + r.height * 0.5f});
        ASSERT_NE(hit.graphic, nullptr);
        EXPECT_NE(hit.handler, UiInput::Find(name));
        bool insideSettings = false;
        // Climbs from the graphic that was hit to the root, because the hit may be a label or
        // image nested deep inside the panel.
        for (const engine::Transform* t = &hit.graphic->transform(); t; t = t->parent())
            insideSettings |= t->gameObject()->name == "SettingsPanel";
        EXPECT_TRUE(insideSettings) << hit.graphic->name;
    }
}

TEST_F(GamePlayScene, MenuButtonsAreGreyedOutOnlyWhenTheBuildHasNoMainMenu) {
    const char* const homeButtons[] = {"HomeBtn", "CompleteHomeBtn", "GameCompleteHomeBtn", "FailHomeBtn",
                                       "SuccessHomeBtn"};
    for (bool withMenu : {true, false}) {
        SCOPED_TRACE(withMenu);
        // The fixture's constructor has already registered all scenes, so the registry is emptied
        // first; otherwise the pass without a menu would still find one.
        engine::SceneManager::ClearRegistry();
        if (withMenu) scenes::RegisterAllScenes();
        else engine::SceneManager::RegisterScene(scenes::kGamePlayScene, scenes::BuildGamePlayScene);
        ASSERT_NE(Start(), nullptr);
        for (const char* name : homeButtons) {
            auto* button = UiInput::Find(name)->GetComponent<engine::Selectable>();
            EXPECT_EQ(button->interactable(), withMenu) << name;
        }
    }
    engine::SceneManager::ClearRegistry();
    engine::SceneManager::RegisterScene(scenes::kGamePlayScene, scenes::BuildGamePlayScene);
    // Without a menu the pause panel's button cannot start a load that would never finish.
    ASSERT_NE(Start(), nullptr);
    ASSERT_TRUE(UiInput::Click("PauseBtn"));
    // Click reports false for the greyed-out button, and the pause panel still being open confirms
    // that nothing was started.
    EXPECT_FALSE(UiInput::Click("HomeBtn"));
    EXPECT_TRUE(Controller()->gameplay_UI.pausePanel->activeSelf());
}

TEST_F(GamePlayScene, EachSteeringSchemeShowsOnlyItsOwnOnScreenControls) {
    ASSERT_NE(Start(), nullptr);
    runner.RunFor(0.5);
    Zarn_GameController* c = Controller();
    struct Case {
        int mode;
        bool buttons, wheel;
    };
    // Tilt, mode 2, shows neither arrows nor wheel, while brake and horn are expected in all three
    // cases.
    for (const Case& k : {Case{0, true, false}, Case{1, false, true}, Case{2, false, false}}) {
        SCOPED_TRACE(k.mode);
        c->SelectControls(k.mode);
        runner.RunFrames(1);
        EXPECT_EQ(UiInput::Find("SteerLeftBtn")->activeInHierarchy(), k.buttons);
        EXPECT_EQ(UiInput::Find("SteerRightBtn")->activeInHierarchy(), k.buttons);
        EXPECT_EQ(UiInput::Find("SteeringWheel")->activeInHierarchy(), k.wheel);
        EXPECT_TRUE(UiInput::Find("BrakeBtn")->activeInHierarchy());
        EXPECT_TRUE(UiInput::Find("HornBtn")->activeInHierarchy());
    }
}

TEST_F(GamePlayScene, TimeModeClockPickupOnTheBusLaneAddsTenSeconds) {
    game::GameManager::Instance().selectedMode = 2;
    GameObject* bus = Start();
    ASSERT_NE(bus, nullptr);
    Zarn_GameController* c = Controller();
    ASSERT_NE(c->timeManager.get(), nullptr);
    ASSERT_EQ(c->timeManager->timerList.size(), 6u);
    EXPECT_TRUE(c->gameplay_UI.levelTime->transform().parent()->gameObject()->activeSelf());
    runner.RunFor(0.5);

    // One pickup put where the bus is going, as a placement pass would put it on its lane.
    GameObject* clock = c->timeManager->timerList[0].get();
    const Vec3 at = bus->transform().position();
    clock->transform().SetPosition(Vec3(at.x, 0.0f, at.z + 25.0f));
    clock->SetActive(true);
    // Minutes and seconds are joined into one total, so that crossing a minute boundary does not
    // upset the comparison: 1 min 5 s counts as 65.
    const int before = c->totalMinutes * 60 + c->totalSeconds;
    runner.RunFor(3.0);

    EXPECT_FALSE(clock->activeSelf());
    const int after = c->totalMinutes * 60 + c->totalSeconds;
    // Three seconds of countdown run against the ten gained, with one second of slack either way
    // for where the ticks fall. Starting from 60, the result must lie between 66 and 68.
    EXPECT_GE(after, before + 10 - 4);
    EXPECT_LE(after, before + 10 - 2);
}

TEST_F(GamePlayScene, ChaseRunBringsThePoliceCarOntoTheRoadBehindTheBus) {
    // Stored before Start() so that the preference is in place when the scene comes up.
    engine::Prefs::SetInt("PoliceChase", 1);
    GameObject* bus = Start();
    ASSERT_NE(bus, nullptr);
    runner.RunFor(0.5);
    Zarn_GameController* c = Controller();
    EXPECT_TRUE(c->rearViewMirror->activeSelf());
    EXPECT_TRUE(bus->transform().Find("RearViewMirror")->gameObject()->activeSelf());

    // Past the chase speed for a moment, as a player flooring it would be.
    bus->GetComponent<engine::Rigidbody>()->SetVelocity(Vec3(0.0f, 0.0f, 35.0f));
    ASSERT_TRUE(runner.RunUntil([&] { return c->policeCar->activeSelf(); }, 4.0));
    EXPECT_TRUE(c->chaseText->activeSelf());
    GameObject* police = c->policeCar.get();
    const GameObject* chassis = police->transform().Find("Chassis")->gameObject();
    // Starts far above any real gap so that the first frame replaces it. The gap is bus z minus
    // police z, so a positive value means the police car is behind.
    float closest = 1e9f;
    for (int frame = 0; frame < 200; ++frame) {
        runner.RunFrames(1);
        closest = std::min(closest, bus->transform().position().z - police->transform().position().z);
        // Checks the chassis, not the root, whose pivot may lie below the road. It is tested on
        // each of the 200 frames, about 4 seconds, so a brief sink or hop fails too.
        ASSERT_NEAR(chassis->transform().position().y, 0.0f, 0.05f) << frame;
    }
    // As this is the smallest gap seen, staying above 0 means the police car never drew level, and
    // below 15 means it did catch up at some point.
    EXPECT_GT(closest, 0.0f);
    EXPECT_LT(closest, 15.0f);
}

TEST_F(GamePlayScene, RestartReloadsTheSceneAndKeepsOneAnalyticsBridge) {
    ASSERT_NE(Start(), nullptr);
    // A tracking reference, not a bare pointer, because it turns false once the old controller is
    // destroyed.
    const engine::Ref<Zarn_GameController> first(Controller());
    game::AnalyticsRelay* relay = game::AnalyticsRelay::instance();
    ASSERT_NE(relay, nullptr);

    ASSERT_TRUE(UiInput::Click("PauseBtn"));
    ASSERT_TRUE(UiInput::Click("RestartBtn"));
    EXPECT_TRUE(Controller()->gameplay_UI.loadingPanel->activeSelf());
    // Both halves are needed: a controller is present before the reload as well, so only the loss
    // of the first one proves that the scene was replaced.
    ASSERT_TRUE(runner.RunUntil([&] { return !first && Controller(); }, 5.0));
    // Waits with AwaitBus, since Start() would load the scene itself and hide a restart that
    // failed to.
    ASSERT_TRUE(AwaitBus(5.0));
    EXPECT_EQ(engine::Time::timeScale, 1.0f);

    EXPECT_EQ(game::AnalyticsRelay::instance(), relay);
    // The relay outlives the reload, and the freshly built scene must not add a second one, which
    // could send events twice.
    EXPECT_EQ(runner.world().FindObjectsOfType<game::AnalyticsRelay>(true).size(), 1u);
    EXPECT_TRUE(log.HasContaining("gameplay_oneway_mode_replay"));
}

} // namespace
