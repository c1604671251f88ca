/*
 * Runs the bus selection screen: it merges the configured buses with the saved ones, shows one at
 * a time, unlocks it for coins or watched videos, and loads the next or previous scene. Start
 * hands over to Init, which loads progress if needed and fills the screen in timed steps.
 * playerCounter is the bus on the stage; the methods that move it then call GetPlayerInfo to
 * redraw. playerProps and SaveData::Players run in parallel by index, so Unlock changes the lock
 * in both. Scene changes go through LoadNow, whose leaving_ flag turns further requests away.
 */
#include "game/menus/Zarn_PlayerSelection.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/QualitySettings.h"
#include "game/ads/MyAdsManager.h"
#include "game/ads/Zarn_AdsManager.h"
#include "game/core/AnalyticsEvents.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/Zarn_SaveLoad.h"
#include "game/menus/GraphicsArrows.h"
#include "game/menus/MenuSounds.h"
#include "game/ui/LoadingBar.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

namespace game {

using engine::GameObject;
using engine::Log;
using engine::Ref;

namespace {

constexpr const char* kInitSequence = "Init";
constexpr const char* kLoadSequence = "LoadNow";
constexpr const char* kNotEnoughCoinsSequence = "HideNotEnoughCoins";
constexpr const char* kNoInternetSequence = "HideNoInternet";

void Show(const Ref<GameObject>& object, bool visible) {
    if (GameObject* g = object.get()) g->SetActive(visible);
}

template <class T>
void ShowOwner(const Ref<T>& component, bool visible) {
    if (T* c = component.get()) c->gameObject()->SetActive(visible);
}

void SetText(const Ref<engine::Text>& label, const std::string& value) {
    if (engine::Text* t = label.get()) t->SetText(value);
}

// The counter's own form: "000" for an empty purse.
std::string CoinCounter(int coins) { return coins <= 0 ? "000" : std::to_string(coins); }

// A source that is disabled or sits on an inactive object is skipped, so callers need not look at
// the sound settings first.
void Play(const Ref<engine::AudioSource>& source) {
    if (engine::AudioSource* s = source.get(); s && s->isActiveAndEnabled()) s->Play();
}

using menu_sounds::Enable;

void Highlight(const Ref<engine::Image>& hover, bool on) {
    if (engine::Image* image = hover.get()) image->SetEnabled(on);
}

// Stats count out of 100, so a stat of 75 fills the bar to 0.75.
void SetFill(const Ref<engine::Image>& bar, int stat) {
    if (engine::Image* image = bar.get()) image->SetFillAmount(static_cast<float>(stat) / 100.0f);
}

// A notice is its text: enabled on an active object while it shows.
void ShowNoticeText(const Ref<engine::Text>& notice, bool visible) {
    engine::Text* text = notice.get();
    if (!text) return;
    text->SetEnabled(visible);
    text->gameObject()->SetActive(visible);
}

} // namespace

SaveData& Zarn_PlayerSelection::Save() { return saveDataInstance ? *saveDataInstance : SaveData::Instance(); }

// The index must exist in both lists: the configured one can be longer than the saved one until
// SetInitialValues has added the missing entries. Save() is not const, so the record is picked
// here again.
bool Zarn_PlayerSelection::HasVehicle(int index) const {
    const SaveData& save = saveDataInstance ? *saveDataInstance : SaveData::Instance();
    return index >= 0 && static_cast<std::size_t>(index) < playerProps.size() &&
           static_cast<std::size_t>(index) < save.Players.size();
}

void Zarn_PlayerSelection::Start() {
    saveDataInstance = &SaveData::Instance();
    SetText(uIElements.totalCoins, std::to_string(saveDataInstance->Coins));
    initDelay = engine::WaitRealtime(0.2f);
    StartSequence(kInitSequence, Init());
}

// Spreads the setup over four waits of 0.2 seconds, about 0.8 in all before the started event is
// sent. SetInitialValues has to come before GetPlayerInfo, which reads the merged list and the
// cards.
engine::Sequence Zarn_PlayerSelection::Init() {
    engine::Time::timeScale = 1.0f;
    engine::AudioListener::pause = false;
    Zarn_AdsManager::ShowInterstitial(PlaceholderName::PlayerSelection);
    // Covers an app start that reaches this screen first. SetInitialValues ends its merge with a
    // save, so without this load it would write the defaults over the stored progress.
    if (GameManager& gm = GameManager::Instance(); !gm.Initialized) {
        gm.Initialized = true;
        Zarn_SaveLoad::LoadProgress();
    }
    SetInitialValues();
    co_await initDelay;

    PlayerSelectionSettings();
    const int level = Save().SafeGraphicLevel();
    SetGraphicsQuality(level);
    for (std::size_t i = 0; i < graphicsIndex.size(); ++i) Show(graphicsIndex[i], static_cast<int>(i) == level);
    nextIndex = level;
    SetGraphicsPrevious();
    SetGraphicsNext();
    setInteractables();
    adjustSound();
    co_await initDelay;

    GetPlayerInfo();
    co_await initDelay;
    co_await initDelay;

    SetText(uIElements.profileName, Save().ProfileName);
    if (engine::Image* avatar = uIElements.profileImg.get(); avatar && !playerAvatars.empty())
        avatar->sprite = playerAvatars[static_cast<std::size_t>(Save().SafeSelectedAvatar(static_cast<int>(playerAvatars.size())))];
    AnalyticsEvents::Send(AnalyticsEvents::kPlayerSelectionStarted, AnalyticsEvents::kStarted);
}

// Merges both ways: new or flagged buses go from the configuration into the save, then the saved
// values go back into playerProps, which the rest of the screen reads. The cards are bound last.
void Zarn_PlayerSelection::SetInitialValues() {
    SaveData& save = Save();
    const int n = static_cast<int>(playerProps.size());
    if (static_cast<int>(save.Players.size()) < n) {
        // With 4 buses configured and 2 saved, 0 and 1 are refreshed only if flagged, while 2 and
        // 3 are appended. The size is read anew on each pass, and going in order puts each new
        // entry at its own index.
        for (int i = 0; i < n; ++i) {
            const bool saved = i < static_cast<int>(save.Players.size());
            if (saved && playerProps[static_cast<std::size_t>(i)].updateNow)
                UpdateData(i);
            else if (!saved)
                AddNewData(i);
        }
    } else if (!save.Players.empty()) {
        for (int i = 0; i < n; ++i)
            if (playerProps[static_cast<std::size_t>(i)].updateNow) UpdateData(i);
    }

    // From here on playerProps carries the saved lock, name and stats, while price and unlock type
    // stay as configured. A flagged bus was written to the save just above, so it gets its new
    // values back.
    for (int i = 0; i < n && i < static_cast<int>(save.Players.size()); ++i) {
        const PlayerProps& saved = save.Players[static_cast<std::size_t>(i)];
        PlayerProperties& configured = playerProps[static_cast<std::size_t>(i)];
        configured.playerName = saved.playerName;
        configured.playerRange = saved.playerRange;
        configured.playerHealth = saved.playerHealth;
        configured.playerDamage = saved.playerDamage;
        configured.isLocked = saved.isLocked;
    }
    Zarn_SaveLoad::SaveProgress();

    GameObject* row = uIElements.busesContent.get();
    if (!row) return;
    busCards.clear();
    // Card i stands for vehicle i: cards count in order, whatever else the row holds.
    for (engine::Transform* child : row->transform().children()) {
        BusCard* card = child->gameObject()->GetComponent<BusCard>();
        if (!card) continue;
        // Taken before the card is added, so the first card gets 0. A child without a BusCard uses
        // up no number: spacer, card, card gives 0 and 1.
        const int index = static_cast<int>(busCards.size());
        busCards.emplace_back(card);
        // The listener tests its Ref, so a tap after this screen is gone does nothing; the index
        // is copied, so each card keeps its own.
        if (engine::Button* button = card->cardBtn.get())
            button->onClick.AddListener([self = Ref<Zarn_PlayerSelection>(this), index] {
                if (Zarn_PlayerSelection* c = self.get()) c->SelectCard(index);
            });
    }
}

// The lock is left out on purpose of the copy: a bus the player has unlocked stays unlocked when
// its stats are refreshed. The remaining video count starts again from the configured number.
void Zarn_PlayerSelection::UpdateData(int arrayIndex) {
    if (!HasVehicle(arrayIndex)) return;
    const PlayerProperties& configured = playerProps[static_cast<std::size_t>(arrayIndex)];
    PlayerProps& saved = Save().Players[static_cast<std::size_t>(arrayIndex)];
    saved.playerName = configured.playerName;
    saved.playerRange = configured.playerRange;
    saved.playerHealth = configured.playerHealth;
    saved.playerDamage = configured.playerDamage;
    saved.WatchVideoCount = configured.videosToUnlock;
}

// Appends at the end, so calls must come in index order without gaps, as SetInitialValues makes
// them. Here the lock does come from the configuration, so a bus can start out unlocked.
void Zarn_PlayerSelection::AddNewData(int arrayIndex) {
    if (arrayIndex < 0 || static_cast<std::size_t>(arrayIndex) >= playerProps.size()) return;
    const PlayerProperties& configured = playerProps[static_cast<std::size_t>(arrayIndex)];
    PlayerProps entry;
    entry.playerName = configured.playerName;
    entry.playerRange = configured.playerRange;
    entry.playerHealth = configured.playerHealth;
    entry.playerDamage = configured.playerDamage;
    entry.isLocked = configured.isLocked;
    entry.WatchVideoCount = configured.videosToUnlock;
    Save().Players.push_back(std::move(entry));
}

// Redraws from the current state, so callers change the counter, coins or locks first. A counter
// outside the list becomes 0; with no buses only the coin text changes.
void Zarn_PlayerSelection::GetPlayerInfo() {
    SetText(uIElements.totalCoins, CoinCounter(Save().Coins));
    const int n = static_cast<int>(playerProps.size());
    if (n == 0) return;
    if (playerCounter < 0 || playerCounter >= n) playerCounter = 0;

    // The former selection is not remembered, so each card's highlight goes out and each other bus
    // is hidden. There may be fewer cards than buses, hence the size test.
    for (int i = 0; i < n; ++i) {
        if (static_cast<std::size_t>(i) < busCards.size())
            if (BusCard* card = busCards[static_cast<std::size_t>(i)].get()) Highlight(card->cardHover, false);
        if (i != playerCounter) Show(playerProps[static_cast<std::size_t>(i)].playerObject, false);
    }

    const PlayerProperties& shown = playerProps[static_cast<std::size_t>(playerCounter)];
    SetFill(playerStats.healthFill, shown.playerHealth);
    SetFill(playerStats.damageFill, shown.playerDamage);
    SetFill(playerStats.rangeFill, shown.playerRange);
    Show(shown.playerObject, true);
    if (static_cast<std::size_t>(playerCounter) < busCards.size())
        if (BusCard* card = busCards[static_cast<std::size_t>(playerCounter)].get()) Highlight(card->cardHover, true);

    if (shown.isLocked) {
        if (shown.unlockType == PlayerProperties::UnlockType::withCoins) ShowOwner(uIElements.buyingCoinSlot, true);
        // The price label is found by position: it has to be the slot's first child, or the price
        // text is left as it was.
        if (engine::Image* slot = uIElements.buyingCoinSlot.get(); slot && slot->transform().childCount() > 0)
            if (auto* price = slot->transform().GetChild(0)->gameObject()->GetComponent<engine::Text>())
                price->SetText(std::to_string(shown.unlockCoins));
        ShowOwner(uIElements.buyBtn, true);
        ShowOwner(uIElements.nextBtn, false);
        // The remaining count comes from the save, since RewardVideoCompleted lowers it there and
        // not in the configuration. Bus 0 gets no video offer, nor does a bus whose count is 0.
        const int videos = HasVehicle(playerCounter) ? Save().Players[static_cast<std::size_t>(playerCounter)].WatchVideoCount : 0;
        const bool offerVideo = playerCounter != 0 && videos > 0;
        Show(uIElements.buyVideoBtn, offerVideo);
        if (offerVideo) SetText(uIElements.watchVideoCount, std::to_string(videos));
    } else {
        ShowOwner(uIElements.buyingCoinSlot, false);
        ShowOwner(uIElements.buyBtn, false);
        Show(uIElements.buyVideoBtn, false);
        ShowOwner(uIElements.nextBtn, true);
    }
}

void Zarn_PlayerSelection::UpdateStatus() { GetPlayerInfo(); }

// Wraps at the end: with 3 buses, 2 is followed by 0. GetPlayerInfo runs before the write to
// GameManager, so a counter it had to reset is also the one passed on.
void Zarn_PlayerSelection::RightSeletionBtn() {
    const int n = static_cast<int>(playerProps.size());
    if (n == 0) return;
    playerCounter = playerCounter + 1 >= n ? 0 : playerCounter + 1;
    GetPlayerInfo();
    GameManager::Instance().selectedPlayer = playerCounter;
}

void Zarn_PlayerSelection::LeftSelectionBtn() {
    Play(soundProps.selectionBtnSFX);
    const int n = static_cast<int>(playerProps.size());
    if (n == 0) return;
    // Stepping left from 0 goes to the last bus, which is 2 when there are 3.
    playerCounter = playerCounter <= 0 ? n - 1 : playerCounter - 1;
    GetPlayerInfo();
    GameManager::Instance().selectedPlayer = playerCounter;
}

void Zarn_PlayerSelection::ScrollSelect(int selectIndex) {
    if (selectIndex < 0 || static_cast<std::size_t>(selectIndex) >= playerProps.size()) {
        Log::Warning("No vehicle " + std::to_string(selectIndex) + " to select (" + std::to_string(playerProps.size()) +
                     " configured); the selection stays");
        return;
    }
    GameManager::Instance().selectedPlayer = selectIndex;
    Play(soundProps.selectionBtnSFX);
    playerCounter = selectIndex;
    GetPlayerInfo();
}

// Leaves GameManager alone, unlike ScrollSelect; PlayLevel passes the choice on. The coin notice
// and its timer are dropped because they belonged to the bus shown before.
void Zarn_PlayerSelection::SelectCard(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= playerProps.size()) return;
    StopSequence(kNotEnoughCoinsSequence);
    ShowNoticeText(uIElements.notEnoughCoins, false);
    playerCounter = index;
    GetPlayerInfo();
    Play(soundProps.defaultBtnSFX);
}

