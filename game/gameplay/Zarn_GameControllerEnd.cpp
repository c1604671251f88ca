#include "game/gameplay/Zarn_GameController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ads/MyAdsManager.h"
#include "game/ads/Zarn_AdsManager.h"
#include "game/core/AnalyticsEvents.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/Zarn_SaveLoad.h"
#include "game/gameplay/EndlessVehicleControl.h"
#include "game/gameplay/Zarn_GameControllerParts.h"

#include <charconv>
#include <cmath>
#include <string>

// How a highway run ends: the revive offer and the safe period after it, the double-coins
// offer, the booking of the run; also the framework's level results and their reward.

namespace game {

using namespace controller_parts;
using engine::WaitSeconds;

namespace {

constexpr const char* kCrashedTextName = "CrashedText";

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

void StopSource(const Ref<engine::AudioSource>& source) {
    if (engine::AudioSource* s = source.get()) s->Stop();
}

// The result panel's headline.
void ShowCrashedText(const char* headline) {
    GameObject* crashed = engine::FindGameObject(kCrashedTextName);
    engine::Text* text = crashed ? crashed->GetComponent<engine::Text>() : nullptr;
    if (!text) {
        Log::Warning(std::string("No text object named \"") + kCrashedTextName + "\" to show " + headline);
        return;
    }
    text->SetText(headline);
}

void ShowCoins(const Gameplay_UI& ui) {
    const int coins = SaveData::Instance().Coins;
    ShowNumber(ui.totalCoins, coins);
    ShowNumber(ui.totalCoin, coins);
}

} // namespace

void Zarn_GameController::LivesDeduct(int l) { ShowNumber(livesText, l); }

void Zarn_GameController::ShowReviveScreen() {
    const RunPhase run = RunningPhase();
    if (ReviveOpen(run)) return;
    if (RunOver(run)) {
        // The end screens already own the scene; a late crash cannot reopen the offer.
        Log::Info("Revive offer not opened: the run has already ended");
        return;
    }
    // The bus knows what its last counted crash was with.
    const GameObject* bus = playerVehicle.get();
    const auto* control = bus ? bus->GetComponent<EndlessVehicleControl>() : nullptr;
    caughtByPolice_ = control && control->lastCrashWasPolice;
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

bool Zarn_GameController::ReviveGoesAhead(const char* strayWarning) {
    if (!ReviveOpen(RunningPhase())) {
        Log::Warning(strayWarning);
        return false;
    }
    if (timeBased) {
        // The clock has run out: driving on would leave a run that nothing can end.
        Log::Info("Revive refused: the time is up");
        ReviveInterstitialSkipped();
        return false;
    }
    return true;
}

void Zarn_GameController::Revive(bool isVideoRevive) {
    if (!ReviveGoesAhead("Revive pressed while no revive is offered; ignored")) return;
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
    // A reward that arrives after the offer was settled must not restart the run.
    if (!ReviveGoesAhead("Revive reward arrived while no revive is offered; ignored")) return;
    EnterPhase(RunPhase::SafeTime);
    Zarn_AdsManager::ShowBanner();
    UnmuteSound();
    StartSequence(kSafeTimeSequence, SafeTime());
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
    if (EnterPhase(RunPhase::Playing)) StartSequence(kChaseSequence, ActivatePoliceCar());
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
    const long long owed = RunningPhase() == RunPhase::Ended ? coinCount : 2LL * coinCount;
    EnterPhase(RunPhase::Doubled);
    SaveData& save = SaveData::Instance();
    save.AddCoins(owed);
    Zarn_SaveLoad::SaveProgress();
    ShowCoins(gameplay_UI);
    ShowNumber(gameplay_UI.levelCompleteCoins, SaveData::SaturatingAdd(coinCount, coinCount));
    ShowRunResult();
    OfferNextLevel();
}

void Zarn_GameController::GameEndNormal() {
    Log::Info("a3");
    // Booked once per run; a level already won was booked by its win.
    if (const RunPhase run = RunningPhase(); Booked(run) || LevelDecided(run)) return;
    EnterPhase(RunPhase::Ended);

    SaveData& save = SaveData::Instance();
    save.AddCoins(coinCount);
    ShowNumber(gameplay_UI.levelCompleteCoins, coinCount);
    ShowCoins(gameplay_UI);
    ShowCrashedText(EndingHeadline(Ending()));
    ShowRunResult();
    OfferNextLevel();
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
    // Won once, and only on the road: a run that has ended or is already won pays nothing more.
    if (!EnterPhase(RunPhase::LevelWon)) {
        Log::Warning("Level complete ignored: the run is no longer on the road");
        return;
    }
    if (Gameplay_PlayerProps* vehicle = CurrentPlayerProps()) Show(vehicle->playerControls, false);
    SaveData& save = SaveData::Instance();
    const int rewardBefore = totalReward;
    save.AddCoins(level->winReward);
    totalReward += level->winReward;
    // The coins the run earned on the road are booked with the win, as every other end books them.
    save.AddCoins(coinCount);
    CalculateRewardAmount();
    ShowRunResult();
    if (coinCount > 0) {
        const int earned = coinCount + totalReward - rewardBefore;
        ShowNumber(gameplay_UI.levelCompleteCoins, earned);
        ShowNumber(gameplay_UI.gameCompleteCoins, earned);
    }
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
    save.AddCoins(e);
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
        ShowCrashedText(EndingHeadline(timeBased ? RunEnding::TimeUp : RunEnding::ObjectiveReached));
        OfferNextLevel();
    }
    if (save.Coins < 0) save.Coins = 0;
    ShowCoins(gameplay_UI);
    Zarn_SaveLoad::SaveProgress();
    EnterPhase(RunPhase::LevelResult);
    SetAdaptiveBannerAfterFullScreenAd(true);
    Zarn_AdsManager::ShowInterstitial(PlaceholderName::Gameplay);
}

void Zarn_GameController::LevelFailed() {
    Gameplay_Level_Props* level = CurrentLevelProps();
    if (!level) return;
    CalculateRewardAmount();
    SaveData::Instance().AddCoins(level->loseReward);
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

} // namespace game
