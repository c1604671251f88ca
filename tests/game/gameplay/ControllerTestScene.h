/*
 * Provides the fixture on which the controller tests are built. SetUp() creates a headless runner,
 * registers the scenes that navigation can load and wires a controller to bare objects; no frame
 * runs until a test asks for one. Begin() then steps through start-up, and Seconds() or the runner
 * moves time on in fixed frames. Results are read back from the controller's own fields, from the
 * captured log and from the audio backend, which records what was started.
 */
#pragma once

#include "engine/runtime/HeadlessRunner.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehicleSettings.h"
#include "game/ads/MyAdsManager.h"
#include "game/core/AnalyticsRelay.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/Zarn_SaveLoad.h"
#include "game/gameplay/Zarn_GameController.h"
#include "game/traffic/TrackSpawner.h"
#include "game/traffic/TrafficSpawner.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace controller_test {

using engine::GameObject;
using engine::Ref;
using engine::Vec3;
using game::GameManager;
using game::SaveData;
using game::Zarn_GameController;

// A headless highway scene reduced to what the controller touches: its interface objects,
// sounds, a stand-in bus template, empty road and traffic spawners, a police car and the two
// scenes navigation loads. Objects wake on the first frame, so a test sets fields, the save
// and the session first and then calls Begin().
class ControllerScene : public ::testing::Test {
protected:
    // Time moves in steps of this size, so a wait of 0.15 s is three frames. Waits in the tests
    // run a little past the moment they are after.
    static constexpr float kFrame = 0.05f;

    void SetUp() override {
        log.Clear();   // tests that rebuild the scene for each case read only their own lines
        engine::HeadlessDesc desc;
        desc.frameSeconds = kFrame;
        // The runner has to exist before Build(), because scene() reaches the active scene through
        // it.
        runner = std::make_unique<engine::HeadlessRunner>(desc);
        // Each registered scene holds nothing but a marker object, named differently from the
        // scene, by which a test can tell that the load has finished.
        engine::SceneManager::RegisterScene("MyGamePlay", [](engine::Scene& s) { s.CreateGameObject("NewGamePlay"); });
        engine::SceneManager::RegisterScene("MyMainMenu", [](engine::Scene& s) { s.CreateGameObject("NewMainMenu"); });
        Build();
    }

    // Tests that rebuild the scene must call this before SetUp(). Assigning a new runner over a
    // live one would construct the second before destroying the first. The world goes before the
    // registry is emptied.
    void TearDown() override {
        runner.reset();
        engine::SceneManager::ClearRegistry();
    }

    engine::Scene& scene() { return runner->world().activeScene(); }

    GameObject* Object(const std::string& name, GameObject* parent = nullptr, bool active = true) {
        GameObject* g = scene().CreateGameObject(name, parent ? &parent->transform() : nullptr);
        g->SetActive(active);
        return g;
    }
    engine::Text* Label(const std::string& name, GameObject* parent = nullptr) {
        return Object(name, parent)->AddComponent<engine::Text>();
    }
    engine::AudioClipPtr Clip(const std::string& name) {
        return std::make_shared<const engine::AudioClip>(name, 8000, std::vector<float>(4000, 0.1f));
    }
    // The object and its clip share a name, so a test can look up starts by clip name. Turning
    // playOnAwake off keeps sounds from starting merely because the scene woke.
    engine::AudioSource* Source(const std::string& clipName, GameObject* parent) {
        auto* s = Object(clipName, parent)->AddComponent<engine::AudioSource>();
        s->clip = Clip(clipName);
        s->playOnAwake = false;
        return s;
    }
    // The mark starts hidden and is the button's first child, which is where the quality test
    // looks with GetChild(0).
    engine::Button* MarkedButton(const std::string& name) {
        GameObject* b = Object(name);
        Object(name + "Mark", b, false);
        return b->AddComponent<engine::Button>();
    }