// Stops after the click while isVideoAdPlaying is set, so this button does not charge coins while
// a rewarded video is under way.
void Zarn_PlayerSelection::BuyBtn() {
    Play(soundProps.defaultBtnSFX);
    if (isVideoAdPlaying) return;
    if (!HasVehicle(playerCounter)) return;
    SetText(uIElements.requiredCoins, std::to_string(playerProps[static_cast<std::size_t>(playerCounter)].unlockCoins));
    BuyWithCoins();
}

void Zarn_PlayerSelection::BuyWithCoins() {
    Play(soundProps.defaultBtnSFX);
    if (!HasVehicle(playerCounter)) return;
    PlayerProperties& shown = playerProps[static_cast<std::size_t>(playerCounter)];
    SaveData& save = Save();
    // A bus already owned is never paid for twice (a popup left open, a second tap).
    if (!shown.isLocked) {
        Log::Info("Vehicle " + std::to_string(playerCounter) + " is already unlocked; nothing is bought");
        GetPlayerInfo();
        return;
    }
    // Holding exactly the price is enough: 500 coins buy a bus for 500 and leave 0. Nothing has
    // been changed yet when this returns.
    if (save.Coins < shown.unlockCoins) {
        ShowNotice(uIElements.notEnoughCoins, kNotEnoughCoinsSequence);
        return;
    }
    Play(soundProps.purchaseSFX);
    Show(uIElements.buyingPopup, false);
    // Coins and lock both change before the save, so one write stores the payment together with
    // the bus. GetPlayerInfo has to follow Unlock, because it picks the buttons by the lock.
    save.Coins -= shown.unlockCoins;
    Unlock(playerCounter);
    Zarn_SaveLoad::SaveProgress();
    GetPlayerInfo();
    SetText(uIElements.totalCoins, std::to_string(save.Coins));
}

