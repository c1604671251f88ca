#include "app/ScreenshotCommand.h"
#include "engine/runtime/Window.h"
#include "engine/runtime/WindowedRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/vehicle/VehicleCamera.h"
#include "engine/input/InputSystem.h"
#include "engine/services/net/Net.h"
#include "engine/storage/DataDir.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFocus.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiWalker.h"
#include "engine/vehicle/VehicleController.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/gameplay/EndlessVehicleControl.h"
#include "game/gameplay/Zarn_GameController.h"
#include "scenes/SceneCatalog.h"
#include "scenes/props/BusProps.h"
#include "scenes/props/LaneMarkers.h"
#include "support/LogCapture.h"
#include "support/OffscreenDesc.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <cmath>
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
        // Play, not its ads: no test card comes over the game.
        engine::Net::SetOffline(true);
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
    void Press(SDL_Scancode key) {
        Key(key, true);
        Frames(1);
        Key(key, false);
        Frames(1);
    }
    void Window(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(id);
        e.window.windowID = WindowId();
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    void Motion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.windowID = WindowId();
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    // The widget the keyboard's ring is on, by name; empty when none.
    std::string Focused() {
        engine::Selectable* s = engine::UiFocus::Current();
        return s && engine::UiFocus::ringVisible() ? s->gameObject()->name : std::string();
    }
    bool Paused() {
        return engine::Time::timeScale == 0.0f && Controller()->gameplay_UI.pausePanel->activeInHierarchy();
    }
    // Up to speed in the third lane, the throttle held.
    void UpToSpeed() {
        Key(SDL_SCANCODE_W, true);
        Frames(150);
        ASSERT_GT(Bus()->speedKmh(), 60.0f);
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

TEST_F(WindowedPlay, AKeyTapNudgesTheBusPartOfALaneAndAHeldKeyChangesLane) {
    const float lane = scenes::kLaneX[1] - scenes::kLaneX[0];
    UpToSpeed();
    const float x0 = Bus()->transform().position().x;
    Key(SDL_SCANCODE_A, true);
    Frames(21);   // 0.35 s
    Key(SDL_SCANCODE_A, false);
    float lowestUp = 1.0f;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        lowestUp = std::min(lowestUp, Bus()->transform().up().y);
    }
    const float tap = x0 - Bus()->transform().position().x;
    EXPECT_GT(tap, 0.2f) << "the tap steers left";
    EXPECT_LT(tap, 0.6f * lane) << "a tap moves the bus part of a lane, not across the road";
    EXPECT_GT(lowestUp, 0.95f) << "and it stays on its wheels";
    EXPECT_LT(std::fabs(game::EndlessVehicleControl::WrapAngle(Bus()->transform().eulerAngles().y)), 1.0f)
        << "off the keys it straightens up along the road";

    const float x1 = Bus()->transform().position().x;
    Key(SDL_SCANCODE_A, true);
    Frames(60);
    Key(SDL_SCANCODE_A, false);
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        lowestUp = std::min(lowestUp, Bus()->transform().up().y);
    }
    EXPECT_GT(x1 - Bus()->transform().position().x, lane) << "a held key still changes lane";
    EXPECT_GT(lowestUp, 0.95f);
    EXPECT_FALSE(Controller()->isShowFinal);
}

TEST_F(WindowedPlay, ThePointerSteersOnlyWhenTurnedOnAndHeld) {
    UpToSpeed();
    const float x0 = Bus()->transform().position().x;
    for (int i = 0; i < 40; ++i) {   // the pointer swept to the window's right edge
        Motion(kWidth / 2 + i * (kWidth / 80), kHeight / 2);
        Frames(1);
    }
    EXPECT_EQ(Bus()->input.tilt, 0.0f);
    EXPECT_NEAR(Bus()->transform().position().x, x0, 0.05f) << "a moved mouse does not steer by default";

    // Turned on in the settings, a held left button on the road steers by the pointer's place.
    engine::Prefs::SetInt(engine::InputSystem::kPointerSteeringKey, 1);
    Motion(kWidth - 20, kHeight / 3);
    Frames(2);
    EXPECT_EQ(Bus()->input.tilt, 0.0f) << "not while no button is held";
    Mouse(SDL_MOUSEBUTTONDOWN, kWidth - 20, kHeight / 3);
    Frames(2);
    EXPECT_GT(Bus()->input.tilt, 0.0f);
    EXPECT_FALSE(UiInput::Find("LaneChangeBtn")->GetComponent<engine::Selectable>()->pressed())
        << "a steering press is no lane-change tap";
    Mouse(SDL_MOUSEBUTTONUP, kWidth - 20, kHeight / 3);
    Frames(2);
    EXPECT_EQ(Bus()->input.tilt, 0.0f);
}

