/*
 * Runs the opening of a game run on the scene that ControllerScene builds and checks what each
 * start-up step leaves behind, from loaded progress and the briefing to the bus, traffic, clock,
 * sound, sky and controls. A test first sets the choices a menu would have left in GameManager,
 * SaveData and Prefs, then calls Begin or steps the runner, and reads the results from the
 * controller c and the objects around it. Those holders are shared singletons or statics, so
 * values must go in before the start-up that reads them. Tests that try several cases call
 * TearDown and SetUp by hand to get a new scene for each one. Later tests go on to coins, the
 * police chase, paint and the typed instruction.
 */
#include "ControllerTestScene.h"

#include "game/traffic/PoliceCarChase.h"

#include "engine/core/Random.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace controller_test {
namespace {

using LaneType = game::TrafficSpawner::LaneType;

using ControllerStartup = ControllerScene;

TEST_F(ControllerStartup, ResetsRunFlagsAndLoadsProgressOnlyWhenNobodyHas) {
    StoreProgress(480);
    auto& gm = GameManager::Instance();
    // These fields are dirtied on purpose, as a run that ended while paused would leave them. With
    // counters at zero and flags already false, the checks below would pass even if start-up reset
    // nothing.
    gm.totalKills = 4;
    gm.objectivesAchieved = 2;
    gm.stopPlaying = gm.showStats = gm.isPointerDown = true;
    engine::Time::timeScale = 0.0f;
    engine::AudioListener::pause = true;

    Begin();
    EXPECT_TRUE(gm.Initialized);
    EXPECT_EQ(SaveData::Instance().Coins, 480);
    EXPECT_EQ(TextOf(c->gameplay_UI.totalCoins), "480");
    EXPECT_EQ(gm.totalKills, 0);
    EXPECT_EQ(gm.objectivesAchieved, 0);
    EXPECT_FALSE(gm.stopPlaying || gm.showStats || gm.isPointerDown);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_FALSE(engine::AudioListener::pause);
}

TEST_F(ControllerStartup, ProgressAlreadyLoadedInThisRunIsNotLoadedAgain) {
    StoreProgress(480);
    // With Initialized set, Begin leaves SaveData as it is in memory. Other tests here use the
    // same switch to keep hand-set values from being replaced by the stored text.
    GameManager::Instance().Initialized = true;
    SaveData::Instance().Coins = 75;   // what this run holds; the store has an older text
    Begin();
    EXPECT_EQ(SaveData::Instance().Coins, 75);
    EXPECT_EQ(TextOf(c->gameplay_UI.totalCoins), "75");
}

TEST_F(ControllerStartup, StepsTakeRealTimeAndRunWhileTheGameHolds) {
    GameManager::Instance().selectedLevel = 1;
    runner->RunFrames(1);
    engine::Time::timeScale = 0.0f;   // a hold right after the first step must not stall start-up
    // The label appears in an early step and the bus in a later one: at about 0.25 s the level
    // reads "2" (index 1 plus one) with no bus, and by 0.70 s the bus is there.
    Seconds(0.25);
    EXPECT_EQ(TextOf(c->gameplay_UI.gameLevel), "2");
    EXPECT_FALSE(c->playerVehicle);
    Seconds(0.45);
    EXPECT_TRUE(c->playerVehicle);
}

// Every run opens with its level's briefing: the instruction and the objective's goal, typed
// while the run holds before the bus is placed; START lets it go, or it goes once read.
TEST_F(ControllerStartup, EveryRunOpensWithItsLevelsInstructionAndGoal) {
    for (const bool pressStart : {false, true}) {
        SCOPED_TRACE(pressStart ? "START pressed" : "left to run out");
        // The framework has already called SetUp once, so the first TearDown here closes that
        // scene, and the last SetUp is closed by the framework's own TearDown. Keeping this order
        // leaves the two calls paired.
        TearDown();
        SetUp();
        GameManager::Instance().selectedLevel = 1;
        c->gameplay_Level_Props[1].levelInstruction = "Mind the trucks.";
        c->gameplay_Level_Props[1].objective = "passVehicles";
        c->gameplay_Level_Props[1].objectiveTarget = 15;
        c->gameplay_Level_Props[1].isTimeBased = true;   // a highway run has no clock to start
        Seconds(0.45);
        EXPECT_TRUE(Active(c->gameplay_UI.instructionPanel));
        EXPECT_EQ(engine::Time::timeScale, 0.0f);
        // About 2.05 s have now passed in all. The full text is 29 characters: the instruction, a
        // line break, and the goal built from the objective with its target of 15 put in.
        Seconds(1.6);
        EXPECT_EQ(TextOf(c->gameplay_UI.startInstruction), "Mind the trucks.\nPASS 15 CARS");
        EXPECT_FALSE(c->playerVehicle) << "the run holds while the briefing is up";
        if (pressStart) {
            c->StartPlaying();
            // Pressing START only releases the hold; the remaining start-up steps still need time
            // before the bus is placed.
            Seconds(0.7);
        } else {
            // Left alone, the briefing is still up at about 3.05 s and gone by 4.55 s. The second
            // wait also covers the steps that place the bus after the hold ends.
            Seconds(1.0);
            EXPECT_FALSE(c->playerVehicle) << "a briefing stays up long enough to read";
            Seconds(1.5);
        }
        EXPECT_FALSE(Active(c->gameplay_UI.instructionPanel));
        EXPECT_EQ(engine::Time::timeScale, 1.0f);
        EXPECT_TRUE(c->playerVehicle);
        EXPECT_FALSE(c->IsSequenceRunning("TimeManager")) << "START starts no empty clock";
    }
}

TEST_F(ControllerStartup, LaneTypeClockAndStartEventsFollowTheMode) {
    struct Case {
        int mode;
        // Lane type the scene has before the start. For modes 0 to 2 it is the opposite of the
        // expected one, so a match proves that start-up wrote it; for mode 4 the two are equal
        // because nothing should change.
        LaneType sceneLanes;
        LaneType lanes;
        bool clock;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {0, LaneType::TwoWays, LaneType::OneWay, false,
         {"gameplay_oneway_mode_started=started", "gameplay_snow_started=started"}},
        {1, LaneType::OneWay, LaneType::TwoWays, false,
         {"gameplay_twoway_mode_started=started", "gameplay_snow_started=started"}},
        {2, LaneType::OneWay, LaneType::TwoWays, true,
         {"gameplay_time_mode_started=started", "gameplay_snow_started=started"}},
        // The police chase keeps the scene's lane type and sends only the environment event.
        {4, LaneType::OneWay, LaneType::OneWay, false, {"gameplay_snow_started=started"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("mode " + std::to_string(k.mode));
        TearDown();
        SetUp();
        GameManager::Instance().selectedMode = k.mode;
        GameManager::Instance().selectedEnv = 1;
        // The scene's lane type has to be set after SetUp has rebuilt the traffic object and
        // before Begin, which may overwrite it.
        traffic->laneType = k.sceneLanes;
        Begin();
        EXPECT_EQ(traffic->laneType, k.lanes);
        EXPECT_EQ(clock->activeSelf(), k.clock);
        EXPECT_EQ(c->IsSequenceRunning("TimeManager"), k.clock);
        // The whole list is compared, so an extra event, a missing one or a changed order fails as
        // well. The mode event comes before the environment event.
        EXPECT_EQ(Events(), k.events);
    }
}

TEST_F(ControllerStartup, TimeModeDrawsItsLevelAndShowsTheFreshClock) {
    GameManager::Instance().selectedMode = 2;
    GameManager::Instance().selectedLevel = 0;
    // Seven entries on top of the three the scene comes with give the ten levels that the range
    // check below relies on.
    for (int i = 0; i < 7; ++i) c->gameplay_Level_Props.push_back({});   // ten levels
    Begin();
    EXPECT_GE(c->currentLevel, 0);
    EXPECT_LT(c->currentLevel, 10);
    EXPECT_EQ(TextOf(c->gameplay_UI.gameLevel), std::to_string(c->currentLevel + 1));
    // The label and the counters start apart: the text reads "00 : 00" while the counters already
    // hold 0 minutes and 60 seconds.
    EXPECT_EQ(TextOf(c->gameplay_UI.levelTime), "00 : 00");
    EXPECT_EQ(c->totalMinutes, 0);
    EXPECT_EQ(c->totalSeconds, 60);

    // Over many starts the draw is not stuck on the chosen level.
    std::vector<int> seen;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        TearDown();
        SetUp();
        // Seeding with fixed values before Begin makes the twelve draws repeatable, so this check
        // gives the same result on each run of the test.
        engine::Random::InitState(seed * 7919u);
        GameManager::Instance().selectedMode = 2;
        for (int i = 0; i < 7; ++i) c->gameplay_Level_Props.push_back({});
        Begin();
        seen.push_back(c->currentLevel);
    }
    // One draw other than level 0 is enough. The check rules out a fixed result and says nothing
    // about how even the draw is.
    EXPECT_GT(std::count_if(seen.begin(), seen.end(), [](int l) { return l != 0; }), 0);
}

TEST_F(ControllerStartup, PlacesTheBusAndStartsRoadAndTraffic) {
    Begin();
    ASSERT_TRUE(c->playerVehicle);
    EXPECT_EQ(c->playerVehicle->name, "Bus");
    EXPECT_EQ(c->playerVehicle->transform().position(), Vec3(3.0f, 0.5f, 10.0f));
    // Road and traffic must both follow the very object that was placed, so the pointers are
    // compared and not the names or positions.
    EXPECT_EQ(track->_Target.get(), c->playerVehicle.get());
    EXPECT_EQ(traffic->_Target.get(), c->playerVehicle.get());
    EXPECT_EQ(track->trackSpawned.size(), 2u);
    EXPECT_FALSE(traffic->isInitial);   // spawning was initialised
}

TEST_F(ControllerStartup, MissingVehicleEntryOrSpawnPointStartsWithoutABus) {
    // The player index has no matching vehicle entry, which must cost the run its bus and nothing
    // else. The later steps have to cope with a null playerVehicle.
    GameManager::Instance().selectedPlayer = 5;
    Begin();
    EXPECT_FALSE(c->playerVehicle);
    EXPECT_EQ(track->trackSpawned.size(), 2u);   // the road still comes
    EXPECT_EQ(Events().size(), 2u);              // and the sequence reaches its end

    TearDown();
    SetUp();
    // The spawn point is cleared on a rebuilt scene with the default player, so the missing bus
    // here comes from the missing point and not from the index used above.
    c->spawnPoint = nullptr;
    Begin();
    EXPECT_FALSE(c->playerVehicle);
}

TEST_F(ControllerStartup, VolumeSliderShowsTheSavedVolumeAndDrivesTheListener) {
    SaveData::Instance().MasterVolume = 0.4f;
    // Without this, Begin would load stored progress over the 0.4 set just above.
    GameManager::Instance().Initialized = true;
    Begin();
    EXPECT_FLOAT_EQ(c->gameplay_UI.volumeSlider->value(), 0.4f);
    c->gameplay_UI.volumeSlider->SetValue(0.7f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.7f);
    EXPECT_FLOAT_EQ(SaveData::Instance().MasterVolume, 0.7f);
    // Wiping the copy in memory first means the 0.7 read back can come only from the store, which
    // proves that moving the slider also saved it.
    SaveData::Instance() = SaveData{};
    game::Zarn_SaveLoad::LoadProgress();
    EXPECT_FLOAT_EQ(SaveData::Instance().MasterVolume, 0.7f);
}

TEST_F(ControllerStartup, SavedVolumeHoldsFromTheStartOfTheRun) {
    SaveData::Instance().MasterVolume = 0.3f;
    game::Zarn_SaveLoad::SaveProgress();
    // Initialized stays unset here, so Begin must bring the 0.3 back from the store after this
    // wipe and then hand it to the listener.
    SaveData::Instance() = SaveData{};
    c->gameplay_UI.volumeSlider = nullptr;   // applied whether or not the scene has a slider
    Begin();
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.3f);
}

TEST_F(ControllerStartup, RearViewMirrorOnlyInPoliceChaseRuns) {
    for (int chase : {0, 1}) {
        TearDown();
        SetUp();
        engine::Prefs::SetInt("PoliceChase", chase);
        Begin();
        // Both values are tried on a new scene, so a mirror that is simply left on or left off
        // fails one of the two rounds.
        EXPECT_EQ(Active(c->rearViewMirror), chase == 1);
    }
}

TEST_F(ControllerStartup, SoundAndMusicSwitchesSilenceTheirSources) {
    // The switches live in SaveData and are read during Begin, so they are set first, and
    // Initialized keeps a load from turning them back on.
    SaveData::Instance().isSound = false;
    SaveData::Instance().isMusic = false;
    GameManager::Instance().Initialized = true;
    Begin();
    auto& s = c->soundProps;
    EXPECT_FALSE(s.bgMusic->enabled());
    for (auto* src : {&s.countDownSFX, &s.defaultBtnSFX, &s.gameCompleteSFX, &s.loseSFX, &s.winSFX})
        EXPECT_FALSE((*src)->enabled()) << (*src)->name();
    // Silence works on two levels: the single sources above are disabled, and the object that
    // groups the other sources is switched off as a whole.
    EXPECT_EQ(s.AllaudioSources.get(), allAudio);
    EXPECT_FALSE(allAudio->activeSelf());

    // A revive brings sound back only as far as the player's switches allow.
    OpenReviveOffer();
    // The revive path is one that turns audio on again. SafeTime must be running before the
    // silence is checked, otherwise the checks would pass merely because the revive never
    // happened.
    c->ReviveInterstitial();
    ASSERT_TRUE(c->IsSequenceRunning("SafeTime"));
    EXPECT_FALSE(allAudio->activeSelf());
    EXPECT_FALSE(s.bgMusic->isPlaying());
}

TEST_F(ControllerStartup, SkyAndLightFollowTheSavedEnvironment) {
    using engine::RenderSettings;
    struct Case {
        int env;
        const char* sky;
        Vec3 fog;   // 8-bit
        float density;
        Vec3 sun;
        float intensity;
    };
    // Stand-out colours for the scene's own look. Environment 0 and the unknown index 9 must leave
    // them alone, while the other environments replace both.
    const Vec3 sceneFog(10, 20, 30), sceneSun(200, 100, 50);
    const std::vector<Case> cases = {
        {0, "SkyGreen", sceneFog, 0.02f, sceneSun, 0.8f},
        {1, "SkySnow", {215, 235, 236}, 0.007f, {255, 255, 255}, 0.8f},
        {2, "SkyCity", {234, 234, 234}, 0.007f, {255, 255, 255}, 0.8f},
        {3, "SkyDesert", {232, 177, 141}, 0.005f, {255, 243, 196}, 1.4f},
        // A saved index the game does not have reads as greenland rather than past the list.
        {9, "SkyGreen", sceneFog, 0.02f, sceneSun, 0.8f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("environment " + std::to_string(k.env));
        TearDown();
        SetUp();
        // Render settings are static and outlive the scene, so each round writes them again;
        // otherwise the snow fog of one case would still be there in the next. Table colours are
        // 8-bit and divided by 255, so 215 becomes about 0.843.
        RenderSettings::fogColor = engine::Vec4(sceneFog / 255.0f, 1.0f);
        RenderSettings::fogDensity = 0.02f;
        c->directionaLight->color = sceneSun / 255.0f;
        c->directionaLight->intensity = 0.8f;
        SaveData::Instance().EnvironmentMode = k.env;
        // One frame is enough, because the look is applied as the controller wakes and does not
        // wait for the timed start-up steps.
        runner->RunFrames(1);
        ASSERT_TRUE(RenderSettings::skybox.has_value());
        EXPECT_EQ(RenderSettings::skybox->name, k.sky);
        EXPECT_NEAR(glm::distance(Vec3(RenderSettings::fogColor), k.fog / 255.0f), 0.0f, 1e-5f);
        EXPECT_FLOAT_EQ(RenderSettings::fogColor.w, 1.0f);
        EXPECT_FLOAT_EQ(RenderSettings::fogDensity, k.density);
        EXPECT_NEAR(glm::distance(c->directionaLight->color, k.sun / 255.0f), 0.0f, 1e-5f);
        // Only the desert row raises the light to 1.4. Snow and city change the colour of the sun
        // but keep the 0.8 set by the scene.
        EXPECT_FLOAT_EQ(c->directionaLight->intensity, k.intensity);
    }
}

TEST_F(ControllerStartup, SavedControlSchemeIsAppliedAndTheSwitcherCyclesAndSaves) {
    using engine::MobileInputMode;
    SaveData::Instance().ControlMode = 1;
    GameManager::Instance().Initialized = true;
    Begin();
    EXPECT_EQ(c->gameplay_UI.controlSwitcher->sprite, "steering");
    EXPECT_EQ(engine::VehicleSettings::Instance().mobileController, MobileInputMode::SteeringWheel);
    EXPECT_FALSE(c->isInitial);

    struct Step {
        int mode;
        const char* sprite;
        MobileInputMode scheme;
    };
    // Called without an argument, SelectControls moves to the next mode and wraps after 2, so from
    // the saved mode 1 the order is 2, 0, 1.
    const Step steps[] = {{2, "tilt", MobileInputMode::Tilt},
                          {0, "touch", MobileInputMode::TouchButtons},
                          {1, "steering", MobileInputMode::SteeringWheel}};
    for (const Step& s : steps) {
        c->SelectControls();
        EXPECT_EQ(SaveData::Instance().ControlMode, s.mode);
        EXPECT_EQ(c->gameplay_UI.controlSwitcher->sprite, s.sprite);
        EXPECT_EQ(engine::VehicleSettings::Instance().mobileController, s.scheme);
        // The first child of each scheme button marks the chosen one. Checking all three also
        // catches an old mark that was not cleared.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c->controlBtns[static_cast<std::size_t>(i)]->transform().GetChild(0)->gameObject()->activeSelf(),
                      i == s.mode);
        SaveData::Instance() = SaveData{};   // what a restart would find
        game::Zarn_SaveLoad::LoadProgress();
        EXPECT_EQ(SaveData::Instance().ControlMode, s.mode);
    }

    c->SelectControls(0);   // a scheme button applies its own scheme, not the next one
    EXPECT_EQ(SaveData::Instance().ControlMode, 0);
    EXPECT_EQ(c->gameplay_UI.controlSwitcher->sprite, "touch");
}

TEST_F(ControllerStartup, ControlSchemeNeedsAllFourIconsAndRepairsABadSavedMode) {
    Begin();
    // A single blank icon makes SelectControls refuse the change, so the saved mode stays as it
    // was.
    c->tiltSprite.clear();
    const int before = SaveData::Instance().ControlMode;
    c->SelectControls();
    EXPECT_EQ(SaveData::Instance().ControlMode, before);

    // The icon has to come back first, since the icon check would otherwise stop the call before
    // it reached the bad mode. Mode 7 is then logged and replaced by 2, and the sprite and vehicle
    // settings follow the repaired value.
    c->tiltSprite = "tilt";
    SaveData::Instance().ControlMode = 7;
    c->SelectControls(7);
    EXPECT_TRUE(log.HasContaining("control mode 7 does not exist"));
    EXPECT_EQ(SaveData::Instance().ControlMode, 2);
    EXPECT_EQ(c->gameplay_UI.controlSwitcher->sprite, "tilt");
    EXPECT_EQ(engine::VehicleSettings::Instance().mobileController, engine::MobileInputMode::Tilt);
}

TEST_F(ControllerStartup, CoinPopupSumsPassesWithinItsDelay) {
    Begin();
    // A pass is worth 10 coins and counts one vehicle. The second pass comes 0.1 s after the
    // first, while the pop-up is still waiting, so both end up in a single "+20" and coinsToAdd
    // returns to 0 for the next sum.
    c->AddCoins();
    Seconds(0.1);
    c->AddCoins();
    EXPECT_EQ(TextOf(c->gameplay_UI.plusCoins), "");
    Seconds(0.25);
    EXPECT_EQ(TextOf(c->gameplay_UI.plusCoins), "+20");
    EXPECT_EQ(c->coinCount, 20);
    EXPECT_EQ(c->trafficCount, 2);
    EXPECT_EQ(c->coinsToAdd, 0);
    EXPECT_FALSE(c->canUpdate);
    EXPECT_TRUE(c->coinAnimator->GetTrigger("AddCoins"));

    // The pop-up waits in scaled time: it holds while the game does.
    c->AddCoins();
    engine::Time::timeScale = 0.0f;
    Seconds(1.0);
    // A full real second has passed, yet the text is still the one from the earlier pop-up. Once
    // time runs again, 0.25 s is enough for "+10", which also shows that the sum began anew.
    EXPECT_EQ(TextOf(c->gameplay_UI.plusCoins), "+20");
    engine::Time::timeScale = 1.0f;
    Seconds(0.25);
    EXPECT_EQ(TextOf(c->gameplay_UI.plusCoins), "+10");
}

TEST_F(ControllerStartup, TouchControlsSetTheSessionFlagsAndPlayTheirSounds) {
    Begin();
    c->OnPointerDown();
    // The pointer flag sits in GameManager, where other code can read it, while the horn flag
    // belongs to the controller. Each press must start its sound exactly once.
    EXPECT_TRUE(GameManager::Instance().isPointerDown);
    EXPECT_EQ(audio().CountStarts("indicator"), 1);
    c->OnPointerUp();
    EXPECT_FALSE(GameManager::Instance().isPointerDown);
    c->hornPress();
    EXPECT_TRUE(c->hornPressed);
    EXPECT_EQ(audio().CountStarts("horn"), 1);
    c->hornReleased();
    EXPECT_FALSE(c->hornPressed);
}

// Adds the two things a chase needs to the common scene: a way to set the speed of the bus
// directly and a chaser that follows it.
class ControllerPolice : public ControllerScene {
protected:
    // Needs a bus, so Begin has to come first. The velocity is written straight to the rigidbody
    // along z, which avoids waiting for the bus to accelerate.
    void Drive(float speed) { c->playerVehicle->GetComponent<engine::Rigidbody>()->SetVelocity(Vec3(0, 0, speed)); }
    game::PoliceCarChase* Chaser() {
        auto* chaser = Object("Chaser")->AddComponent<game::PoliceCarChase>();
        // The chaser asks for its target through this callback, so it gets whatever vehicle the
        // controller holds at that moment. The frame that follows lets the new component start
        // before it is used.
        chaser->gameController = [this] { return c->playerVehicle.get(); };
        runner->RunFrames(1);
        return chaser;
    }
};

TEST_F(ControllerPolice, ChaseJoinsTwoRealSecondsAfterTheBusPassesThirty) {
    engine::Prefs::SetInt("PoliceChase", 1);
    Begin();
    game::PoliceCarChase* chaser = Chaser();
    // 25 is below the threshold of 30 and must not mark the chase even after half a second; 40
    // does so within two frames.
    Drive(25.0f);
    Seconds(0.5);
    EXPECT_FALSE(c->isChasing);
    Drive(40.0f);
    runner->RunFrames(2);
    EXPECT_TRUE(c->isChasing);
    engine::Time::timeScale = 0.0f;   // the wait is real time
    // The car is still away after 1.9 s and present after 2.1 s, which brackets the two-second
    // wait from both sides.
    Seconds(1.9);
    EXPECT_FALSE(c->policeCar->activeSelf());
    Seconds(0.2);
    ASSERT_TRUE(c->policeCar->activeSelf());
    const Vec3 bus = c->playerVehicle->transform().position();
    const Vec3 police = c->policeCar->transform().position();
    EXPECT_FLOAT_EQ(police.x, bus.x);
    EXPECT_FLOAT_EQ(police.y, -4.5f);
    // The car appears 20 units behind the bus on z and in the same x, but at a fixed height of
    // -4.5 that does not depend on the bus.
    EXPECT_FLOAT_EQ(police.z, bus.z - 20.0f);
    EXPECT_TRUE(Active(c->chaseText));
    EXPECT_FLOAT_EQ(chaser->chaseSpeed, 30.0f);
    // The time scale is still zero here, so the chase text must also be hidden by real time,
    // within 3.1 s.
    Seconds(3.1);
    EXPECT_FALSE(Active(c->chaseText));
}

TEST_F(ControllerPolice, WithoutTheSwitchTheChaseIsMarkedButNoCarComes) {
    Begin();
    Drive(40.0f);
    // Three seconds is longer than the two-second wait, so a car that was merely late would have
    // shown up. The speed alone sets isChasing; the saved switch decides whether a car comes.
    Seconds(3.0);
    EXPECT_TRUE(c->isChasing);
    EXPECT_FALSE(c->policeCar->activeSelf());
    EXPECT_FALSE(Active(c->chaseText));
}

TEST_F(ControllerPolice, CrashBeforeTheChaseJoinsKeepsThePoliceAway) {
    engine::Prefs::SetInt("PoliceChase", 1);
    Begin();
    Drive(40.0f);
    // Two frames are enough to mark the chase and leave its wait pending, so the crash falls
    // inside the two seconds before the car would join.
    runner->RunFrames(2);
    c->ShowReviveScreen();   // no video: the run goes to its end screens
    Seconds(3.0);
    EXPECT_FALSE(c->policeCar->activeSelf());
    // The pending sequence must be stopped and not just left without effect, or it could still
    // bring the car in over the end screens.
    EXPECT_FALSE(c->IsSequenceRunning("ActivatePoliceCar"));
}

} // namespace
} // namespace controller_test