void Zarn_PlayerSelection::CancelPopup() {
    Play(soundProps.defaultBtnSFX);
    StopSequence(kNotEnoughCoinsSequence);
    ShowNoticeText(uIElements.notEnoughCoins, false);
    Show(uIElements.buyingPopup, false);
}

void Zarn_PlayerSelection::BuyVideoButton() { ShowRewardedVideo(); }

// Availability is tested first, so a missing video only shows the notice and sets no flag. Once
// isVideoAdPlaying is up, either callback takes it down: the ended listener or the reward.
void Zarn_PlayerSelection::ShowRewardedVideo() {
    if (!Zarn_AdsManager::IsVideoAvailable()) {
        ShowNotice(uIElements.noInternet, kNoInternetSequence);
        return;
    }
    if (isVideoAdPlaying) return;
    isVideoAdPlaying = true;
    // The reward goes to the bus the video was started for, even if another is on the stage
    // when the reward arrives.
    videoVehicle_ = playerCounter;
    // A video closed without its reward must not leave the garage locked: buying and watching
    // come back once the offer is over, paid or not.
    if (MyAdsManager* ads = MyAdsManager::Instance()) {
        // An id of 0 stands for no listener. One left from an earlier offer is removed first, so
        // it cannot clear the flag of the new offer.
        if (videoEndedListener_) ads->rewardedVideoEnded.RemoveListener(videoEndedListener_);
        // The callback has to remove itself, but its id is known only once AddListener returns.
        // The shared int is captured first and filled in afterwards.
        auto id = std::make_shared<int>(0);
        *id = ads->rewardedVideoEnded.AddListener([self = Ref<Zarn_PlayerSelection>(this), id] {
            if (MyAdsManager* manager = MyAdsManager::Instance()) manager->rewardedVideoEnded.RemoveListener(*id);
            if (Zarn_PlayerSelection* c = self.get()) {
                c->isVideoAdPlaying = false;
                c->videoEndedListener_ = 0;
            }
        });
        videoEndedListener_ = *id;
    }
    Zarn_AdsManager::ShowRewardedVideo([self = Ref<Zarn_PlayerSelection>(this)] {
        if (Zarn_PlayerSelection* c = self.get()) c->RewardVideoCompleted();
    });
}

