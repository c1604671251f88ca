/*
 * Builds a small playable pick-up scene in code and gives tests the means to drive it frame by
 * frame. SetUp starts a headless runner, loads a registered scene into it and adds the controller
 * and bus; the test then adds levels, and Begin() runs the first frame, which wakes them. After
 * that, time moves only through the runner, by a span or until a condition holds. The runner owns
 * the world, so the raw pointers kept here and in Level are good only until TearDown.
 */
#pragma once

#include "engine/animation/Animator.h"
#include "engine/animation/Spline.h"
#include "engine/animation/SplineFollower.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/Zarn_SaveLoad.h"
#include "game/pickup/Bus.h"
#include "game/pickup/BusArivalController.h"
#include "game/pickup/Civillian.h"
#include "game/pickup/PickupPoint.h"
#include "support/LogCapture.h"
#include "support/SceneObjects.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pickup_test {

using engine::GameObject;
using engine::Ref;
using engine::Vec3;
using game::Bus;
using game::BusArivalController;
using game::PickupPoint;
using game::StopType;

// One stop of a test level: where it stands on the route and how many passengers it has.
struct StopLayout {
    StopType type;
    // Position along the route, which runs from 0 to kRouteLength.
    float z;
    int passengers;
};

// A headless pick-up scene built in code: the controller with its panels and sounds, levels
// along straight routes up the z axis with their stops (trigger volumes tagged "BusStop",
// passengers as children, a door point and a drop point each), and the bus with its kinematic
// body, engine sound and route follower. Objects wake on the first frame, so a test adds levels
// and sets the store before Begin().
class PickupScene : public ::testing::Test {
protected:
    // Twenty frames make a second. The time tolerances and smoothing figures in the tests are
    // worked out from this step, so changing it means working them out again.
    static constexpr float kFrame = 0.05f;
    static constexpr float kRouteLength = 200.0f;

    void SetUp() override {
        engine::HeadlessDesc desc;
        desc.frameSeconds = kFrame;
        runner = std::make_unique<engine::HeadlessRunner>(desc);
        // The game loads scenes by name, so the names must be registered before anything asks for
        // them. Each registered scene is a bare one with a single named object.
        engine::SceneManager::RegisterScene("PickMeOut",
                                            [](engine::Scene& s) { s.CreateGameObject("NewPickMeOut"); });
        engine::SceneManager::RegisterScene("MiddleScene",
                                            [](engine::Scene& s) { s.CreateGameObject("NewMiddle"); });
        runner->LoadScene("PickMeOut");
        // Arrived from the menus, which loaded the progress.
        game::GameManager::Instance().Initialized = true;
        // Drops what start-up and any earlier round logged, so that tests count only lines written
        // from here on.
        log.Clear();
        Build();
    }

    void TearDown() override {
        // The world goes first, while the scenes are still registered. The pointers into it dangle
        // from here until the next SetUp builds a new scene.
        runner.reset();
        engine::SceneManager::ClearRegistry();
    }

    engine::Scene& scene() { return runner->world().activeScene(); }
    // The cast is to a reference, so an audio backend of another type throws std::bad_cast instead
    // of giving a null to follow.
    engine::NullAudio& audio() { return dynamic_cast<engine::NullAudio&>(runner->engine().audio()); }

    GameObject* Object(const std::string& name, GameObject* parent = nullptr, bool active = true) {
        return testing_support::MakeObject(scene(), name, parent, active);
    }
    engine::Text* Label(const std::string& name, GameObject* parent = nullptr, bool active = true) {
        return Object(name, parent, active)->AddComponent<engine::Text>();
    }
    // The samples are only filler; tests recognise a sound by its name, as in Played("pickup").
    static engine::AudioClipPtr Clip(const std::string& name) {
        return std::make_shared<const engine::AudioClip>(name, 8000, std::vector<float>(800, 0.1f));
    }
    engine::AudioSource* Source(const std::string& name, GameObject* parent) {
        auto* s = Object(name, parent)->AddComponent<engine::AudioSource>();
        // Nothing may sound by itself on waking, or the audio record would mix that with what the
        // game code starts.
        s->playOnAwake = false;
        return s;
    }

