#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/services/net/Net.h"
#include "engine/services/remoteconfig/RemoteConfig.h"
#include "engine/storage/DataDir.h"
#include "engine/storage/Prefs.h"
#include "game/ads/AdsRemoteConfigManager.h"
#include "game/ads/PlaceholderName.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

using namespace game;
using engine::Prefs;
using engine::RemoteConfigSource;

namespace {

using Source = RemoteConfigSource;

Source Text(const std::string& text) { return Source::FromText(text, "test document"); }
// An address that is never tried: the run is offline.
Source Unreachable() { return Source::FromUrl("http://192.0.2.1/remote_config.json"); }

// Every fetched flag off, every card at 2, an old version: what a store that took a failed
// fetch at face value would hold.
const char* kEverythingOff = R"({"BannerShow": false, "AdaptiveShow": false, "HideAllAds": true, "MainMenu": false,
    "ModeSelection": false, "LevelSelection": false, "PlayerSelection": false, "Gameplay": false, "OnPause": false,
    "OnComplete": false, "OnFailed": false, "AdaptiveBanner": false, "AppOpenAd": false, "RewardedInterstitial": false,
    "AdmobPriority": false, "CanShowAppOpenOnResume": false, "UseNoInternetPopup": false,
    "OneWay": 2, "TwoWay": 2, "Time": 2, "Pickup": 2, "PoliceChase": 2, "CurrentVersion": 0.5})";

// The runs of one player: each start is a new engine over the same data folder.
class RemoteSwitchesTest : public ::testing::Test {
protected:
    RemoteSwitchesTest() : dir_(engine::DataDir::MakeTemp("busrun-remote-switches-")) { Start(); }
    ~RemoteSwitchesTest() override {
        runner.reset();
        std::filesystem::remove_all(dir_);
    }

    void Start() {
        runner.reset();
        engine::HeadlessDesc desc;
        desc.dataDir = dir_;
        runner = std::make_unique<engine::HeadlessRunner>(desc);
        engine::Net::SetOffline(true);
    }
    // The switches' object as the scene makes it, woken by one frame.
    AdsRemoteConfigManager* Make(const Source& source) {
        engine::GameObject* object = runner->world().activeScene().CreateGameObject("AdsRemoteConfigManager");
        auto* m = object->AddComponent<AdsRemoteConfigManager>();
        m->configSource = source;
        m->LoadingScreen2 = false;
        m->OneWay = 0;
        m->PoliceChase = 4;
        runner->RunFrames(1);
        return m;
    }
    // Past the start-up's fetch and reload.
    AdsRemoteConfigManager* Started(const Source& source) {
        AdsRemoteConfigManager* m = Make(source);
        runner->RunFor(1.5);
        return m;
    }
    static bool AllFetchedFlags(const AdsRemoteConfigManager& m, bool on) {
        for (const AdsRemoteConfigManager::Switch& s : AdsRemoteConfigManager::Switches()) {
            if (!s.remoteKey || !std::holds_alternative<bool AdsRemoteConfigManager::*>(s.field)) continue;
            const bool value = m.*std::get<bool AdsRemoteConfigManager::*>(s.field);
            const bool want = std::string(s.remoteKey) == "HideAllAds" ? !on : on;
            if (value != want) return false;
        }
        return true;
    }

    std::filesystem::path dir_;
    std::unique_ptr<engine::HeadlessRunner> runner;
    testing_support::LogCapture log;
};