// Credits the bus remembered in videoVehicle_, or the one on the stage when none is (-1). The
// memory and the flag are cleared before the index check, so a bad index does not leave them set.
void Zarn_PlayerSelection::RewardVideoCompleted() {
    const int index = videoVehicle_ >= 0 ? videoVehicle_ : playerCounter;
    videoVehicle_ = -1;
    isVideoAdPlaying = false;
    if (!HasVehicle(index)) return;
    PlayerProps& saved = Save().Players[static_cast<std::size_t>(index)];
    saved.WatchVideoCount -= 1;
    // A count of 3 has become 2 and is shown; a count of 1 has become 0 and unlocks the bus. The
    // save below covers both outcomes.
    if (saved.WatchVideoCount <= 0)
        Unlock(index);
    else
        SetText(uIElements.watchVideoCount, std::to_string(saved.WatchVideoCount));
    Zarn_SaveLoad::SaveProgress();
    GetPlayerInfo();
}

// Both copies must change: GetPlayerInfo, BuyWithCoins and PlayLevel read the lock from
// playerProps, while the saved copy is the one that lasts. Saving is left to the caller.
void Zarn_PlayerSelection::Unlock(int index) {
    if (!HasVehicle(index)) return;
    Save().Players[static_cast<std::size_t>(index)].isLocked = false;
    playerProps[static_cast<std::size_t>(index)].isLocked = false;
}

