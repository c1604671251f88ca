#pragma once

#include "engine/runtime/HeadlessRunner.h"
#include "engine/services/net/Net.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/services/analytics/AnalyticsService.h"
#include "engine/storage/DataDir.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UiInput.h"
#include "engine/vehicle/VehicleSettings.h"
#include "game/core/AnalyticsRelay.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/gameplay/EndlessVehicleControl.h"
#include "game/gameplay/Zarn_GameController.h"
#include "game/traffic/TrafficSpawner.h"
#include "game/traffic/TrafficVehicle.h"
#include "scenes/GamePlayScene.h"
#include "scenes/SceneCatalog.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>

namespace highway_e2e {

using engine::GameObject;
using engine::UiInput;
using engine::Vec3;
using game::EndlessVehicleControl;
using game::GameManager;
using game::SaveData;
using game::TrafficVehicle;
using game::Zarn_GameController;

// A fresh start of the game headless, straight into MyGamePlay with the menus' choices, and the
// moves a level designer makes to set up a moment of play: a traffic car put in front of the
// bus, the bus put somewhere else.
class HighwayFlow : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.02f;   // one fixed step per frame

    void SetUp() override {
        scenes::RegisterAllScenes();
        engine::HeadlessDesc desc;
        desc.seed = 5;
        desc.frameSeconds = kFrame;
        if (dataDir.empty()) dataDir = engine::DataDir::MakeTemp("busrun-highway-");
        desc.dataDir = dataDir;
        runner = std::make_unique<engine::HeadlessRunner>(desc);
        // These runs are about the game, not its ads: no network, so no ad loads or holds the
        // game. The ads' own tests go online.
        engine::Net::SetOffline(true);
    }

    void TearDown() override {
        runner.reset();
        if (!keepData_) {
            std::error_code ec;
            std::filesystem::remove_all(dataDir, ec);
            dataDir.clear();
        }
    }

    // The game closed and started again: over the same data folder (the save kept) or a new one.
    void Restart(bool keepSave) {
        keepData_ = keepSave;
        TearDown();
        keepData_ = false;
        SetUp();
    }

    // What the selection screens leave behind, then the scene until its start-up has finished.
    void Start(int mode, bool policeChase = false, int level = 0) {
        GameManager& gm = GameManager::Instance();
        gm.selectedMode = mode;
        gm.selectedLevel = level;
        engine::Prefs::SetInt("PoliceChase", policeChase ? 1 : 0);
        ASSERT_TRUE(runner->LoadScene(scenes::kGamePlayScene));
        ASSERT_TRUE(AwaitBus(3.0));
        c = Controller();
        busObject = c->playerVehicle.get();
        bus = busObject->GetComponent<EndlessVehicleControl>();
        body = busObject->GetComponent<engine::Rigidbody>();
        ASSERT_NE(bus, nullptr);
        ASSERT_NE(body, nullptr);
        // The rest of start-up: settings, controls, start events.
        Seconds(0.6);
    }

    // The analytics check answers from a worker thread in wall time, while the game runs on a
    // virtual clock far faster than that: wait for the answer as a device's frames would.
    bool WaitForAnalytics() {
        for (int i = 0; i < 500 && !game::AnalyticsRelay::isReady; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            engine::MainThread::Drain();
        }
        return game::AnalyticsRelay::isReady;
    }

    Zarn_GameController* Controller() { return engine::FindObjectOfType<Zarn_GameController>(); }
    // The scene until its bus is on the road. The level's briefing comes first: the player reads
    // it and presses START.
    bool AwaitBus(double timeout) {
        auto started = [&] { return Controller() && Controller()->playerVehicle; };
        if (!runner->RunUntil([&] { return Briefed() || started(); }, timeout)) return false;
        if (Briefed() && !UiInput::Click("StartPlayingBtn")) return false;
        return runner->RunUntil(started, timeout);
    }
    bool Briefed() {
        Zarn_GameController* g = Controller();
        return g && g->gameplay_UI.instructionPanel && g->gameplay_UI.instructionPanel->activeInHierarchy();
    }
    game::TrafficSpawner* Traffic() { return c->trafficSpawner.get(); }

    void Frames(int n) { runner->RunFrames(n); }
    void Seconds(double s) { runner->RunFor(s); }
    template <class F>
    bool Until(F&& pred, double timeout) {
        return runner->RunUntil(pred, timeout);
    }

    Vec3 BusAt() const { return busObject->transform().position(); }

    float HalfLength(const GameObject* g) const {
        const auto* box = g->GetComponent<engine::BoxCollider>();
        return box ? box->size.z * 0.5f : 0.0f;
    }

    int LaneOf(float x) {
        int best = 0;
        const auto& lanes = Traffic()->trafficLanes;
        for (std::size_t i = 1; i < lanes.size(); ++i)
            if (std::fabs(lanes[i]->transform().position().x - x) <
                std::fabs(lanes[static_cast<std::size_t>(best)]->transform().position().x - x))
                best = static_cast<int>(i);
        return best;
    }

    // The oldest listed traffic car still in play: the spawner holds every car while that one is
    // far from the bus, so it is the one a test brings to the bus.
    TrafficVehicle* NextCar() {
        for (const auto& ref : Traffic()->vehicleSpawned) {
            GameObject* g = ref.get();
            if (!g || !g->activeInHierarchy()) continue;
            auto* v = g->GetComponent<TrafficVehicle>();
            if (v && !v->immobilized && !v->isReversed) return v;
        }
        return nullptr;
    }

    // A real traffic car of the run set down in the bus's lane with `gap` between the bus's nose
    // and its tail, crawling at `speed`.
    TrafficVehicle* CarAhead(float gap, float speed = 2.0f) {
        TrafficVehicle* car = NextCar();
        if (!car) return nullptr;
        GameObject* g = car->gameObject();
        const Vec3 at = BusAt();
        const float z = at.z + HalfLength(busObject) + gap + HalfLength(g);
        car->maximumSpeed = speed;
        car->_maximumSpeed = speed;
        car->currentLine = LaneOf(at.x);   // its lane bookkeeping follows it to the bus's lane
        car->changingLines = TrafficVehicle::ChangingLines::Straight;
        car->canChangeLane = false;
        if (auto* rb = g->GetComponent<engine::Rigidbody>()) {
            rb->SetPosition(Vec3(at.x, g->transform().position().y, z));
            rb->SetVelocity(Vec3(0.0f, 0.0f, speed));
        }
        return car;
    }

    // A car close enough that the bus runs into it on the next steps.
    TrafficVehicle* CrashIntoCar() { return CarAhead(0.3f, 0.0f); }

    testing_support::LogCapture log;
    std::filesystem::path dataDir;
    bool keepData_ = false;
    std::unique_ptr<engine::HeadlessRunner> runner;
    Zarn_GameController* c = nullptr;
    GameObject* busObject = nullptr;
    EndlessVehicleControl* bus = nullptr;
    engine::Rigidbody* body = nullptr;
};

} // namespace highway_e2e