    // Wires by hand the references that a scene file would otherwise hold. Nothing has woken yet,
    // so the order of the assignments is free as long as an object exists before it is used.
    void Build() {
        GameObject* host = Object("BusArivalController");
        c = host->AddComponent<BusArivalController>();
        // The result panels start hidden, so a test that finds one active knows the game opened
        // it.
        c->UI.levelComplete = Object("LevelComplete", nullptr, false);
        c->UI.levelFail = Object("LevelFail", nullptr, false);
        c->UI.loadingPanel = Object("LoadingPanel", nullptr, false);
        c->UI.pausePanel = Object("PausePanel", nullptr, false);
        c->UI.loadingBar = Object("LoadingBar", c->UI.loadingPanel)->AddComponent<engine::Slider>();
        c->UI.coinsReward = Label("CoinsReward", c->UI.levelComplete);
        c->UI.LevelNum = Label("LevelNum");
        c->UI.skiplevelButton = Object("SkipLevelBtn", c->UI.levelFail, false);
        c->countDownPanel = Object("CountDownPanel", nullptr, false);
        c->rewardedPanel = Object("RewardedPanel", nullptr, false);
        c->RewardedText = Label("RewardedText", c->countDownPanel);
        c->BGM = Source("BGM", host);
        c->BGM->clip = Clip("music");
        c->audioSource = Source("Sfx", host);
        c->civillianAudio = Source("Voices", host);
        c->crashSound = Clip("crash");
        c->levelCompleteSound = Clip("levelComplete");
        c->levelFailSound = Clip("levelFail");
        c->pickupSound = Clip("pickup");
        c->dropSound = Clip("drop");
        // Three clips let a test see that the last of several is left out: hello3 must not be
        // heard while hello1 and hello2 may.
        c->civillianPick = {Clip("hello1"), Clip("hello2"), Clip("hello3")};
        c->civillianDrop = {Clip("bye1"), Clip("bye2")};

        busObject = Object("Bus");
        auto* body = busObject->AddComponent<engine::Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        // Two units each way along the route. With a stop volume reaching 1, the bus meets a stop
        // about 3 units before its centre.
        busObject->AddComponent<engine::BoxCollider>()->size = Vec3(2.0f, 2.0f, 4.0f);
        follower = busObject->AddComponent<engine::SplineFollower>();
        engineSound = busObject->AddComponent<engine::AudioSource>();
        engineSound->playOnAwake = false;
        engineSound->loop = true;
        engineSound->clip = Clip("engine");
        bus = busObject->AddComponent<Bus>();
        bus->revivePanel = Object("RevivePanel", nullptr, false);
        bus->notEnoughCoins = Object("NotEnoughCoins", nullptr, false);
        bus->intenetnotavailable = Object("NoInternet", nullptr, false);
        GameObject* countdownFrame = Object("SafeFrame", nullptr, false);
        bus->safeText = Label("SafeText", countdownFrame, false);
        bus->tyreParticles = Object("TyreParticles", busObject);
        bus->explodeParticle = Object("Explosion", busObject, false);
        c->bus = bus;
    }

    struct Level {
        GameObject* root;
        // In the order of the layout, so stops[1] is the second entry given to AddLevel. The
        // pointers do not own the stops.
        std::vector<PickupPoint*> stops;
    };

