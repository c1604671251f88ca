/*
 * Runs one level of the pick-up scene from setup to the next scene load. Start settles the stored
 * level number, activates that level and gives its spline to the bus's follower; Update then eases
 * currentspeed towards targetSpeed and writes it to the follower. Input changes just the target,
 * while stopBus overrides it with zero. Served drop stops count totalDropPoints down, and at zero
 * a chain of sequences follows: a short delay, a possible double-reward countdown, payment, save.
 * The flags behind LevelDecided() keep a win and a loss from both starting, and the exits share
 * one sequence name so that a second press cannot start another load.
 */
#include "game/pickup/BusArivalController.h"

#include "engine/animation/SplineFollower.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/SharedInstance.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ads/MyAdsManager.h"
#include "game/ads/Zarn_AdsManager.h"
#include "game/core/AnalyticsEvents.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/Scenes.h"
#include "game/core/Zarn_SaveLoad.h"
#include "game/pickup/Bus.h"
#include "game/pickup/PickupPoint.h"

#include <algorithm>
#include <string>

namespace game {

using engine::Log;
using engine::Ref;
using engine::WaitRealtime;
using engine::WaitSeconds;
using Shared = engine::SharedInstance<BusArivalController>;
using PickUpPhase = AnalyticsEvents::PickUpPhase;

namespace {

constexpr engine::Vec2 kSimpleBannerSize{500.0f, 96.0f};
constexpr float kCompleteDelay = 0.5f; // game time, after the last drop stop
constexpr float kSaveDelay = 0.2f; // real time
constexpr float kFailPanelDelay = 3.0f; // real time
constexpr float kFailAdDelay = 0.75f; // real time
constexpr float kLoadDelay = 1.5f; // real time
constexpr const char* kLoadSequence = "LoadScene";

// An unset reference or a destroyed object is skipped, so callers can pass optional panels without
// checking them.
void Show(const Ref<engine::GameObject>& object, bool visible) {
    if (engine::GameObject* g = object.get()) g->SetActive(visible);
}

void ShowText(const Ref<engine::Text>& label, const std::string& value) {
    if (engine::Text* text = label.get()) text->SetText(value);
}

} // namespace

BusArivalController* BusArivalController::Instance() { return Shared::Get(); }

// The instance exists from here until OnDestroy, so code that calls Instance() has to handle null,
// as the stops do.
void BusArivalController::Awake() { Shared::Register(this); }

void BusArivalController::OnDestroy() { Shared::Unregister(this); }

void BusArivalController::OnEnable() { engine::Screen::orientation = engine::ScreenOrientation::Portrait; }

// Clamps on each read: with 12 levels, a stored 15 reads as 12 and a stored 0 as 1. With no levels
// only the lower bound applies.
int BusArivalController::carArrivalLevel() const {
    const int stored = engine::Prefs::GetInt(kLevelKey, 1);
    // Never an index past the end: Start has already logged and stored a value out of range.
    return LevelCount() > 0 ? std::clamp(stored, 1, LevelCount()) : std::max(stored, 1);
}

void BusArivalController::SetcarArrivalLevel(int value) { engine::Prefs::SetInt(kLevelKey, value); }

// Wraps after the last level: of 10 levels, 9 leads to 10 and 10 leads to 1.
int BusArivalController::NextLevelNumber(int level) const { return level < LevelCount() ? level + 1 : 1; }

// Once this has run, carArrivalLevel() names the level to play next, not the one on screen.
void BusArivalController::AdvanceLevel() { SetcarArrivalLevel(NextLevelNumber(carArrivalLevel())); }

// The order matters: the level number is settled and the follower looked up before
// AssignLevelProp(), which uses both.
void BusArivalController::Start() {
    GameManager& gm = GameManager::Instance();
    if (!gm.Initialized) {
        // Started straight into this scene: the coins paid here must add to the saved ones.
        gm.Initialized = true;
        Zarn_SaveLoad::LoadProgress();
    }
    const int count = LevelCount();
    if (isDebug) {
        int level = debugLevel;
        // The default debugLevel of 0 becomes 1 here; without levels there is no range to clamp
        // to, and the value is stored as it is.
        if (count > 0 && (level < 1 || level > count)) {
            level = std::clamp(level, 1, count);
            Log::Warning("BusArivalController: debugLevel " + std::to_string(debugLevel) + " is outside 1.." +
                         std::to_string(count) + "; playing level " + std::to_string(level));
        }
        SetcarArrivalLevel(level);
    }
    // Reads the key directly, because carArrivalLevel() would clamp the value and hide that it was
    // out of range.
    if (const int stored = engine::Prefs::GetInt(kLevelKey, 1); count > 0 && (stored < 1 || stored > count)) {
        const int level = std::clamp(stored, 1, count);
        Log::Warning(std::string("BusArivalController: stored ") + kLevelKey + " " + std::to_string(stored) +
                     " is outside 1.." + std::to_string(count) + "; playing level " + std::to_string(level));
        SetcarArrivalLevel(level);
    }

    // Pause() and Level_Fail() change these engine-wide settings, so each level starts by putting
    // them back.
    engine::Time::timeScale = 1.0f;
    engine::AudioListener::pause = false;
    if (Bus* b = bus.get()) splineFollower = b->gameObject()->GetComponent<engine::SplineFollower>();
    if (engine::SplineFollower* follower = splineFollower.get()) {
        // The listener holds a Ref and resolves it when called, so an event that arrives after the
        // controller is destroyed does nothing.
        Ref<BusArivalController> self(this);
        follower->onEndReached.AddListener([self] {
            if (BusArivalController* c = self.get()) c->RouteEndReached();
        });
    } else {
        Log::Warning("BusArivalController: the bus has no route follower; it cannot move");
    }
    AssignLevelProp();

    levelAtStart_ = carArrivalLevel();
    ShowText(UI.LevelNum, "LEVEL " + std::to_string(levelAtStart_));
    if (MyAdsManager* ads = MyAdsManager::Instance()) {
        ads->StartSequence("NetworkConnection", ads->NetworkConnection());
        Zarn_AdsManager::ShowBanner();
        if (engine::GameObject* frame = ads->simpleBanner.get())
            if (auto* rect = frame->GetComponent<engine::RectTransform>())
                rect->sizeDelta = kSimpleBannerSize;
    }
    AnalyticsEvents::SendIfNamed(AnalyticsEvents::PickMeOut(PickUpPhase::Started, levelAtStart_),
                                 AnalyticsEvents::kStarted);
}

void BusArivalController::AssignLevelProp() {
    for (const Ref<engine::GameObject>& level : levels)
        if (engine::GameObject* g = level.get()) g->SetActive(false);
    if (levels.empty()) {
        Log::Error("BusArivalController: no levels in the scene; nothing to play");
        // Holds the speed at zero and also makes PointerInput() ignore presses, so a scene with
        // nothing to play stays still.
        stopBus = true;
        return;
    }
    const int number = carArrivalLevel();
    // Level 3 is entry 2. The index is in range because the empty list has returned above and
    // carArrivalLevel() clamps to the list's size.
    engine::GameObject* level = levels[static_cast<std::size_t>(number - 1)].get();
    if (!level) {
        Log::Error("BusArivalController: level " + std::to_string(number) + " is missing from the scene");
        stopBus = true;
        return;
    }
    level->SetActive(true);
    spawnedLevel = level;

    auto* route = level->GetComponent<engine::SplineRoute>();
    if (!route || !route->spline || !route->spline->valid())
        Log::Error("BusArivalController: level " + std::to_string(number) + " has no usable route");
    if (engine::SplineFollower* follower = splineFollower.get())
        follower->SetSpline(route ? route->spline : nullptr);

    // The count is halved by integer division: 6 stops give 3 drops to serve, 5 give 2, and 0 or 1
    // give none, which leads to the route-end case below.
    const std::vector<PickupPoint*> stops = level->GetComponentsInChildren<PickupPoint>(false);
    // Stops come in pairs, a pick-up and its drop.
    totalDropPoints = static_cast<int>(stops.size()) / 2;
    if (totalDropPoints <= 0) {
        // Nothing could ever report the level served, so the end of the route completes it.
        completesAtRouteEnd_ = true;
        Log::Warning("BusArivalController: level " + std::to_string(number) +
                     " has no drop stops; it completes at the end of its route");
    }
}

void BusArivalController::Update() {
    // The release of a held control may never be delivered once focus is gone, so it is treated as
    // released here.
    if (engine::InputSystem::Instance().State().focusLost) PointerInput(false);
    UpdateSpeed();
}

// Moves currentspeed by a fraction of the remaining gap each frame. With the default values and a
// 0.02 s frame the fraction is 0.04 when driving, so the speed goes 0, 2.4, 4.7 towards 60; when
// braking it is 0.16, so 60 drops to 50.4.
void BusArivalController::UpdateSpeed() {
    engine::SplineFollower* follower = splineFollower.get();
    if (stopBus) {
        if (follower) follower->followSpeed = 0.0f;
        return;
    }
    // Slowing down is four times as quick as speeding up.
    const float rate =
        (targetSpeed > 0.0f ? speedMultiplyier : speedMultiplyier * 4.0f) * engine::Time::deltaTime;
    // The clamp stops a long frame from overshooting: braking over 0.3 s gives a rate of 2.4,
    // which becomes 1 and lands exactly on the target.
    currentspeed += (targetSpeed - currentspeed) * std::clamp(rate, 0.0f, 1.0f);
    if (follower) follower->followSpeed = currentspeed;
}

void BusArivalController::SetEngineSound(bool playing) {
    Bus* b = bus.get();
    engine::AudioSource* sound = b ? b->busEngine.get() : nullptr;
    if (!sound) return;
    if (playing) {
        if (sound->isActiveAndEnabled()) sound->Play();
    } else {
        sound->Pause();
    }
}

// A press is dropped while the bus is held or after the level is complete, but a release is always
// accepted, so the target can fall to zero in any state.
void BusArivalController::PointerInput(bool value) {
    if (value) {
        if (isLevelComplete || stopBus) return;
        SetEngineSound(true);
        targetSpeed = maxSpeed;
    } else {
        SetEngineSound(false);
        targetSpeed = 0.0f;
    }
}

// Leaves targetSpeed alone so that ResumeBus() can tell whether the control is still held.
// currentspeed is zeroed so that the bus pulls away from a standstill instead of jumping back to
// its old speed.
void BusArivalController::StopBus() {
    SetEngineSound(false);
    currentspeed = 0.0f;
    stopBus = true;
    Invoke("ResumeBus", kStopHoldSeconds, [this] { ResumeBus(); });
}

void BusArivalController::ResumeBus() {
    if (failed_) return; // a blown-up bus stays where it is
    // StopBus() paused the engine sound, so it comes back only if the bus is about to drive.
    if (targetSpeed > 0.0f) SetEngineSound(true);
    stopBus = false;
}

// Called once a drop stop has sent off its passengers. With two drops, the first call leaves 1 and
// the second reaches 0 and completes the level. The drive control is released each time, so the
// player has to press again to go on.
void BusArivalController::CheckLevelStatus() {
    totalDropPoints -= 1;
    PointerInput(false);
    if (totalDropPoints <= 0) CompleteLevel();
}

// Levels with drop stops ignore the end of the route and complete through CheckLevelStatus().
void BusArivalController::RouteEndReached() {
    if (completesAtRouteEnd_) CompleteLevel();
}

void BusArivalController::CompleteLevel() {
    if (LevelDecided()) return;
    // Set before the delay starts, so another report or a crash during that wait finds the level
    // already decided.
    completing_ = true;
    StartSequence("delayComplete", delayComplete());
}

engine::Sequence BusArivalController::delayComplete() {
    co_await WaitSeconds(kCompleteDelay);
    Zarn_AdsManager::HideBanner();
    MyAdsManager* ads = MyAdsManager::Instance();
    // This decides only whether to make the offer; countdownStart() checks again before showing,
    // since the ad can be lost during the ticks.
    if (ads && ads->rewardedInterstitialViewState == AdViewState::IsLoaded)
        StartCountdownPanel();
    else
        StartSequence("Level_Complete", Level_Complete());
}

void BusArivalController::StartCountdownPanel() {
    Show(countDownPanel, true);
    StartSequence("countdownStart", countdownStart());
}

// Three real-time ticks, 3 seconds at the default delay, and then either the ad is shown or the
// level is paid singly.
engine::Sequence BusArivalController::countdownStart() {
    ShowText(RewardedText, "03");
    co_await WaitRealtime(countDownTimerDelay);
    ShowText(RewardedText, "02");
    co_await WaitRealtime(countDownTimerDelay);
    ShowText(RewardedText, "01");
    co_await WaitRealtime(countDownTimerDelay);
    ShowText(RewardedText, "00");
    MyAdsManager* ads = MyAdsManager::Instance();
    if (!ads || !ads->IsRewardedInterstitialAvailable() || !ads->IsInternetAvailable()) {
        // The ad cannot be shown (gone, or offline), and then no callback would ever come: the
        // level still ends, without the double.
        SkipDoubleReward();
        co_return;
    }
    // The ad manager outlives the scene; a late callback finds no controller and does nothing.
    Ref<BusArivalController> self(this);
    // The callbacks lead to the doubled or the single payment; both return early once
    // isLevelComplete is set.
    ads->ShowRewardedInterstitialAd(
        [self] {
            if (BusArivalController* c = self.get()) c->RewardOnRewardedInterAd();
        },
        [self] {
            if (BusArivalController* c = self.get()) c->SkipDoubleReward();
        });
}

void BusArivalController::RewardOnRewardedInterAd() {
    if (isLevelComplete) return; // the level was already paid without the double
    // Has to be set before Level_Complete() starts, which reads it for the amount and for the
    // choice of a closing ad.
    rewardedInterShown = true;
    StopSequence("countdownStart");
    Show(rewardedPanel, true);
    StartSequence("Level_Complete", Level_Complete());
}

// Serves both the ad's second callback and the countdown's own fallback when no ad can be shown.
void BusArivalController::SkipDoubleReward() {
    if (isLevelComplete) return; // already paid, perhaps doubled
    rewardedInterShown = false;
    Show(countDownPanel, false);
    StopSequence("countdownStart");
    StartSequence("Level_Complete", Level_Complete());
}

// Only hides the panels; the payment is started by the reward and skip paths, not by this button.
void BusArivalController::ok() {
    Show(countDownPanel, false);
    Show(rewardedPanel, false);
}

// Payment, level advance and the isLevelComplete flag all come before the first wait, so no second
// run can slip in between and pay again.
engine::Sequence BusArivalController::Level_Complete() {
    if (isLevelComplete) {
        Log::Warning("BusArivalController: the level is already complete; not paid again");
        co_return;
    }
    // Read before AdvanceLevel(), so the event and the reward use the level just won.
    const int level = carArrivalLevel();
    AnalyticsEvents::SendIfNamed(AnalyticsEvents::PickMeOut(PickUpPhase::Completed, level),
                                 AnalyticsEvents::kCompleted);
    PointerInput(false);
    SetEngineSound(false);
    PlaySound(levelCompleteSound);
    Show(UI.levelComplete, true);

    // Level 3 pays 300 coins, or 600 after the rewarded ad.
    coinReward = level * (rewardedInterShown ? 2 * kCoinsPerLevel : kCoinsPerLevel);
    ShowText(UI.coinsReward, std::to_string(coinReward));
    SaveData::Instance().AddCoins(coinReward);
    AdvanceLevel();
    // From here on the flag also tells Restart() that the stored number has already moved past
    // this level.
    isLevelComplete = true;

    co_await WaitSeconds(kCompleteDelay);
    StartSequence("delaySaveProgress", delaySaveProgress());
    if (engine::AudioSource* music = BGM.get()) music->Pause();
    // A player who has just watched the rewarded ad is not shown a second one.
    if (!rewardedInterShown) Zarn_AdsManager::ShowInterstitial(PlaceholderName::Gameplay);
}

engine::Sequence BusArivalController::delaySaveProgress() {
    // Real time, so a time scale of 0 cannot hold the save back.
    co_await WaitRealtime(kSaveDelay);
    Zarn_SaveLoad::SaveProgress();
}

void BusArivalController::LevelFail() {
    Zarn_AdsManager::HideBanner();
    StartSequence("Level_Fail", Level_Fail());
}

// Runs its course at most once. The loss has to be reported before the bus's isBlast is set,
// because with that flag on this returns at once.
engine::Sequence BusArivalController::Level_Fail() {
    Bus* b = bus.get();
    if ((b && b->isBlast) || failed_ || isLevelComplete) co_return;
    // Also keeps a pending ResumeBus() from releasing the wreck.
    failed_ = true;
    SetEngineSound(false);
    AnalyticsEvents::SendIfNamed(AnalyticsEvents::PickMeOut(PickUpPhase::Failed, carArrivalLevel()),
                                 AnalyticsEvents::kFailed);
    stopBus = true;

    co_await WaitRealtime(kFailPanelDelay);
    Show(UI.levelFail, true);
    if (engine::AudioSource* music = BGM.get()) music->Pause();
    if (Zarn_AdsManager::IsVideoAvailable()) Show(UI.skiplevelButton, true);
    PlaySound(levelFailSound);

    co_await WaitRealtime(kFailAdDelay);
    Zarn_AdsManager::ShowInterstitial(PlaceholderName::Gameplay);
    // Comes after the wait so that the fail sound has time to be heard; Restart() and MainMenu()
    // lift it again.
    engine::AudioListener::pause = true;
}

// The video may have gone since the button was shown, so availability is checked again and the
// button is hidden if there is none.
void BusArivalController::showRewardedVideoOnfail() {
    if (!Zarn_AdsManager::IsVideoAvailable()) {
        Show(UI.skiplevelButton, false);
        return;
    }
    Ref<BusArivalController> self(this);
    Zarn_AdsManager::ShowRewardedVideo([self] {
        if (BusArivalController* c = self.get()) c->Skiplevel();
    });
}

void BusArivalController::Skiplevel() {
    AdvanceLevel();
    // Keeps Restart() from stepping back: skipping level 4 stores 5, and the reload plays 5.
    isLevelComplete = false;
    Restart();
}

void BusArivalController::Restart() {
    // A second press while the scene is loading would step the level again.
    if (IsSequenceRunning(kLoadSequence)) return;
    if (isLevelComplete) {
        // Completion already moved to the next level (or wrapped to 1): replay the one just won.
        const int level = carArrivalLevel();
        // Winning level 4 of 10 has stored 5, so 4 is written back; winning level 10 has wrapped
        // to 1, so 10 is written back.
        SetcarArrivalLevel(level > 1 ? level - 1 : std::max(LevelCount(), 1));
    }
    engine::AudioListener::pause = false;
    if (engine::AudioSource* music = BGM.get()) music->Pause();
    engine::Scene* active = engine::SceneManager::GetActiveScene();
    StartSequence(kLoadSequence, LoadScene(active ? active->name() : std::string(kPickMeOutScene)));
}

void BusArivalController::NextLevel() {
    if (IsSequenceRunning(kLoadSequence)) return;
    // The store already holds the next level, and clearing the flag makes Restart() load it as it
    // stands.
    isLevelComplete = false;
    Restart();
}

void BusArivalController::MainMenu() {
    if (IsSequenceRunning(kLoadSequence)) return;
    engine::AudioListener::pause = false;
    engine::Prefs::SetInt("ScreenMode", 0);
    StartSequence(kLoadSequence, LoadScene(kMiddleScene));
}

// Takes the name by value because the sequence outlives the caller's temporary string across its
// waits.
engine::Sequence BusArivalController::LoadScene(std::string sceneName) {
    engine::Time::timeScale = 1.0f;
    Zarn_AdsManager::HideBanner();
    Show(UI.loadingPanel, true);
    if (engine::Slider* bar = UI.loadingBar.get()) bar->SetValue(0.0f);
    co_await WaitRealtime(kLoadDelay);
    async = engine::SceneManager::LoadSceneAsync(sceneName);
    // Ending the sequence here also lets the exit buttons work again, since they check whether it
    // is running.
    if (!async || async->failed) {
        // Logged by the scene manager; the player keeps this scene rather than a loading screen.
        Show(UI.loadingPanel, false);
        co_return;
    }
    while (!async->isDone) {
        if (engine::Slider* bar = UI.loadingBar.get()) bar->SetValue(async->progress);
        co_await engine::NextFrame{};
    }
}

void BusArivalController::Pause() {
    Bus* b = bus.get();
    if (paused_ || LevelDecided() || (b && b->isTrafficHit)) {
        // The crash, the result or a pause already holds the game with its own panel.
        Log::Info("Pause ignored: the game is held already");
        return;
    }
    paused_ = true;
    Zarn_AdsManager::ShowInterstitial(PlaceholderName::OnPause);
    // Freezes waits in game time, such as the hold at a stop; waits in real time carry on.
    engine::Time::timeScale = 0.0f;
    engine::AudioListener::pause = true;
    if (engine::AudioSource* music = BGM.get()) music->Pause();
    Show(UI.pausePanel, true);
}

void BusArivalController::Resume() {
    // Without this check, a stray call could restart time while something other than the pause
    // holds the game.
    if (!paused_) return;
    paused_ = false;
    engine::Time::timeScale = 1.0f;
    engine::AudioListener::pause = false;
    // The control may have been let go while the panel was up, so driving needs a new press.
    PointerInput(false);
    if (engine::AudioSource* music = BGM.get(); music && music->isActiveAndEnabled()) music->Play();
    Show(UI.pausePanel, false);
}

void BusArivalController::PlaySound(const engine::AudioClipPtr& clip) {
    engine::AudioSource* source = audioSource.get();
    if (clip && source && source->isActiveAndEnabled()) source->PlayOneShot(clip);
}

} // namespace game