void Zarn_PlayerSelection::ShowNotice(const Ref<engine::Text>& notice, const char* sequenceName) {
    // A second press keeps the notice up for the full time again instead of the first
    // press's timer taking it down early.
    StopSequence(sequenceName);
    ShowNoticeText(notice, true);
    StartSequence(sequenceName, HideNotice(notice));
}

// The Ref is taken by value because the sequence runs on after ShowNotice has returned; its own
// copy lasts through the wait.
engine::Sequence Zarn_PlayerSelection::HideNotice(Ref<engine::Text> notice) {
    co_await engine::WaitRealtime(kNoticeSeconds);
    ShowNoticeText(notice, false);
}

// A locked bus is refused here as well as by the hidden next button. This is also where a bus
// picked with SelectCard reaches GameManager.
void Zarn_PlayerSelection::PlayLevel() {
    if (leaving_) return;
    if (HasVehicle(playerCounter) && playerProps[static_cast<std::size_t>(playerCounter)].isLocked) {
        Log::Warning("Vehicle " + std::to_string(playerCounter) + " is locked; it cannot be played yet");
        return;
    }
    Zarn_AdsManager::HideBanner();
    GameManager& gm = GameManager::Instance();
    gm.SessionStatus = 1;
    gm.selectedPlayer = gm.selectedTexture = playerCounter;
    Show(uIElements.loadingPanel, true);
    LoadScene(SceneName(NextScene));
    AnalyticsEvents::Send(AnalyticsEvents::kPlayerSelectionToLevelSelection, AnalyticsEvents::kCompleted);
}

void Zarn_PlayerSelection::BackBtn() {
    if (leaving_) return;
    Zarn_AdsManager::HideBanner();
    Show(uIElements.loadingPanel, true);
    LoadScene(SceneName(PreviousScene));
    AnalyticsEvents::Send(AnalyticsEvents::kPlayerSelectionToMainMenu, AnalyticsEvents::kCompleted);
}

void Zarn_PlayerSelection::LoadScene(std::string sceneToLoad) {
    StartSequence(kLoadSequence, LoadNow(std::move(sceneToLoad)));
}

