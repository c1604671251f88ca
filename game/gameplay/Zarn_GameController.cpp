#include "game/gameplay/Zarn_GameController.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/storage/Prefs.h"
#include "engine/vehicle/VehicleSettings.h"
#include "game/ads/MyAdsManager.h"
#include "game/ads/Zarn_AdsManager.h"
#include "game/core/AnalyticsEvents.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/Zarn_SaveLoad.h"
#include "game/traffic/PoliceCarChase.h"
#include "game/gameplay/TimeManager.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace game {

using engine::GameObject;
using engine::Log;
using engine::Ref;
using engine::Time;
using engine::Vec3;
using engine::WaitRealtime;
using engine::WaitSeconds;
using Phase = AnalyticsEvents::Phase;

namespace {

constexpr const char* kInitSequence = "Init";
constexpr const char* kChaseSequence = "ActivatePoliceCar";
constexpr const char* kClockSequence = "TimeManager";
constexpr const char* kAllAudioSourcesName = "All Audio Sources";
constexpr const char* kCrashedTextName = "CrashedText";
constexpr const char* kTimesUp = "TIMES UP!";
constexpr const char* kGameplayScene = "MyGamePlay";
constexpr const char* kMainMenuScene = "MyMainMenu";

void Show(const Ref<GameObject>& object, bool visible) {
    if (GameObject* g = object.get()) g->SetActive(visible);
}

// Texts are refreshed without building temporary strings: the label keeps its buffer.
void ShowNumber(const Ref<engine::Text>& label, int value) {
    engine::Text* text = label.get();
    if (!text) return;
    char buffer[16];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    text->SetText(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

void ShowText(const Ref<engine::Text>& label, std::string_view value) {
    if (engine::Text* text = label.get()) text->SetText(value);
}

void ShowLabel(const Ref<engine::Text>& label, bool visible) {
    if (engine::Text* text = label.get()) text->gameObject()->SetActive(visible);
}

// A float as a general number: "123" for whole values, the shortest exact digits otherwise.
std::string GeneralNumber(float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    return std::string(buffer, end);
}

void AppendNumber(std::string& out, int value) {
    char buffer[16];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    out.append(buffer, end);
}

// Sound effects follow the player's sound switch: a source switched off at start-up stays
// silent without a warning every time the game would have played it.
void PlaySfx(const Ref<engine::AudioSource>& source) {
    if (engine::AudioSource* s = source.get(); s && s->isActiveAndEnabled()) s->Play();
}

void StopSource(const Ref<engine::AudioSource>& source) {
    if (engine::AudioSource* s = source.get()) s->Stop();
}

void SetAdaptiveBannerAfterFullScreenAd(bool value) {
    if (MyAdsManager* ads = MyAdsManager::Instance()) ads->showAdaptiveBannerAfterFullScreenAd = value;
}

void HideAdaptiveBanner() {
    if (MyAdsManager* ads = MyAdsManager::Instance()) ads->HideAdaptiveBanner();
}

void SendModeAndEnvironment(Phase phase, const char* value) {
    const GameManager& gm = GameManager::Instance();
    AnalyticsEvents::SendIfNamed(AnalyticsEvents::GameplayMode(gm.selectedMode, phase), value);
    AnalyticsEvents::SendIfNamed(AnalyticsEvents::GameplayEnvironment(gm.selectedEnv, phase), value);
}

void ShowTimesUp() {
    GameObject* crashed = engine::FindGameObject(kCrashedTextName);
    engine::Text* text = crashed ? crashed->GetComponent<engine::Text>() : nullptr;
    if (!text) {
        Log::Warning(std::string("No text object named \"") + kCrashedTextName + "\" to show " + kTimesUp);
        return;
    }
    text->SetText(kTimesUp);
}

void ShowCoins(const Gameplay_UI& ui) {
    const int coins = SaveData::Instance().Coins;
    ShowNumber(ui.totalCoins, coins);
    ShowNumber(ui.totalCoin, coins);
}

// Steps through UTF-8 by whole characters so a typed instruction never shows half a letter.
std::size_t NextCharacterEnd(std::string_view text, std::size_t at) {
    std::size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return end;
}

} // namespace

void Zarn_GameController::Awake() {
    const SaveData& save = SaveData::Instance();
    if (!skybox.empty()) {
        const int env = save.SafeEnvironmentMode();
        if (static_cast<std::size_t>(env) < skybox.size())
            engine::RenderSettings::skybox = skybox[static_cast<std::size_t>(env)];
        else
            Log::Warning("No sky material for environment " + std::to_string(env) + " (" +
                         std::to_string(skybox.size()) + " given); the sky is left as it is");
    }
    setLight();
}

void Zarn_GameController::Start() {
    initDelay = WaitRealtime(0.2f);
    StartSequence(kInitSequence, Init());
    if (MyAdsManager* ads = MyAdsManager::Instance()) {
        ads->CheckNetworkConnection();
        ads->showAdaptiveBannerAfterFullScreenAd = false;
        ads->HideAdaptiveBanner();
        ads->RequestRewardedVideo();
        ads->RequestAdmobRewardedInterstitial();
    }
}

void Zarn_GameController::Update() {
    if (canUpdate) {
        coinsUpdateDelay += Time::deltaTime;
        if (coinsUpdateDelay >= kCoinPopupDelay) {
            canUpdate = false;
            if (engine::Text* plus = gameplay_UI.plusCoins.get()) {
                char buffer[16];
                buffer[0] = '+';
                auto [end, ec] = std::to_chars(buffer + 1, buffer + sizeof buffer, coinsToAdd);
                (void)ec;
                plus->SetText(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
            }
            if (engine::Animator* coins = coinAnimator.get()) coins->SetTrigger("AddCoins");
            coinsUpdateDelay = 0.0f;
            coinsToAdd = 0;
        }
    }

    if (!isChasing && playerVehicle && !isTrafficHit) {
        if (engine::Rigidbody* body = BusBody();
            body && engine::Magnitude(body->velocity()) > kPoliceTriggerSpeed) {
            StartSequence(kChaseSequence, ActivatePoliceCar());
            isChasing = true;
        }
    }
}

bool Zarn_GameController::EnterPhase(RunPhase next) {
    const RunPhase from = RunningPhase();
    std::optional<float> scale;   // none: the phase keeps the time scale as it was
    bool entered = true;

    if (next == RunPhase::Paused) {
        // Pause and resume invert the clock's flag rather than set it: a pair leaves it as it was.
        if (phase_ != RunPhase::Paused) pausedOver_ = phase_;
        phase_ = RunPhase::Paused;
        timerPaused = !timerPaused;
        scale = 0.0f;
        engine::AudioListener::pause = true;
        Show(gameplay_UI.pausePanel, true);
    } else if (phase_ == RunPhase::Paused && next == pausedOver_) {
        // Asking for the phase under the pause is the resume: time runs again, whatever the run
        // went through meanwhile.
        timerPaused = !timerPaused;
        scale = 1.0f;
        engine::AudioListener::pause = false;
        Show(gameplay_UI.pausePanel, false);
        phase_ = next;
    } else {
        switch (next) {
        case RunPhase::Starting:
            scale = 0.0f;
            Show(gameplay_UI.instructionPanel, true);
            break;
        case RunPhase::Playing:
            if (from == RunPhase::SafeTime || EndScreensBegun(from)) {
                // The safe period is over. The end screens, if they came first, stay; a pause
                // over the safe period keeps holding the game.
                isTrafficHit = false;
                entered = !EndScreensBegun(from);
            } else {
                scale = 1.0f;
                Show(gameplay_UI.instructionPanel, false);
            }
            break;
        case RunPhase::Crashed:
            isTrafficHit = true;
            timerPaused = true;
            scale = 0.0f;
            StopChase();
            Show(chaseText, false);
            Show(gameplay_UI.brokenGlass, true);
            break;
        case RunPhase::ReviveOffer:   // the time scale stays as the crash left it
            isTrafficHit = true;
            Show(gameplay_UI.brokenGlass, false);
            Show(reviveInterstitialPanel, true);
            break;
        case RunPhase::SafeTime:
            Show(reviveInterstitialPanel, false);
            timerPaused = false;
            scale = 1.0f;
            break;
        case RunPhase::FinalStats:
            scale = 0.0f;
            Show(reviveInterstitialPanel, false);
            entered = !EndScreensBegun(from);
            if (!entered) break;
            if (from == RunPhase::Crashed) Show(gameplay_UI.brokenGlass, false);
            // Leaving the crash for the end screens is declining the revive.
            if (from == RunPhase::Crashed || from == RunPhase::ReviveOffer) isSkippedRevive = true;
            isShowFinal = true;
            break;
        case RunPhase::DoubleCoinsOffer:
            scale = 0.0f;
            Show(rewardedInterstitialPanel, true);
            break;
        case RunPhase::Ended:
        case RunPhase::Doubled:
            // Booked from the double-coins offer without its reward: the offer was skipped, and a
            // countdown still running ends without the ad.
            if (next == RunPhase::Ended && from == RunPhase::DoubleCoinsOffer) isSkipped = true;
            StopChase();
            isEnd = true;
            scale = 0.0f;
            Show(rewardedInterstitialPanel, false);
            Show(next == RunPhase::Ended ? gameplay_UI.levelCompletePanel : gameplay_UI.successPanel, true);
            break;
        case RunPhase::LevelResult:
            scale = 0.0f;
            break;
        case RunPhase::Paused:   // handled above
            break;
        }
        // The run moves on under a pause, which stays until the player resumes.
        if (entered && phase_ == RunPhase::Paused)
            pausedOver_ = next;
        else if (entered)
            phase_ = next;
    }
    if (scale) Time::timeScale = *scale;
    return entered;
}

engine::Sequence Zarn_GameController::Init() {
    GameManager& gm = GameManager::Instance();
    SaveData& save = SaveData::Instance();

    EnterPhase(RunPhase::Playing);
    engine::AudioListener::pause = false;
    gm.totalKills = 0;
    gm.objectivesAchieved = 0;
    gm.stopPlaying = false;
    gm.showStats = false;
    gm.isPointerDown = false;
    Zarn_AdsManager::ShowBanner();
    if (!gm.Initialized) {
        gm.Initialized = true;
        Zarn_SaveLoad::LoadProgress();
    }
    if (isDebug) {
        gm.selectedLevel = playLevel - 1;
        gm.selectedPlayer = currentPlayer - 1;
        gm.selectedTexture = currentTexture - 1;
        gm.selectedMode = currentMode - 1;
    }
    co_await initDelay;

    if (gm.selectedMode == kTimeMode && !isDebug) {
        const int levels = static_cast<int>(gameplay_Level_Props.size());
        if (levels < 1) Log::Warning("Time mode has no levels to draw from; playing level 1");
        currentLevel = levels < 1 ? 0 : engine::Random::Range(0, levels);
    } else {
        currentLevel = gm.selectedLevel;
    }
    currentPlayer = gm.selectedPlayer;
    ShowNumber(gameplay_UI.gameLevel, currentLevel + 1);
    ShowNumber(gameplay_UI.totalCoins, save.Coins);
    if (engine::Text* clock = gameplay_UI.levelTime.get())
        if (engine::Transform* parent = clock->transform().parent()) parent->gameObject()->SetActive(false);
    co_await initDelay;

    switch (gm.selectedMode) {
    case kOneWay:
        if (trafficSpawner) trafficSpawner->laneType = TrafficSpawner::LaneType::OneWay;
        break;
    case kTwoWay:
        if (trafficSpawner) trafficSpawner->laneType = TrafficSpawner::LaneType::TwoWays;
        break;
    case kTimeMode:
        if (trafficSpawner) trafficSpawner->laneType = TrafficSpawner::LaneType::TwoWays;
        totalMinutes = 1;
        totalSeconds = 0;
        if (engine::Text* clock = gameplay_UI.levelTime.get())
            if (engine::Transform* parent = clock->transform().parent()) parent->gameObject()->SetActive(true);
        SetTime();
        StartSequence(kClockSequence, TimeManager());
        if (game::TimeManager* pickups = timeManager.get()) pickups->SpawnTimers();
        break;
    default:
        break;
    }
    co_await initDelay;

    if (currentPlayer >= 0 && static_cast<std::size_t>(currentPlayer) < playerProps.size()) {
        const Gameplay_PlayerProps& entry = playerProps[static_cast<std::size_t>(currentPlayer)];
        if (entry.player && spawnPoint) {
            const engine::Transform& at = spawnPoint->transform();
            GameObject* bus = engine::Instantiate(entry.player, at.position(), at.rotation());
            playerVehicle = bus;
            busBody_.reset();
            if (trackSpawner) trackSpawner->_Target = bus;
            if (trafficSpawner) trafficSpawner->_Target = bus;
        }
    } else {
        Log::Warning("No vehicle entry " + std::to_string(currentPlayer) + " among " +
                     std::to_string(playerProps.size()) + "; the run starts without a bus");
    }
    if (trackSpawner) trackSpawner->SpawnInitialTracks();
    if (trafficSpawner) trafficSpawner->InitializeSpawning();
    if (engine::Slider* volume = gameplay_UI.volumeSlider.get()) {
        volume->SetValue(save.MasterVolume);
        volume->onValueChanged.RemoveListener(volumeListener_);
        volumeListener_ = volume->onValueChanged.AddListener([this](float) { SetMasterVolFromSlider(); });
    }
    co_await initDelay;

    GamePlaySettings();
    co_await initDelay;

    SendModeAndEnvironment(Phase::Started, AnalyticsEvents::kStarted);
    Show(rearViewMirror, engine::Prefs::GetInt("PoliceChase", 0) == 1);
}

void Zarn_GameController::GamePlaySettings() {
    const SaveData& save = SaveData::Instance();
    if (GameObject* group = engine::FindGameObject(kAllAudioSourcesName))
        soundProps.AllaudioSources = group;
    else
        Log::Warning(std::string("No scene object named \"") + kAllAudioSourcesName + "\"");
    if (!save.isMusic)
        if (engine::AudioSource* music = soundProps.bgMusic.get()) music->SetEnabled(false);
    if (!save.isSound) {
        for (const Ref<engine::AudioSource>* source :
             {&soundProps.countDownSFX, &soundProps.defaultBtnSFX, &soundProps.gameCompleteSFX,
              &soundProps.loseSFX, &soundProps.winSFX})
            if (engine::AudioSource* s = source->get()) s->SetEnabled(false);
        Show(soundProps.AllaudioSources, false);
    }
    isInitial = true;
    SelectControls();
}

void Zarn_GameController::SelectControls() {
    engine::Image* switcher = gameplay_UI.controlSwitcher.get();
    if (!switcher || steeringSprite.empty() || touchSprite.empty() || tiltSprite.empty()) return;

    SaveData& save = SaveData::Instance();
    if (save.ControlMode != save.SafeControlMode()) {
        Log::Warning("Saved control mode " + std::to_string(save.ControlMode) +
                     " does not exist; using " + std::to_string(save.SafeControlMode()));
        save.ControlMode = save.SafeControlMode();
    }
    if (!isInitial) save.ControlMode = save.ControlMode + 1 > 2 ? 0 : save.ControlMode + 1;

    engine::VehicleSettings& vehicle = engine::VehicleSettings::Instance();
    switch (save.ControlMode) {
    case 0:
        switcher->sprite = touchSprite;
        vehicle.mobileController = engine::MobileInputMode::TouchButtons;
        break;
    case 1:
        switcher->sprite = steeringSprite;
        vehicle.mobileController = engine::MobileInputMode::SteeringWheel;
        break;
    default:
        switcher->sprite = tiltSprite;
        vehicle.mobileController = engine::MobileInputMode::Tilt;
        break;
    }
    AdjustControlsSettings();
    isInitial = false;
    Zarn_SaveLoad::SaveProgress();
}

void Zarn_GameController::SelectControls(int controlsIndex) {
    SaveData::Instance().ControlMode = controlsIndex;
    isInitial = true;
    SelectControls();
}

void Zarn_GameController::AdjustControlsSettings() {
    const SaveData& save = SaveData::Instance();
    auto mark = [](const std::vector<Ref<engine::Button>>& buttons, int selected) {
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            engine::Button* button = buttons[i].get();
            if (!button || button->transform().childCount() < 1) continue;
            button->transform().GetChild(0)->gameObject()->SetActive(static_cast<int>(i) == selected);
        }
    };
    mark(controlBtns, save.SafeControlMode());
    mark(graphicBtns, save.SafeGraphicLevel());
    Zarn_SaveLoad::SaveProgress();
}

void Zarn_GameController::setLight() {
    using engine::RenderSettings;
    engine::Light* sun = directionaLight.get();
    switch (SaveData::Instance().SafeEnvironmentMode()) {
    case kSnow:
        RenderSettings::fogColor = RenderSettings::Color32(215, 235, 236);
        RenderSettings::SetFogDensity(0.007f);
        if (sun) sun->color = Vec3(1.0f, 1.0f, 1.0f);
        break;
    case kCity:
        RenderSettings::fogColor = RenderSettings::Color32(234, 234, 234);
        RenderSettings::SetFogDensity(0.007f);
        if (sun) sun->color = Vec3(1.0f, 1.0f, 1.0f);
        break;
    case kDesert:
        RenderSettings::fogColor = RenderSettings::Color32(232, 177, 141);
        RenderSettings::SetFogDensity(0.005f);
        if (sun) {
            sun->color = Vec3(RenderSettings::Color32(255, 243, 196));
            sun->intensity = 1.4f;
        }
        break;
    default:   // greenland keeps the scene's own fog and sun
        break;
    }
}

void Zarn_GameController::OnPointerDown() {
    GameManager::Instance().isPointerDown = true;
    PlaySfx(soundProps.indicatorSFX);
}

void Zarn_GameController::OnPointerUp() { GameManager::Instance().isPointerDown = false; }

void Zarn_GameController::changeLanes() {}

void Zarn_GameController::hornPress() {
    hornPressed = true;
    if (engine::AudioSource* horn = soundProps.horn.get(); horn && horn->isActiveAndEnabled() && soundProps.hornSound)
        horn->PlayOneShot(soundProps.hornSound);
}

void Zarn_GameController::hornReleased() { hornPressed = false; }

void Zarn_GameController::AddCoins() {
    canUpdate = true;
    coinsToAdd += 10;
    coinCount += 10;
    trafficCount += 1;
}

engine::Sequence Zarn_GameController::ActivatePoliceCar() {
    if (engine::Prefs::GetInt("PoliceChase", 0) != 1) co_return;
    co_await WaitRealtime(2.0f);
    if (!isTrafficHit) {
        if (GameObject* police = policeCar.get()) {
            if (GameObject* bus = playerVehicle.get()) {
                const Vec3 at = bus->transform().position();
                police->transform().SetPosition(Vec3(at.x, -4.5f, at.z - 20.0f));
            }
            police->SetActive(true);
        }
        Show(chaseText, true);
        if (PoliceCarChase* chaser = PoliceCarChase::Instance()) chaser->chaseSpeed = 30.0f;
    }
    co_await WaitRealtime(3.0f);
    Show(chaseText, false);
}

void Zarn_GameController::SetInitialProps() {
    for (std::size_t i = 0; i < gameplay_Level_Props.size(); ++i) {
        GameObject* level = gameplay_Level_Props[i].gameLevel.get();
        if (!level) continue;
        if (static_cast<int>(i) == currentLevel)
            level->SetActive(true);
        else
            engine::Destroy(level);
    }
    Gameplay_PlayerProps* vehicle = CurrentPlayerProps();
    if (!vehicle) return;
    if (GameObject* camera = vehicle->playerCamera.get()) camera->SetActive(true);
    if (GameObject* controls = vehicle->playerControls.get()) controls->SetActive(true);
    // The templates are builders, not scene objects: the run's one bus is built here if start-up
    // has not built it, and the other vehicles simply never exist.
    if (!playerVehicle && vehicle->player) {
        playerVehicle = engine::Instantiate(vehicle->player);
        busBody_.reset();
    }
    GameObject* bus = playerVehicle.get();
    if (!bus) return;
    if (Gameplay_Level_Props* level = CurrentLevelProps(); level && level->spawnPoint) {
        const engine::Transform& at = level->spawnPoint->transform();
        bus->transform().SetPositionAndRotation(at.position(), at.rotation());
    }
    bus->SetActive(true);
    if (!vehicle->playerTextures.empty()) SetMaterials();
}

void Zarn_GameController::SetMaterials() {
    Gameplay_PlayerProps* vehicle = CurrentPlayerProps();
    GameObject* bus = playerVehicle.get();
    if (!vehicle || !bus) return;
    const int paint = GameManager::Instance().selectedTexture;
    if (paint < 0 || static_cast<std::size_t>(paint) >= vehicle->playerTextures.size()) {
        Log::Warning("No paint " + std::to_string(paint) + " for vehicle " + std::to_string(currentPlayer) +
                     " (" + std::to_string(vehicle->playerTextures.size()) + " given); the paint is left");
        return;
    }
    const std::string& texture = vehicle->playerTextures[static_cast<std::size_t>(paint)];
    for (engine::SkinnedMeshRenderer* r : bus->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true))
        for (engine::Material& m : r->materials)
            if (m.name.find("_Body") != std::string::npos) m.texture = texture;
    for (engine::MeshRenderer* r : bus->GetComponentsInChildren<engine::MeshRenderer>(true))
        if (r->material.name.find("_Body") != std::string::npos) r->material.texture = texture;
}

void Zarn_GameController::StartPlaying() {
    EnterPhase(RunPhase::Playing);
    if (Gameplay_Level_Props* level = CurrentLevelProps(); level && level->isTimeBased)
        StartSequence(kClockSequence, TimeManager());
}

engine::Sequence Zarn_GameController::ShowStartInstruction() {
    EnterPhase(RunPhase::Starting);
    ShowText(gameplay_UI.startInstruction, "");
    if (gameplay_Level_Props.empty()) co_return;
    const std::string instruction = gameplay_Level_Props.front().levelInstruction;
    for (std::size_t at = 0; at < instruction.size();) {
        const std::size_t end = NextCharacterEnd(instruction, at);
        if (engine::Text* text = gameplay_UI.startInstruction.get())
            text->text.append(instruction, at, end - at);
        at = end;
        co_await WaitRealtime(0.01f);
    }
}

void Zarn_GameController::SetTime() {
    if (totalSeconds == 0 && totalMinutes > 0) {
        totalMinutes -= 1;
        totalSeconds = 60;
    }
    _Minutes.clear();
    if (totalMinutes <= 9) _Minutes.append(_Zero);
    AppendNumber(_Minutes, totalMinutes);
    _Seconds.clear();
    if (totalSeconds == 60) {
        _Seconds.append(_Zero).append(_Zero);
    } else {
        if (totalSeconds < 10) _Seconds.append(_Zero);
        AppendNumber(_Seconds, totalSeconds);
    }
    levelTime.clear();
    levelTime.append(_Minutes).append(_Colon).append(_Seconds);
    ShowText(gameplay_UI.levelTime, levelTime);
}

engine::Sequence Zarn_GameController::TimeManager() {
    GameManager& gm = GameManager::Instance();
    while (totalMinutes > 0 || totalSeconds >= 1) {
        if (gm.showStats) co_return;
        co_await WaitRealtime(1.0f);
        if (!timerPaused) {
            if (totalSeconds <= 11 && !isTrafficHit) PlaySfx(soundProps.countDownSFX);
            totalSeconds -= 1;
            SetTime();
        }
    }
    gm.showStats = true;
    MuteSound();
    timeBased = true;
    if (!isTrafficHit) ShowFinalStats();
}

void Zarn_GameController::AddTime() {
    totalSeconds += 10;
    if (totalSeconds > 60) {
        totalMinutes += totalSeconds / 60;
        totalSeconds %= 60;
    }
    if (engine::Animator* clock = timerAnimator.get()) clock->Play("AddCoinsAnim");
}

void Zarn_GameController::LivesDeduct(int l) { ShowNumber(livesText, l); }

void Zarn_GameController::ShowReviveScreen() {
    const RunPhase run = RunningPhase();
    if (ReviveOpen(run)) return;
    if (EndScreensBegun(run)) {
        // The end screens already own the scene; a late crash cannot reopen the offer.
        Log::Info("Revive offer not opened: the run has already ended");
        return;
    }
    EnterPhase(RunPhase::Crashed);
    const bool video = Zarn_AdsManager::IsVideoAvailable();
    PlaySfx(soundProps.collideSFX);
    if (video)
        StartSequence("DelayRevivePanel", DelayRevivePanel());
    else
        StartSequence("DelaySkipPanel", DelaySkipPanel());
}

engine::Sequence Zarn_GameController::DelayRevivePanel() {
    co_await WaitRealtime(1.0f);
    EnterPhase(RunPhase::ReviveOffer);
    MuteSound();
}

engine::Sequence Zarn_GameController::DelaySkipPanel() {
    co_await WaitRealtime(1.0f);
    MuteSound();
    ReviveInterstitialSkipped();
}

void Zarn_GameController::Revive(bool isVideoRevive) {
    if (!ReviveOpen(RunningPhase())) {
        Log::Warning("Revive pressed while no revive is offered; ignored");
        return;
    }
    if (timeBased) {
        // The clock has run out: driving on would leave a run that nothing can end.
        Log::Info("Revive refused: the time is up");
        ReviveInterstitialSkipped();
        return;
    }
    if (isVideoRevive) {
        if (Zarn_AdsManager::IsVideoAvailable()) {
            if (!isSkippedRevive) {
                Ref<Zarn_GameController> self(this);
                Zarn_AdsManager::ShowRewardedVideo([self] {
                    if (Zarn_GameController* controller = self.get()) controller->ReviveInterstitial();
                });
            }
        } else {
            StartSequence("disableInternetnotavailable", disableInternetnotavailable());
        }
        return;
    }
    SaveData& save = SaveData::Instance();
    if (save.Coins > kRevivePrice) {
        save.Coins -= kRevivePrice;
        Zarn_SaveLoad::SaveProgress();
        ReviveInterstitial();
    } else {
        StartSequence("disableNotEnoughCoins", disableNotEnoughCoins());
    }
}

engine::Sequence Zarn_GameController::disableInternetnotavailable() {
    Show(intenetnotavailable, true);
    co_await WaitRealtime(1.5f);
    Show(intenetnotavailable, false);
}

engine::Sequence Zarn_GameController::disableNotEnoughCoins() {
    Show(notEnoughCoins, true);
    co_await WaitRealtime(1.5f);
    Show(notEnoughCoins, false);
}

void Zarn_GameController::ReviveInterstitial() {
    if (!ReviveOpen(RunningPhase())) {
        // A reward that arrives after the offer was settled must not restart the run.
        Log::Warning("Revive reward arrived while no revive is offered; ignored");
        return;
    }
    if (timeBased) {
        Log::Info("Revive refused: the time is up");
        ReviveInterstitialSkipped();
        return;
    }
    EnterPhase(RunPhase::SafeTime);
    Zarn_AdsManager::ShowBanner();
    UnmuteSound();
    StartSequence("SafeTime", SafeTime());
}

engine::Sequence Zarn_GameController::SafeTime() {
    co_await WaitRealtime(1.0f);
    ShowLabel(safeText, true);
    ShowText(safeText, "YOU'RE SAFE FOR 3");
    co_await WaitRealtime(2.0f);
    ShowText(safeText, "YOU'RE SAFE FOR 2");
    co_await WaitRealtime(1.0f);
    ShowText(safeText, "YOU'RE SAFE FOR 1");
    co_await WaitRealtime(1.0f);
    ShowText(safeText, "YOU'RE ON YOUR OWN!");
    co_await WaitRealtime(1.0f);
    ShowLabel(safeText, false);
    EnterPhase(RunPhase::Playing);
    StartSequence(kChaseSequence, ActivatePoliceCar());
}

// Declining is going to the end screens; the phase records that the revive was turned down.
void Zarn_GameController::ReviveInterstitialSkipped() { ShowFinalStats(); }

void Zarn_GameController::ShowFinalStats() {
    if (!EnterPhase(RunPhase::FinalStats)) return;
    MyAdsManager* ads = MyAdsManager::Instance();
    if (!ads || !ads->IsRewardedInterstitialAvailable() || coinCount == 0) {
        GameEndNormal();
        return;
    }
    EnterPhase(RunPhase::DoubleCoinsOffer);
    StartSequence("RewardedTimer", RewardedTimer());
}

engine::Sequence Zarn_GameController::RewardedTimer() {
    co_await WaitRealtime(1.0f);
    ShowText(rewardedTimer, "3");
    co_await WaitRealtime(1.0f);
    ShowText(rewardedTimer, "2");
    co_await WaitRealtime(1.0f);
    ShowText(rewardedTimer, "1");
    co_await WaitRealtime(1.0f);
    if (RunningPhase() != RunPhase::DoubleCoinsOffer) co_return;   // skipped meanwhile
    MyAdsManager* ads = MyAdsManager::Instance();
    if (!ads) co_return;   // the offer stays open until the player skips it
    // The ad manager outlives this scene; a callback after the scene is gone finds no controller.
    Ref<Zarn_GameController> self(this);
    ads->ShowRewardedInterstitialAd(
        [self] {
            if (Zarn_GameController* controller = self.get()) controller->RewardInterstitial();
        },
        [self] {
            if (Zarn_GameController* controller = self.get()) controller->RewardInterstitialSkipped();
        });
}

void Zarn_GameController::RewardInterstitial() { DoubleYourReward(); }

void Zarn_GameController::RewardInterstitialSkipped() { GameEndNormal(); }

void Zarn_GameController::DoubleYourReward() {
    if (rewardDoubled_) {
        Log::Warning("The run's coins were already doubled; not paid again");
        return;
    }
    rewardDoubled_ = true;
    // If the run was already booked once (the offer skipped while the reward was on its way),
    // only the second share is still owed.
    const int owed = RunningPhase() == RunPhase::Ended ? coinCount : 2 * coinCount;
    EnterPhase(RunPhase::Doubled);
    SaveData& save = SaveData::Instance();
    save.Coins += owed;
    Zarn_SaveLoad::SaveProgress();
    ShowCoins(gameplay_UI);
    ShowNumber(gameplay_UI.levelCompleteCoins, 2 * coinCount);
}

void Zarn_GameController::GameEndNormal() {
    Log::Info("a3");
    if (Booked(RunningPhase())) return;
    EnterPhase(RunPhase::Ended);

    SaveData& save = SaveData::Instance();
    save.Coins += coinCount;
    ShowNumber(gameplay_UI.levelScore, trafficCount);
    ShowNumber(gameplay_UI.levelCompleteCoins, coinCount);
    ShowCoins(gameplay_UI);
    if (timeBased) ShowTimesUp();
    Zarn_SaveLoad::SaveProgress();

    SetAdaptiveBannerAfterFullScreenAd(true);
    Zarn_AdsManager::ShowInterstitial(PlaceholderName::Gameplay);
    const GameManager& gm = GameManager::Instance();
    AnalyticsEvents::SendIfNamed(AnalyticsEvents::GameplayMode(gm.selectedMode, Phase::Completed),
                                 AnalyticsEvents::kCompleted);
    AnalyticsEvents::SendIfNamed(AnalyticsEvents::GameplayEnvironment(gm.selectedEnv, Phase::Completed),
                                 AnalyticsEvents::kCompleted);
}

void Zarn_GameController::LevelComplete() {
    Gameplay_Level_Props* level = CurrentLevelProps();
    if (!level) return;
    if (Gameplay_PlayerProps* vehicle = CurrentPlayerProps()) Show(vehicle->playerControls, false);
    SaveData::Instance().Coins += level->winReward;
    totalReward += level->winReward;
    CalculateRewardAmount();
    StartSequence("LevelCompleteAction", LevelCompleteAction());
}

void Zarn_GameController::CalculateRewardAmount() {
    Gameplay_Level_Props* level = CurrentLevelProps();
    if (!level) return;
    const GameManager& gm = GameManager::Instance();

    float a = 0.0f;
    if (level->isTimeBased && level->timeInSeconds >= 1) {
        const float left = static_cast<float>(totalMinutes * 60 + totalSeconds - 1);
        a = std::floor(left / static_cast<float>(level->timeInSeconds) * 100.0f *
                       static_cast<float>(level->timeReward) / 100.0f);
        // No time left is no bonus, never a fine.
        if (a < 0.0f) a = 0.0f;
    }
    const float b = level->isKillingIncluded ? static_cast<float>(gm.totalKills * level->perKillReward) : 0.0f;
    const float c =
        level->isObjecttiveIncluded ? static_cast<float>(gm.objectivesAchieved * level->perObjectiveReward) : 0.0f;
    const int e = static_cast<int>(b + (a + c));

    SaveData& save = SaveData::Instance();
    save.Coins += e;
    totalReward += e;
    const std::string shown = GeneralNumber(b + (c + (a + static_cast<float>(level->winReward))));
    ShowText(gameplay_UI.levelCompleteCoins, shown);
    ShowText(gameplay_UI.gameCompleteCoins, shown);
    Zarn_SaveLoad::SaveProgress();
}

engine::Sequence Zarn_GameController::LevelCompleteAction() {
    co_await WaitSeconds(GameWinDelay);
    StopSource(soundProps.bgMusic);
    PlaySfx(soundProps.winSFX);

    SaveData& save = SaveData::Instance();
    const int levels = static_cast<int>(gameplay_Level_Props.size());
    if (currentLevel == levels - 1) {
        AnalyticsEvents::Send(AnalyticsEvents::kGameplayCompleted, AnalyticsEvents::kStarted);
        Show(gameplay_UI.gameCompletePanel, true);
    } else {
        if (GameManager::Instance().selectedLevel + 1 == save.LevelsUnlocked) save.LevelsUnlocked += 1;
        AnalyticsEvents::SendIfNamed(AnalyticsEvents::GameplayLevelCompleted(currentLevel + 1),
                                     AnalyticsEvents::kStarted);
        Show(gameplay_UI.levelCompletePanel, true);
        if (timeBased) ShowTimesUp();
    }
    if (save.Coins < 0) save.Coins = 0;
    ShowNumber(gameplay_UI.totalCoins, save.Coins);
    Zarn_SaveLoad::SaveProgress();
    EnterPhase(RunPhase::LevelResult);
    SetAdaptiveBannerAfterFullScreenAd(true);
    Zarn_AdsManager::ShowInterstitial(PlaceholderName::Gameplay);
}

void Zarn_GameController::LevelFailed() {
    Gameplay_Level_Props* level = CurrentLevelProps();
    if (!level) return;
    CalculateRewardAmount();
    SaveData::Instance().Coins += level->loseReward;
    // Booked now: a player who closes the game on the fail panel keeps the lose reward.
    Zarn_SaveLoad::SaveProgress();
    level->timeReward = 0;
    level->perKillReward = 0;
    level->perObjectiveReward = 0;
    if (Gameplay_PlayerProps* vehicle = CurrentPlayerProps()) Show(vehicle->playerControls, false);
    StartSequence("LevelFailedAction", LevelFailedAction());
}

engine::Sequence Zarn_GameController::LevelFailedAction() {
    co_await WaitSeconds(GameLooseDelay);
    SetAdaptiveBannerAfterFullScreenAd(true);
    Zarn_AdsManager::ShowInterstitial(PlaceholderName::Gameplay);
    StopSource(soundProps.bgMusic);
    PlaySfx(soundProps.loseSFX);
    AnalyticsEvents::SendIfNamed(AnalyticsEvents::GameplayLevelFailed(currentLevel + 1), AnalyticsEvents::kCompleted);
    Show(gameplay_UI.levelFailPanel, true);
    ShowNumber(gameplay_UI.totalCoins, SaveData::Instance().Coins);
    EnterPhase(RunPhase::LevelResult);
}

void Zarn_GameController::MuteSound() {
    for (engine::AudioSource* source : gameObject()->GetComponentsInChildren<engine::AudioSource>(true))
        source->mute = true;
    StopSource(soundProps.bgMusic);
    Show(soundProps.AllaudioSources, false);
}

void Zarn_GameController::UnmuteSound() {
    for (engine::AudioSource* source : gameObject()->GetComponentsInChildren<engine::AudioSource>(true))
        source->mute = false;
    // The player's switches still hold: music and the grouped sources come back only if on.
    const SaveData& save = SaveData::Instance();
    if (save.isMusic) PlaySfx(soundProps.bgMusic);
    if (save.isSound) Show(soundProps.AllaudioSources, true);
}

void Zarn_GameController::PauseGame() {
    if (MyAdsManager::Instance()) {
        Zarn_AdsManager::HideBanner();
        SetAdaptiveBannerAfterFullScreenAd(true);
    }
    Zarn_AdsManager::ShowInterstitial(PlaceholderName::Gameplay);
    EnterPhase(RunPhase::Paused);
}

void Zarn_GameController::ResumeGame() {
    if (phase_ == RunPhase::Paused) EnterPhase(pausedOver_);
    if (MyAdsManager* ads = MyAdsManager::Instance()) {
        ads->showAdaptiveBannerAfterFullScreenAd = false;
        ads->HideAdaptiveBanner();
        Zarn_AdsManager::ShowBanner();
    }
}

void Zarn_GameController::RetryLevel() {
    HideAdaptiveBanner();
    StartLoading(kGameplayScene);
    SendModeAndEnvironment(Phase::Replay, AnalyticsEvents::kCompleted);
}

void Zarn_GameController::restart() { RetryLevel(); }

void Zarn_GameController::NextLevel() {
    HideAdaptiveBanner();
    AnalyticsEvents::Send(AnalyticsEvents::kGameplayToNextLevel, AnalyticsEvents::kCompleted);
    GameManager& gm = GameManager::Instance();
    if (gm.selectedLevel < static_cast<int>(gameplay_Level_Props.size()) - 1) gm.selectedLevel += 1;
    Show(gameplay_UI.pausePanel, false);
    // The loading panel needs something to load: the play scene again, at the new level.
    StartLoading(kGameplayScene);
}

void Zarn_GameController::MainMenu() {
    HideAdaptiveBanner();
    StartLoading(kMainMenuScene);
    SendModeAndEnvironment(Phase::ToMenu, AnalyticsEvents::kCompleted);
}

engine::Sequence Zarn_GameController::LoadScene() {
    Zarn_AdsManager::HideBanner();
    Show(gameplay_UI.pausePanel, false);
    Show(gameplay_UI.loadingPanel, true);
    co_await WaitRealtime(0.1f);
    const std::shared_ptr<engine::AsyncOperation> load = engine::SceneManager::LoadSceneAsync(loadScene);
    while (load && !load->isDone) {
        engine::Slider* bar = gameplay_UI.loadingSlider.get();
        engine::Slider* truck = gameplay_UI.truckSlider.get();
        if (bar && truck) {
            bar->SetValue(load->progress);
            if (bar->value() >= 0.1f) truck->SetValue(bar->value() - 0.02f);
        }
        co_await engine::NextFrame{};
    }
}

void Zarn_GameController::SetMasterVolFromSlider() {
    engine::Slider* volume = gameplay_UI.volumeSlider.get();
    if (!volume) return;
    engine::AudioListener::SetVolume(volume->value());
    SaveData::Instance().MasterVolume = engine::AudioListener::volume();
    Zarn_SaveLoad::SaveProgress();
}

void Zarn_GameController::SetGraphicsQuality(int level) {
    // The tier in use is what gets saved, so a bad index never reaches the save.
    SaveData::Instance().GraphicLevel = engine::QualitySettings::SetQualityLevel(level, false);
    AdjustControlsSettings();
}

void Zarn_GameController::SwitchMusic() {
    musicIndex += 1;
    if (musicIndex >= static_cast<int>(bgClips.size())) musicIndex = 0;
    engine::AudioSource* music = soundProps.bgMusic.get();
    if (!music) return;
    music->Stop();
    if (static_cast<std::size_t>(musicIndex) < bgClips.size() && bgClips[static_cast<std::size_t>(musicIndex)])
        music->clip = bgClips[static_cast<std::size_t>(musicIndex)];
    if (music->isActiveAndEnabled()) music->Play();
}

void Zarn_GameController::ShowAds(int) { Zarn_AdsManager::ShowInterstitial(PlaceholderName::Gameplay); }

Gameplay_Level_Props* Zarn_GameController::CurrentLevelProps() {
    if (currentLevel < 0 || static_cast<std::size_t>(currentLevel) >= gameplay_Level_Props.size()) {
        Log::Warning("No level " + std::to_string(currentLevel + 1) + " among " +
                     std::to_string(gameplay_Level_Props.size()) + " levels; its rewards are skipped");
        return nullptr;
    }
    return &gameplay_Level_Props[static_cast<std::size_t>(currentLevel)];
}

Gameplay_PlayerProps* Zarn_GameController::CurrentPlayerProps() {
    if (currentPlayer < 0 || static_cast<std::size_t>(currentPlayer) >= playerProps.size()) return nullptr;
    return &playerProps[static_cast<std::size_t>(currentPlayer)];
}

engine::Rigidbody* Zarn_GameController::BusBody() {
    if (!busBody_)
        if (GameObject* bus = playerVehicle.get()) busBody_ = bus->GetComponent<engine::Rigidbody>();
    return busBody_.get();
}

void Zarn_GameController::StopChase() {
    Show(policeCar, false);
    StopSequence(kChaseSequence);
}

void Zarn_GameController::StartLoading(const char* sceneName) {
    loadScene = sceneName;
    StartSequence("LoadScene", LoadScene());
}

} // namespace game