TEST_F(RemoteSwitchesTest, TheSceneValuesHoldUntilTheReloadAndAFirstRunOfflineThenHasTheStoreDefaults) {
    AdsRemoteConfigManager* m = Make(Unreachable());
    m->BannerShow = false;   // as a scene might set it
    runner->RunFor(1.3);     // the fetch has failed, the reload is still ahead
    EXPECT_FALSE(m->BannerShow);
    EXPECT_EQ(m->OneWay, 0);
    EXPECT_TRUE(log.HasContaining("the fetch from http://192.0.2.1/remote_config.json failed (the network is unreachable)"));
    runner->RunFor(0.2);
    EXPECT_TRUE(AllFetchedFlags(*m, true));
    EXPECT_FALSE(m->HideAllAds);
    for (int position : {m->OneWay, m->TwoWay, m->Time, m->Pickup}) EXPECT_EQ(position, 1);
    EXPECT_EQ(m->PoliceChase, 4);   // the scene's: its store key is the chase switch's
    EXPECT_EQ(m->currentVersion, 1.0f);
    EXPECT_FALSE(m->LoadingScreen2);   // never fetched, never read back
    EXPECT_FALSE(Prefs::HasKey("BannerShow"));   // a failed fetch stores nothing
}

TEST_F(RemoteSwitchesTest, AFailedOrEmptyFetchKeepsTheLastGoodValuesInsteadOfTurningEveryAdOff) {
    AdsRemoteConfigManager* m = Started(Text(R"({"BannerShow": false, "OnPause": false, "OneWay": 3})"));
    EXPECT_FALSE(m->BannerShow);
    EXPECT_FALSE(m->OnPause);
    EXPECT_EQ(m->OneWay, 3);

    for (const Source& next : {Unreachable(), Text("{\"BannerShow\": "), Text("{}"), Text("[]")}) {
        Start();
        m = Started(next);
        EXPECT_FALSE(m->BannerShow) << next.location;
        EXPECT_FALSE(m->OnPause) << next.location;
        EXPECT_EQ(m->OneWay, 3) << next.location;
        EXPECT_TRUE(m->Gameplay && m->MainMenu && m->appOpenAd && !m->HideAllAds) << next.location;
        EXPECT_EQ(Prefs::GetInt("BannerShow", 1), 0);
        EXPECT_EQ(Prefs::GetInt("Gameplay", 0), 1);
    }
    // A later good fetch of the same run still takes what it holds.
    m->configSource = Text(R"({"BannerShow": true})");
    m->InitilizeAndFetch();
    runner->RunFrames(1);
    EXPECT_TRUE(m->BannerShow);
    EXPECT_FALSE(m->OnPause);
}

TEST_F(RemoteSwitchesTest, AKeyGivenAsTheWrongTypeKeepsItsLastValueAndIsNamed) {
    AdsRemoteConfigManager* m = Started(Text(R"({"BannerShow": "no", "Gameplay": 2, "OneWay": 1.5, "TwoWay": -1,
        "Time": 0, "OnPause": 0, "CurrentVersion": true})"));
    EXPECT_TRUE(m->BannerShow);
    EXPECT_TRUE(m->Gameplay);
    EXPECT_EQ(m->OneWay, 1);
    EXPECT_EQ(m->TwoWay, 1);
    EXPECT_EQ(m->Time, 0);
    EXPECT_FALSE(m->OnPause);   // 0 is false
    EXPECT_EQ(m->currentVersion, 1.0f);
    EXPECT_TRUE(log.HasContaining("Remote ad switch \"Gameplay\": not true/false (or 0/1); its last value stays"));
    EXPECT_TRUE(log.HasContaining("Remote ad switch \"OneWay\": not a whole number"));
    EXPECT_TRUE(log.HasContaining("Remote ad switch \"TwoWay\": -1 is not a card position"));
    EXPECT_TRUE(log.HasContaining("\"BannerShow\" is a text"));
}