    // Fills in the controller while it is still asleep: no frame runs in here, so the order of
    // assignments does not matter to it, only that they are done before Begin(). The scene owns
    // the objects, and the controller and the fixture merely refer to them.
    void Build() {
        GameObject* host = Object("GameController");
        c = host->AddComponent<Zarn_GameController>();
        auto& ui = c->gameplay_UI;
        auto& snd = c->soundProps;

        snd.bgMusic = Source("music", host);
        snd.bgMusic->loop = true;
        snd.defaultBtnSFX = Source("button", host);
        snd.winSFX = Source("win", host);
        snd.loseSFX = Source("lose", host);
        snd.gameCompleteSFX = Source("gameComplete", host);
        snd.countDownSFX = Source("tick", host);
        // The indicator, crash and horn sources share this parent, apart from the sounds placed
        // under the controller's own object.
        allAudio = Object("All Audio Sources");
        snd.indicatorSFX = Source("indicator", allAudio);
        snd.collideSFX = Source("crash", allAudio);
        snd.horn = Source("hornSource", allAudio);
        snd.hornSound = Clip("horn");

        // Panels start hidden, so finding one active later means that something opened it during
        // the test.
        ui.pausePanel = Object("PausePanel", nullptr, false);
        ui.levelCompletePanel = Object("LevelCompletePanel", nullptr, false);
        crashedText = Label("CrashedText", ui.levelCompletePanel);
        ui.gameCompletePanel = Object("GameCompletePanel", nullptr, false);
        ui.levelFailPanel = Object("LevelFailPanel", nullptr, false);
        ui.loadingPanel = Object("LoadingPanel", nullptr, false);
        ui.instructionPanel = Object("InstructionPanel", nullptr, false);
        ui.successPanel = Object("SuccessPanel", nullptr, false);
        ui.brokenGlass = Object("BrokenGlass", nullptr, false);
        ui.controllerButtons = Object("ControllerButtons");
        ui.volumeSlider = Object("VolumeSlider")->AddComponent<engine::Slider>();
        ui.loadingSlider = Object("LoadingSlider", ui.loadingPanel)->AddComponent<engine::Slider>();
        ui.truckSlider = Object("TruckSlider", ui.loadingPanel)->AddComponent<engine::Slider>();
        ui.gameLevel = Label("GameLevel");
        clock = Object("Clock");
        ui.levelTime = Label("LevelTime", clock);
        ui.totalCoins = Label("TotalCoins");
        ui.startInstruction = Label("StartInstruction", ui.instructionPanel);
        ui.levelCompleteCoins = Label("LevelCompleteCoins", ui.levelCompletePanel);
        ui.gameCompleteCoins = Label("GameCompleteCoins", ui.gameCompletePanel);
        ui.plusCoins = Label("PlusCoins");
        ui.levelScore = Label("LevelScore", ui.levelCompletePanel);
        ui.totalCoin = Label("TotalCoin", ui.levelCompletePanel);
        ui.controlSwitcher = Object("ControlSwitcher")->AddComponent<engine::Image>();
        c->touchSprite = "touch";
        c->steeringSprite = "steering";
        c->tiltSprite = "tilt";
        for (const char* name : {"Touch", "Steering", "Tilt"}) c->controlBtns.emplace_back(MarkedButton(name));
        // A button's position in this list is its quality level: Low is 0, Medium 1 and High 2.
        for (const char* name : {"Low", "Medium", "High"}) c->graphicBtns.emplace_back(MarkedButton(name));

        c->rewardedInterstitialPanel = Object("DoubleCoinsPanel", nullptr, false);
        c->rewardedTimer = Label("DoubleCoinsTimer", c->rewardedInterstitialPanel);
        c->reviveInterstitialPanel = Object("RevivePanel", nullptr, false);
        c->notEnoughCoins = Object("NotEnoughCoins", nullptr, false);
        c->intenetnotavailable = Object("NoInternet", nullptr, false);
        c->safeText = Object("SafeText", nullptr, false)->AddComponent<engine::Text>();
        c->chaseText = Object("ChaseText", nullptr, false);
        c->livesText = Label("Lives");
        c->rearViewMirror = Object("RearViewMirror", nullptr, false);
        c->policeCar = Object("PoliceCar", nullptr, false);
        c->coinAnimator = Object("CoinPopup")->AddComponent<engine::Animator>();
        c->coinAnimator->AddTrigger("AddCoins");
        c->timerAnimator = Object("ClockAnimator")->AddComponent<engine::Animator>();
        c->timerAnimator->AddState("Idle");
        c->timerAnimator->AddState("AddCoinsAnim");
        c->directionaLight = Object("Sun")->AddComponent<engine::Light>();
        c->directionaLight->type = engine::LightType::Directional;
        // The skies follow the environment order that the navigation events show: 0 greenland, 1
        // snow, 2 city, 3 desert.
        for (const char* sky : {"SkyGreen", "SkySnow", "SkyCity", "SkyDesert"}) {
            engine::Material m;
            m.name = sky;
            c->skybox.push_back(m);
        }

        GameObject* spawn = Object("SpawnPoint");
        spawn->transform().SetPosition(Vec3(3.0f, 0.5f, 10.0f));
        c->spawnPoint = spawn;
        game::Gameplay_PlayerProps bus;
        // A function that makes the bus, not a finished object, so the bus appears only when it is
        // called with a scene.
        bus.player = [](engine::Scene& s) {
            GameObject* g = s.CreateGameObject("Bus");
            g->tag = "Player";
            auto* body = g->AddComponent<engine::Rigidbody>();
            // The road patches here are bare objects with nothing to stand on, so gravity would
            // pull the bus down.
            body->useGravity = false;
            return g;
        };
        c->playerProps.push_back(bus);

        track = Object("TrackSpawner")->AddComponent<game::TrackSpawner>();
        // One patch for each of the four environments, so any selectedEnv from 0 to 3 has an
        // entry.
        for (int env = 0; env < 4; ++env)
            track->patches.push_back([](engine::Scene& s) { return s.CreateGameObject("RoadPatch"); });
        track->trackTemplates.resize(2, [](engine::Scene& s) { return s.CreateGameObject("Slot"); });
        track->initialSpawnCount = 2;
        c->trackSpawner = track;
        traffic = Object("TrafficSpawner")->AddComponent<game::TrafficSpawner>();
        // With no cars placed at the start, tests count passed vehicles by calling AddCoins()
        // themselves.
        traffic->initialSpawnCount = 0;
        c->trafficSpawner = traffic;

        // Three levels give indices 0 to 2, enough to test both moving on and staying at the last
        // one.
        for (int i = 0; i < 3; ++i) {
            game::Gameplay_Level_Props level;
            level.winReward = 50;
            level.loseReward = 5;
            c->gameplay_Level_Props.push_back(level);
        }
    }

