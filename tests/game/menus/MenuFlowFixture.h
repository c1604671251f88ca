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
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace menutest {

// Runs of the game over one data folder: each Start() is a new launch (fresh engine and
// records, the settings store kept). The scene under test is built by `build`; the scenes it
// may load are stand-ins, and every load is recorded with the virtual real time it happened at.
class MenuFlowFixture : public ::testing::Test {
protected:
    float frameSeconds = 0.01f;   // the virtual frame of the launches that follow

    void SetUp() override { dataDir = engine::DataDir::MakeTemp("busrun-menus-"); }
    void TearDown() override {
        runner.reset();
        engine::SceneManager::ClearRegistry();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    // A new launch straight into the scene `build` makes; stand-ins for `others`.
    void Start(std::function<void(engine::Scene&)> build, const std::vector<std::string>& others) {
        runner.reset();
        engine::SceneManager::ClearRegistry();
        game::GameManager::Instance() = game::GameManager{};
        game::SaveData::Instance() = game::SaveData{};
        engine::HeadlessDesc desc;
        desc.dataDir = dataDir;
        desc.frameSeconds = frameSeconds;
        runner = std::make_unique<engine::HeadlessRunner>(desc);
        engine::SceneManager::RegisterScene("UnderTest", std::move(build));
        for (const std::string& name : others)
            engine::SceneManager::RegisterScene(name, [name](engine::Scene& s) { s.CreateGameObject(name + "Marker"); });
        loads.clear();
        runner->world().sceneLoaded.AddListener([this](const std::string& name) {
            loads.push_back(name);
            loadTimes.push_back(engine::Time::realtimeSinceStartup);
        });
        ASSERT_TRUE(runner->LoadScene("UnderTest"));
        loads.clear();
        loadTimes.clear();
    }

    std::string Active() { return runner->world().activeScene().name(); }
    void RunFor(double seconds) { runner->RunFor(seconds); }

    std::filesystem::path dataDir;
    std::unique_ptr<engine::HeadlessRunner> runner;
    std::vector<std::string> loads;   // scenes loaded since the start, in order
    std::vector<double> loadTimes;
    testing_support::LogCapture log;
};

} // namespace menutest
