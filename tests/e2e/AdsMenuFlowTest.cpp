#include "e2e/AdsFixture.h"

#include "engine/ui/Text.h"
#include "game/core/Zarn_SaveLoad.h"
#include "game/menus/Zarn_LevelSelection.h"
#include "game/menus/Zarn_PlayerSelection.h"

#include <string>

// Unlocking by video in the menus, through their own buttons: a bus in the garage, the police
// chase and a road on the level selection screen.

namespace ads_e2e {
namespace {

using game::SaveData;
using game::Zarn_LevelSelection;
using game::Zarn_PlayerSelection;

class AdsMenuFlow : public AdsFlow {
protected:
    std::string Scene() { return runner->world().activeScene().name(); }
    bool Reach(const std::string& scene) {
        return Until([&] { return Scene() == scene; }, 12.0);
    }

    // The main menu asks for the videos and the network starts; a full-screen ad the next
    // screen shows at its start has closed before the test goes on.
    void ToTheGarage() {
        ASSERT_TRUE(runner->LoadScene("MyMainMenu"));
        Frames(1);
        ASSERT_TRUE(AwaitInterstitial());
        ASSERT_TRUE(Press("PlayBtn"));
        ASSERT_TRUE(Reach("MyPlayerSelection"));
        garage = engine::FindObjectOfType<Zarn_PlayerSelection>();
        ASSERT_NE(garage, nullptr);
        Seconds(0.5);
        ASSERT_TRUE(Until([] { return !engine::Time::held(); }, 4.0));
    }

    // One tap on a video button, the video ending as scripted, and the screen settled after it.
    void Watch(const char* button, AdShowScript show) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(Until([] { return game::Zarn_AdsManager::IsVideoAvailable(); }, 4.0)) << "no video came";
        const int shown = Presented(AdFormat::Rewarded);
        Next(std::move(show));
        ASSERT_TRUE(Press(button));
        Frames(2);
        ASSERT_EQ(Presented(AdFormat::Rewarded), shown + 1);
        ASSERT_TRUE(Until([] { return !engine::Time::held(); }, 4.0));
        Seconds(MyAdsManager::kRewardedClearDelay + 0.2);
    }

    std::string VideosLeftShown() {
        const engine::Text* t = garage->uIElements.watchVideoCount.get();
        return t ? t->text : "<no text>";
    }
    bool VideoButtonShown() { return garage->uIElements.buyVideoBtn->activeSelf(); }
    const game::PlayerProps& Bus(int i) { return SaveData::Instance().Players.at(static_cast<std::size_t>(i)); }

