/*
 * Checks how player input reaches the game: MapToVehicle turns an InputState, a control scheme and
 * the held on-screen buttons into a VehicleInput, and Apply sends the result to the current
 * player's vehicle while pressing named scene buttons for lane change, horn and pause. The
 * fixture's runner supplies the scene and the clocks, and the tests call Apply by hand between
 * frames, so they decide how many frames or physics steps lie between two calls. The last test
 * goes through an InputSystem fed with SDL events, where Apply also reports the on-screen wheel's
 * area and turns its image.
 */
#include "engine/runtime/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/runtime/PlayerInputBridge.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleRig.h"
#include "engine/vehicle/VehicleSettings.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;

namespace {

struct SchemeCase {
    const char* what;
    MobileInputMode scheme;
    bool left;
    float steer, wheel, tilt;
};

TEST(PlayerInputBridgeMapping, EachSchemeTakesOnlyItsOwnShare) {
    InputState s;
    s.throttle = 0.7f;
    s.brake = 0.2f;
    s.steerLeftHeld = true;
    s.steer = 0.3f;
    s.steeringWheelAngle = 90.0f;
    s.tilt = 0.2f;
    // The same state, with a value for each scheme, goes through every row, so a value leaking in
    // from another scheme shows up. For the joystick the held left key counts as -1 on top of the
    // 0.3 in steer, which gives -0.7.
    const SchemeCase cases[] = {
        {"touch buttons", MobileInputMode::TouchButtons, true, 0.3f, 0.0f, 0.0f},
        {"steering wheel", MobileInputMode::SteeringWheel, false, 0.0f, 90.0f, 0.0f},
        {"tilt (keys as held buttons)", MobileInputMode::Tilt, true, 0.0f, 0.0f, 0.2f},
        {"joystick", MobileInputMode::Joystick, false, -0.7f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VehicleInput out;
        out.tilt = 5.0f;   // stale values of another scheme are cleared
        out.steerRightHeld = true;
        PlayerInputBridge::MapToVehicle(s, c.scheme, {}, out);
        EXPECT_FLOAT_EQ(out.throttle, 0.7f);
        EXPECT_FLOAT_EQ(out.brake, 0.2f);
        EXPECT_EQ(out.steerLeftHeld, c.left);
        EXPECT_FALSE(out.steerRightHeld);
        EXPECT_FLOAT_EQ(out.steer, c.steer);
        EXPECT_FLOAT_EQ(out.steeringWheelAngle, c.wheel);
        EXPECT_FLOAT_EQ(out.tilt, c.tilt);
    }
    VehicleInput out;
    PlayerInputBridge::HeldControls fingers;
    fingers.steerRight = fingers.brake = true;
    PlayerInputBridge::MapToVehicle(InputState{}, MobileInputMode::TouchButtons, fingers, out);
    EXPECT_TRUE(out.steerRightHeld);   // the on-screen buttons count as the keys
    EXPECT_FLOAT_EQ(out.brake, 1.0f);
}

// Frames of 5 ms: four of them pass before the physics takes a step.
HeadlessDesc ShortFrames() {
    HeadlessDesc d;
    d.frameSeconds = 0.005f;
    return d;
}

class PlayerInputBridgeTest : public ::testing::Test {
protected:

    Scene& scene() { return runner.world().activeScene(); }
    // The listeners hold references to the counters, so these must outlive any event the button
    // raises.
    Button* MakeButton(const char* name, int& downs, int& ups, int& clicks) {
        auto* b = scene().CreateGameObject(name)->AddComponent<Button>();
        b->onPointerDown.AddListener([&downs] { ++downs; });
        b->onPointerUp.AddListener([&ups] { ++ups; });
        b->onClick.AddListener([&clicks] { ++clicks; });
        return b;
    }
    // Waits on the physics clock itself instead of a count of frames, so the result does not
    // depend on how much frame time had already built up towards the next step.
    void RunUntilAFixedStep() {
        const double before = Time::fixedTime;
        runner.RunUntil([&] { return Time::fixedTime > before; }, 1.0);
    }

    // Declared before the bridge, so it is built first and destroyed last: the bridge's lifetime
    // lies inside the engine's.
    HeadlessRunner runner{ShortFrames()};
    PlayerInputBridge bridge;
};

TEST_F(PlayerInputBridgeTest, HeldTapsAndHornHoldTheSceneButtonsForAtLeastOnePhysicsStep) {
    int laneDowns = 0, laneUps = 0, laneClicks = 0, hornDowns = 0, hornUps = 0, hornClicks = 0;
    Button* lane = MakeButton("LaneChangeBtn", laneDowns, laneUps, laneClicks);
    MakeButton("HornBtn", hornDowns, hornUps, hornClicks);
    runner.RunFrames(1);

    InputState s;
    s.laneChangeHeld = true;
    s.hornHeld = true;
    bridge.Apply(s);
    bridge.Apply(s);   // still held: no second press
    EXPECT_EQ(laneDowns, 1);
    EXPECT_EQ(hornDowns, 1);
    EXPECT_TRUE(lane->pressed());

    // Let go within the same frame: the game has not had a physics step to see the tap yet.
    s.laneChangeHeld = s.hornHeld = false;
    bridge.Apply(s);
    runner.RunFrames(1);
    // One 5 ms frame has passed since the press, a quarter of a physics step, so the release has
    // to wait.
    bridge.Apply(s);
    EXPECT_EQ(laneUps, 0);
    EXPECT_TRUE(lane->pressed());

    RunUntilAFixedStep();
    bridge.Apply(s);
    EXPECT_EQ(laneUps, 1);
    EXPECT_EQ(hornUps, 1);
    EXPECT_FALSE(lane->pressed());
    EXPECT_EQ(laneClicks, 0);   // a hold, not a tap of the button's click
}

TEST_F(PlayerInputBridgeTest, PauseClicksPauseOrResumeAndQuietlySkipsHiddenButtons) {
    int pDowns = 0, pUps = 0, pauses = 0, rDowns = 0, rUps = 0, resumes = 0;
    Button* pause = MakeButton("PauseBtn", pDowns, pUps, pauses);
    Button* resume = MakeButton("ResumeBtn", rDowns, rUps, resumes);
    resume->gameObject()->SetActive(false);
    runner.RunFrames(1);
    InputState s;
    s.pausePressed = true;

    bridge.Apply(s);
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(resumes, 0);

    pause->gameObject()->SetActive(false);
    resume->gameObject()->SetActive(true);
    // pausePressed is still set from the call before and acts again: an Apply with it set is a
    // press each time, whereas the held flags count as one press until they are let go.
    bridge.Apply(s);
    EXPECT_EQ(resumes, 1);

    // Capturing starts only here, so just the call that finds no usable button is judged; a line
    // at any level other than Info fails it.
    testing_support::LogCapture log;
    resume->gameObject()->SetActive(false);
    s.laneChangeHeld = true;   // no lane button in this scene either
    bridge.Apply(s);
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(resumes, 1);
    EXPECT_TRUE(std::none_of(log.Lines().begin(), log.Lines().end(),
                             [](const auto& l) { return l.level != LogLevel::Info; }));
}

// The pause panel covers the pause button without hiding it: while the panel's resume button is
// up, the key is the resume, never a second pause.
TEST_F(PlayerInputBridgeTest, PauseKeyResumesWhileTheResumeButtonIsUp) {
    int pDowns = 0, pUps = 0, pauses = 0, rDowns = 0, rUps = 0, resumes = 0;
    MakeButton("PauseBtn", pDowns, pUps, pauses);
    MakeButton("ResumeBtn", rDowns, rUps, resumes);
    runner.RunFrames(1);
    InputState s;
    s.pausePressed = true;
    bridge.Apply(s);
    EXPECT_EQ(pauses, 0);
    EXPECT_EQ(resumes, 1);
}

TEST_F(PlayerInputBridgeTest, DrivesTheCurrentPlayerInTheSelectedScheme) {
    VehicleRig::CreateBus(scene(), "Bus", Vec3(0.0f, VehicleRig::kBusRideHeight, 0.0f));
    int d = 0, u = 0, c = 0;
    Button* left = MakeButton("SteerLeftBtn", d, u, c);
    runner.RunFrames(1);
    VehicleController* car = VehicleController::CurrentPlayer();
    ASSERT_NE(car, nullptr);

    InputState s;
    s.tilt = 0.3f;
    s.throttle = 1.0f;
    VehicleSettings::Instance().mobileController = MobileInputMode::Tilt;
    bridge.Apply(s);
    EXPECT_FLOAT_EQ(car->input.tilt, 0.3f);
    EXPECT_FLOAT_EQ(car->input.throttle, 1.0f);

    VehicleSettings::Instance().mobileController = MobileInputMode::TouchButtons;
    left->PointerDown();   // a finger on the on-screen button
    // The state itself has no steer key down, so steerLeftHeld can only come from the button;
    // s.tilt is still 0.3 and must be dropped under this scheme.
    bridge.Apply(s);
    EXPECT_TRUE(car->input.steerLeftHeld);
    EXPECT_FLOAT_EQ(car->input.tilt, 0.0f);
    left->PointerUp();
    bridge.Apply(s);
    EXPECT_FALSE(car->input.steerLeftHeld);
}

TEST_F(PlayerInputBridgeTest, OnScreenWheelTakesPressesAndTurnsWithTheDrag) {
    VehicleRig::CreateBus(scene(), "Bus", Vec3(0.0f, VehicleRig::kBusRideHeight, 0.0f));
    GameObject* canvas = scene().CreateGameObject("HUD");
    canvas->AddComponent<Canvas>();
    auto* wheel = scene().CreateGameObject("SteeringWheel", &canvas->transform())->AddComponent<Image>();
    auto* rect = wheel->rectTransform();
    rect->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rect->anchoredPosition = {300.0f, 300.0f};
    rect->sizeDelta = {400.0f, 400.0f};
    runner.RunFrames(1);

    InputSystem input(false);
    SDL_Event size{};
    size.type = SDL_WINDOWEVENT;
    size.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    size.window.data1 = 960;   // half the reference: the wheel's centre lands at (150, 390)
    size.window.data2 = 540;
    input.HandleEvent(size);
    VehicleSettings::Instance().mobileController = MobileInputMode::SteeringWheel;
    // This call hands the wheel's screen area to the input, so it has to come after the resize and
    // before the press.
    bridge.Apply(input);
    EXPECT_TRUE(input.WheelAreaContains(150.0f, 390.0f));
    // The 400-unit wheel has a radius of 100 pixels at half scale: y 295 is 95 above the centre
    // and inside, 285 is 105 above and outside.
    EXPECT_TRUE(input.WheelAreaContains(150.0f, 295.0f));
    EXPECT_FALSE(input.WheelAreaContains(150.0f, 285.0f));

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 150;
    e.button.y = 300;
    input.HandleEvent(e);
    // The drag goes from 90 pixels above the centre to 90 pixels right of it, a quarter turn
    // clockwise, hence 90 degrees on the vehicle and -90, read as 270, about the image's z axis.
    e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 240;
    e.motion.y = 390;
    input.HandleEvent(e);
    bridge.Apply(input);
    EXPECT_TRUE(input.State().wheelHeld);
    EXPECT_NEAR(VehicleController::CurrentPlayer()->input.steeringWheelAngle, 90.0f, 0.5f);
    EXPECT_NEAR(wheel->transform().localEulerAngles().z, 270.0f, 0.5f);   // turned clockwise on screen

    VehicleSettings::Instance().mobileController = MobileInputMode::TouchButtons;
    // Under another scheme the area is withdrawn, so even the old centre no longer counts as on
    // the wheel.
    bridge.Apply(input);
    EXPECT_FALSE(input.WheelAreaContains(150.0f, 390.0f));
}

} // namespace