TEST_F(RemoteSwitchesTest, AGoodFetchStoresWhatItTookUnderTheStoreKeys) {
    Started(Text(kEverythingOff));
    EXPECT_EQ(Prefs::GetInt("Oneway", -1), 2);   // fetched as "OneWay", stored as "Oneway"
    EXPECT_FALSE(Prefs::HasKey("OneWay"));
    EXPECT_EQ(Prefs::GetInt("AdaptiveBanner", -1), 0);
    EXPECT_EQ(Prefs::GetInt("HideAllAds", -1), 1);
    EXPECT_EQ(Prefs::GetFloat("CurrentVersion", -1.0f), 0.5f);
    EXPECT_EQ(Prefs::GetInt("LoadingScreen1", -1), 1);   // the scene's value, cached though never read back
    EXPECT_FALSE(Prefs::HasKey("LoadingScreen2"));
    EXPECT_FALSE(Prefs::HasKey("PoliceChase"));   // the police-chase switch is not this class's to write

    // The next start, offline, has them from the reload on.
    Start();
    Prefs::SetInt("LoadingScreen1", 0);
    AdsRemoteConfigManager* m = Started(Unreachable());
    EXPECT_TRUE(AllFetchedFlags(*m, false));
    EXPECT_EQ(m->OneWay, 2);
    EXPECT_EQ(m->PoliceChase, 4);   // the scene's position: neither stored nor read back
    EXPECT_EQ(m->currentVersion, 0.5f);
    EXPECT_TRUE(m->LoadingScreen1);
}

// The police card's position shares its store key with the police-chase switch; the switch never
// moves the card, whenever the fetch ends, and the fetch never writes the switch.
TEST_F(RemoteSwitchesTest, ThePoliceChasePositionIsTheFetchedOneNeverTheChaseSwitch) {
    Prefs::SetInt("PoliceChase", 0);
    AdsRemoteConfigManager* m = Started(Text(R"({"PoliceChase": 3})"));   // answers before the reload
    EXPECT_EQ(m->PoliceChase, 3);
    m->InitilizeAndFetch();   // the network came back later
    runner->RunFor(5.0);
    EXPECT_EQ(m->PoliceChase, 3);
    EXPECT_EQ(Prefs::GetInt("PoliceChase", -1), 0);

    // Offline, the scene's own position holds.
    Start();
    Prefs::SetInt("PoliceChase", 1);
    m = Started(Unreachable());
    EXPECT_EQ(m->PoliceChase, 4);
    EXPECT_EQ(Prefs::GetInt("PoliceChase", -1), 1);
}

TEST_F(RemoteSwitchesTest, OneInstanceForTheRunSurvivesSceneLoadsAndListensOnce) {
    engine::SceneManager::RegisterScene("RemoteSwitchesEmpty", [](engine::Scene&) {});
    AdsRemoteConfigManager* first = Make(Text("{}"));
    AdsRemoteConfigManager* second = Make(Text("{}"));
    EXPECT_EQ(AdsRemoteConfigManager::Instance(), first);
    ASSERT_TRUE(runner->LoadScene("RemoteSwitchesEmpty"));
    runner->RunFrames(2);
    EXPECT_EQ(AdsRemoteConfigManager::Instance(), first);
    EXPECT_EQ(runner->world().FindObjectOfType<AdsRemoteConfigManager>(), first);
    (void)second;

    runner->RunFor(1.5);
    first->InitilizeAndFetch();
    first->InitilizeAndFetch();
    EXPECT_EQ(engine::RemoteConfigService::fetchCompleted().listenerCount(), 1u);
    engine::Destroy(first->gameObject());
    runner->RunFrames(2);
    EXPECT_EQ(AdsRemoteConfigManager::Instance(), nullptr);
    EXPECT_EQ(engine::RemoteConfigService::fetchCompleted().listenerCount(), 0u);
}

