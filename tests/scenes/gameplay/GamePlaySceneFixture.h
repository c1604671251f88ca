#pragma once

#include "engine/services/net/Net.h"
#include "engine/core/World.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/ui/UiInput.h"
#include "game/gameplay/Zarn_GameController.h"
#include "scenes/GamePlayScene.h"
#include "scenes/SceneCatalog.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace testing_support {

// A headless engine with every scene registered, ready to load the play scene.
class GamePlaySceneFixture : public ::testing::Test {
protected:
    GamePlaySceneFixture() : runner(Desc()) {
        scenes::RegisterAllScenes();
        // The scene's own views and flows; no ad loads or holds the game (the ads' tests go online).
        engine::Net::SetOffline(true);
    }

    static engine::HeadlessDesc Desc() {
        engine::HeadlessDesc desc;
        desc.seed = 7;
        desc.frameSeconds = 0.02f;
        return desc;
    }

    game::Zarn_GameController* Controller() { return engine::FindObjectOfType<game::Zarn_GameController>(); }

    // Runs until the start-up has placed the bus, pressing START on the level's briefing.
    bool AwaitBus(double timeout = 3.0) {
        auto briefed = [&] {
            game::Zarn_GameController* c = Controller();
            return c && c->gameplay_UI.instructionPanel && c->gameplay_UI.instructionPanel->activeInHierarchy();
        };
        auto started = [&] { return Controller() && Controller()->playerVehicle; };
        if (!runner.RunUntil([&] { return briefed() || started(); }, timeout)) return false;
        if (briefed() && !engine::UiInput::Click("StartPlayingBtn")) return false;
        return runner.RunUntil(started, timeout);
    }

    // Loads the scene and runs until its start-up sequence has placed the bus.
    engine::GameObject* Start() {
        EXPECT_TRUE(runner.LoadScene(scenes::kGamePlayScene));
        EXPECT_TRUE(AwaitBus());
        game::Zarn_GameController* c = Controller();
        return c ? c->playerVehicle.get() : nullptr;
    }

    LogCapture log;
    engine::HeadlessRunner runner;
};

} // namespace testing_support
