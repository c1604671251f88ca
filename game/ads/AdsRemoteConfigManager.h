#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Sequence.h"
#include "engine/services/remoteconfig/RemoteConfig.h"
#include "game/ads/PlaceholderName.h"

#include <span>
#include <variant>

namespace game {

// A switch's cached value in the settings store: reading gives the stored value (or its
// default), assigning stores it at once. Its key and default come from the switch table.
template <class T>
class StoredSwitch {
public:
    operator T() const;
    StoredSwitch& operator=(T value);
    const char* key() const { return key_; }
    T defaultValue() const { return default_; }

private:
    friend class AdsRemoteConfigManager;
    const char* key_ = "";
    T default_{};
};

// The remotely set ad switches: fetched from the remote configuration, kept in memory for the
// run and cached in the settings store, so the next start has the last known values before the
// network answers. One instance lives for the whole run and survives scene loads.
class AdsRemoteConfigManager : public engine::Behaviour {
public:
    AdsRemoteConfigManager();

    // The shared instance, or null when none was created or it was destroyed.
    static AdsRemoteConfigManager* Instance();

    // The scene sets these; they hold until the start-up reload, and the placements that are
    // never fetched keep them for the whole run.
    bool BannerShow = true;
    bool AdaptiveShow = true;
    bool HideAllAds = false;
    bool MainMenu = true;
    bool ModeSelection = true;
    bool LevelSelection = true;
    bool PlayerSelection = true;
    bool PlayerSelection2 = true;
    bool LoadingScreen1 = true;
    bool LoadingScreen2 = true;
    bool Gameplay = true;
    bool OnPause = true;
    bool OnComplete = true;
    bool OnFailed = true;
    bool onReward = true;
    bool adaptiveBanner = true;
    bool appOpenAd = true;
    bool rewardedInterstitial = true;
    bool MenuToPlayerSelectionLoading = true;
    bool PlayerSelectionToLevelSelectionLoading = true;
    bool LevelSelectionToCutSceneLoading = true;
    bool ModeSelectionToLevelSelection = true;
    bool CutSceneToGamePlay = true;
    bool admobPriority = true;
    // Positions of the five mode cards among their siblings on the mode selection screen.
    int OneWay = 1;
    int TwoWay = 1;
    int Time = 1;
    int Pickup = 1;
    int PoliceChase = 1;
    bool CanShowAppOpenOnResume = true;
    bool useNoInternetPopup = true;
    // The newest published version of the app; the main menu offers an update above its own.
    float currentVersion = 1.0f;

    // Where the configuration is fetched from, and how long an address may take to answer.
    engine::RemoteConfigSource configSource;
    float fetchTimeout = 5.0f;

    // The cached values, one per switch, under the switch table's keys.
    StoredSwitch<int> _BannerShow, _AdaptiveShow, _AdmobPriority, _HideAllAds, _MainMenu, _ModeSelection,
        _LevelSelection, _PlayerSelection, _PlayerSelection2, _LoadingScreen1, _LoadingScreen2, _Gameplay, _OnPause,
        _OnComplete, _OnFailed, _onReward, _adaptiveBanner, _appOpenAd, _rewardedInterstitial,
        _MenuToPlayerSelectionLoading, _PlayerSelectionToLevelSelectionLoading, _LevelSelectionToCutSceneLoading,
        _CutSceneToGamePlay, _ModeSelectionToLevelSelection, _OneWay, _TwoWay, _Time, _Pickup, _PoliceChase,
        _CanShowAppOpenOnResume, _UseNoInternetPopup;
    StoredSwitch<float> _CurrentVersion;

    // Waits before the fetch and before the reload of the cached values (real time).
    static constexpr float kFetchDelay = 1.2f;
    static constexpr float kReloadDelay = 0.2f;

    // The placement's flag; placements without a flag always pass.
    bool CanShowInterstitialAd(PlaceholderName placementID) const;
    bool isShowAdaptive(PlaceholderName id) const;
    bool isShowAppOpen(PlaceholderName id) const;
    bool isShowRewardInterstitial(PlaceholderName id) const;
    bool IsHideAd() const { return HideAllAds; }
    bool CanShowBannerAd() const { return BannerShow; }
    bool admobPrioritySet() const { return admobPriority; }
    bool CanShowAppOpenResume() const { return CanShowAppOpenOnResume; }
    bool UseNoInternetPopup() const { return useNoInternetPopup; }
    static bool ConvertIntToBool(int value) { return value != 0; }
    static int ConvertBoolToInt(bool value) { return value ? 1 : 0; }

    // Listens for the fetch's completion, then fetches. Also how the ads ask again once the
    // network is back.
    void InitilizeAndFetch();
    void FetchConfiguration();
    // A good document sets the switches it holds and stores them; a failed fetch, or a key the
    // document lacks or gives as the wrong type, keeps the last value.
    void ApplyConfig(const engine::RemoteConfigFetchResult& response);
    void UpdateAdsPrefValues();
    void UpdateAdsValuesToLastSaves();

    // One row per switch: its field, its stored property, its settings key and default, its key
    // in the document (null: set by the scene only), its placement, and which cache steps it
    // takes part in.
    struct Switch;
    static std::span<const Switch> Switches();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Sequence StartUp();
    int listener_ = 0;
};

struct AdsRemoteConfigManager::Switch {
    using M = AdsRemoteConfigManager;
    std::variant<bool M::*, int M::*, float M::*> field;
    std::variant<StoredSwitch<int> M::*, StoredSwitch<float> M::*> stored;
    const char* storeKey;
    float storeDefault;
    const char* remoteKey;     // null: never fetched
    int placement;             // the PlaceholderName it answers for, or -1
    bool written;              // by UpdateAdsPrefValues
    bool readBack;             // by UpdateAdsValuesToLastSaves
};

} // namespace game
