/*
 * Builds a run step by step in the Init sequence: it clears shared flags, picks level and vehicle,
 * holds for the typed briefing, sets up the mode's lanes and clock, spawns the bus, then applies
 * the sound and control settings. Later steps lean on earlier ones: the level index must be known
 * before the objective, and the objective before the briefing. The run phase ties Init to
 * StartPlaying, which can end the briefing wait early. SetInitialProps and SetMaterials serve
 * levels laid out in the scene and build a bus just when none exists.
 */
#include "game/gameplay/Zarn_GameController.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/storage/Prefs.h"
#include "engine/vehicle/VehicleSettings.h"
#include "game/ads/Zarn_AdsManager.h"
#include "game/core/AnalyticsEvents.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/Zarn_SaveLoad.h"
#include "game/gameplay/TimeManager.h"
#include "game/gameplay/Zarn_GameControllerParts.h"
#include "game/traffic/PoliceCarChase.h"

#include <cstddef>
#include <string>
#include <string_view>

// Start-up of a highway run, its saved settings, the touch controls and the police chase's
// start; also the framework operations for levels laid out in the scene.

namespace game {

using namespace controller_parts;
using engine::Vec3;

namespace {

constexpr const char* kAllAudioSourcesName = "All Audio Sources";
// Init starts the typing under this name and polls the same name to learn when the typing has
// finished.
constexpr const char* kInstructionSequence = "ShowStartInstruction";
// Real seconds the typed briefing stays up before the run starts by itself; START is sooner.
constexpr float kBriefingReadSeconds = 1.5f;

// Steps through UTF-8 by whole characters so a typed instruction never shows half a letter.
std::size_t NextCharacterEnd(std::string_view text, std::size_t at) {
    // Bytes of the form 10xxxxxx continue a character, so the end moves past them. For "é" (C3 A9)
    // at 0, end starts at 1, A9 masks to 80, and the result is 2. It moves at least one byte, so a
    // caller's loop ends; at must lie inside the text.
    std::size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return end;
}

} // namespace

engine::Sequence Zarn_GameController::Init() {
    GameManager& gm = GameManager::Instance();
    SaveData& save = SaveData::Instance();

    EnterPhase(RunPhase::Playing);
    // The listener's pause and the GameManager's flags are shared state, not the controller's own,
    // so they are cleared here before the run reads them.
    engine::AudioListener::pause = false;
    gm.totalKills = 0;
    gm.objectivesAchieved = 0;
    gm.stopPlaying = false;
    gm.showStats = false;
    gm.isPointerDown = false;
    Zarn_AdsManager::ShowBanner();
    // Progress is loaded once per GameManager, and before the volume below is applied, because
    // that volume comes from the loaded save.
    if (!gm.Initialized) {
        gm.Initialized = true;
        Zarn_SaveLoad::LoadProgress();
    }
    // The saved volume holds from the start of the run, not only once the slider moves.
    engine::AudioListener::SetVolume(save.MasterVolume);
    // The debug fields count from 1 and the selections from 0, so a playLevel of 3 selects index
    // 2. This has to come before the selections are read below.
    if (isDebug) {
        gm.selectedLevel = playLevel - 1;
        gm.selectedPlayer = currentPlayer - 1;
        gm.selectedTexture = currentTexture - 1;
        gm.selectedMode = currentMode - 1;
    }
    co_await initDelay;

    // Time mode replaces the chosen level with a random one, while a debug run keeps the level it
    // was told to play. An empty level list falls back to index 0.
    if (gm.selectedMode == kTimeMode && !isDebug) {
        const int levels = static_cast<int>(gameplay_Level_Props.size());
        if (levels < 1) Log::Warning("Time mode has no levels to draw from; playing level 1");
        currentLevel = levels < 1 ? 0 : engine::Random::Range(0, levels);
    } else {
        currentLevel = gm.selectedLevel;
    }
    currentPlayer = gm.selectedPlayer;
    ShowNumber(gameplay_UI.gameLevel, currentLevel + 1);
    // The time mode draws its road's level itself; a number the player never chose would only
    // puzzle, so its clock stands alone.
    for (const Ref<engine::Text>* label : {&gameplay_UI.levelCaption, &gameplay_UI.gameLevel})
        if (engine::Text* text = label->get()) text->gameObject()->SetActive(gm.selectedMode != kTimeMode);
    // Needs currentLevel settled above, and must come before Briefing(), which adds the
    // objective's goal to the text.
    SetUpObjective();
    ShowNumber(gameplay_UI.totalCoins, save.Coins);
    // The clock's parent object is hidden, which takes the whole clock panel away; the time mode
    // case below shows it again.
    if (engine::Text* clock = gameplay_UI.levelTime.get())
        if (engine::Transform* parent = clock->transform().parent()) parent->gameObject()->SetActive(false);
    co_await initDelay;

    // The road is laid first, so the briefing stands over it. The briefing holds the run: the
    // clock has not started and the bus is not there yet. It lets go at START, or once read.
    if (trackSpawner) trackSpawner->SpawnInitialTracks();
    if (!Briefing().empty()) {
        StartSequence(kInstructionSequence, ShowStartInstruction());
        float held = 0.0f;
        // The reading time counts only once typing has ended, so a long text gets its full 1.5
        // seconds too. Unscaled time keeps it counting when game time is stopped. Any change of
        // phase, such as StartPlaying entering Playing, ends the wait at the next check.
        while (phase_ == RunPhase::Starting &&
               (IsSequenceRunning(kInstructionSequence) || held < kBriefingReadSeconds)) {
            co_await engine::NextFrame{};
            if (!IsSequenceRunning(kInstructionSequence)) held += engine::Time::unscaledDeltaTime;
        }
        // The phase is checked again because the wait may have ended through a phase change, which
        // must not be overwritten here.
        if (phase_ == RunPhase::Starting) EnterPhase(RunPhase::Playing);
    }

    switch (gm.selectedMode) {
    case kOneWay:
    case kTwoWay:
        if (trafficSpawner) trafficSpawner->laneType = TrafficSpawner::LaneTypeForMode(gm.selectedMode);
        break;
    case kTimeMode:
        if (trafficSpawner) trafficSpawner->laneType = TrafficSpawner::LaneTypeForMode(gm.selectedMode);
        // The clock is set to 1:00 before SetTime and the clock sequence run, so neither starts
        // from an unset time.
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

    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // number. Without a valid entry the run goes on with a warning and no bus.
    if (currentPlayer >= 0 && static_cast<std::size_t>(currentPlayer) < playerProps.size()) {
        const Gameplay_PlayerProps& entry = playerProps[static_cast<std::size_t>(currentPlayer)];
        if (entry.player && spawnPoint) {
            const engine::Transform& at = spawnPoint->transform();
            GameObject* bus = engine::Instantiate(entry.player, at.position(), at.rotation());
            playerVehicle = bus;
            // Cleared whenever playerVehicle is replaced, here and in SetInitialProps, so nothing
            // held for an earlier bus is used with the new one.
            busBody_.reset();
            // Both spawners get their target before InitializeSpawning is called below.
            if (trackSpawner) trackSpawner->_Target = bus;
            if (trafficSpawner) trafficSpawner->_Target = bus;
            // Tally subtracts this from the bus's z to get the metres driven: a start at z 50 and
            // a bus at z 170 give 120.
            objectiveStartZ_ = at.position().z;
        }
    } else {
        Log::Warning("No vehicle entry " + std::to_string(currentPlayer) + " among " +
                     std::to_string(playerProps.size()) + "; the run starts without a bus");
    }
    if (trafficSpawner) trafficSpawner->InitializeSpawning();
    if (engine::Slider* volume = gameplay_UI.volumeSlider.get()) {
        // The slider takes the saved value before the new listener is added, so that listener does
        // not hear this change. Removing the old listener first keeps one slider move from calling
        // the handler twice.
        volume->SetValue(save.MasterVolume);
        volume->onValueChanged.RemoveListener(volumeListener_);
        volumeListener_ = volume->onValueChanged.AddListener([this](float) { SetMasterVolFromSlider(); });
    }
    co_await initDelay;

    GamePlaySettings();
    co_await initDelay;

    SendModeAndEnvironment(Phase::Started, AnalyticsEvents::kStarted);
    // The mirror follows the same preference that ActivatePoliceCar tests before it starts a
    // chase.
    Show(rearViewMirror, engine::Prefs::GetInt("PoliceChase", 0) == 1);
}

// Applies the saved music and sound switches by disabling audio sources. PlaySfx skips a disabled
// source, so callers need not look at the switch themselves.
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
    // Tells SelectControls to apply the saved scheme as it is instead of stepping to the next one.
    isInitial = true;
    SelectControls();
}

// Applies the control scheme, or steps to the next one when isInitial is false. Without the
// switcher image and all three icons it returns before changing or saving anything.
void Zarn_GameController::SelectControls() {
    engine::Image* switcher = gameplay_UI.controlSwitcher.get();
    if (!switcher || steeringSprite.empty() || touchSprite.empty() || tiltSprite.empty()) return;

    SaveData& save = SaveData::Instance();
    // An unknown saved mode is replaced first, so the step below starts from a valid number.
    if (save.ControlMode != save.SafeControlMode()) {
        Log::Warning("Saved control mode " + std::to_string(save.ControlMode) +
                     " does not exist; using " + std::to_string(save.SafeControlMode()));
        save.ControlMode = save.SafeControlMode();
    }
    // Steps 0, 1, 2 and back to 0: from 2 the sum is 3, which is over 2 and wraps.
    if (!isInitial) save.ControlMode = save.ControlMode + 1 > 2 ? 0 : save.ControlMode + 1;

    engine::VehicleSettings& vehicle = engine::VehicleSettings::Instance();
    switcher->sprite = SchemeIcon(save.ControlMode);
    switch (save.ControlMode) {
    case 0:
        vehicle.mobileController = engine::MobileInputMode::TouchButtons;
        break;
    case 1:
        vehicle.mobileController = engine::MobileInputMode::SteeringWheel;
        break;
    default:
        vehicle.mobileController = engine::MobileInputMode::Tilt;
        break;
    }
    AdjustControlsSettings();
    // From here on, a call without an index steps to the next scheme.
    isInitial = false;
    Zarn_SaveLoad::SaveProgress();
}

const std::string& Zarn_GameController::SchemeIcon(int controlMode) const {
    switch (controlMode) {
    case 0: return touchSprite;
    case 1: return steeringSprite;
    default: return tiltSprite;
    }
}

// Picks a scheme directly: raising isInitial makes the other overload keep this index instead of
// stepping past it. An index that does not exist is replaced there by the safe mode.
void Zarn_GameController::SelectControls(int controlsIndex) {
    SaveData::Instance().ControlMode = controlsIndex;
    isInitial = true;
    SelectControls();
}

void Zarn_GameController::AdjustControlsSettings() {
    const SaveData& save = SaveData::Instance();
    // Shows the first child of the selected button and hides it on the others. A missing button or
    // one without children is skipped but still uses up its index, so positions keep matching the
    // setting's values.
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

// Sets fog and sun colour for the chosen environment. Fog is set even without a sun, and only the
// desert case changes the sun's intensity.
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
    // Set even when no sound can play, so the flag follows the button and not the audio.
    hornPressed = true;
    if (engine::AudioSource* horn = soundProps.horn.get(); horn && horn->isActiveAndEnabled() && soundProps.hornSound)
        horn->PlayOneShot(soundProps.hornSound);
}

void Zarn_GameController::hornReleased() { hornPressed = false; }

// Books one passed vehicle: 10 coins and one more on the count, so three passes add 30 coins and 3
// vehicles. Tally reads both totals for the objective, and FollowRun redraws the coin counter when
// coinCount changes. The coin sums saturate, so they cannot overflow.
void Zarn_GameController::AddCoins() {
    canUpdate = true;
    coinsToAdd = SaveData::SaturatingAdd(coinsToAdd, 10);
    coinCount = SaveData::SaturatingAdd(coinCount, 10);
    trafficCount += 1;
}

// Runs on real time: two seconds of waiting, then the police car and caption, then three seconds
// until the caption goes. A traffic hit during the first wait cancels the car's entry, while the
// caption is still hidden at the end.
engine::Sequence Zarn_GameController::ActivatePoliceCar() {
    if (engine::Prefs::GetInt("PoliceChase", 0) != 1) co_return;
    co_await WaitRealtime(2.0f);
    if (!isTrafficHit) {
        if (GameObject* police = policeCar.get()) {
            if (GameObject* bus = playerVehicle.get()) {
                const Vec3 at = bus->transform().position();
                // Placed before it is activated, so it appears in position: in line with the bus
                // and 20 units behind, at z 80 for a bus at z 100.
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

// Keeps the current level's object and destroys the others, then readies the vehicle's camera,
// controls and bus. A bus that already exists is reused and moved to the level's own spawn point,
// if it has one.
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

// Repaints only materials whose name contains "_Body", leaving glass, wheels and other parts
// alone. The paint index must lie inside the vehicle's texture list: three textures allow 0 to 2.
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

// If the phase change is refused, nothing else happens. When it succeeds during the briefing,
// Init's wait ends too, as that loop holds only in the Starting phase. The running check prevents
// a second clock sequence.
void Zarn_GameController::StartPlaying() {
    if (!EnterPhase(RunPhase::Playing)) return;
    // A clock with no time on it would end the run at once; a highway run sets its own clock.
    const bool clockSet = totalMinutes > 0 || totalSeconds > 0;
    if (Gameplay_Level_Props* level = CurrentLevelProps();
        level && level->isTimeBased && clockSet && !IsSequenceRunning(kClockSequence))
        StartSequence(kClockSequence, TimeManager());
}

// Joins the level's instruction and the objective's goal, with a line break only when both are
// there. An empty result makes Init skip the briefing altogether.
std::string Zarn_GameController::Briefing() const {
    std::string text;
    if (currentLevel >= 0 && static_cast<std::size_t>(currentLevel) < gameplay_Level_Props.size())
        text = gameplay_Level_Props[static_cast<std::size_t>(currentLevel)].levelInstruction;
    if (objective_) {
        if (!text.empty()) text += "\n";
        text += objective_->Goal();
    }
    return text;
}

engine::Sequence Zarn_GameController::ShowStartInstruction() {
    EnterPhase(RunPhase::Starting);
    ShowText(gameplay_UI.startInstruction, "");
    const std::string instruction = Briefing();
    for (std::size_t at = 0; at < instruction.size();) {
        const std::size_t end = NextCharacterEnd(instruction, at);
        // The label is looked up again for each character because it may have gone during a wait.
        if (engine::Text* text = gameplay_UI.startInstruction.get())
            text->text.append(instruction, at, end - at);
        at = end;
        co_await WaitRealtime(0.01f);
    }
}

} // namespace game