TEST_F(WindowedPlay, EscapeAndPTogglePauseAndThePanelsWorkWithTheKeyboard) {
    UpToSpeed();
    Press(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(Paused());
    Press(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(Paused()) << "Esc on the pause panel plays on";
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    Press(SDL_SCANCODE_P);
    ASSERT_TRUE(Paused());
    Press(SDL_SCANCODE_P);
    EXPECT_FALSE(Paused());

    // On the panel the arrows move a visible focus and do not steer; Enter presses.
    Press(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(Paused());
    const engine::VehicleInput before = Bus()->input;
    EXPECT_EQ(Focused(), "");
    Press(SDL_SCANCODE_DOWN);
    EXPECT_EQ(Focused(), "ResumeBtn") << "the first key shows the ring";
    Press(SDL_SCANCODE_DOWN);
    EXPECT_EQ(Focused(), "RestartBtn");
    Key(SDL_SCANCODE_LEFT, true);
    Frames(3);
    EXPECT_EQ(Bus()->input.steerLeftHeld, before.steerLeftHeld) << "the arrows do not reach the bus";
    Key(SDL_SCANCODE_LEFT, false);
    Frames(1);

    // Settings by Tab and Enter; Esc closes them and leaves the game paused.
    for (int i = 0; i < 8 && Focused() != "SettingsBtn"; ++i) Press(SDL_SCANCODE_TAB);
    ASSERT_EQ(Focused(), "SettingsBtn");
    Press(SDL_SCANCODE_RETURN);
    engine::GameObject* settings = UiInput::Find("SettingsPanel");
    ASSERT_TRUE(settings->activeInHierarchy());
    Press(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(settings->activeInHierarchy());
    EXPECT_TRUE(Paused());

    Press(SDL_SCANCODE_UP);
    while (Focused() != "ResumeBtn" && Focused() != "") Press(SDL_SCANCODE_UP);
    ASSERT_EQ(Focused(), "ResumeBtn");
    Press(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(Paused()) << "Enter on RESUME plays on";
    EXPECT_EQ(Focused(), "") << "playing again drops the panel's focus";

    // Space pressed a control; held on into play it taps no lane change.
    Press(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(Paused());
    Press(SDL_SCANCODE_DOWN);
    ASSERT_EQ(Focused(), "ResumeBtn");
    Key(SDL_SCANCODE_SPACE, true);
    Frames(3);
    EXPECT_FALSE(Paused());
    EXPECT_FALSE(UiInput::Find("LaneChangeBtn")->GetComponent<engine::Selectable>()->pressed());
    Key(SDL_SCANCODE_SPACE, false);
    Frames(1);
}

// Rebinding from the pause panel's settings: the key list takes the next key, refuses a menu
// key with its reason, and back in play the new key steers while the old one does nothing.
TEST_F(WindowedPlay, AKeyReboundInTheSettingsSteersTheBus) {
    UpToSpeed();
    Press(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(Paused());
    ClickOn("SettingsBtn");
    ClickOn("DesktopSettingsBtn");
    ClickOn("KeyBindingsBtn");
    ASSERT_TRUE(UiInput::Find("KeyBindingsPanel")->activeInHierarchy());
    ClickOn("RebindSteerRightBtn");
    engine::Text* caption = UiInput::Find("RebindSteerRightBtn")->transform().GetChild(0)->gameObject()->GetComponent<engine::Text>();
    EXPECT_EQ(caption->text, "PRESS A KEY...");
    Press(SDL_SCANCODE_UP);
    EXPECT_EQ(UiInput::Find("KeyStatusText")->GetComponent<engine::Text>()->text, "THE ARROWS MOVE THROUGH MENUS");
    EXPECT_EQ(Focused(), "") << "the refused key went to the rebind, not to the focus";
    Press(SDL_SCANCODE_L);
    EXPECT_EQ(caption->text, "L / RIGHT");
    EXPECT_EQ(engine::Prefs::GetString("Keys.SteerRight"), R"(["L","Right"])");

    // Back out panel by panel with Esc, into play.
    for (int i = 0; i < 4; ++i) Press(SDL_SCANCODE_ESCAPE);
    ASSERT_FALSE(Paused());
    Key(SDL_SCANCODE_D, true);
    Frames(3);
    EXPECT_FALSE(Bus()->input.steerRightHeld) << "D steers no more";
    Key(SDL_SCANCODE_D, false);
    const float x0 = Bus()->transform().position().x;
    Key(SDL_SCANCODE_L, true);
    Frames(20);
    EXPECT_TRUE(Bus()->input.steerRightHeld);
    Key(SDL_SCANCODE_L, false);
    Frames(1);
    EXPECT_GT(Bus()->transform().position().x, x0 + 0.2f);
}

TEST_F(WindowedPlay, LosingTheWindowsFocusPausesADrivenGameOnly) {
    UpToSpeed();
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Frames(1);
    EXPECT_TRUE(Paused());
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frames(1);
    EXPECT_TRUE(Paused()) << "coming back does not resume by itself";
    Press(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(Paused());
}

TEST_F(WindowedPlay, AResultPanelIsWorkedWithEnterAndKeepsThePausePanelShut) {
    Zarn_GameController* c = Controller();
    UpToSpeed();
    engine::Rigidbody* body = Bus()->gameObject()->GetComponent<engine::Rigidbody>();
    const engine::Vec3 at = Bus()->transform().position();
    body->SetPosition(engine::Vec3(17.5f, at.y, at.z));   // off the road: the run ends
    ASSERT_TRUE(Until([&] { return c->isEnd; }, 600));
    ASSERT_TRUE(c->gameplay_UI.levelCompletePanel->activeInHierarchy());

    // Esc is not tried here: on a result it is the way home, which leaves the scene.
    Press(SDL_SCANCODE_P);
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Frames(1);
    EXPECT_FALSE(c->gameplay_UI.pausePanel->activeInHierarchy()) << "no pause panel under a result";
    EXPECT_TRUE(c->gameplay_UI.levelCompletePanel->activeInHierarchy());

    Press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(Focused(), "CompleteHomeBtn") << "the first live button takes the ring";
    Press(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(Focused(), "CompleteRetryBtn");
    Press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(c->loadScene, "MyGamePlay") << "Enter pressed RETRY";
    EXPECT_TRUE(c->gameplay_UI.loadingPanel->activeInHierarchy());
}

// Where a world point lands in the picture: x, y in -1..1 (y up); false when behind the camera.
bool OnScreen(const engine::Camera& cam, const engine::Vec3& p, engine::Vec2& out) {
    const engine::Vec4 clip = cam.ProjectionMatrix(static_cast<float>(kWidth) / kHeight) * cam.ViewMatrix() * engine::Vec4(p, 1.0f);
    if (clip.w <= 0.0f) return false;
    out = {clip.x / clip.w, clip.y / clip.w};
    return true;
}

TEST_F(WindowedPlay, TheChaseCameraShowsTheRoadAheadOverTheBus) {
    UpToSpeed();
    engine::VehicleCamera* follow = engine::VehicleCamera::ActivePlayerCamera();
    ASSERT_NE(follow, nullptr);
    const engine::Camera* cam = follow->gameObject()->GetComponent<engine::Camera>();
    ASSERT_NE(cam, nullptr);
    const engine::Transform& bus = Bus()->transform();
    // The top of the bus's box as the picture shows it: nothing of the road above it is hidden.
    float roofTop = -1.0f;
    const engine::BoxCollider* box = Bus()->gameObject()->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    for (float sx : {-0.5f, 0.5f})
        for (float sz : {-0.5f, 0.5f}) {
            const engine::Vec3 corner = box->center + engine::Vec3(sx * box->size.x, 0.5f * box->size.y, sz * box->size.z);
            engine::Vec2 at;
            ASSERT_TRUE(OnScreen(*cam, bus.TransformPoint(corner), at));
            roofTop = std::max(roofTop, at.y);
        }
    const float road = bus.position().y - scenes::bus::kRideHeight;
    for (float ahead : {40.0f, 60.0f, 80.0f}) {
        engine::Vec2 at;
        const engine::Vec3 point(bus.position().x, road, bus.position().z + ahead);
        ASSERT_TRUE(OnScreen(*cam, point, at)) << ahead;
        EXPECT_LT(std::fabs(at.x), 1.0f) << ahead;
        EXPECT_LT(at.y, 1.0f) << ahead << " units ahead is below the picture's top";
        // A twentieth of the picture clear of the roof: a car there shows its wheels, not a roof line.
        EXPECT_GT(at.y, roofTop + 0.1f) << ahead << " units ahead shows over the bus's roof";
    }
}