    // Runs the start-up sequence to its end (five real-time waits of 0.2 s). A level with a
    // briefing holds after the second; the player presses START at once.
    void Begin() {
        // Nine frames: past the waits ending at 0.2 and 0.4 s, where a briefing would hold, but
        // short of the third at 0.6 s.
        runner->RunFor(0.45);
        const bool briefed = c->gameplay_UI.instructionPanel && c->gameplay_UI.instructionPanel->activeSelf();
        if (briefed) c->StartPlaying();
        // Three waits, 0.6 s in all, are left at most. Both lengths leave a margin for waits that
        // end on a frame boundary, and the briefed path gets one frame more.
        runner->RunFor(briefed ? 0.8 : 0.75);
    }
    void Seconds(double s) { runner->RunFor(s); }

    // The cast is to a reference, so a different audio backend throws std::bad_cast here instead
    // of giving a null pointer.
    engine::NullAudio& audio() { return dynamic_cast<engine::NullAudio&>(runner->engine().audio()); }

    // Analytics events sent so far, as "name=value" (LogEvents writes name=====id======value).
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        for (const auto& line : log.Lines()) {
            const auto a = line.text.find("=====");
            // The search starts behind the first separator. For "foo=====foo======started", a is 3
            // and b is 11, the identifier is the 3 characters from 8, and the value starts at 17.
            // When a was not found the search starts at 0, and the next line skips the entry
            // anyway.
            const auto b = line.text.find("======", a == std::string::npos ? 0 : a + 5);
            if (a == std::string::npos || b == std::string::npos) continue;
            const std::string name = line.text.substr(0, a);
            if (line.text.substr(a + 5, b - a - 5) != name) continue;   // identifier is the name
            out.push_back(name + "=" + line.text.substr(b + 6));
        }
        return out;
    }

    // A save as an earlier session left it, for the start-up load to find.
    void StoreProgress(int coins) {
        // The save in memory is blanked after storing, so a test that later sees these coins knows
        // they were loaded.
        SaveData::Instance().Coins = coins;
        game::Zarn_SaveLoad::SaveProgress();
        SaveData::Instance() = SaveData{};
    }

    // The revive offer as the crash leaves it when a rewarded video is available.
    void OpenReviveOffer() {
        // Sets the crash state by hand instead of calling ShowReviveScreen(). The sequence's delay
        // has to pass in real time, since the time scale is 0 while the 1.1 s run.
        c->isTrafficHit = true;
        engine::Time::timeScale = 0.0f;
        c->timerPaused = true;
        c->StartSequence(c->DelayRevivePanel());
        Seconds(1.1);
    }

    // An ad manager whose rewarded interstitial reports loaded.
    game::MyAdsManager* LoadedAdManager() {
        auto* ads = Object("AdsManager")->AddComponent<game::MyAdsManager>();
        // Set before the first frame, so the manager already has this state when it wakes.
        ads->rewardedInterstitialViewState = game::AdViewState::IsLoaded;
        runner->RunFrames(1);
        return ads;
    }

    // An unset reference counts as inactive, so EXPECT_FALSE(Active(...)) also passes for a panel
    // that was never assigned.
    static bool Active(const Ref<GameObject>& g) { return g && g->activeSelf(); }
    // The placeholder turns an unset label into a readable mismatch instead of a null access.
    static std::string TextOf(const Ref<engine::Text>& t) { return t ? t->text : "<none>"; }

    // Declared before the runner, so it is destroyed after it and outlives anything the runner
    // still logs.
    testing_support::LogCapture log;
    std::unique_ptr<engine::HeadlessRunner> runner;
    // These plain pointers do not own anything. They hold good until the runner is reset or
    // another scene replaces this one, and Build() assigns them again.
    Zarn_GameController* c = nullptr;
    GameObject* allAudio = nullptr;
    GameObject* clock = nullptr;
    engine::Text* crashedText = nullptr;
    game::TrackSpawner* track = nullptr;
    game::TrafficSpawner* traffic = nullptr;
};

} // namespace controller_test