// The name is taken by value so that it lives through the waits, when LoadScene's own string is
// gone. leaving_ is cleared only on failure, so PlayLevel and BackBtn stay closed once a load
// succeeds.
engine::Sequence Zarn_PlayerSelection::LoadNow(std::string sceneToLoad) {
    leaving_ = true;
    const std::shared_ptr<engine::AsyncOperation> load = engine::SceneManager::LoadSceneAsync(sceneToLoad);
    // A null operation skips the loop and is treated as a failed load below.
    while (load && !load->isDone) {
        ShowLoadProgress(uIElements.loadingSlider.get(), uIElements.truckSlider.get(), load->progress);
        co_await engine::NextFrame{};
    }
    // A scene that cannot be loaded must not leave the player on a loading screen for good.
    if (!load || load->failed) {
        Log::Warning("Scene '" + sceneToLoad + "' could not be loaded; the garage stays");
        Show(uIElements.loadingPanel, false);
        leaving_ = false;
    }
}

void Zarn_PlayerSelection::ShowAds() { Zarn_AdsManager::ShowInterstitial(PlaceholderName::PlayerSelection); }

void Zarn_PlayerSelection::AdjustSound() {
    Save().isSound = !Save().isSound;
    PlayerSelectionSettings();
    adjustSound();
}

void Zarn_PlayerSelection::AdjustMusic() {
    Save().isMusic = !Save().isMusic;
    PlayerSelectionSettings();
    adjustSound();
}

// Changes the record in memory; it reaches the store with the next SaveProgress, such as after a
// purchase or a graphics change.
void Zarn_PlayerSelection::AdjustVibration() {
    Save().isVibration = !Save().isVibration;
    PlayerSelectionSettings();
}

void Zarn_PlayerSelection::RightControls() {
    Save().isRightControls = true;
    PlayerSelectionSettings();
}

void Zarn_PlayerSelection::LeftControls() {
    Save().isRightControls = false;
    PlayerSelectionSettings();
}

// With sound on and music off, the tap and next sounds are off while back, selection and purchase
// stay on. The background music is only switched off here, not on.
void Zarn_PlayerSelection::PlayerSelectionSettings() {
    const SaveData& save = Save();
    ManualAudioSources();
    if (!save.isMusic) Enable(soundProps.bgMusic, false);
    // The button sounds follow the sound switch both ways, so turning sound back on here is
    // heard at once; the music switch also holds the two that go with the music.
    Enable(soundProps.defaultBtnSFX, save.isSound && save.isMusic);
    Enable(soundProps.nextBtnSFX, save.isSound && save.isMusic);
    Enable(soundProps.backBtnSFX, save.isSound);
    Enable(soundProps.selectionBtnSFX, save.isSound);
    Enable(soundProps.purchaseSFX, save.isSound);
}

void Zarn_PlayerSelection::adjustSound() { menu_sounds::ShowSoundSettings(settingsProps, soundProps); }

void Zarn_PlayerSelection::ManualAudioSources() {
    for (const Ref<engine::AudioSource>& source : soundProps.manualAS)
        if (engine::AudioSource* s = source.get()) s->mute = !Save().isSound;
}

void Zarn_PlayerSelection::SetGraphicsQuality(int level) {
    // The tier in use is what gets saved, so a bad index never reaches the save.
    Save().GraphicLevel = engine::QualitySettings::SetQualityLevel(level, false);
    Zarn_SaveLoad::SaveProgress();
}

void Zarn_PlayerSelection::SetGraphicsNext() { StepGraphics(+1); }

void Zarn_PlayerSelection::SetGraphicsPrevious() { StepGraphics(-1); }

// Without a level from the indicators nothing is stored. SetGraphicsQuality replaces GraphicLevel
// with the tier in use, so setInteractables comes last to read the final value.
void Zarn_PlayerSelection::StepGraphics(int step) {
    if (const std::optional<int> level = StepGraphicsIndicator(graphicsIndex, step)) {
        nextIndex = *level;
        Save().GraphicLevel = nextIndex;
        SetGraphicsQuality(nextIndex);
    }
    setInteractables();
}

// Levels run from 0 to 2: previous goes dead at 0, next at 2, and at 1 both work.
void Zarn_PlayerSelection::setInteractables() {
    const int level = Save().GraphicLevel;
    if (engine::Button* b = previous.get()) b->SetInteractable(level != 0);
    if (engine::Button* b = next.get()) b->SetInteractable(level != 2);
}

} // namespace game
