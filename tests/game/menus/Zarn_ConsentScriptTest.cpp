#include "MenuFlowFixture.h"

#include "engine/core/Time.h"
#include "engine/services/platform/Platform.h"
#include "engine/storage/Prefs.h"
#include "game/menus/Zarn_ConsentScript.h"

namespace {

using engine::Prefs;
using game::Zarn_ConsentScript;

class ConsentTest : public menutest::MenuFlowFixture {
protected:
    // A launch into a consent screen: the controller on its own object, the dialog hidden
    // until the controller shows it.
    void Launch() {
        Start(
            [this](engine::Scene& s) {
                auto* c = s.CreateGameObject("Consent")->AddComponent<Zarn_ConsentScript>();
                c->SplashScreen = "MySplashScreen";
                c->PrivacyPolicyLink = "https://example.org/privacy";
                c->TermConditionsLink = "https://example.org/terms";
                engine::GameObject* d = s.CreateGameObject("Dialog");
                d->SetActive(false);
                c->dialog = d;
                consent = c;
                dialog = d;
            },
            {"MySplashScreen"});
        runner->RunFrames(1);
    }
    bool DialogShown() const { return dialog && dialog->activeSelf(); }

    engine::Ref<Zarn_ConsentScript> consent;
    engine::Ref<engine::GameObject> dialog;
};

TEST_F(ConsentTest, TheFirstStartAsksAndWaitsForTheAnswer) {
    Start([](engine::Scene&) {}, {});
    Prefs::SetInt("ScreenMode", 1);   // left over from the pick-up mode
    Prefs::Save();
    Launch();
    EXPECT_TRUE(DialogShown());
    EXPECT_EQ(Prefs::GetInt("ScreenMode", -1), 0) << "a run starts in the landscape half";
    RunFor(5.0);
    EXPECT_TRUE(loads.empty());
    EXPECT_EQ(Active(), "UnderTest");
}

// Yes hides the dialog, and a second later (real time: the game may be held) stores the
// answer and loads the splash; the next launch goes on by itself after a second.
TEST_F(ConsentTest, YesIsKeptAndTheNextLaunchSkipsTheQuestion) {
    Launch();
    engine::Time::timeScale = 0.0f;
    consent->Yes();
    consent->No();   // a second answer in the same moment counts for nothing
    runner->RunFrames(1);
    EXPECT_FALSE(DialogShown());
    RunFor(0.9);
    EXPECT_EQ(Prefs::GetInt("IsFirsttime"), 0);
    EXPECT_TRUE(loads.empty());
    RunFor(0.2);
    EXPECT_EQ(Prefs::GetInt("IsFirsttime"), 1);
    ASSERT_EQ(loads, std::vector<std::string>{"MySplashScreen"});
    EXPECT_NEAR(loadTimes[0], 1.02, 0.03);

    Launch();
    EXPECT_FALSE(DialogShown());
    const double launched = engine::Time::realtimeSinceStartup;
    RunFor(0.9);
    EXPECT_TRUE(loads.empty());
    RunFor(0.2);
    ASSERT_EQ(loads, std::vector<std::string>{"MySplashScreen"});
    EXPECT_NEAR(loadTimes[0] - launched, 1.0, 0.03);
}

// No goes on at once and stores nothing, so the question comes back at the next launch.
TEST_F(ConsentTest, NoGoesOnAtOnceAndTheQuestionReturns) {
    Launch();
    consent->No();
    runner->RunFrames(1);
    EXPECT_EQ(loads, std::vector<std::string>{"MySplashScreen"});
    EXPECT_EQ(Prefs::GetInt("IsFirsttime"), 0);
    Launch();
    EXPECT_TRUE(DialogShown());
}

TEST_F(ConsentTest, TheLinksOpenTheirPages) {
    Launch();
    consent->openPrivacyPolicy();
    consent->openTermPolicy();
    EXPECT_EQ(engine::Platform::OpenedURLs(),
              (std::vector<std::string>{"https://example.org/privacy", "https://example.org/terms"}));
    EXPECT_TRUE(DialogShown()) << "reading the pages is no answer";
}

} // namespace
