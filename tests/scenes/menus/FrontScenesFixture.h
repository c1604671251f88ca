#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/storage/DataDir.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UiInput.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "scenes/SceneCatalog.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fronttest {

// Launches of the game's own scenes over one data folder, each a new run (fresh engine and
// records, the settings store kept). Scenes the front leads to that this build lacks (the main
// menu, the pick-up mode) are stand-ins, so a load of them is seen; every load is recorded.
class FrontScenes : public ::testing::Test {
protected:
    void SetUp() override { dataDir = engine::DataDir::MakeTemp("busrun-front-"); }
    void TearDown() override {
        runner.reset();
        engine::SceneManager::ClearRegistry();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    // A new run with settings `before` written first, straight into `scene`.
    void Launch(const std::string& scene, const std::vector<std::pair<std::string, int>>& before = {},
                bool withPickUp = false) {
        runner.reset();
        engine::SceneManager::ClearRegistry();
        game::GameManager::Instance() = game::GameManager{};
        game::SaveData::Instance() = game::SaveData{};
        engine::HeadlessDesc desc;
        desc.dataDir = dataDir;
        desc.frameSeconds = 0.01f;
        runner = std::make_unique<engine::HeadlessRunner>(desc);
        scenes::RegisterAllScenes();
        for (const char* name : {"MyMainMenu", withPickUp ? "PickMeOut" : nullptr})
            if (name && !engine::SceneManager::IsRegistered(name))
                engine::SceneManager::RegisterScene(name, [](engine::Scene& s) { s.CreateGameObject("StandIn"); });
        for (const auto& [key, value] : before) engine::Prefs::SetInt(key, value);
        loads.clear();
        loadTimes.clear();
        runner->world().sceneLoaded.AddListener([this](const std::string& name) {
            loads.push_back(name);
            loadTimes.push_back(engine::Time::realtimeSinceStartup);
        });
        ASSERT_TRUE(runner->LoadScene(scene));
        loads.clear();
        loadTimes.clear();
        runner->RunFrames(2);
    }

    void RunFor(double seconds) { runner->RunFor(seconds); }
    static bool Pressable(const char* name) { return engine::UiInput::WhyNotPressable(name).empty(); }
    static bool Shown(const char* name) {
        engine::GameObject* g = engine::UiInput::Find(name);
        return g && g->activeInHierarchy();
    }

    std::filesystem::path dataDir;
    std::unique_ptr<engine::HeadlessRunner> runner;
    std::vector<std::string> loads;   // scenes loaded since the launch, in order
    std::vector<double> loadTimes;
    testing_support::LogCapture log;
};

} // namespace fronttest
