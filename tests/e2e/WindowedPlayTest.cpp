#include "app/ScreenshotCommand.h"
#include "engine/runtime/Window.h"
#include "engine/runtime/WindowedRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/storage/DataDir.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiWalker.h"
#include "engine/vehicle/VehicleController.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/gameplay/Zarn_GameController.h"
#include "scenes/SceneCatalog.h"
#include "support/LogCapture.h"
#include "support/OffscreenDesc.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::UiInput;
using game::Zarn_GameController;

constexpr int kWidth = 640, kHeight = 360;

// A person at the keyboard and mouse: every event goes through SDL's queue and the window's own
// path (interface first, then the input system and the bridge), one frame at a time.
class WindowedPlay : public ::testing::Test {
protected:
    void SetUp() override {
        scenes::RegisterAllScenes();
        engine::WindowedDesc d = testing_support::OffscreenDesc(dir, kWidth, kHeight);
        d.seed = 3;
        std::string error;
        runner = engine::WindowedRunner::Create(d, error);
        if (!runner) GTEST_SKIP() << "no OpenGL 3.3 context can be created here: " << error;
        app::ScreenshotOptions choices;   // one-way greenland, level 1, the saved (tilt) scheme
        choices.env = 0;
        choices.mode = 0;
        app::ApplyChoices(choices);
        ASSERT_TRUE(runner->LoadScene("MyGamePlay"));
        ASSERT_TRUE(Until([&] { return Controller() && Controller()->playerVehicle && Bus(); }, 300));
    }
    void TearDown() override {
        runner.reset();
        engine::Time::timeScale = 1.0f;
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    Zarn_GameController* Controller() { return engine::FindObjectOfType<Zarn_GameController>(); }
    engine::VehicleController* Bus() { return engine::VehicleController::CurrentPlayer(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) runner->Step();
    }
    bool Until(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            runner->Step();
        }
        return done();
    }

    Uint32 WindowId() { return SDL_GetWindowID(runner->window().handle()); }
    void Key(SDL_Scancode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = key;
        e.key.windowID = WindowId();
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        e.button.windowID = WindowId();
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    // A click where the widget is drawn on the screen.
    void ClickOn(const char* name) {
        engine::GameObject* g = UiInput::Find(name);
        ASSERT_NE(g, nullptr) << name;
        engine::Rect r;
        ASSERT_TRUE(engine::UiWalker::ScreenRect(*g, {static_cast<float>(kWidth), static_cast<float>(kHeight)}, r));
        const int x = static_cast<int>(r.x + r.width * 0.5f), y = static_cast<int>(r.y + r.height * 0.5f);
        Mouse(SDL_MOUSEBUTTONDOWN, x, y);
        Frames(1);
        Mouse(SDL_MOUSEBUTTONUP, x, y);
        Frames(1);
    }

    testing_support::LogCapture log;
    fs::path dir = engine::DataDir::MakeTemp("busrun-play-test-");
    std::unique_ptr<engine::WindowedRunner> runner;
};

TEST_F(WindowedPlay, KeysDriveSteerTapAndHonkAndThePauseButtonsWorkWithTheMouse) {
    Zarn_GameController* c = Controller();
    const float startKmh = Bus()->speedKmh();

    // The throttle held: the bus picks up speed.
    Key(SDL_SCANCODE_W, true);
    Frames(1);
    EXPECT_EQ(Bus()->input.throttle, 1.0f);
    Frames(120);
    EXPECT_GT(Bus()->speedKmh(), startKmh + 10.0f);

    // Steering right with the keys (the tilt scheme) moves the bus to the right.
    const float x0 = Bus()->transform().position().x;
    Key(SDL_SCANCODE_D, true);
    Frames(20);
    Key(SDL_SCANCODE_D, false);
    Frames(1);
    EXPECT_GT(Bus()->transform().position().x, x0 + 0.2f);

    // The lane-change tap holds the scene's button (the game's finger on it) while the key is
    // down, and lets go after. Whether a car ahead then takes the request is the game's affair.
    engine::Selectable* lane = UiInput::Find("LaneChangeBtn")->GetComponent<engine::Selectable>();
    Key(SDL_SCANCODE_SPACE, true);
    Frames(1);
    EXPECT_TRUE(lane->pressed());
    Key(SDL_SCANCODE_SPACE, false);
    Frames(3);
    EXPECT_FALSE(lane->pressed());

    // The horn sounds while H is held.
    Key(SDL_SCANCODE_H, true);
    Frames(2);
    EXPECT_TRUE(c->hornPressed);
    Key(SDL_SCANCODE_H, false);
    Frames(3);
    EXPECT_FALSE(c->hornPressed);

    // Escape pauses; the panel's resume button, clicked with the mouse, plays on.
    Key(SDL_SCANCODE_ESCAPE, true);
    Frames(1);
    Key(SDL_SCANCODE_ESCAPE, false);
    Frames(1);
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    EXPECT_TRUE(c->gameplay_UI.pausePanel->activeInHierarchy());
    ClickOn("ResumeBtn");
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_FALSE(c->gameplay_UI.pausePanel->activeInHierarchy());

    // A click on the open road is a lane-change tap too.
    Mouse(SDL_MOUSEBUTTONDOWN, kWidth / 2, kHeight / 3);
    Frames(1);
    EXPECT_TRUE(lane->pressed());
    Mouse(SDL_MOUSEBUTTONUP, kWidth / 2, kHeight / 3);
    Frames(3);
    EXPECT_FALSE(lane->pressed());
    EXPECT_GT(Bus()->speedKmh(), startKmh);
}

} // namespace
