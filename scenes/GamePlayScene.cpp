#include "scenes/GamePlayScene.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/ClipSynth.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/FadeOut.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTheme.h"
#include "engine/vehicle/MobileControls.h"
#include "engine/vehicle/VehicleController.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/Scenes.h"
#include "game/gameplay/NeedleManager.h"
#include "game/gameplay/TimeManager.h"
#include "game/gameplay/Zarn_GameController.h"
#include "game/traffic/PoliceCarChase.h"
#include "scenes/ContentData.h"
#include "scenes/ControllerBinding.h"
#include "scenes/RunServices.h"
#include "scenes/DesktopSettingsUi.h"
#include "scenes/UiParts.h"
#include "scenes/props/BusProps.h"
#include "scenes/props/ClockPickupProps.h"
#include "scenes/props/GameLayers.h"
#include "scenes/props/HighwayRoad.h"
#include "scenes/props/PoliceCarProps.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <string>
#include <utility>

namespace scenes {

using engine::Button;
using engine::GameObject;
using engine::Ref;
using engine::Scene;
using engine::Text;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using game::Zarn_GameController;
using ui::Place;

namespace {

// Anchors in the canvas, which has the window's shape: corners and edges are the window's.
using namespace ui::anchors;
constexpr Vec4 kGold{1.0f, 0.84f, 0.2f, 1.0f};

constexpr float kGameWinDelay = 1.5f;
constexpr float kGameLooseDelay = 1.5f;

// Sprite names of the control switcher's icons, by scheme.
constexpr const char* kTouchIcon = "icon_control_touch";
constexpr const char* kSteeringIcon = "icon_control_steering";
// Where a dial's scale starts, clockwise from straight up: its faces leave the bottom quarter open.
constexpr float kDialZero = 135.0f;
constexpr const char* kTiltIcon = "icon_control_tilt";

// What the HUD holds along the window's edges (the top bar, the dials and the driving controls),
// which a panel's content keeps clear of; a panel that dims the road shows the HUD beneath it.
constexpr ui::Margins kHudClear{500.0f, 500.0f, 260.0f, 275.0f};
// Every panel's content fits this box at 16:9, the shortest and narrowest window's shape.
constexpr Vec2 kPanelBox{920.0f, 540.0f};

struct Builder {
    Scene& s;
    const ContentData& content;
    Zarn_GameController* controller = nullptr;
    Ref<Zarn_GameController> self;

    // A call of one of the controller's operations, as a button binds it.
    std::function<void()> Op(void (Zarn_GameController::*op)()) const { return CallOn(self, op); }
    template <class F>
    std::function<void()> With(F f) const {
        return CallWith(self, f);
    }

    // The tap every menu button makes, then its operation.
    void Click(Button* button, std::function<void()> action) const {
        button->onClick.AddListener([c = self] {
            if (Zarn_GameController* g = c.get())
                if (engine::AudioSource* click = g->soundProps.defaultBtnSFX.get(); click && click->isActiveAndEnabled())
                    click->Play();
        });
        button->onClick.AddListener(std::move(action));
    }

    Button* MenuButton(Transform& parent, const char* name, const char* caption, const Place& place,
                       std::function<void()> action) const {
        Button* b = ui::MakeButton(s, parent, name, caption, place);
        Click(b, std::move(action));
        return b;
    }

    // The way back to the main menu: greyed out in a build that has no menu scene, instead of
    // leaving the player on a loading screen that never ends.
    Button* HomeButton(Transform& parent, const char* name, const char* caption, const Place& place) const {
        Button* b = MenuButton(parent, name, caption, place, Op(&Zarn_GameController::MainMenu));
        if (!engine::SceneManager::IsRegistered(game::SceneName(game::Scenes::MyMainMenu))) b->SetInteractable(false);
        return b;
    }

