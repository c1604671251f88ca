#include "game/menus/Zarn_MainMenu.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/QualitySettings.h"
#include "engine/services/platform/Platform.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/vehicle/VehicleSettings.h"
#include "game/ads/AdsRemoteConfigManager.h"
#include "game/ads/MyAdsManager.h"
#include "game/ads/Zarn_AdsManager.h"
#include "game/core/AnalyticsEvents.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/Zarn_SaveLoad.h"
#include "game/menus/GraphicsArrows.h"
#include "game/ui/LoadingBar.h"

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>

// The main menu's start, its settings panel, profile, store pages and play; resetting progress
// lives in Zarn_MainMenuReset.cpp.

namespace game {

using engine::GameObject;
using engine::Log;
using engine::Ref;

namespace {

constexpr const char* kInitSequence = "Init";
constexpr const char* kLoadSequence = "LoadScene";
constexpr const char* kNoVideoInvoke = "HideNoVideoNotice";
constexpr float kNoVideoSeconds = 2.0f;
// The frame behind the standard banner, in interface units.
constexpr engine::Vec2 kSimpleBannerSize{1025.0f, 160.0f};

// Exactly one of a row of objects visible: the one at `selected` (none for an index outside).
template <std::size_t N>
void ShowOnly(const std::array<Ref<GameObject>, N>& row, int selected) {
    for (std::size_t i = 0; i < N; ++i)
        if (GameObject* g = row[i].get()) g->SetActive(static_cast<int>(i) == selected);
}

void ShowText(const Ref<engine::Text>& label, const std::string& value) {
    if (engine::Text* text = label.get()) text->SetText(value);
}

std::string CoinCounter(int coins) { return coins <= 0 ? "000" : std::to_string(coins); }

} // namespace

SaveData& Zarn_MainMenu::Save() {
    if (!saveDataInstance) saveDataInstance = &SaveData::Instance();
    return *saveDataInstance;
}

void Zarn_MainMenu::PlayClick() {
    if (engine::AudioSource* click = defaultBtn_SFX.get(); click && click->isActiveAndEnabled())
        click->Play();
}

void Zarn_MainMenu::Start() {
    saveDataInstance = &SaveData::Instance();
    engine::Screen::sleepTimeout = engine::Screen::kNeverSleep;
    initDelay = engine::WaitRealtime(0.1f);
    StartSequence(kInitSequence, Init());
    CheckForUpdate();
    if (MyAdsManager* ads = MyAdsManager::Instance()) {
        ads->showAdaptiveBannerAfterFullScreenAd = false;
        ads->HideAdaptiveBanner();
        ads->RequestRewardedVideo();
        ads->RequestAdmobRewardedInterstitial();
    }
}

engine::Sequence Zarn_MainMenu::Init() {
    // Progress is loaded before anything is shown or saved: the first step's save would
    // otherwise store the defaults over the player's progress when the app starts here.
    GameManager& gm = GameManager::Instance();
    if (!gm.Initialized) {
        gm.Initialized = true;
        Zarn_SaveLoad::LoadProgress();
    }
    InitializeUI();
    ShowProfileState();
    co_await initDelay;

    engine::Time::timeScale = 1.0f;
    engine::AudioListener::pause = false;
    Zarn_AdsManager::ShowBanner();
    if (MyAdsManager* ads = MyAdsManager::Instance())
        if (GameObject* frame = ads->simpleBanner.get())
            if (auto* rect = frame->GetComponent<engine::RectTransform>())
                rect->sizeDelta = kSimpleBannerSize;
    co_await initDelay;

    ApplySavedVolume();
    if (engine::Slider* volume = menu_UI.volumeSlider.get()) {
        volume->onValueChanged.RemoveListener(volumeListener_);
        volumeListener_ = volume->onValueChanged.AddListener([this](float) { SetMasterVolFromSlider(); });
    }
    co_await initDelay;

    ApplySavedGraphics();
    co_await initDelay;

    SelectControls(Save().SafeControlMode());
    co_await initDelay;

    AnalyticsEvents::Send(AnalyticsEvents::kMainMenuStarted, AnalyticsEvents::kStarted);
}

void Zarn_MainMenu::InitializeUI() {
    Show(menu_UI.HelpScreen, false);
    Show(menu_UI.ExitDialogue, false);
    ShowText(menu_UI.totalCoins, CoinCounter(Save().Coins));
    SettingsAdjustment();
}

void Zarn_MainMenu::SettingsAdjustment() {
    const SaveData& save = Save();
    Show(settingsProps.soundOn, save.isSound);
    Show(settingsProps.soundOff, !save.isSound);
    engine::AudioSource* music = bgMusic.get();
    if (save.isMusic) {
        if (music && !music->enabled()) {
            for (const Ref<engine::AudioSource>* source : {&bgMusic, &defaultBtn_SFX, &playBtn_SFX})
                if (engine::AudioSource* s = source->get()) s->SetEnabled(true);
            music->Play();
        }
        Show(settingsProps.musicOn, true);
        Show(settingsProps.musicOff, false);
    } else {
        // Music off silences the button sounds with it.
        for (const Ref<engine::AudioSource>* source : {&bgMusic, &defaultBtn_SFX, &playBtn_SFX})
            if (engine::AudioSource* s = source->get()) s->SetEnabled(false);
        Show(settingsProps.musicOn, false);
        Show(settingsProps.musicOff, true);
    }
    Zarn_SaveLoad::SaveProgress();
    CheckAudioSources();
    ManualAudioSources();
}

void Zarn_MainMenu::CheckAudioSources() {
    const bool mute = !Save().isSound;
    for (const Ref<engine::AudioSource>* source : {&defaultBtn_SFX, &playBtn_SFX})
        if (engine::AudioSource* s = source->get()) s->mute = mute;
}

void Zarn_MainMenu::ManualAudioSources() {
    const bool mute = !Save().isSound;
    for (const Ref<engine::AudioSource>& source : menu_UI.manualAS)
        if (engine::AudioSource* s = source.get()) s->mute = mute;
}

void Zarn_MainMenu::AdjustSound() {
    Save().isSound = !Save().isSound;
    SettingsAdjustment();
}

void Zarn_MainMenu::AdjustMusic() {
    Save().isMusic = !Save().isMusic;
    SettingsAdjustment();
}

void Zarn_MainMenu::AdjustVibration() {
    Save().isVibration = !Save().isVibration;
    SettingsAdjustment();
}

void Zarn_MainMenu::RightControls() {
    Save().isRightControls = true;
    SettingsAdjustment();
}

void Zarn_MainMenu::LeftControls() {
    Save().isRightControls = false;
    SettingsAdjustment();
}

void Zarn_MainMenu::SelectControls(int controlsIndex) {
    static constexpr engine::MobileInputMode kModes[] = {engine::MobileInputMode::TouchButtons,
                                                         engine::MobileInputMode::SteeringWheel,
                                                         engine::MobileInputMode::Tilt};
    if (controlsIndex < 0 || controlsIndex > 2) {
        // A mode the game does not have would be saved and then read back as something else.
        Log::Warning("No control mode " + std::to_string(controlsIndex) + "; the control mode stays " +
                     std::to_string(Save().ControlMode));
        return;
    }
    Save().ControlMode = controlsIndex;
    engine::VehicleSettings::Instance().mobileController = kModes[controlsIndex];
    ShowOnly(settingsProps.hover, controlsIndex);
    Zarn_SaveLoad::SaveProgress();
}

void Zarn_MainMenu::SetGraphicsQuality(int level) {
    // The tier in use is what gets saved, so a bad index never reaches the save.
    Save().GraphicLevel = engine::QualitySettings::SetQualityLevel(level, false);
    ShowOnly(graphicsHover, Save().GraphicLevel);
    Zarn_SaveLoad::SaveProgress();
}

void Zarn_MainMenu::ApplySavedGraphics() {
    // The arrows are not stepped here: they move from the indicator on screen, and would move a
    // level whose indicator happens to be shown.
    const int level = Save().SafeGraphicLevel();
    SetGraphicsQuality(level);
    ShowOnly(graphicsIndex, level);
    nextIndex = level;
    setInteractables();
}

void Zarn_MainMenu::ApplySavedVolume() {
    // The saved volume holds from the start, not only once the slider moves.
    engine::AudioListener::SetVolume(Save().MasterVolume);
    if (engine::Slider* volume = menu_UI.volumeSlider.get())
        volume->SetValueWithoutNotify(Save().MasterVolume);
}

void Zarn_MainMenu::setInteractables() {
    if (engine::Button* p = previous.get()) p->SetInteractable(Save().GraphicLevel != 0);
    if (engine::Button* n = next.get()) n->SetInteractable(Save().GraphicLevel != 2);
}

void Zarn_MainMenu::SetGraphicsNext() { StepGraphics(1); }

void Zarn_MainMenu::SetGraphicsPrevious() { StepGraphics(-1); }

void Zarn_MainMenu::StepGraphics(int step) {
    if (const std::optional<int> level = StepGraphicsIndicator(graphicsIndex, step)) {
        nextIndex = *level;
        SetGraphicsQuality(nextIndex);
    }
    setInteractables();
}

void Zarn_MainMenu::SetMasterVolFromSlider() {
    engine::Slider* volume = menu_UI.volumeSlider.get();
    if (!volume) return;
    engine::AudioListener::SetVolume(volume->value());
    // Stored with the next save: a drag would otherwise write the record every frame it moves.
    Save().MasterVolume = engine::AudioListener::volume();
}

void Zarn_MainMenu::ShowProfile() {
    PlayClick();
    // The field starts from the name the player has, so a second visit edits it.
    if (engine::InputField* input = menu_UI.inputName.get())
        input->SetTextWithoutNotify(Save().ProfileCreated ? Save().ProfileName : "");
    Show(menu_UI.menuPanel, false);
    Show(menu_UI.profilePanel, true);
}

void Zarn_MainMenu::SelectAvatar(int avatarIndex) {
    PlayClick();
    if (avatarIndex < 0 || static_cast<std::size_t>(avatarIndex) >= playerAvatars.size()) {
        Log::Warning("No avatar " + std::to_string(avatarIndex) + " among " +
                     std::to_string(playerAvatars.size()) + "; the avatar stays");
        return;
    }
    Save().SelectedAvatar = avatarIndex;
    ShowProfileState();
}

std::string Zarn_MainMenu::ProfileNameFrom(const std::string& typed) {
    const std::size_t first = typed.find_first_not_of(" \t");
    if (first == std::string::npos) return kDefaultProfileName;
    const std::size_t last = typed.find_last_not_of(" \t");
    std::string name = typed.substr(first, last - first + 1);
    // ASCII letters only: the bytes of other UTF-8 characters stay whole.
    for (char& ch : name)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return name;
}

void Zarn_MainMenu::CreateProfile() {
    PlayClick();
    const engine::InputField* input = menu_UI.inputName.get();
    const std::string name = ProfileNameFrom(input ? input->text() : std::string());
    Save().ProfileName = name;
    Save().ProfileCreated = true;
    ShowText(menu_UI.profileName, name);
    Show(menu_UI.menuPanel, true);
    Show(menu_UI.profilePanel, false);
    Zarn_SaveLoad::SaveProgress();
}

void Zarn_MainMenu::ShowProfileState() {
    const SaveData& save = Save();
    ShowText(menu_UI.profileName,
             save.ProfileName.empty() ? std::string(kDefaultProfileName) : save.ProfileName);
    if (playerAvatars.empty()) return;
    const std::string& avatar = playerAvatars[static_cast<std::size_t>(
        save.SafeSelectedAvatar(static_cast<int>(playerAvatars.size())))];
    for (const Ref<engine::Image>* image : {&menu_UI.profileImg, &menu_UI.ReplaceableAvatar})
        if (engine::Image* i = image->get()) i->sprite = avatar;
}

void Zarn_MainMenu::CheckForUpdate() {
    if (isShown) return;
    const AdsRemoteConfigManager* remote = AdsRemoteConfigManager::Instance();
    if (!remote) return;
    const float own = engine::Platform::AppVersionNumber();
    if (own <= 0.0f) {
        // Every published version would look newer than a version that cannot be read.
        Log::Warning(std::string("The app's version \"") + engine::Platform::AppVersion() +
                     "\" does not read as a number; no update is offered");
        return;
    }
    if (remote->currentVersion > own) {
        Show(updatePanel, true);
        isShown = true;
    }
}

std::string Zarn_MainMenu::AppPageUrl() const {
    return appDetailsPage + "?id=" + engine::Platform::PackageId();
}

void Zarn_MainMenu::UpdateNow() {
    Show(updatePanel, false);
    engine::Platform::OpenURL(AppPageUrl());
}

void Zarn_MainMenu::RateUs() { engine::Platform::OpenURL(AppPageUrl()); }

void Zarn_MainMenu::MoreFunBtn() { engine::Platform::OpenURL(developerPage); }

void Zarn_MainMenu::Exit() {
    // A volume moved on this screen is stored with the next save; leaving is the last one.
    Zarn_SaveLoad::SaveProgress();
    engine::Prefs::Save();
    engine::Application::Quit();
}

void Zarn_MainMenu::WatchVideoForCoins() {
    PlayClick();
    if (Zarn_AdsManager::IsVideoAvailable()) {
        Zarn_AdsManager::ShowRewardedVideo([self = Ref<Zarn_MainMenu>(this)] {
            if (Zarn_MainMenu* menu = self.get()) menu->GetCoins();
        });
        return;
    }
    Show(menu_UI.noVideoNotice, true);
    CancelInvoke(kNoVideoInvoke);
    Invoke(kNoVideoInvoke, kNoVideoSeconds, [this] { Show(menu_UI.noVideoNotice, false); });
}

void Zarn_MainMenu::GetCoins() {
    Show(rewardedPanel, true);
    Save().AddCoins(kCoinsReward);
    Zarn_SaveLoad::SaveProgress();
    ShowText(menu_UI.totalCoins, std::to_string(Save().Coins));
}

void Zarn_MainMenu::UpdateStatus() { ShowText(menu_UI.totalCoins, std::to_string(Save().Coins)); }

void Zarn_MainMenu::ShowAds(int) { Zarn_AdsManager::ShowBanner(); }

void Zarn_MainMenu::PlayBtn() {
    if (IsSequenceRunning(kLoadSequence)) return; // a second tap must not start a second load
    AnalyticsEvents::Send(AnalyticsEvents::kMainMenuCompleted, AnalyticsEvents::kCompleted);
    // A volume moved on this screen is stored before the screen goes.
    Zarn_SaveLoad::SaveProgress();
    Zarn_AdsManager::HideBanner();
    Show(menu_UI.loadingPanel, true);
    StartSequence(kLoadSequence, LoadScene());
}

engine::Sequence Zarn_MainMenu::LoadScene() {
    const std::shared_ptr<engine::AsyncOperation> load =
        engine::SceneManager::LoadSceneAsync(SceneName(NextScene));
    while (load && !load->isDone) {
        ShowLoadProgress(menu_UI.loadingSlider.get(), menu_UI.truckSlider.get(), load->progress);
        co_await engine::NextFrame{};
    }
    if (!load || load->failed) {
        // The menu stays usable instead of behind a bar that never fills.
        Log::Error(std::string("Cannot load scene \"") + SceneName(NextScene) + "\"; the main menu stays");
        Show(menu_UI.loadingPanel, false);
        Zarn_AdsManager::ShowBanner();
    }
}

} // namespace game
