#include "game/gameplay/Zarn_GameController.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderSettings.h"
#include "game/ads/MyAdsManager.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/gameplay/Zarn_GameControllerParts.h"

#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The controller's lifecycle and the run's phase. Its other parts live in the files named
// after it: start-up and settings, the clock, the end of the run, pause and navigation.

namespace game {

using namespace controller_parts;
using engine::Time;

namespace {
constexpr const char* kInitSequence = "Init";
}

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
    // The switcher shows the saved scheme from the first frame, not the scene's own icon until
    // start-up applies the scheme.
    if (engine::Image* switcher = gameplay_UI.controlSwitcher.get(); switcher && !SchemeIcon(save.ControlMode).empty())
        switcher->sprite = SchemeIcon(save.ControlMode);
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

    TrackObjective();
    FollowRun();

    // A chase never starts once the run is over: it would drive onto the result screens.
    if (!isChasing && playerVehicle && !isTrafficHit && !RunOver(RunningPhase())) {
        if (engine::Rigidbody* body = BusBody();
            body && engine::Magnitude(body->velocity()) > kPoliceTriggerSpeed) {
            StartSequence(kChaseSequence, ActivatePoliceCar());
            isChasing = true;
        }
    }
}

bool Zarn_GameController::EnterPhase(RunPhase next) {
    std::optional<float> scale;   // none: the phase keeps the time scale as it was
    bool entered = true;

    if (next == RunPhase::Paused) {
        // A pause lies over driving only. The crash second, the offers and the end screens hold
        // the game already, and a pause over a pause would invert the clock's flag twice.
        if (!Driving(phase_)) return false;
        // Pause and resume invert the clock's flag rather than set it: a pair leaves it as it was.
        pausedOver_ = phase_;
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
        if (phase_ == RunPhase::Paused && !Driving(next)) {
            // What does not drive takes over from the pause: its own panels hold the game, and
            // no resume may later set time going under them.
            timerPaused = !timerPaused;
            engine::AudioListener::pause = false;
            Show(gameplay_UI.pausePanel, false);
            phase_ = pausedOver_;
        }
        const RunPhase from = RunningPhase();
        switch (next) {
        case RunPhase::Starting:
            scale = 0.0f;
            Show(gameplay_UI.instructionPanel, true);
            break;
        case RunPhase::Playing:
            if (RunOver(from)) {
                entered = false;   // the run ended first; its screens stay
            } else if (from == RunPhase::SafeTime) {
                // The safe period is over; a pause over it keeps holding the game.
                isTrafficHit = false;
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
            entered = !RunOver(from);
            if (!entered) break;
            scale = 0.0f;
            Show(reviveInterstitialPanel, false);
            if (from == RunPhase::Crashed) Show(gameplay_UI.brokenGlass, false);
            // Leaving the crash for the end screens is declining the revive.
            if (from == RunPhase::Crashed || from == RunPhase::ReviveOffer) isSkippedRevive = true;
            // A safe countdown or a chase still to come would run on over the end screens.
            StopSafeTime();
            StopChase();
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
            RevealBus();
            break;
        case RunPhase::LevelWon:
            entered = Driving(from);
            if (!entered) break;
            StopSafeTime();
            StopChase();
            Show(chaseText, false);
            // The clock stops where it is (what is left counts for the time bonus), and the bus,
            // seeing the run over, coasts out: crashes, dead zones and passes no longer count.
            timerPaused = true;
            GameManager::Instance().showStats = true;
            scale = 1.0f;   // the win delay is scaled: it runs while the bus rolls out
            break;
        case RunPhase::LevelResult:
            isEnd = true;
            scale = 0.0f;
            RevealBus();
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
    // A phase refused leaves the time as it was: a won level's roll-out must not stop.
    if (scale && entered) Time::timeScale = *scale;
    return entered;
}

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

void Zarn_GameController::StopSafeTime() {
    StopSequence(kSafeTimeSequence);
    if (engine::Text* safe = safeText.get()) safe->gameObject()->SetActive(false);
}

} // namespace game
