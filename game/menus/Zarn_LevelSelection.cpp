/*
 * Runs the selection screen from start-up, through mode and environment, to an asynchronous scene
 * load. Start fills the screen from the save and launches Init, which does the rest in steps 0.2
 * real seconds apart. SelectMode and setBtnIndx take the player's choices: a locked one leads to a
 * rewarded video whose callback opens it, an open one leads on towards LoadNow. Mode, environment
 * and level are handed over in GameManager, environment locks live in SaveData and the police lock
 * in Prefs.
 */
#include "game/menus/Zarn_LevelSelection.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/storage/Prefs.h"
#include "game/ads/AdsRemoteConfigManager.h"
#include "game/ads/Zarn_AdsManager.h"
#include "game/core/AnalyticsEvents.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/Zarn_SaveLoad.h"
#include "game/menus/Zarn_LevelSelectionParts.h"
#include "game/ui/LoadingBar.h"

#include <memory>
#include <string>
#include <utility>

// The selection screen's start, its mode and environment choices, and the way to the next scene.

namespace game {

using engine::GameObject;
using engine::Log;
using engine::Prefs;
using engine::Ref;
using namespace level_selection_parts;

void Zarn_LevelSelection::Start() {
    // Progress is loaded before anything reads or saves it: the graphics level below is saved at
    // once, and saving an unloaded record would overwrite the player's progress with defaults.
    GameManager& session = GameManager::Instance();
    // The flag lives in the shared session, so coming back to this screen does not load again over
    // progress held in memory.
    if (!session.Initialized) {
        session.Initialized = true;
        Zarn_SaveLoad::LoadProgress();
    }
    SaveData& save = SaveData::Instance();
    ShowCoins(save.Coins <= 0 ? std::string("000") : std::to_string(save.Coins));
    LevelSelectionSettings();

    const int level = save.SafeGraphicLevel();
    SetGraphicsQuality(level);
    for (std::size_t i = 0; i < graphicsIndex.size(); ++i)
        Show(graphicsIndex[i], static_cast<int>(i) == level);
    nextIndex = level;
    SetGraphicsPrevious();
    SetGraphicsNext();
    setInteractables();

    adjustSound();
    setEnvLocks();
    // Set before Init starts, because Init waits on this field three times: the level grid gets
    // its click handlers after about 0.4 s and its lock states after about 0.6 s.
    initDelay = engine::WaitRealtime(0.2f);
    StartSequence("Init", Init());
}

engine::Sequence Zarn_LevelSelection::Init() {
    engine::Time::timeScale = 1.0f;
    engine::AudioListener::pause = false;
    // Greenland is always open, whatever an old or edited save says.
    std::vector<Status>& locks = SaveData::Instance().LevelStatus;
    // setEnvLocks already ran in Start with the old flag, so the overlay has to be hidden here by
    // hand. setModeLocks runs after the first wait and reads the new flag.
    if (!locks.empty() && locks[0].locked) {
        locks[0].locked = false;
        if (const Ref<GameObject>* img = At(LockedImg, 0)) Show(*img, false);
    }
    ShowAds();
    co_await initDelay;

    setModeLocks();
    GameManager& session = GameManager::Instance();
    if (!session.Initialized) {
        session.Initialized = true;
        Zarn_SaveLoad::LoadProgress();
    }
    co_await initDelay;

    SetupLevels();
    co_await initDelay;

    SetModeCardsRemote();
    Show(PoliceModeLock, !PoliceModeUnlocked());
    CheckLevelStatus();
    AnalyticsEvents::Send(AnalyticsEvents::kModeSelectionStarted, AnalyticsEvents::kStarted);
}

void Zarn_LevelSelection::ShowAds() { Zarn_AdsManager::ShowInterstitial(PlaceholderName::LevelSelection); }

void Zarn_LevelSelection::SetModeCardsRemote() {
    const AdsRemoteConfigManager* remote = AdsRemoteConfigManager::Instance();
    // Without a remote configuration the cards keep the order the scene gave them.
    if (!remote) return;
    const std::pair<const Ref<GameObject>*, int> cards[] = {
        {&levelSelectionUI.OneWay, remote->OneWay},
        {&levelSelectionUI.TwoWay, remote->TwoWay},
        {&levelSelectionUI.Time, remote->Time},
        {&levelSelectionUI.Pickup, remote->Pickup},
        {&levelSelectionUI.PoliceChase, remote->PoliceChase},
    };
    for (const auto& [card, position] : cards)
        if (GameObject* g = card->get()) g->transform().SetSiblingIndex(position);
}

// Read from Prefs on each call, so a reward counts from the next tap on. A key that was never
// written gives 0, which means locked.
bool Zarn_LevelSelection::PoliceModeUnlocked() { return Prefs::GetInt(kPoliceModeLockKey, 0) == 1; }

void Zarn_LevelSelection::SelectMode(int modeIndex) {
    GameManager& session = GameManager::Instance();
    session.selectedMode = modeIndex;
    // Shared by the highway modes and the police chase. isPortrait is cleared here because an
    // earlier pick-up choice leaves it true in the session.
    auto openEnvironments = [&](int mode) {
        session.isPortrait = false;
        Show(modeSelection, false);
        Show(environmentSelection, true);
        AnalyticsEvents::Send(AnalyticsEvents::kEnvironmentSelectionStarted, AnalyticsEvents::kStarted);
        AnalyticsEvents::SendIfNamed(AnalyticsEvents::ModeSelected(mode), AnalyticsEvents::kCompleted);
    };
    switch (modeIndex) {
        case kOneWay:
        case kTwoWay:
        case kTimeMode:
            Prefs::SetInt(kScreenModeKey, 0);
            Prefs::SetInt(kPoliceChaseKey, 0);
            openEnvironments(modeIndex);
            break;
        case kPickUpMode:
            Prefs::SetInt(kScreenModeKey, 1);
            Prefs::SetInt(kPoliceChaseKey, 0);
            session.isPortrait = true;
            AnalyticsEvents::Send(AnalyticsEvents::kPickMeUpSelected, AnalyticsEvents::kCompleted);
            // A second tap while the hint shows does not load the scene twice.
            if (!IsSequenceRunning("SwitchDelay")) StartSequence("SwitchDelay", SwitchDelay());
            break;
        case kPoliceChase:
            // A locked chase stops here. RewardCompletedMode opens the mode without entering it,
            // so the player taps the card again afterwards.
            if (!PoliceModeUnlocked()) {
                ShowRewardedVideoUnlockMode();
                return;
            }
            Prefs::SetInt(kPoliceChaseKey, 1);
            openEnvironments(modeIndex);
            break;
        default:
            break;
    }
}

engine::Sequence Zarn_LevelSelection::SwitchDelay() {
    Show(RotateScreen, true);
    // Scaled time: the wait relies on the timeScale of 1 that Init sets, and at 0 the load would
    // not begin.
    co_await engine::WaitSeconds(kRotateScreenSeconds);
    LoadScene(kMiddleScene);
}

void Zarn_LevelSelection::ShowRewardedVideoUnlockMode() {
    if (!Zarn_AdsManager::IsVideoAvailable()) {
        ShowNotice(levelSelectionUI.noInternetMode, "HideNoInternetMode");
        return;
    }
    // The video can end after this screen is gone, so the callback holds a Ref and tests it
    // instead of using a raw this.
    Zarn_AdsManager::ShowRewardedVideo([self = Ref<Zarn_LevelSelection>(this)] {
        if (Zarn_LevelSelection* s = self.get()) s->RewardCompletedMode();
    });
}

void Zarn_LevelSelection::RewardCompletedMode() {
    Prefs::SetInt(kPoliceModeLockKey, 1);
    Show(PoliceModeLock, false);
    Show(levelSelectionUI.ModeUnlockPanel, true);
}

bool Zarn_LevelSelection::EnvironmentLocked(int env) {
    const std::vector<Status>& locks = SaveData::Instance().LevelStatus;
    // The range tests come first and guard the index: with 3 saved entries, -1 and 3 count as
    // locked without touching the vector.
    return env < 0 || static_cast<std::size_t>(env) >= locks.size() ||
           locks[static_cast<std::size_t>(env)].locked;
}

void Zarn_LevelSelection::setBtnIndx(int ind) {
    const char* word = EnvironmentEventWord(ind);
    if (!word) {
        Log::Warning("Environment button " + std::to_string(ind) + " has no environment; ignored");
        return;
    }
    // Must be set before the lock test below: SelecteEnvironment, and RewardCompleted after the
    // video, take the environment from btnIndex.
    btnIndex = ind;
    GameManager::Instance().selectedEnv = ind;
    AnalyticsEvents::SendIfNamed(AnalyticsEvents::EnvironmentSelected(ind), AnalyticsEvents::kCompleted);
    if (EnvironmentLocked(ind))
        checkLocking();
    else
        SelecteEnvironment();
}

void Zarn_LevelSelection::checkLocking() {
    if (Zarn_AdsManager::IsVideoAvailable())
        ShowRewardedVideo();
    else
        ShowNotice(levelSelectionUI.noInternet, "HideNoInternet");
}

void Zarn_LevelSelection::ShowRewardedVideo() {
    Zarn_AdsManager::ShowRewardedVideo([self = Ref<Zarn_LevelSelection>(this)] {
        if (Zarn_LevelSelection* s = self.get()) s->RewardCompleted();
    });
}

void Zarn_LevelSelection::RewardCompleted() {
    std::vector<Status>& locks = SaveData::Instance().LevelStatus;
    // A save with fewer entries than there are buttons has no flag to clear, so nothing is opened
    // or saved.
    if (btnIndex < 0 || static_cast<std::size_t>(btnIndex) >= locks.size()) return;
    if (const Ref<engine::Button>* button = At(EnvModes, btnIndex))
        if (engine::Button* b = button->get()) b->SetInteractable(true);
    // Cleared before the two refreshes below, since both read it through EnvironmentLocked. Play
    // does not start from here; the next tap on the environment finds it open.
    locks[static_cast<std::size_t>(btnIndex)].locked = false;
    // The card stops showing a lock the moment it is open, not at the next visit.
    setEnvLocks();
    setModeLocks();
    Show(levelSelectionUI.EnvironmentUnlockPanel, true);
    Zarn_SaveLoad::SaveProgress();
}

void Zarn_LevelSelection::SelecteEnvironment() {
    if (!EnvironmentLocked(btnIndex)) {
        SaveData::Instance().EnvironmentMode = btnIndex;
        PlayLevel();
    }
    // PlayLevel starts the load as a sequence and returns, so this save includes the new
    // EnvironmentMode.
    Zarn_SaveLoad::SaveProgress();
}

void Zarn_LevelSelection::setEnvLocks() {
    for (std::size_t i = 0; i < LockedImg.size(); ++i)
        Show(LockedImg[i], EnvironmentLocked(static_cast<int>(i)));
}

void Zarn_LevelSelection::setModeLocks() {
    // Play and buy are opposites: an environment with a cleared lock shows play, and one without a
    // saved entry shows buy.
    for (std::size_t i = 0; i < EnvModes.size(); ++i) {
        const bool locked = EnvironmentLocked(static_cast<int>(i));
        if (const Ref<GameObject>* play = At(levelSelectionUI.play, static_cast<int>(i)))
            Show(*play, !locked);
        if (const Ref<GameObject>* buy = At(levelSelectionUI.buy, static_cast<int>(i))) Show(*buy, locked);
    }
}

void Zarn_LevelSelection::PlayLevel() {
    Zarn_AdsManager::HideBanner();
    // Without a pick in the grid this is the value set in the scene, 0 by default, which is the
    // first level.
    GameManager::Instance().selectedLevel = selectedLevel;
    Show(levelSelectionUI.loadingPanel, true);
    StartSequence("LoadNow", LoadNow(SceneName(NextScene)));
    AnalyticsEvents::Send(AnalyticsEvents::kModeSelectionCompleted, AnalyticsEvents::kCompleted);
    AnalyticsEvents::Send(AnalyticsEvents::kEnvironmentSelectionCompleted, AnalyticsEvents::kCompleted);
}

void Zarn_LevelSelection::BackBtn() {
    Zarn_AdsManager::HideBanner();
    Show(levelSelectionUI.loadingPanel, true);
    StartSequence("LoadNow", LoadNow(SceneName(PreviousScene)));
    AnalyticsEvents::Send(AnalyticsEvents::kModeSelectionToPlayerSelection, AnalyticsEvents::kCompleted);
}

void Zarn_LevelSelection::LoadScene(const std::string& sceneToLoad) {
    StartSequence("LoadNow", LoadNow(sceneToLoad));
}

// The name is a copy held by the sequence, so it does not depend on the caller's string living on.
engine::Sequence Zarn_LevelSelection::LoadNow(std::string sceneToLoad) {
    const std::shared_ptr<engine::AsyncOperation> load = engine::SceneManager::LoadSceneAsync(sceneToLoad);
    // Updates the bar once per frame until the load reports that it is done. A null load skips the
    // loop and goes straight to the recovery below.
    while (load && !load->isDone) {
        ShowLoadProgress(levelSelectionUI.loadingSlider.get(), levelSelectionUI.truckSlider.get(),
                         load->progress);
        co_await engine::NextFrame{};
    }
    // A scene this build lacks: the player gets the screen back instead of an endless loading bar.
    if (!load || load->failed) {
        Show(levelSelectionUI.loadingPanel, false);
        Show(RotateScreen, false);
    }
}

// The environment and mode notices pass different sequence names. With a shared name, showing one
// would stop the hiding of the other and leave it on screen.
void Zarn_LevelSelection::ShowNotice(const Ref<GameObject>& notice, const char* sequenceName) {
    if (!notice) return;
    Show(notice, true);
    // A second tap keeps the notice up for the whole time again.
    StopSequence(sequenceName);
    StartSequence(sequenceName, HideAfter(notice));
}

// The Ref is taken by value so that it lives in the sequence through the wait. Real time lets the
// notice disappear even while the game's clock is stopped.
engine::Sequence Zarn_LevelSelection::HideAfter(Ref<GameObject> notice) {
    co_await engine::WaitRealtime(kNoticeSeconds);
    Show(notice, false);
}

void Zarn_LevelSelection::ShowCoins(const std::string& text) { SetText(levelSelectionUI.totalCoins, text); }

void Zarn_LevelSelection::PlaySound(const Ref<engine::AudioSource>& source) {
    // A source switched off by the sound or music setting fails this test and stays silent.
    if (engine::AudioSource* s = source.get(); s && s->isActiveAndEnabled()) s->Play();
}

} // namespace game
