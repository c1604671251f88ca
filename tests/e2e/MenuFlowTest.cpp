#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/storage/DataDir.h"
#include "engine/ui/UiInput.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/gameplay/Zarn_GameController.h"
#include "scenes/SceneCatalog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

// The game as a player walks it, headless and through its own buttons only: from the consent
// question through the menus into a highway run, and back to the main menu from the pause panel
// and from the result panel.

namespace {

using engine::UiInput;

class MenuFlow : public ::testing::Test {
protected:
    MenuFlow() {
        scenes::RegisterAllScenes();
        engine::HeadlessDesc desc;
        desc.seed = 3;
        desc.frameSeconds = 0.02f;
        desc.dataDir = dir;
        runner = std::make_unique<engine::HeadlessRunner>(desc);
    }
    ~MenuFlow() override {
        runner.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::string Scene() { return runner->world().activeScene().name(); }

    // Waits for the scene, as a player waits for a loading screen.
    bool Reach(const std::string& scene, double seconds = 12.0) {
        return runner->RunUntil([&] { return Scene() == scene; }, seconds);
    }

    // Presses the button as soon as a player could: in a frame of its own, after the scene woke.
    void Press(const char* button, double seconds = 8.0) {
        SCOPED_TRACE(button);
        runner->RunFrames(1);
        const bool ready = runner->RunUntil([&] { return UiInput::WhyNotPressable(button).empty(); }, seconds);
        ASSERT_TRUE(ready) << "in " << Scene() << ": " << UiInput::WhyNotPressable(button);
        ASSERT_TRUE(UiInput::Click(button));
    }

    // From the consent question to the highway: two-way road, the first bus, greenland, level 1.
    void PlayFromTheStart() {
        ASSERT_TRUE(runner->LoadScene("ConsentScene"));
        Press("Yes");
        ASSERT_TRUE(Reach("MySplashScreen"));
        ASSERT_TRUE(Reach("MyMainMenu"));
        Press("PlayBtn");
        ASSERT_TRUE(Reach("MyPlayerSelection"));
        Press("NextBtn");
        ASSERT_TRUE(Reach("MyLevelSelection"));
        Press("TwoWayBtn");
        Press("Level1Btn");
        Press("GreenlandBtn");
        ASSERT_TRUE(Reach("MyGamePlay"));
        Press("StartPlayingBtn");
    }

    game::Zarn_GameController* Controller() {
        return runner->world().FindObjectOfType<game::Zarn_GameController>();
    }

    std::filesystem::path dir = engine::DataDir::MakeTemp("busrun-menu-flow-");
    std::unique_ptr<engine::HeadlessRunner> runner;
};

TEST_F(MenuFlow, FromConsentThroughTheMenusIntoARunAndHomeFromThePause) {
    ASSERT_NO_FATAL_FAILURE(PlayFromTheStart());
    const game::GameManager& session = game::GameManager::Instance();
    EXPECT_EQ(session.selectedMode, 1);
    EXPECT_EQ(session.selectedEnv, 0);
    EXPECT_EQ(session.selectedLevel, 0);
    EXPECT_EQ(session.selectedPlayer, 0);
    game::Zarn_GameController* run = Controller();
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(runner->RunUntil([&] { return run->playerVehicle.get() != nullptr; }, 5.0));
    runner->RunFor(2.0);
    EXPECT_FALSE(run->isEnd);

    Press("PauseBtn");
    Press("HomeBtn");
    ASSERT_TRUE(Reach("MyMainMenu"));
    // The menu answers again, and the garage's back button comes home too.
    Press("PlayBtn");
    ASSERT_TRUE(Reach("MyPlayerSelection"));
    Press("BackBtn");
    ASSERT_TRUE(Reach("MyMainMenu"));
}

TEST_F(MenuFlow, TheResultPanelRetriesTheRunOrGoesToTheMainMenu) {
    ASSERT_NO_FATAL_FAILURE(PlayFromTheStart());
    auto endRun = [&] {
        game::Zarn_GameController* run = Controller();
        ASSERT_NE(run, nullptr);
        ASSERT_TRUE(runner->RunUntil([&] { return run->playerVehicle.get() != nullptr; }, 5.0));
        runner->RunFor(1.0);
        // Off the road: the run ends at once.
        auto* body = run->playerVehicle->GetComponent<engine::Rigidbody>();
        const engine::Vec3 at = run->playerVehicle->transform().position();
        body->SetPosition(engine::Vec3(17.5f, at.y, at.z));
        ASSERT_TRUE(runner->RunUntil([&] { return run->isEnd; }, 5.0));
    };
    ASSERT_NO_FATAL_FAILURE(endRun());
    Press("CompleteRetryBtn");
    ASSERT_TRUE(runner->RunUntil([&] { return Controller() && !Controller()->isEnd; }, 8.0));
    EXPECT_EQ(Scene(), "MyGamePlay");
    Press("StartPlayingBtn");
    ASSERT_NO_FATAL_FAILURE(endRun());
    Press("CompleteHomeBtn");
    ASSERT_TRUE(Reach("MyMainMenu"));
    EXPECT_TRUE(runner->RunUntil([] { return UiInput::WhyNotPressable("PlayBtn").empty(); }, 3.0));
}

} // namespace
