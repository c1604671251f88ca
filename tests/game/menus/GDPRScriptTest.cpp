#include "MenuFlowFixture.h"

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/services/consent/ConsentInformation.h"
#include "engine/services/net/Net.h"
#include "engine/services/platform/Platform.h"
#include "engine/storage/Prefs.h"
#include "game/menus/GDPRScript.h"
#include "support/ConsentConfigs.h"

#include <optional>

namespace {

using testing_support::ConsentRequired;

using engine::ConsentConfig;
using engine::ConsentInformation;
using engine::ConsentStatus;
using engine::Prefs;
using game::GDPRScript;

struct Launch {
    bool online = true;
    ConsentConfig config;
    std::vector<std::pair<std::string, int>> stored = {};   // settings written before the start
};

class GDPRScriptTest : public menutest::MenuFlowFixture {
protected:
    // A launch into a consent screen with the stand-in configured as `how`; the local dialog
    // hidden until the controller shows it. Returns the real time of the controller's start.
    double Start(const Launch& how) {
        MenuFlowFixture::Start(
            [this, how](engine::Scene& s) {
                engine::Net::AssumeReachable(how.online);
                engine::Net::SetOffline(!how.online);
                ConsentInformation::SetConfig(how.config);
                Prefs::DeleteAll();   // each launch is a first start unless `stored` says more
                for (const auto& [key, value] : how.stored) Prefs::SetInt(key, value);
                auto* c = s.CreateGameObject("Consent")->AddComponent<GDPRScript>();
                c->SplashScreen = "MySplashScreen";
                c->PrivacyPolicyLink = "https://example.org/privacy";
                c->TermConditionsLink = "https://example.org/terms";
                engine::GameObject* d = s.CreateGameObject("LocalConsent");
                d->SetActive(false);
                c->localConsent = d;
                consent = c;
                dialog = d;
            },
            {"MySplashScreen", "Elsewhere"});
        runner->RunFrames(1);
        return engine::Time::realtimeSinceStartup;
    }
    bool DialogShown() const { return dialog && dialog->activeSelf(); }

    engine::Ref<GDPRScript> consent;
    engine::Ref<engine::GameObject> dialog;
};

// Every way through the service ends on the local dialog or at the splash, never stuck;
// consent given in the form is kept in both keys.
TEST_F(GDPRScriptTest, EachAnswerOfTheServiceLeadsToTheDialogOrTheSplash) {
    enum class End { Dialog, Splash };
    auto withError = [](ConsentConfig c, std::string ConsentConfig::*field, const char* text) {
        c.*field = text;
        return c;
    };
    ConsentConfig noForm = ConsentRequired();
    noForm.formAvailable = false;
    struct Case {
        const char* what;
        Launch launch;
        End end;
        int consentKeys;   // "IsFirsttime" and "IsFirsttime1" afterwards
    };
    const Case cases[] = {
        {"no internet", {false, ConsentRequired(true)}, End::Dialog, 0},
        {"not required here", {true, ConsentConfig{}}, End::Dialog, 0},
        {"not required, known from before", {true, ConsentRequired(true), {{"ConsentStatus", 1}}}, End::Dialog, 0},
        {"update error", {true, withError(ConsentRequired(true), &ConsentConfig::updateError, "down")}, End::Splash, 0},
        {"no form to show", {true, noForm}, End::Dialog, 0},
        {"form load error", {true, withError(ConsentRequired(true), &ConsentConfig::loadError, "down")}, End::Dialog, 0},
        {"show error", {true, withError(ConsentRequired(true), &ConsentConfig::showError, "down")}, End::Splash, 0},
        {"shown and declined", {true, ConsentRequired(false)}, End::Dialog, 0},
        {"shown and obtained", {true, ConsentRequired(true)}, End::Splash, 1},
        {"no internet, answered before", {false, ConsentRequired(), {{"IsFirsttime", 1}}}, End::Splash, -1},
        {"no internet, form answered before", {false, ConsentRequired(), {{"IsFirsttime1", 1}}}, End::Splash, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.launch);
        log.Clear();
        RunFor(2.0);
        if (c.end == End::Dialog) {
            EXPECT_TRUE(DialogShown());
            EXPECT_TRUE(loads.empty());
        } else {
            EXPECT_FALSE(DialogShown());
            EXPECT_EQ(loads, std::vector<std::string>{"MySplashScreen"});
        }
        if (c.consentKeys >= 0) {
            EXPECT_EQ(Prefs::GetInt("IsFirsttime"), c.consentKeys);
            EXPECT_EQ(Prefs::GetInt("IsFirsttime1"), c.consentKeys);
            EXPECT_EQ(log.Has("Obtained"), c.consentKeys == 1);
        }
    }
}

// Consent obtained before: the splash starts loading after the two steps of 0.1 s, without
// asking the service again.
TEST_F(GDPRScriptTest, ConsentObtainedBeforeStartsTheSplashAfterTwoSteps) {
    const double started = Start({true, ConsentRequired(false), {{"ConsentStatus", 3}}});
    EXPECT_EQ(engine::Screen::sleepTimeout, engine::Screen::kNeverSleep);
    RunFor(0.15);
    EXPECT_TRUE(consent->IsInvoking("SwitchScene"));
    RunFor(1.0);
    ASSERT_EQ(loads, std::vector<std::string>{"MySplashScreen"});
    EXPECT_NEAR(loadTimes[0] - started, 0.2 + engine::SceneManager::asyncLoadSeconds, 0.03);
    EXPECT_FALSE(DialogShown());
}

// Yes keeps the answer, hides the dialog and loads the splash once, however often it is pressed.
TEST_F(GDPRScriptTest, YesKeepsTheAnswerAndLoadsTheSplashOnce) {
    Start({false, ConsentConfig{}, {{"ScreenMode", 1}}});
    EXPECT_EQ(Prefs::GetInt("ScreenMode", -1), 0) << "a run starts in the landscape half";
    RunFor(0.3);
    ASSERT_TRUE(DialogShown());
    consent->Yes();
    consent->Yes();
    consent->SwitchScene();
    EXPECT_FALSE(DialogShown());
    EXPECT_EQ(Prefs::GetInt("IsFirsttime"), 1);
    EXPECT_EQ(Prefs::GetInt("IsFirsttime1"), 0);
    RunFor(1.0);
    EXPECT_EQ(loads, std::vector<std::string>{"MySplashScreen"});
}

// The service's answer arriving after the scene has gone reaches nothing.
TEST_F(GDPRScriptTest, AnAnswerAfterTheSceneHasGoneIsIgnored) {
    ConsentConfig slow = ConsentRequired(true);
    slow.latencySeconds = 0.5;
    Start({true, slow});
    RunFor(0.2);   // the update is on its way
    ASSERT_TRUE(runner->LoadScene("Elsewhere"));
    RunFor(2.0);
    EXPECT_EQ(loads, std::vector<std::string>{"Elsewhere"});
    EXPECT_EQ(Prefs::GetInt("IsFirsttime1"), 0);
}

TEST_F(GDPRScriptTest, TheLinksOpenTheirPages) {
    Start({false, ConsentConfig{}});
    consent->openPrivacyPolicy();
    consent->openTermPolicy();
    EXPECT_EQ(engine::Platform::OpenedURLs(),
              (std::vector<std::string>{"https://example.org/privacy", "https://example.org/terms"}));
}

} // namespace