TEST_F(RemoteSwitchesTest, PlacementFlagsAnswerForTheirOwnPlacementOnly) {
    AdsRemoteConfigManager* m = Make(Text("{}"));
    std::set<int> flagged;
    for (const AdsRemoteConfigManager::Switch& s : AdsRemoteConfigManager::Switches()) {
        if (s.placement < 0) continue;
        EXPECT_TRUE(flagged.insert(s.placement).second) << s.storeKey;
        for (const AdsRemoteConfigManager::Switch& t : AdsRemoteConfigManager::Switches())
            if (t.placement >= 0) m->*std::get<bool AdsRemoteConfigManager::*>(t.field) = t.placement != s.placement;
        for (int p = 0; p <= static_cast<int>(PlaceholderName::TrackSelection); ++p)
            EXPECT_EQ(m->CanShowInterstitialAd(static_cast<PlaceholderName>(p)), p != s.placement || p >= 18)
                << s.storeKey << " at placement " << p;
    }
    EXPECT_EQ(flagged.size(), 18u);
    EXPECT_EQ(*flagged.rbegin(), 17);
    // Placements without a flag pass even with every flag off.
    for (PlaceholderName p : {PlaceholderName::OnlyBanner, PlaceholderName::RewardedInterstital,
                              PlaceholderName::AppOpenAd, PlaceholderName::TrackSelection})
        EXPECT_TRUE(m->CanShowInterstitialAd(p));
}

TEST_F(RemoteSwitchesTest, TheFormatAnswersFollowTheirFlagsForTheirOwnIdOnly) {
    AdsRemoteConfigManager* m = Make(Text("{}"));
    m->adaptiveBanner = m->appOpenAd = m->rewardedInterstitial = false;
    EXPECT_FALSE(m->isShowAdaptive(PlaceholderName::adaptiveBanner));
    EXPECT_FALSE(m->isShowAppOpen(PlaceholderName::AppOpenAd));
    EXPECT_FALSE(m->isShowRewardInterstitial(PlaceholderName::RewardedInterstital));
    EXPECT_TRUE(m->isShowAdaptive(PlaceholderName::AppOpenAd));
    EXPECT_TRUE(m->isShowAppOpen(PlaceholderName::adaptiveBanner));
    EXPECT_TRUE(m->isShowRewardInterstitial(PlaceholderName::Gameplay));
    m->HideAllAds = true;
    m->BannerShow = m->admobPriority = m->CanShowAppOpenOnResume = m->useNoInternetPopup = false;
    EXPECT_TRUE(m->IsHideAd());
    EXPECT_FALSE(m->CanShowBannerAd() || m->admobPrioritySet() || m->CanShowAppOpenResume() || m->UseNoInternetPopup());
    EXPECT_TRUE(AdsRemoteConfigManager::ConvertIntToBool(-3));
    EXPECT_FALSE(AdsRemoteConfigManager::ConvertIntToBool(0));
    EXPECT_EQ(AdsRemoteConfigManager::ConvertBoolToInt(true), 1);
}

TEST_F(RemoteSwitchesTest, StoredPropertiesReadAndWriteTheirKeysAtOnce) {
    AdsRemoteConfigManager* m = Make(Text("{}"));
    EXPECT_EQ(static_cast<int>(m->_HideAllAds), 0);
    EXPECT_EQ(static_cast<int>(m->_adaptiveBanner), 1);
    EXPECT_EQ(static_cast<float>(m->_CurrentVersion), 1.0f);
    m->_OneWay = 4;
    m->_UseNoInternetPopup = 0;
    m->_CurrentVersion = 2.5f;
    EXPECT_EQ(Prefs::GetInt("Oneway", -1), 4);
    EXPECT_EQ(Prefs::GetInt("UseNoInternetPopup", -1), 0);
    EXPECT_EQ(Prefs::GetFloat("CurrentVersion", -1.0f), 2.5f);
    // Every switch has a key of its own and a stored property of the field's kind.
    std::set<std::string> keys;
    for (const AdsRemoteConfigManager::Switch& s : AdsRemoteConfigManager::Switches()) {
        EXPECT_TRUE(keys.insert(s.storeKey).second) << s.storeKey;
        EXPECT_EQ(std::holds_alternative<float AdsRemoteConfigManager::*>(s.field),
                  std::holds_alternative<StoredSwitch<float> AdsRemoteConfigManager::*>(s.stored))
            << s.storeKey;
    }
    EXPECT_EQ(keys.size(), 32u);
}

} // namespace