    Zarn_PlayerSelection* garage = nullptr;
};

TEST_F(AdsMenuFlow, TheGarageUnlocksABusAfterItsNumberOfVideos) {
    ASSERT_NO_FATAL_FAILURE(ToTheGarage());
    ASSERT_TRUE(Press("RightArrowBtn"));
    ASSERT_EQ(garage->playerCounter, 1);
    const int videos = Bus(1).WatchVideoCount;
    ASSERT_GE(videos, 2) << "the second bus takes videos";
    ASSERT_TRUE(Bus(1).isLocked);
    EXPECT_TRUE(VideoButtonShown());
    EXPECT_EQ(VideosLeftShown(), std::to_string(videos));

    for (int left = videos - 1; left >= 1; --left) {
        ASSERT_NO_FATAL_FAILURE(Watch("WatchVideoBtn", Watched()));
        EXPECT_EQ(Bus(1).WatchVideoCount, left);
        EXPECT_TRUE(Bus(1).isLocked);
        EXPECT_EQ(VideosLeftShown(), std::to_string(left));
        EXPECT_FALSE(garage->isVideoAdPlaying);
    }
    ASSERT_NO_FATAL_FAILURE(Watch("WatchVideoBtn", Watched()));
    EXPECT_FALSE(Bus(1).isLocked);
    EXPECT_FALSE(VideoButtonShown());
    EXPECT_TRUE(garage->uIElements.nextBtn->gameObject()->activeSelf()) << "the bus can be driven now";
    EXPECT_EQ(Ads().counters().rewardsPaid, videos);

    // The unlock is in the save: the garage of the next start knows it.
    SaveData::Instance().Players.clear();
    game::Zarn_SaveLoad::LoadProgress();
    EXPECT_FALSE(Bus(1).isLocked);
}

TEST_F(AdsMenuFlow, AVideoClosedWithoutItsRewardLeavesTheGarageUsable) {
    ASSERT_NO_FATAL_FAILURE(ToTheGarage());
    ASSERT_TRUE(Press("RightArrowBtn"));
    const int videos = Bus(1).WatchVideoCount;

    ASSERT_NO_FATAL_FAILURE(Watch("WatchVideoBtn", ClosedEarly()));
    EXPECT_FALSE(garage->isVideoAdPlaying) << "the garage is not left waiting for a reward";
    EXPECT_EQ(Bus(1).WatchVideoCount, videos);
    EXPECT_EQ(Ads().counters().rewardsPaid, 0);

    // Its buttons answer: the stage moves on and back, and the next video counts.
    ASSERT_TRUE(Press("RightArrowBtn"));
    EXPECT_EQ(garage->playerCounter, 2);
    ASSERT_TRUE(Press("LeftArrowBtn"));
    ASSERT_NO_FATAL_FAILURE(Watch("WatchVideoBtn", Watched()));
    EXPECT_EQ(Bus(1).WatchVideoCount, videos - 1);
}

TEST_F(AdsMenuFlow, TheLevelSelectionUnlocksThePoliceChaseAndARoadByVideo) {
    ASSERT_NO_FATAL_FAILURE(ToTheGarage());
    ASSERT_TRUE(Press("NextBtn"));
    ASSERT_TRUE(Reach("MyLevelSelection"));
    auto* screen = engine::FindObjectOfType<Zarn_LevelSelection>();
    ASSERT_NE(screen, nullptr);
    Seconds(0.5);
    ASSERT_TRUE(Until([] { return !engine::Time::held(); }, 4.0));
    ASSERT_EQ(engine::Prefs::GetInt(Zarn_LevelSelection::kPoliceModeLockKey, 0), 0);
    ASSERT_TRUE(screen->PoliceModeLock->activeSelf());

    // The locked police chase: a video, then the mode is open and its card unlocked.
    ASSERT_NO_FATAL_FAILURE(Watch("PoliceChaseBtn", Watched()));
    EXPECT_EQ(engine::Prefs::GetInt(Zarn_LevelSelection::kPoliceModeLockKey, 0), 1);
    EXPECT_FALSE(screen->PoliceModeLock->activeSelf());
    EXPECT_TRUE(screen->levelSelectionUI.ModeUnlockPanel->activeSelf());
    EXPECT_TRUE(screen->modeSelection->activeSelf()) << "unlocking is not choosing";
    ASSERT_TRUE(Press("ModeUnlockedOkBtn"));
    ASSERT_TRUE(Press("PoliceChaseBtn"));
    EXPECT_TRUE(screen->environmentSelection->activeSelf());
    EXPECT_EQ(engine::Prefs::GetInt("PoliceChase", 0), 1);

    // A locked road: a video opens it, in the save too.
    const std::vector<game::Status>& roads = SaveData::Instance().LevelStatus;
    ASSERT_GE(roads.size(), 2u);
    ASSERT_TRUE(roads[1].locked);
    ASSERT_NO_FATAL_FAILURE(Watch("SnowBtn", Watched()));
    EXPECT_FALSE(roads[1].locked);
    EXPECT_TRUE(screen->levelSelectionUI.EnvironmentUnlockPanel->activeSelf());
    EXPECT_EQ(Scene(), "MyLevelSelection") << "the road is open, not yet chosen";
    EXPECT_EQ(Ads().counters().rewardsPaid, 2);
    SaveData::Instance().LevelStatus.clear();
    game::Zarn_SaveLoad::LoadProgress();
    ASSERT_GE(SaveData::Instance().LevelStatus.size(), 2u);
    EXPECT_FALSE(SaveData::Instance().LevelStatus[1].locked);
}

} // namespace
} // namespace ads_e2e