namespace controller_test {
namespace {

using ControllerFramework = ControllerScene;

TEST_F(ControllerFramework, TimeModeWithoutLevelsPlaysTheFirst) {
    GameManager::Instance().selectedMode = 2;
    // An empty list leaves nothing to draw a level from, so the index falls back to 0 and the
    // problem is logged.
    c->gameplay_Level_Props.clear();
    Begin();
    EXPECT_EQ(c->currentLevel, 0);
    EXPECT_TRUE(log.HasContaining("Time mode has no levels"));
}

TEST_F(ControllerFramework, InitialPropsKeepTheLevelAndPaintTheBus) {
    for (std::size_t i = 0; i < 3; ++i)
        c->gameplay_Level_Props[i].gameLevel = Object("Level" + std::to_string(i));
    GameObject* levelSpawn = Object("LevelSpawn");
    levelSpawn->transform().SetPosition(Vec3(0, 0, 50));
    // Level 1 has its own spawn point, which must win over the general one; the bus is therefore
    // expected at (0, 0, 50).
    c->gameplay_Level_Props[1].spawnPoint = levelSpawn;
    auto& bus = c->playerProps[0];
    bus.playerCamera = Object("BusCamera", nullptr, false);
    bus.playerControls = Object("BusControls", nullptr, false);
    bus.playerTextures = {"paintRed", "paintBlue"};
    // The entry holds a function that builds the vehicle in a given scene. The body and glass
    // materials differ only in name, and the skin carries both, so paint has to be chosen for each
    // material and not for a whole renderer.
    bus.player = [](engine::Scene& s) {
        GameObject* g = s.CreateGameObject("Bus");
        engine::Material body = engine::Material::Colored("Bus_Body", Vec3(1));
        engine::Material glass = engine::Material::Colored("Glass", Vec3(1));
        g->AddComponent<engine::MeshRenderer>(nullptr, body);
        s.CreateGameObject("Window", &g->transform())->AddComponent<engine::MeshRenderer>(nullptr, glass);
        auto* skin = s.CreateGameObject("Skin", &g->transform())->AddComponent<engine::SkinnedMeshRenderer>();
        skin->materials = {body, glass};
        return g;
    };
    // The controller wakes in this frame. The indices are set afterwards, so that waking cannot
    // overwrite them before SetInitialProps reads them.
    runner->RunFrames(1);
    GameManager::Instance().selectedTexture = 1;
    c->currentLevel = 1;
    c->currentPlayer = 0;
    c->SetInitialProps();
    runner->RunFrames(1);

    EXPECT_FALSE(c->gameplay_Level_Props[0].gameLevel);   // the other levels are gone
    EXPECT_TRUE(c->gameplay_Level_Props[1].gameLevel);
    EXPECT_FALSE(c->gameplay_Level_Props[2].gameLevel);
    EXPECT_TRUE(bus.playerCamera->activeSelf());
    EXPECT_TRUE(bus.playerControls->activeSelf());
    ASSERT_TRUE(c->playerVehicle);
    EXPECT_EQ(c->playerVehicle->transform().position(), Vec3(0, 0, 50));
    auto renderers = c->playerVehicle->GetComponentsInChildren<engine::MeshRenderer>(true);
    // The list covers the root as well as its children: entry 0 is the painted body on the bus
    // itself, entry 1 the window, which keeps its empty texture.
    ASSERT_EQ(renderers.size(), 2u);
    EXPECT_EQ(renderers[0]->material.texture, "paintBlue");
    EXPECT_EQ(renderers[1]->material.texture, "");
    auto* skin = c->playerVehicle->GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
    EXPECT_EQ(skin->materials[0].texture, "paintBlue");
    EXPECT_EQ(skin->materials[1].texture, "");

    GameManager::Instance().selectedTexture = 4;   // a paint the vehicle does not have
    // Only indices 0 and 1 exist in the paint list. An index outside it is logged and the present
    // paint stays on.
    c->SetMaterials();
    EXPECT_EQ(renderers[0]->material.texture, "paintBlue");
    EXPECT_TRUE(log.HasContaining("No paint 4"));
}

TEST_F(ControllerFramework, StartInstructionTypesInRealTimeWhileTheGameHolds) {
    // The last letter takes two bytes, C3 A9, so the text has four characters in five bytes.
    // Typing byte by byte would show a broken letter for one step.
    c->gameplay_Level_Props[0].levelInstruction = "Go \xC3\xA9";
    Begin();
    c->StartSequence(c->ShowStartInstruction());
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    EXPECT_TRUE(Active(c->gameplay_UI.instructionPanel));
    std::vector<std::string> shown;
    for (int i = 0; i < 8; ++i) {
        runner->RunFrames(1);
        shown.push_back(TextOf(c->gameplay_UI.startInstruction));
    }
    EXPECT_LT(shown.front().size(), 3u);   // typed one character at a time
    EXPECT_EQ(shown.back(), "Go \xC3\xA9");
    // A text ending in C3 would hold the first byte of the letter without its second.
    for (const std::string& text : shown)   // never half of the two-byte letter
        EXPECT_TRUE(text.empty() || static_cast<unsigned char>(text.back()) != 0xC3) << text;

    c->totalMinutes = 1;   // a timed level's clock is set by the scene
    c->gameplay_Level_Props[0].isTimeBased = true;
    c->currentLevel = 0;
    // The level flag alone is not enough for a clock: with the minutes set to 1 START runs
    // TimeManager, while the briefing test above sets the same flag without a time and gets none.
    c->StartPlaying();
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_FALSE(Active(c->gameplay_UI.instructionPanel));
    EXPECT_TRUE(c->IsSequenceRunning("TimeManager"));
}

} // namespace
} // namespace controller_test
