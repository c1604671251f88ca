#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/storage/DataDir.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// Launches of the game over one data folder: each NewRun() is a new start (a fresh engine, no
// scenes registered, fresh session and progress records; the settings store is kept), and every
// scene load after Enter() is recorded with the virtual real time it happened at.
class Launches : public ::testing::Test {
protected:
    void SetUp() override { dataDir = engine::DataDir::MakeTemp("busrun-launch-"); }
    void TearDown() override {
        runner.reset();
        engine::SceneManager::ClearRegistry();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    void NewRun(float frameSeconds = 0.01f) {
        runner.reset();
        engine::SceneManager::ClearRegistry();
        game::GameManager::Instance() = game::GameManager{};
        game::SaveData::Instance() = game::SaveData{};
        engine::HeadlessDesc desc;
        desc.dataDir = dataDir;
        desc.frameSeconds = frameSeconds;
        runner = std::make_unique<engine::HeadlessRunner>(desc);
        runner->world().sceneLoaded.AddListener([this](const std::string& name) {
            loads.push_back(name);
            loadTimes.push_back(engine::Time::realtimeSinceStartup);
        });
    }
    // Builds `scene` now (its objects wake at the next frame); loads count from here.
    void Enter(const std::string& scene) {
        ASSERT_TRUE(runner->LoadScene(scene));
        loads.clear();
        loadTimes.clear();
    }
    // A scene the one under test may load, unless the build has it: an empty one, so the load is seen.
    static void StandIn(const std::string& name) {
        if (!engine::SceneManager::IsRegistered(name))
            engine::SceneManager::RegisterScene(name, [](engine::Scene& s) { s.CreateGameObject("StandIn"); });
    }

    std::string Active() { return runner->world().activeScene().name(); }
    void RunFor(double seconds) { runner->RunFor(seconds); }

    std::filesystem::path dataDir;
    std::unique_ptr<engine::HeadlessRunner> runner;
    std::vector<std::string> loads;   // scenes loaded since Enter(), in order
    std::vector<double> loadTimes;
    LogCapture log;
};

} // namespace testing_support