    engine::AudioSource* Source(Transform& parent, const char* name, std::string_view clip, float volume = 1.0f,
                                bool loop = false, bool playOnAwake = false) const {
        return AddSource(s, parent, name, clip, volume, loop, playOnAwake);
    }
};

void BuildEnvironment(Builder& b, int environment) {
    const auto& envs = b.content.environments;
    const EnvironmentEntry& look = envs[static_cast<std::size_t>(std::clamp(environment, 0, static_cast<int>(envs.size()) - 1))];

    engine::RenderSettings::Reset();
    engine::RenderSettings::fog = true;
    engine::RenderSettings::fogMode = engine::FogMode::Exponential;
    engine::RenderSettings::fogColor = Vec4(ToColor(look.fogColor), 1.0f);
    engine::RenderSettings::SetFogDensity(look.fogDensity);
    engine::RenderSettings::ambientLight = Vec4(ToColor(look.ambient), 1.0f);

    // The sky of every environment; the controller picks the saved one when it wakes. A sky is a
    // vertical gradient: colour at the zenith, emission at the horizon.
    for (const EnvironmentEntry& e : envs) {
        engine::Material sky = engine::Material::Colored("Sky_" + e.name, ToColor(e.skyZenith));
        sky.emission = ToColor(e.skyHorizon);
        b.controller->skybox.push_back(std::move(sky));
    }

    GameObject* sunObject = b.s.CreateGameObject("Directional Light");
    sunObject->transform().localRotation = engine::Euler(look.sunPitch, look.sunYaw, 0.0f);
    auto* sun = sunObject->AddComponent<engine::Light>();
    sun->type = engine::LightType::Directional;
    sun->color = ToColor(look.sunColor);
    sun->intensity = look.sunIntensity;
    b.controller->directionaLight = sun;
}

void BuildSounds(Builder& b) {
    Zarn_GameController& c = *b.controller;
    Transform& root = c.transform();
    using engine::ClipSynth;
    GameObject* sounds = b.s.CreateGameObject("Sounds", &root);
    Transform& t = sounds->transform();
    c.soundProps.bgMusic = b.Source(t, "BgMusic", ClipSynth::kMusic1, 0.5f, true, true);
    c.soundProps.defaultBtnSFX = b.Source(t, "DefaultBtnSFX", ClipSynth::kButtonClick);
    // Menu taps are heard on the pause panel too.
    c.soundProps.defaultBtnSFX->ignoreListenerPause = true;
    c.soundProps.winSFX = b.Source(t, "WinSFX", ClipSynth::kWinJingle);
    c.soundProps.loseSFX = b.Source(t, "LoseSFX", ClipSynth::kLoseJingle);
    c.soundProps.gameCompleteSFX = b.Source(t, "GameCompleteSFX", ClipSynth::kGameCompleteJingle);
    c.soundProps.countDownSFX = b.Source(t, "CountDownSFX", ClipSynth::kClockTick);

    // The sources the sound switch silences by switching their group off.
    GameObject* group = b.s.CreateGameObject("All Audio Sources", &root);
    Transform& g = group->transform();
    c.soundProps.indicatorSFX = b.Source(g, "IndicatorSFX", ClipSynth::kIndicatorTick, 0.8f);
    c.soundProps.collideSFX = b.Source(g, "CollideSFX", ClipSynth::kCrash);
    c.soundProps.horn = b.Source(g, "Horn", ClipSynth::kHorn);
    c.soundProps.hornSound = engine::ClipLibrary::Shared().Get(ClipSynth::kHorn);
    c.soundProps.AllaudioSources = group;

    const engine::ClipLibrary& clips = engine::ClipLibrary::Shared();
    c.bgClips = {clips.Get(ClipSynth::kMusic1), clips.Get(ClipSynth::kMusic2), clips.Get(ClipSynth::kMusic3)};
}

// One object per level with its spawn point under it, and the controller's spawn point.
void BuildLevels(Builder& b) {
    GameObject* levels = b.s.CreateGameObject("Levels");
    for (std::size_t i = 0; i < b.content.levels.size(); ++i) {
        const LevelEntry& e = b.content.levels[i];
        GameObject* level = b.s.CreateGameObject("Level" + std::to_string(i + 1), &levels->transform());
        GameObject* spawn = b.s.CreateGameObject("SpawnPoint", &level->transform());
        spawn->transform().SetPositionAndRotation(e.spawnPosition, engine::Euler(0.0f, e.spawnYaw, 0.0f));

        game::Gameplay_Level_Props props;
        static_cast<game::LevelRules&>(props) = e;
        props.gameLevel = level;
        props.spawnPoint = spawn;
        b.controller->gameplay_Level_Props.push_back(std::move(props));
    }
    // The bus starts where the chosen level starts (the time mode draws its level later, on the
    // same road).
    const int count = static_cast<int>(b.controller->gameplay_Level_Props.size());
    if (count == 0) return;
    const int chosen = std::clamp(game::GameManager::Instance().selectedLevel, 0, count - 1);
    b.controller->spawnPoint = b.controller->gameplay_Level_Props[static_cast<std::size_t>(chosen)].spawnPoint;
}

// The coin pop: hidden until the trigger fires, then it rises and fades out.
void AnimateCoinPop(engine::Text& plus) {
    auto* animator = plus.gameObject()->AddComponent<engine::Animator>();
    animator->AddTrigger("AddCoins");
    Ref<Text> label(&plus);
    engine::AnimatorState& hidden = animator->AddState("Hidden", 1.0f, true);
    hidden.onEnter = [label](engine::Animator&) {
        if (Text* t = label.get()) t->SetAlpha(0.0f);
    };
    engine::AnimatorState& pop = animator->AddState("CoinPop", 0.8f, false);
    pop.clip = [label](engine::Animator& a, float t) {
        if (Text* text = label.get()) text->SetAlpha(1.0f - t * t);
        a.transform().localScale = Vec3(1.0f + 0.3f * (1.0f - t));
    };
    pop.onExit = [](engine::Animator& a) { a.transform().localScale = Vec3(1.0f); };
    hidden.AddTransition(pop).WhenTrigger("AddCoins");
    pop.AddTransition(hidden).AfterExitTime(1.0f);
}

// The clock's pulse when a pickup adds time.
void AnimateClock(GameObject& display) {
    auto* animator = display.AddComponent<engine::Animator>();
    engine::AnimatorState& idle = animator->AddState("Idle", 1.0f, true);
    engine::AnimatorState& pulse = animator->AddState("AddCoinsAnim", 0.5f, false);
    pulse.clip = [](engine::Animator& a, float t) {
        a.transform().localScale = Vec3(1.0f + 0.25f * std::sin(t * engine::Mathf::PI));
    };
    pulse.onExit = [](engine::Animator& a) { a.transform().localScale = Vec3(1.0f); };
    pulse.AddTransition(idle).AfterExitTime(1.0f);
}

// The level's objective beside the lives: the goal, a bar that fills as the run gets there, and
// the count on it.
void BuildObjectiveDisplay(Builder& b, Transform& hud) {
    game::Gameplay_UI& ui = b.controller->gameplay_UI;
    GameObject* objective = ui::Group(b.s, hud, "ObjectiveDisplay", {kTopLeft, {562, -90}, {370, 110}});
    Transform& o = objective->transform();
    ui.objectiveText = ui::Label(b.s, o, "ObjectiveText", "", {{0.5f, 1.0f}, {0, -25}, {370, 50}}, 34);
    engine::Slider* bar = ui::MakeSlider(b.s, o, "ObjectiveBar", {{0.5f, 0.0f}, {0, 28}, {370, 34}});
    bar->SetInteractable(false);
    ui.objectiveBar = bar;
    ui.objectiveProgress = ui::Label(b.s, o, "ObjectiveProgressText", "", {{0.5f, 0.0f}, {0, 28}, {370, 34}}, 28);
}

void BuildHud(Builder& b, Transform& canvas) {
    Zarn_GameController& c = *b.controller;
    game::Gameplay_UI& ui = c.gameplay_UI;
    GameObject* hud = ui::Layer(b.s, canvas, "HUD");
    Transform& h = hud->transform();

    Button* pause = b.MenuButton(h, "PauseBtn", "II", {kTopLeft, {90, -90}, {120, 120}}, b.Op(&Zarn_GameController::PauseGame));
    ui.pauseBtn = pause->gameObject();

    ui.levelCaption = ui::Label(b.s, h, "LevelCaption", "LEVEL", {kTop, {-70, -50}, {160, 60}}, 40);
    ui.gameLevel = ui::Label(b.s, h, "LevelText", "1", {kTop, {70, -50}, {100, 60}}, 44);
    ui::Picture(b.s, h, "CoinIcon", "icon_coin", {kTopRight, {-330, -60}, {70, 70}});
    ui.totalCoins = ui::Label(b.s, h, "CoinsText", "0", {kTopRight, {-170, -60}, {220, 70}}, 44,
                              engine::TextAnchor::MiddleLeft);
    engine::Text* plus = ui::Label(b.s, h, "PlusCoinsText", "", {kTopRight, {-170, -130}, {220, 60}}, 40);
    plus->color = kGold;
    ui.plusCoins = plus;
    AnimateCoinPop(*plus);
    c.coinAnimator = plus->gameObject()->GetComponent<engine::Animator>();
    // Nothing in a highway run counts kills, so a lone 0 would only puzzle the player.
    ui.totalKills = ui::Label(b.s, h, "KillsText", "0", {kTopRight, {-170, -200}, {220, 60}}, 36);
    ui.totalKills->gameObject()->SetActive(false);

    ui::Picture(b.s, h, "LivesIcon", "icon_heart", {kTopLeft, {230, -90}, {70, 70}});
    c.livesText = ui::Label(b.s, h, "LivesText", "3", {kTopLeft, {320, -90}, {100, 70}}, 44);
    BuildObjectiveDisplay(b, h);

    GameObject* clock = ui::Group(b.s, h, "TimerDisplay", {kTop, {0, -140}, {320, 80}});
    ui::Picture(b.s, clock->transform(), "TimerIcon", "icon_clock", {{0.0f, 0.5f}, {40, 0}, {60, 60}});
    ui.levelTime = ui::Label(b.s, clock->transform(), "LevelTimeText", "00 : 00", {kCentre, {30, 0}, {240, 80}}, 48);
    AnimateClock(*clock);
    c.timerAnimator = clock->GetComponent<engine::Animator>();

    Text* safe = ui::Label(b.s, h, "SafeText", "", {kTop, {0, -440}, {1000, 100}}, 64);
    safe->color = kGold;
    safe->gameObject()->SetActive(false);
    c.safeText = safe;
    Text* offRoad = ui::Label(b.s, h, "OffRoadText", "OFF ROAD", {kCentre, {0, 200}, {1000, 100}}, 72);
    offRoad->color = Vec4(1.0f, 0.3f, 0.25f, 1.0f);
    offRoad->gameObject()->SetActive(false);
    ui.offRoadNotice = offRoad->gameObject();
    Text* chase = ui::Label(b.s, h, "ChaseText", "THE POLICE ARE ON YOUR TAIL!", {kTop, {0, -330}, {1200, 100}}, 60);
    chase->color = Vec4(1.0f, 0.25f, 0.2f, 1.0f);
    chase->gameObject()->SetActive(false);
    c.chaseText = chase->gameObject();

    // The rear view of chase runs: the bus's mirror camera drawn into this frame, where the clock
    // of time runs sits (a run has one or the other).
    GameObject* mirror = ui::Group(b.s, h, "RearViewMirror", {kTop, {0, -185}, {420, 150}});
    ui::Picture(b.s, mirror->transform(), "MirrorFrame", "mirror_frame", {kCentre, {0, 0}, {420, 150}});
    ui.renderTexImg =
        ui::Picture(b.s, mirror->transform(), "RearViewImage", bus::kRearViewTexture, {kCentre, {0, 0}, {392, 125}});
    mirror->SetActive(false);
    c.rearViewMirror = mirror;

    engine::Image* switcher = ui::Picture(b.s, h, "ControlSwitcher", kTiltIcon, {kTopLeft, {90, -240}, {120, 120}});
    auto* switchButton = switcher->gameObject()->AddComponent<Button>();
    switchButton->targetGraphic = switcher;
    b.Click(switchButton, b.With([](Zarn_GameController& g) { g.SelectControls(); }));
    ui.controlSwitcher = switcher;
    c.touchSprite = kTouchIcon;
    c.steeringSprite = kSteeringIcon;
    c.tiltSprite = kTiltIcon;

    // The dashboard: needles turn about their own y, so each dial lies with its y towards the
    // viewer and the needle sweeps the dial's face.
    GameObject* dash = ui::Group(b.s, h, "Speedometer", {kBottom, {0, 130}, {520, 240}});
    auto* needles = dash->AddComponent<game::NeedleManager>();
    for (int i = 0; i < 2; ++i) {
        const bool rpm = i == 0;
        GameObject* dial = ui::Group(b.s, dash->transform(), rpm ? "RPMDial" : "SpeedDial",
                                     {kCentre, {rpm ? -130.0f : 130.0f, 0}, {220, 220}});
        ui::Picture(b.s, dial->transform(), "Face", rpm ? "dial_rpm" : "dial_speed", {kCentre, {0, 0}, {220, 220}});
        GameObject* pivot = b.s.CreateGameObject("NeedlePivot", &dial->transform());
        // Turned back to the start of the scale, low on the left, so zero reads as zero.
        pivot->transform().localRotation = engine::Euler(-90.0f, 0.0f, 0.0f) * engine::Euler(0.0f, -kDialZero, 0.0f);
        engine::Image* needle = ui::Picture(b.s, pivot->transform(), rpm ? "RPMNeedle" : "SpeedNeedle", "needle",
                                            {kCentre, {0, 0}, {14, 92}});
        needle->rectTransform()->pivot = {0.5f, 0.0f};   // turns about its foot, at the dial's centre
        needle->raycastTarget = false;
        (rpm ? needles->rmpNeedle : needles->kmpNeedle) = needle->gameObject();
    }

    // Driving controls: lane-change tap, horn, and the touch scheme's steering and brake.
    GameObject* controls = ui::Layer(b.s, h, "ControllerButtons");
    Transform& k = controls->transform();
    Button* lane = ui::MakeButton(b.s, k, "LaneChangeBtn", "", {kBottomRight, {-170, 170}, {220, 220}}, "icon_lane_change");
    lane->onPointerDown.AddListener(b.Op(&Zarn_GameController::OnPointerDown));
    lane->onPointerUp.AddListener(b.Op(&Zarn_GameController::OnPointerUp));
    lane->onClick.AddListener(b.Op(&Zarn_GameController::changeLanes));
    Button* horn = ui::MakeButton(b.s, k, "HornBtn", "", {kBottomRight, {-420, 130}, {170, 170}}, "icon_horn");
    horn->onPointerDown.AddListener(b.Op(&Zarn_GameController::hornPress));
    horn->onPointerUp.AddListener(b.Op(&Zarn_GameController::hornReleased));

    // The car-physics package reads its touch buttons from the current bus's input record.
    auto hold = [](Button* button, bool engine::VehicleInput::*held) {
        button->onPointerDown.AddListener([held] {
            if (engine::VehicleController* car = engine::VehicleController::CurrentPlayer()) car->input.*held = true;
        });
        button->onPointerUp.AddListener([held] {
            if (engine::VehicleController* car = engine::VehicleController::CurrentPlayer()) car->input.*held = false;
        });
    };
    Button* left = ui::MakeButton(b.s, k, "SteerLeftBtn", "", {kBottomLeft, {150, 170}, {200, 200}}, "icon_steer_left");
    Button* right = ui::MakeButton(b.s, k, "SteerRightBtn", "", {kBottomLeft, {380, 170}, {200, 200}}, "icon_steer_right");
    hold(left, &engine::VehicleInput::steerLeftHeld);
    hold(right, &engine::VehicleInput::steerRightHeld);
    // The wheel scheme's wheel, where the steering buttons are in the touch scheme. The input
    // system takes drags that start on it; the bridge turns it with the angle.
    engine::Image* wheel = ui::Picture(b.s, k, "SteeringWheel", "steering_wheel", {kBottomLeft, {270, 250}, {400, 400}});
    wheel->raycastTarget = false;
    auto* schemes = controls->AddComponent<engine::MobileControls>();
    schemes->touchButtons = {left->gameObject(), right->gameObject()};
    schemes->steeringWheel = wheel->gameObject();
    Button* brake = ui::MakeButton(b.s, k, "BrakeBtn", "", {kBottomRight, {-170, 420}, {160, 160}}, "icon_brake");
    brake->onPointerDown.AddListener([] {
        if (engine::VehicleController* car = engine::VehicleController::CurrentPlayer()) car->input.brake = 1.0f;
    });
    brake->onPointerUp.AddListener([] {
        if (engine::VehicleController* car = engine::VehicleController::CurrentPlayer()) car->input.brake = 0.0f;
    });
    ui.controllerButtons = controls;

    // Above the controls, below every panel.
    GameObject* glass = ui::Panel(b.s, h, "BrokenGlass", Vec4(1.0f, 1.0f, 1.0f, 0.85f), false);
    glass->GetComponent<engine::Image>()->sprite = "broken_glass";
    ui.brokenGlass = glass;
}

// A scheme or quality button: its first child is the selection mark the controller switches.
Button* SettingButton(Builder& b, Transform& parent, const char* name, const char* caption, const Place& place,
                      std::function<void()> action) {
    Button* button = ui::MakeButton(b.s, parent, name, "", place);
    ui::Picture(b.s, button->transform(), "Selected", "mark_selected", {{1.0f, 1.0f}, {-20, -20}, {40, 40}})->raycastTarget =
        false;
    ui::Label(b.s, button->transform(), "Caption", caption, {kCentre, {0, 0}, place.size}, 34)->color =
        Vec4(0.1f, 0.1f, 0.1f, 1.0f);
    b.Click(button, std::move(action));
    return button;
}

void BuildPausePanel(Builder& b, Transform& canvas) {
    Zarn_GameController& c = *b.controller;
    GameObject* pause = ui::Panel(b.s, canvas, "PausePanel");
    Transform& p = pause->transform();
    Transform& pb = ui::PanelBox(b.s, *pause, kPanelBox, kHudClear)->transform();
    ui::Label(b.s, pb, "PauseTitle", "PAUSED", {kCentre, {0, 230}, {800, 80}}, 72);
    b.MenuButton(pb, "ResumeBtn", "RESUME", {kCentre, {0, 120}, {460, 100}}, b.Op(&Zarn_GameController::ResumeGame))
        ->cancelsPanel = true;   // Esc or B plays on
    b.MenuButton(pb, "RestartBtn", "RESTART", {kCentre, {0, 5}, {460, 100}}, b.Op(&Zarn_GameController::RetryLevel));
    b.HomeButton(pb, "HomeBtn", "MAIN MENU", {kCentre, {0, -110}, {460, 100}});
    b.MenuButton(pb, "MusicBtn", "NEXT SONG", {kCentre, {-240, -220}, {400, 100}}, b.Op(&Zarn_GameController::SwitchMusic));
    c.gameplay_UI.pausePanel = pause;

    // Opaque: the pause panel's title and buttons must not show through it.
    GameObject* settings = ui::Panel(b.s, p, "SettingsPanel", Vec4(0.05f, 0.05f, 0.1f, 1.0f), false);
    Transform& st = ui::PanelBox(b.s, *settings, {1400, 880})->transform();
    Ref<GameObject> settingsRef(settings);
    b.MenuButton(pb, "SettingsBtn", "SETTINGS", {kCentre, {240, -220}, {400, 100}}, [settingsRef] {
        if (GameObject* g = settingsRef.get()) g->SetActive(true);
    });
    settings->transform().SetAsLastSibling();   // drawn over, and taking the taps of, every pause button
    ui::Label(b.s, st, "SettingsTitle", "SETTINGS", {kCentre, {0, 380}, {800, 100}}, 80);
    ui::Label(b.s, st, "VolumeCaption", "VOLUME", {kCentre, {-520, 230}, {300, 80}}, 40);
    engine::Slider* volume = ui::MakeSlider(b.s, st, "VolumeSlider", {kCentre, {100, 230}, {800, 40}}, 0.0f, 1.0f, "slider_knob");
    volume->SetValueWithoutNotify(1.0f);
    c.gameplay_UI.volumeSlider = volume;

    ui::Label(b.s, st, "ControlsCaption", "CONTROLS", {kCentre, {-520, 70}, {300, 80}}, 40);
    static const char* const controlNames[3] = {"TouchControlBtn", "SteeringControlBtn", "TiltControlBtn"};
    static const char* const controlCaptions[3] = {"BUTTONS", "WHEEL", "TILT"};
    for (int i = 0; i < 3; ++i)
        c.controlBtns.emplace_back(SettingButton(b, st, controlNames[i], controlCaptions[i],
                                                 {kCentre, {-150.0f + 280.0f * static_cast<float>(i), 70}, {250, 100}},
                                                 b.With([i](Zarn_GameController& g) { g.SelectControls(i); })));

    ui::Label(b.s, st, "GraphicsCaption", "GRAPHICS", {kCentre, {-520, -90}, {300, 80}}, 40);
    static const char* const qualityNames[engine::QualitySettings::kLevelCount] = {"LowQualityBtn", "MediumQualityBtn",
                                                                                   "HighQualityBtn"};
    for (int i = 0; i < engine::QualitySettings::kLevelCount; ++i) {
        std::string caption = engine::QualitySettings::Levels()[static_cast<std::size_t>(i)].name;
        std::transform(caption.begin(), caption.end(), caption.begin(), [](unsigned char ch) { return std::toupper(ch); });
        c.graphicBtns.emplace_back(SettingButton(b, st, qualityNames[i], caption.c_str(),
                                                 {kCentre, {-150.0f + 280.0f * static_cast<float>(i), -90}, {250, 100}},
                                                 b.With([i](Zarn_GameController& g) { g.SetGraphicsQuality(i); })));
    }
    // Steering by the pointer, while the left button is held on the road: off until the player
    // turns it on, so a mouse moved about never drives. A setting of the store, not of progress.
    ui::Label(b.s, st, "PointerSteeringCaption", "MOUSE STEER", {kCentre, {-520, -195}, {300, 80}}, 40);
    const auto pointerSteering = [] { return engine::Prefs::GetInt(engine::InputSystem::kPointerSteeringKey, 0) == 1; };
    Button* pointer = SettingButton(b, st, "PointerSteeringBtn", "HOLD LEFT", {kCentre, {-150, -195}, {250, 90}},
                                    [pointerSteering] {
                                        engine::Prefs::SetInt(engine::InputSystem::kPointerSteeringKey,
                                                              pointerSteering() ? 0 : 1);
                                    });
    Ref<GameObject> pointerMark(pointer->transform().GetChild(0)->gameObject());
    pointerMark->SetActive(pointerSteering());
    pointer->onClick.AddListener([pointerMark, pointerSteering] {
        if (GameObject* m = pointerMark.get()) m->SetActive(pointerSteering());
    });
    b.MenuButton(st, "CloseSettingsBtn", "BACK", {kCentre, {230, -300}, {400, 100}}, [settingsRef] {
        if (GameObject* g = settingsRef.get()) g->SetActive(false);
    })->cancelsPanel = true;

    // The desktop's settings (window, keys) on a page of their own over the game's.
    GameObject* desktop =
        ui::Panel(b.s, settings->transform(), "DesktopSettingsPanel", Vec4(0.05f, 0.05f, 0.1f, 1.0f), false);
    Transform& dt = ui::PanelBox(b.s, *desktop, {1400, 880})->transform();
    Ref<GameObject> desktopRef(desktop);
    b.MenuButton(st, "DesktopSettingsBtn", "DESKTOP", {kCentre, {-230, -300}, {400, 100}}, [desktopRef] {
        if (GameObject* g = desktopRef.get()) g->SetActive(true);
    });
    desktop->transform().SetAsLastSibling();
    ui::Label(b.s, dt, "DesktopSettingsTitle", "DESKTOP", {kCentre, {0, 380}, {800, 100}}, 80);
    AddDesktopSettings(b.s, ui::Group(b.s, dt, "DesktopColumn", {kCentre, {0, 60}, {740, 330}})->transform());
    b.MenuButton(dt, "CloseDesktopBtn", "BACK", {kCentre, {0, -300}, {360, 100}}, [desktopRef] {
        if (GameObject* g = desktopRef.get()) g->SetActive(false);
    })->cancelsPanel = true;
}

void BuildResultPanels(Builder& b, Transform& canvas) {
    Zarn_GameController& c = *b.controller;
    game::Gameplay_UI& ui = c.gameplay_UI;
    const auto next = b.Op(&Zarn_GameController::NextLevel);
    const auto retry = b.Op(&Zarn_GameController::RetryLevel);
    const auto again = b.Op(&Zarn_GameController::restart);

    GameObject* complete = ui::Panel(b.s, canvas, "LevelCompletePanel");
    Transform& lc = ui::PanelBox(b.s, *complete, kPanelBox, kHudClear)->transform();
    Text* crashed = ui::Label(b.s, lc, "CrashedText", "CRASHED!", {kCentre, {0, 215}, {900, 90}}, 80);
    crashed->color = Vec4(1.0f, 0.3f, 0.25f, 1.0f);
    // The run in rows: what it passed and earned, how far and how long, and the best run of this
    // mode and environment.
    auto row = [&](const char* caption, const char* captionText, const char* value, const char* valueText, float y) {
        ui::Label(b.s, lc, caption, captionText, {kCentre, {-200, y}, {420, 45}}, 36);
        return ui::Label(b.s, lc, value, valueText, {kCentre, {220, y}, {300, 45}}, 40);
    };
    ui.levelScore = row("ScoreCaption", "CARS PASSED", "LevelScoreText", "0", 140);
    ui.levelCompleteCoins = row("EarnedCaption", "COINS EARNED", "LevelCompleteCoinsText", "0", 95);
    ui.totalCoin = row("TotalCaption", "TOTAL COINS", "TotalCoinText", "0", 50);
    ui.runDistance = row("DistanceCaption", "DISTANCE", "RunDistanceText", "0 M", 5);
    ui.runTime = row("TimeCaption", "TIME", "RunTimeText", "0:00", -40);
    ui.bestRun = row("BestCaption", "BEST RUN", "BestRunText", "", -85);
    Text* newBest = ui::Label(b.s, lc, "NewBestText", "NEW BEST!", {kCentre, {0, -130}, {600, 40}}, 36);
    newBest->color = kGold;
    newBest->gameObject()->SetActive(false);
    ui.newBest = newBest->gameObject();
    // On a result Esc or B is the way out of the run: home, as the menu button goes.
    b.HomeButton(lc, "CompleteHomeBtn", "MENU", {kCentre, {-320, -210}, {280, 100}})->cancelsPanel = true;
    b.MenuButton(lc, "CompleteRetryBtn", "RETRY", {kCentre, {0, -210}, {280, 100}}, again);
    ui.nextLevelButtons.emplace_back(
        b.MenuButton(lc, "NextLevelBtn", "NEXT", {kCentre, {320, -210}, {280, 100}}, next)->gameObject());
    ui.levelCompletePanel = complete;

    GameObject* gameComplete = ui::Panel(b.s, canvas, "GameCompletePanel");
    Transform& gc = ui::PanelBox(b.s, *gameComplete, kPanelBox, kHudClear)->transform();
    ui::Label(b.s, gc, "GameCompleteTitle", "ALL LEVELS DONE!", {kCentre, {0, 200}, {920, 100}}, 80);
    ui.gameCompleteCoins = ui::Label(b.s, gc, "GameCompleteCoinsText", "0", {kCentre, {0, 40}, {600, 100}}, 70);
    b.HomeButton(gc, "GameCompleteHomeBtn", "MENU", {kCentre, {-220, -210}, {360, 100}})->cancelsPanel = true;
    b.MenuButton(gc, "GameCompleteRetryBtn", "RETRY", {kCentre, {220, -210}, {360, 100}}, retry);
    ui.gameCompletePanel = gameComplete;

    GameObject* failed = ui::Panel(b.s, canvas, "LevelFailPanel");
    Transform& lf = ui::PanelBox(b.s, *failed, kPanelBox, kHudClear)->transform();
    ui::Label(b.s, lf, "FailTitle", "LEVEL FAILED", {kCentre, {0, 200}, {920, 100}}, 80);
    ui.levelFailedCoins = ui::Label(b.s, lf, "LevelFailedCoinsText", "0", {kCentre, {0, 40}, {600, 100}}, 70);
    b.HomeButton(lf, "FailHomeBtn", "MENU", {kCentre, {-220, -210}, {360, 100}})->cancelsPanel = true;
    b.MenuButton(lf, "FailRetryBtn", "RETRY", {kCentre, {220, -210}, {360, 100}}, retry);
    ui.levelFailPanel = failed;

    GameObject* success = ui::Panel(b.s, canvas, "SuccessPanel");
    Transform& sp = ui::PanelBox(b.s, *success, kPanelBox, kHudClear)->transform();
    ui::Label(b.s, sp, "SuccessTitle", "COINS DOUBLED!", {kCentre, {0, 200}, {920, 100}}, 80)->color = kGold;
    b.HomeButton(sp, "SuccessHomeBtn", "MENU", {kCentre, {-320, -210}, {280, 100}})->cancelsPanel = true;
    b.MenuButton(sp, "SuccessRetryBtn", "RETRY", {kCentre, {0, -210}, {280, 100}}, retry);
    ui.nextLevelButtons.emplace_back(
        b.MenuButton(sp, "SuccessNextBtn", "NEXT", {kCentre, {320, -210}, {280, 100}}, next)->gameObject());
    ui.successPanel = success;

    GameObject* instruction = ui::Panel(b.s, canvas, "InstructionPanel");
    Transform& ip = ui::PanelBox(b.s, *instruction, kPanelBox, kHudClear)->transform();
    ui.startInstruction = ui::Label(b.s, ip, "StartInstructionText", "", {kCentre, {0, 60}, {920, 300}}, 52);
    b.MenuButton(ip, "StartPlayingBtn", "START", {kCentre, {0, -210}, {400, 100}}, b.Op(&Zarn_GameController::StartPlaying));
    ui.instructionPanel = instruction;
}

void BuildOfferPanels(Builder& b, Transform& canvas) {
    Zarn_GameController& c = *b.controller;

    GameObject* revive = ui::Panel(b.s, canvas, "ReviveInterstitialPanel");
    Transform& rp = ui::PanelBox(b.s, *revive, kPanelBox, kHudClear)->transform();
    ui::Label(b.s, rp, "ReviveTitle", "KEEP DRIVING?", {kCentre, {0, 225}, {920, 90}}, 80);
    b.MenuButton(rp, "ReviveVideoBtn", "WATCH VIDEO", {kCentre, {-235, 90}, {430, 120}},
                 b.With([](Zarn_GameController& g) { g.Revive(true); }));
    b.MenuButton(rp, "ReviveCoinsBtn", "200 COINS", {kCentre, {235, 90}, {430, 120}},
                 b.With([](Zarn_GameController& g) { g.Revive(false); }));
    b.MenuButton(rp, "ReviveSkipBtn", "NO THANKS", {kCentre, {0, -40}, {400, 90}},
                 b.Op(&Zarn_GameController::ReviveInterstitialSkipped))
        ->cancelsPanel = true;
    Text* coins = ui::Label(b.s, rp, "NotEnoughCoins", "NOT ENOUGH COINS", {kCentre, {0, -150}, {900, 80}}, 50);
    coins->color = Vec4(1.0f, 0.3f, 0.25f, 1.0f);
    coins->gameObject()->SetActive(false);
    c.notEnoughCoins = coins->gameObject();
    Text* offline = ui::Label(b.s, rp, "InternetNotAvailable", "NO VIDEO AVAILABLE RIGHT NOW", {kCentre, {0, -150}, {920, 80}}, 50);
    offline->color = Vec4(1.0f, 0.3f, 0.25f, 1.0f);
    offline->gameObject()->SetActive(false);
    c.intenetnotavailable = offline->gameObject();
    c.reviveInterstitialPanel = revive;

    GameObject* doubleCoins = ui::Panel(b.s, canvas, "RewardedInterstitialPanel");
    Transform& dp = ui::PanelBox(b.s, *doubleCoins, kPanelBox, kHudClear)->transform();
    ui::Label(b.s, dp, "DoubleCoinsTitle", "DOUBLE YOUR COINS!", {kCentre, {0, 225}, {920, 90}}, 76)->color = kGold;
    ui::Label(b.s, dp, "DoubleCoinsHint", "A SHORT AD STARTS IN", {kCentre, {0, 130}, {900, 70}}, 44);
    c.rewardedTimer = ui::Label(b.s, dp, "RewardedTimerText", "", {kCentre, {0, 0}, {200, 140}}, 110);
    b.MenuButton(dp, "DoubleCoinsSkipBtn", "NO THANKS", {kCentre, {0, -200}, {400, 100}},
                 b.Op(&Zarn_GameController::RewardInterstitialSkipped))
        ->cancelsPanel = true;
    c.rewardedInterstitialPanel = doubleCoins;
}

void BuildLoadingPanel(Builder& b, Transform& canvas) {
    game::Gameplay_UI& ui = b.controller->gameplay_UI;
    GameObject* loading = ui::Panel(b.s, canvas, "LoadingPanel", engine::UiTheme::kNight, false);
    Transform& lp = loading->transform();
    ui::Label(b.s, lp, "LoadingTitle", "LOADING...", {kCentre, {0, 120}, {800, 120}}, 80);
    engine::Slider* bar = ui::MakeSlider(b.s, lp, "LoadingSlider", {kCentre, {0, -120}, {1200, 50}});
    bar->SetInteractable(false);
    engine::Slider* truck = ui::MakeSlider(b.s, lp, "TruckSlider", {kCentre, {0, -40}, {1200, 60}}, 0.0f, 1.0f, "icon_bus");
    truck->SetInteractable(false);
    ui.loadingSlider = bar;
    ui.truckSlider = truck;
    if (engine::Transform* fill = bar->transform().Find("Fill")) ui.loadingBarFill = fill->gameObject()->GetComponent<engine::Image>();
    ui.loadProgressText = ui::Label(b.s, lp, "LoadProgressText", "", {kCentre, {0, -220}, {400, 80}}, 44);
    ui.loadingPanel = loading;
}

// Over everything for the first moments, while the start-up lays the road and brings the bus:
// the player sees the night-blue of the loading screen fade into the road, not a bare sky.
void BuildStartCurtain(Builder& b, Transform& canvas) {
    GameObject* curtain = ui::Panel(b.s, canvas, "StartCurtain", engine::UiTheme::kNight, true);
    curtain->GetComponent<engine::Image>()->raycastTarget = false;
    auto* fade = curtain->AddComponent<engine::FadeOut>();
    fade->holdSeconds = 0.55f;
    fade->fadeSeconds = 0.35f;
}

void BuildVehicles(Builder& b) {
    Zarn_GameController& c = *b.controller;
    std::vector<engine::Prefab> buses = BusPrefabs(b.content.vehicles);
    for (std::size_t i = 0; i < buses.size(); ++i) {
        game::Gameplay_PlayerProps entry;
        entry.player = std::move(buses[i]);
        entry.playerControls = c.gameplay_UI.controllerButtons;
        // The camera rig rides in the bus template, so there is no scene camera per vehicle.
        entry.playerTextures = b.content.vehicles[i].paintTextures;
        c.playerProps.push_back(std::move(entry));
    }
}

void BuildPoliceAndPickups(Builder& b, const HighwayRoad& road) {
    Zarn_GameController& c = *b.controller;
    GameObject* police = engine::Instantiate(PoliceCarPrefab());
    if (auto* chase = police->GetComponent<game::PoliceCarChase>()) {
        // The chaser takes its target from the run: the bus is built by the start-up, after this.
        chase->gameController = [run = Ref<Zarn_GameController>(b.controller)]() -> GameObject* {
            Zarn_GameController* controller = run.get();
            return controller ? controller->playerVehicle.get() : nullptr;
        };
        // A negative keep-close distance anchors the pull ahead of the bus: at full speed the chaser
        // closes to a few units off its tail instead of lagging by the speed it lacks, and a bus
        // that slows by a few units a second is caught. The close-in cap at the chase speed
        // itself never holds the chaser back.
        chase->keepCloseDistance = -6.0f;
        chase->maxChaseDistance = 30.0f;
    }
    police->SetActive(false);
    c.policeCar = police;

    GameObject* pickups = b.s.CreateGameObject("TimeManager");
    auto* clocks = pickups->AddComponent<game::TimeManager>();
    clocks->trafficLanes = road.lanes;
    clocks->timerTemplate = ClockPickupPrefab();
    c.timeManager = clocks;
}

// Before the bus and its camera arrive, a view down the road.
void BuildStartCamera(Builder& b) {
    GameObject* cam = b.s.CreateGameObject("StartCamera");
    const Transform* spawn = b.controller->spawnPoint ? &b.controller->spawnPoint->transform() : nullptr;
    const Vec3 at = spawn ? spawn->position() : Vec3(2.0f, 1.0f, 20.0f);
    cam->transform().SetPositionAndRotation(at + Vec3(0.0f, 6.0f, -16.0f), engine::Euler(14.0f, 0.0f, 0.0f));
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->depth = -1.0f;
}

} // namespace

void BuildGamePlayScene(Scene& scene) {
    DefineGameLayers();
    const ContentData& content = ContentData::Shared();

    GameObject* controllerObject = scene.CreateGameObject("GameController");
    auto* controller = controllerObject->AddComponent<Zarn_GameController>();
    Builder b{scene, content, controller, Ref<Zarn_GameController>(controller)};
    controller->GameWinDelay = kGameWinDelay;
    controller->GameLooseDelay = kGameLooseDelay;
    controller->PreviousScene = game::Scenes::MyLevelSelection;
    controller->NextScene = game::Scenes::MyMainMenu;

    BuildEnvironment(b, game::SaveData::Instance().SafeEnvironmentMode());
    BuildSounds(b);
    BuildLevels(b);

    HighwayRoadOptions roadOptions;
    roadOptions.target = controller->spawnPoint.get();
    // The markings are laid for the way the mode's traffic runs.
    roadOptions.laneType = game::TrafficSpawner::LaneTypeForMode(game::GameManager::Instance().selectedMode);
    // The controller's start-up lays the road and places the traffic once its bus is there.
    roadOptions.start = false;
    HighwayRoad road = BuildHighwayRoad(scene, roadOptions);
    controller->trackSpawner = road.track;
    controller->trafficSpawner = road.traffic;

    BuildPoliceAndPickups(b, road);
    BuildStartCamera(b);

    engine::Canvas* canvas = ui::AddCanvas(scene, "GameplayCanvas");
    Transform& c = canvas->transform();
    BuildHud(b, c);
    BuildVehicles(b);
    BuildPausePanel(b, c);
    BuildResultPanels(b, c);
    BuildOfferPanels(b, c);
    BuildLoadingPanel(b, c);
    BuildStartCurtain(b, c);

    EnsureRunServices(scene);
}

} // namespace scenes