    // A level up the z axis, its route from 0 to kRouteLength.
    Level AddLevel(const std::vector<StopLayout>& stops) {
        Level level;
        // The place in the controller's list is the level's number, so the first level added is
        // Level1 and is played for a stored 1.
        level.root = Object("Level" + std::to_string(c->levels.size() + 1));
        level.root->AddComponent<engine::SplineRoute>()->spline = std::make_shared<engine::Spline>(
            std::vector<Vec3>{{0, 0, 0}, {0, 0, kRouteLength / 2}, {0, 0, kRouteLength}});
        for (const StopLayout& layout : stops) {
            GameObject* stopObject = Object("Stop", level.root);
            stopObject->tag = "BusStop";
            stopObject->transform().SetPosition({0, 0, layout.z});
            auto* volume = stopObject->AddComponent<engine::BoxCollider>();
            volume->isTrigger = true;
            volume->size = Vec3(6.0f, 4.0f, 2.0f);
            auto* stop = stopObject->AddComponent<PickupPoint>();
            stop->stopType = layout.type;
            // The door, drop point and marker hang under the level, and only passengers hang under
            // the stop. The stop fills its own passenger list, as nothing here does it.
            GameObject* door = Object("Door", level.root);
            door->transform().SetPosition({1, 0, layout.z});
            stop->carPos = door;
            GameObject* drop = Object("DropPoint", level.root);
            drop->transform().SetPosition({10, 0, layout.z});
            stop->dropPoint = drop;
            auto* marker = Object("Marker", level.root)->AddComponent<engine::Animator>();
            // No animation asset is loaded, so the parameters the game code uses must be declared
            // by hand, here and for "Walk" below.
            marker->AddTrigger("Effect");
            stop->locatorAnimator = marker;
            for (int i = 0; i < layout.passengers; ++i) {
                GameObject* p = Object("Passenger" + std::to_string(i), stopObject);
                // Passengers stand in a row one unit apart from x = 4, outside the stop volume,
                // whose half width is 3.
                p->transform().SetPosition({4.0f + static_cast<float>(i), 0, layout.z});
                p->AddComponent<game::Civillian>();
                Object("Model", p)->AddComponent<engine::Animator>()->AddBool("Walk");
            }
            level.stops.push_back(stop);
        }
        c->levels.emplace_back(level.root);
        return level;
    }

    // The usual level: a pick-up and a drop stop, twice.
    Level AddPairsLevel() {
        return AddLevel({{StopType::Pick, 30, 2},
                         {StopType::Drop, 60, 2},
                         {StopType::Pick, 100, 1},
                         {StopType::Drop, 150, 3}});
    }

    // Levels or stored values set after this call come too late for the choice of level, which is
    // made in this first frame.
    void Begin() { runner->RunFrames(1); }
    void Seconds(double s) { runner->RunFor(s); }
    // Gives false when the timeout passes first, which is why tests wrap the call in ASSERT_TRUE.
    bool RunUntil(const std::function<bool()>& pred, double timeout = 60.0) {
        return runner->RunUntil(pred, timeout);
    }
    // Holds the drive control down whenever the bus may move, as a player keeping a thumb on it.
    bool DriveUntil(const std::function<bool()>& pred, double timeout = 60.0) {
        return runner->RunUntil(
            [&] {
                // Presses before the condition is tested, on each frame where the target speed is
                // zero. At a stop the press has no effect, so repeating it is harmless, but a test
                // that needs the control released must use RunUntil or Seconds instead.
                if (c->targetSpeed == 0.0f) c->PointerInput(true);
                return pred();
            },
            timeout);
    }

    static bool Walking(GameObject* passenger) {
        // The animator sits on the child model, not on the passenger. Passing true also finds it
        // once the passenger is hidden, so a boarded passenger can still be asked.
        return passenger->GetComponentInChildren<engine::Animator>(true)->GetBool("Walk");
    }

    // Reads the store, not the controller, so after a win it gives the level to be played next; an
    // empty store counts as level 1.
    int LevelNumber() const { return engine::Prefs::GetInt(BusArivalController::kLevelKey, 1); }

    int CountEvents(const std::string& name) const {
        int n = 0;
        // A line counts only if it begins with the name followed by the row of equals signs, so
        // "started3" does not also count "started30".
        for (const auto& line : log.Lines())
            if (line.text.rfind(name + "=====", 0) == 0) ++n;
        return n;
    }

    // Declared before the runner, so it is built first and destroyed last and can catch lines from
    // the runner's whole life.
    testing_support::LogCapture log;
    std::unique_ptr<engine::HeadlessRunner> runner;
    BusArivalController* c = nullptr;
    GameObject* busObject = nullptr;
    engine::SplineFollower* follower = nullptr;
    engine::AudioSource* engineSound = nullptr;
    Bus* bus = nullptr;
};

} // namespace pickup_test
