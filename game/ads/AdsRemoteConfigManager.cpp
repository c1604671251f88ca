/*
 * Keeps the ad switches in step between the fetched document, the fields in memory and the
 * settings store. One table, kSwitches, ties each field to its stored value, document key and
 * placement, and fetching, saving, reloading and the placement lookup all loop over it. Start
 * waits, begins a fetch and, after a second wait, reloads stored values into the fields. The
 * fetch's completion event leads to ApplyConfig, which fills the fields and then saves them.
 * Switches that are both saved and reloaded therefore end up the same whether the reload or the
 * completion comes first.
 */
#include "game/ads/AdsRemoteConfigManager.h"

#include "engine/core/Log.h"
#include "engine/core/SharedInstance.h"
#include "engine/core/World.h"
#include "engine/storage/Prefs.h"

#include <optional>
#include <string>
#include <type_traits>

namespace game {

namespace {

using M = AdsRemoteConfigManager;
using Shared = engine::SharedInstance<M>;

// Marks the rows that the placement lookup must never match.
constexpr int kNoPlacement = -1;
constexpr int P(PlaceholderName p) { return static_cast<int>(p); }
// The int switches are the mode cards' positions among their siblings.
constexpr int kMaxCardPosition = 99;

// Fetched switches are cached and read back; scene-set ones are neither (LoadingScreen1 is
// cached but never read back). The police-chase card's position is read back from the key that
// is also the police-chase switch of the highway modes, so it is never written from here.
const M::Switch kSwitches[] = {
    {&M::BannerShow, &M::_BannerShow, "BannerShow", 1, "BannerShow", kNoPlacement, true, true},
    {&M::AdaptiveShow, &M::_AdaptiveShow, "AdaptiveShow", 1, "AdaptiveShow", kNoPlacement, true, true},
    {&M::HideAllAds, &M::_HideAllAds, "HideAllAds", 0, "HideAllAds", kNoPlacement, true, true},
    {&M::MainMenu, &M::_MainMenu, "MainMenu", 1, "MainMenu", P(PlaceholderName::MainMenu), true, true},
    {&M::ModeSelection, &M::_ModeSelection, "ModeSelection", 1, "ModeSelection", P(PlaceholderName::ModeSelection), true, true},
    {&M::LevelSelection, &M::_LevelSelection, "LevelSelection", 1, "LevelSelection", P(PlaceholderName::LevelSelection), true, true},
    {&M::PlayerSelection, &M::_PlayerSelection, "PlayerSelection", 1, "PlayerSelection", P(PlaceholderName::PlayerSelection), true, true},
    {&M::PlayerSelection2, &M::_PlayerSelection2, "PlayerSelection2", 1, nullptr, P(PlaceholderName::PlayerSelection2), false, false},
    {&M::LoadingScreen1, &M::_LoadingScreen1, "LoadingScreen1", 1, nullptr, P(PlaceholderName::LoadingScreen1), true, false},
    {&M::LoadingScreen2, &M::_LoadingScreen2, "LoadingScreen2", 1, nullptr, P(PlaceholderName::LoadingScreen2), false, false},
    {&M::Gameplay, &M::_Gameplay, "Gameplay", 1, "Gameplay", P(PlaceholderName::Gameplay), true, true},
    {&M::OnPause, &M::_OnPause, "OnPause", 1, "OnPause", P(PlaceholderName::OnPause), true, true},
    {&M::OnComplete, &M::_OnComplete, "OnComplete", 1, "OnComplete", P(PlaceholderName::OnComplete), true, true},
    {&M::OnFailed, &M::_OnFailed, "OnFailed", 1, "OnFailed", P(PlaceholderName::OnFailed), true, true},
    {&M::onReward, &M::_onReward, "onReward", 1, nullptr, P(PlaceholderName::onReward), false, false},
    {&M::adaptiveBanner, &M::_adaptiveBanner, "AdaptiveBanner", 1, "AdaptiveBanner", P(PlaceholderName::adaptiveBanner), true, true},
    {&M::appOpenAd, &M::_appOpenAd, "AppOpenAd", 1, "AppOpenAd", kNoPlacement, true, true},
    {&M::rewardedInterstitial, &M::_rewardedInterstitial, "RewardedInterstitial", 1, "RewardedInterstitial", kNoPlacement, true, true},
    {&M::MenuToPlayerSelectionLoading, &M::_MenuToPlayerSelectionLoading, "MenuToPlayerSelectionLoading", 1, nullptr,
     P(PlaceholderName::MenuToPlayerSelectionLoading), false, false},
    {&M::PlayerSelectionToLevelSelectionLoading, &M::_PlayerSelectionToLevelSelectionLoading,
     "PlayerSelectionToLevelSelectionLoading", 1, nullptr, P(PlaceholderName::PlayerSelectionToLevelSelectionLoading), false, false},
    {&M::LevelSelectionToCutSceneLoading, &M::_LevelSelectionToCutSceneLoading, "LevelSelectionToCutSceneLoading", 1,
     nullptr, P(PlaceholderName::LevelSelectionToCutSceneLoading), false, false},
    {&M::ModeSelectionToLevelSelection, &M::_ModeSelectionToLevelSelection, "ModeSelectionToLevelSelection", 1, nullptr,
     P(PlaceholderName::ModeSelectionToLevelSelection), false, false},
    {&M::CutSceneToGamePlay, &M::_CutSceneToGamePlay, "CutSceneToGamePlay", 1, nullptr, P(PlaceholderName::CutSceneToGamePlay), false, false},
    {&M::admobPriority, &M::_AdmobPriority, "AdmobPriority", 1, "AdmobPriority", kNoPlacement, true, true},
    {&M::OneWay, &M::_OneWay, "Oneway", 1, "OneWay", kNoPlacement, true, true},
    {&M::TwoWay, &M::_TwoWay, "TwoWay", 1, "TwoWay", kNoPlacement, true, true},
    {&M::Time, &M::_Time, "Time", 1, "Time", kNoPlacement, true, true},
    {&M::Pickup, &M::_Pickup, "Pickup", 1, "Pickup", kNoPlacement, true, true},
    // Its store key is the police-chase switch's, so the position is neither stored nor read
    // back: reading it back would place the card by whether the last run had a chaser.
    {&M::PoliceChase, &M::_PoliceChase, "PoliceChase", 1, "PoliceChase", kNoPlacement, false, false},
    {&M::CanShowAppOpenOnResume, &M::_CanShowAppOpenOnResume, "CanShowAppOpenOnResume", 1, "CanShowAppOpenOnResume",
     kNoPlacement, true, true},
    {&M::useNoInternetPopup, &M::_UseNoInternetPopup, "UseNoInternetPopup", 1, "UseNoInternetPopup", kNoPlacement, true, true},
    {&M::currentVersion, &M::_CurrentVersion, "CurrentVersion", 1.0f, "CurrentVersion", kNoPlacement, true, true},
};

// The document's value for a switch of this field's type, or why it cannot be taken.
std::optional<bool> Fetched(const engine::RemoteConfigValues& c, const char* key, bool*, std::string& why) {
    // The unnamed pointer parameter just picks the overload for the field's type; ApplyConfig
    // passes a null one.
    std::optional<bool> v = c.Bool(key);
    if (!v) why = "not true/false (or 0/1)";
    return v;
}
// Checks the range as well as the type: 99 is taken, while 100 and -1 are refused with the number
// in the reason.
std::optional<int> Fetched(const engine::RemoteConfigValues& c, const char* key, int*, std::string& why) {
    std::optional<int> v = c.Int(key);
    if (!v) why = "not a whole number";
    else if (*v < 0 || *v > kMaxCardPosition) {
        // The reason is built before the reset, since it reads the refused number.
        why = std::to_string(*v) + " is not a card position 0.." + std::to_string(kMaxCardPosition);
        v.reset();
    }
    return v;
}
std::optional<float> Fetched(const engine::RemoteConfigValues& c, const char* key, float*, std::string& why) {
    std::optional<float> v = c.Float(key);
    if (!v) why = "not a number";
    return v;
}

// Stored values are ints, flags as 0 or 1; the version is a float.
template <class T>
T Read(const StoredSwitch<T>& stored) {
    // Returning T runs the switch's conversion operator, so the settings store is read here.
    return stored;
}
template <class Field, class T>
Field FromStored(T v) {
    // Any nonzero stored int counts as true, so a flag stored as 5 still reads as on.
    if constexpr (std::is_same_v<Field, bool>) return M::ConvertIntToBool(static_cast<int>(v));
    else return static_cast<Field>(v);
}
template <class Field, class T>
void Write(StoredSwitch<T>& stored, Field v) {
    // Assigning to the switch runs its operator=, so the value goes to the settings store here and
    // not just into memory.
    if constexpr (std::is_same_v<Field, bool>) stored = static_cast<T>(M::ConvertBoolToInt(v));
    else stored = static_cast<T>(v);
}

} // namespace

// The header declares the conversion and the assignment without a body; int and float get theirs
// here, and another stored type would need its own pair. Neither keeps a copy, so each read asks
// the store again.
template <>
StoredSwitch<int>::operator int() const { return engine::Prefs::GetInt(key_, default_); }
template <>
StoredSwitch<int>& StoredSwitch<int>::operator=(int value) {
    engine::Prefs::SetInt(key_, value);
    return *this;
}
template <>
StoredSwitch<float>::operator float() const { return engine::Prefs::GetFloat(key_, default_); }
template <>
StoredSwitch<float>& StoredSwitch<float>::operator=(float value) {
    engine::Prefs::SetFloat(key_, value);
    return *this;
}

std::span<const M::Switch> M::Switches() { return kSwitches; }

// Hands each stored switch its key and default from the table, before any of them is read. The
// table holds every default as a float, cast here to the stored type: BannerShow's becomes the int
// 1, CurrentVersion's stays 1.0. A new StoredSwitch member without a row would get neither.
AdsRemoteConfigManager::AdsRemoteConfigManager() {
    for (const Switch& s : kSwitches)
        std::visit([&](auto stored) {
            (this->*stored).key_ = s.storeKey;
            (this->*stored).default_ = static_cast<decltype((this->*stored).default_)>(s.storeDefault);
        }, s.stored);
}

AdsRemoteConfigManager* AdsRemoteConfigManager::Instance() { return Shared::Get(); }

void AdsRemoteConfigManager::Awake() {
    // A manager that cannot register removes its own object and returns before it is made to
    // outlive the scene.
    if (!Shared::Register(this)) {
        engine::Destroy(gameObject());
        return;
    }
    engine::DontDestroyOnLoad(gameObject());
}

void AdsRemoteConfigManager::Start() {
    // Just the registered manager starts up; another one would add its own listener and fetch a
    // second time.
    if (Instance() == this) StartSequence("StartUp", StartUp());
}

void AdsRemoteConfigManager::OnDestroy() {
    // The listener holds `this`, so it must leave the event before the object goes, or a fetch
    // completing later would call a dead manager.
    if (listener_) engine::RemoteConfigService::fetchCompleted().RemoveListener(listener_);
    listener_ = 0;
    Shared::Unregister(this);
}

// The reload comes about 1.4 seconds after the start (1.2 + 0.2) and does not wait for the fetch
// to finish. A slower answer arrives afterwards and ApplyConfig overwrites the reloaded values.
engine::Sequence AdsRemoteConfigManager::StartUp() {
    co_await engine::WaitRealtime(kFetchDelay);
    InitilizeAndFetch();
    co_await engine::WaitRealtime(kReloadDelay);
    UpdateAdsValuesToLastSaves();
}

bool AdsRemoteConfigManager::CanShowInterstitialAd(PlaceholderName placementID) const {
    // std::get throws when the field is not a bool, so a row with a placement must be a flag. The
    // card positions and the version all carry kNoPlacement.
    for (const Switch& s : kSwitches)
        if (s.placement == P(placementID)) return this->*std::get<bool M::*>(s.field);
    return true;   // OnlyBanner, RewardedInterstital, AppOpenAd, TrackSelection have no flag
}

// This test and the next two share one form: the named placement follows its switch and all others
// pass. A true result therefore does not mean the format is on: isShowAdaptive(MainMenu) is true
// even while adaptiveBanner is false.
bool AdsRemoteConfigManager::isShowAdaptive(PlaceholderName id) const {
    return id != PlaceholderName::adaptiveBanner || adaptiveBanner;
}

bool AdsRemoteConfigManager::isShowAppOpen(PlaceholderName id) const {
    return id != PlaceholderName::AppOpenAd || appOpenAd;
}

bool AdsRemoteConfigManager::isShowRewardInterstitial(PlaceholderName id) const {
    return id != PlaceholderName::RewardedInterstital || rewardedInterstitial;
}

void AdsRemoteConfigManager::InitilizeAndFetch() {
    // Asking again (the network came back) must not leave two handlers on one event.
    auto& completed = engine::RemoteConfigService::fetchCompleted();
    if (listener_) completed.RemoveListener(listener_);
    // Listening begins before the fetch, so even a completion reported at once is heard.
    listener_ = completed.AddListener([this](const engine::RemoteConfigFetchResult& r) { ApplyConfig(r); });
    FetchConfiguration();
}

// Adds no listener itself: without an earlier InitilizeAndFetch, the result never reaches
// ApplyConfig.
void AdsRemoteConfigManager::FetchConfiguration() {
    engine::RemoteConfigService::FetchConfigs(configSource, fetchTimeout);
}

void AdsRemoteConfigManager::ApplyConfig(const engine::RemoteConfigFetchResult& response) {
    // Taking an empty configuration from a failed fetch would switch every ad off and cache that.
    if (!response.success) {
        engine::Log::Warning("Remote ad switches keep their last values: the fetch from " + response.source +
                             " failed (" + response.reason + ")");
        return;
    }
    // The response tells how the fetch went; the values themselves come from the service.
    const engine::RemoteConfigValues& config = engine::RemoteConfigService::appConfig();
    std::string lacking;
    // Given {"MainMenu":0,"Time":120}, MainMenu becomes false, Time is refused with a warning as
    // above 99 and takes its stored value, and BannerShow, being absent, is listed as lacking and
    // also takes its stored value.
    for (const Switch& s : kSwitches) {
        // The search uses remoteKey and not storeKey, as the two can differ: OneWay is "OneWay" in
        // the document but "Oneway" in the store.
        if (!s.remoteKey) continue;
        // Visiting two variants compiles the body for every pairing of field and stored type, even
        // those no row uses, such as a bool field with a float store. Code added here must compile
        // for all of them.
        std::visit([&](auto field, auto stored) {
            using Field = std::remove_reference_t<decltype(this->*field)>;
            std::string why;
            // A missing or refused value falls through to the stored one below. Without that, an
            // answer arriving before the start-up reload would leave the scene's setting in the
            // field, and the save at the end would write it over the last known value.
            if (!config.Has(s.remoteKey)) {
                lacking += (lacking.empty() ? "" : ", ") + std::string(s.remoteKey);
            } else if (std::optional<Field> v = Fetched(config, s.remoteKey, static_cast<Field*>(nullptr), why)) {
                // The return leaves just the lambda: it skips the fallback for this row and the
                // loop goes on to the next.
                this->*field = *v;
                return;
            } else {
                engine::Log::Warning("Remote ad switch \"" + std::string(s.remoteKey) + "\": " + why +
                                     "; its last value stays");
            }
            // The last value is the cached one; the police-chase position is never cached.
            if (s.written) this->*field = FromStored<Field>(Read(this->*stored));
        }, s.field, s.stored);
    }
    if (!lacking.empty())
        engine::Log::Info("Remote ad switches missing from " + response.source + " keep their last values: " + lacking);
    // Runs after the whole loop and saves every written row, not just those the document held.
    // LoadingScreen1, which has no document key, is stored with whatever its field holds.
    UpdateAdsPrefValues();
}

void AdsRemoteConfigManager::UpdateAdsPrefValues() {
    for (const Switch& s : kSwitches) {
        if (!s.written) continue;
        std::visit([&](auto field, auto stored) { Write(this->*stored, this->*field); }, s.field, s.stored);
    }
}

void AdsRemoteConfigManager::UpdateAdsValuesToLastSaves() {
    for (const Switch& s : kSwitches) {
        // Rows skipped here keep what is in memory, so a police-chase position that a quick fetch
        // has already set survives the reload.
        if (!s.readBack) continue;
        std::visit([&](auto field, auto stored) {
            using Field = std::remove_reference_t<decltype(this->*field)>;
            // When nothing was ever stored, the row's default replaces the scene's setting:
            // HideAllAds becomes false and the reloaded card positions become 1.
            this->*field = FromStored<Field>(Read(this->*stored));
        }, s.field, s.stored);
    }
}

} // namespace game
