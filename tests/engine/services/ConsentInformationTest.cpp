/*
 * Walks the consent flow as a game would: set a configuration, request an update, load a form,
 * show it, read the status. Each call completes on a later frame, so the fixture's helpers run the
 * engine until the completion has come. A ConsentResult is empty on success and holds an error
 * otherwise, which is why many checks look into an optional inside an optional. Restart begins a
 * new run, and what still reads the same afterwards is what the service stores.
 */
#include "engine/core/Time.h"
#include "engine/services/consent/ConsentInformation.h"
#include "engine/storage/Prefs.h"
#include "support/ConsentConfigs.h"
#include "support/LogCapture.h"
#include "support/RestartFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

using namespace engine;

namespace {

using testing_support::ConsentRequired;

class ConsentInformationTest : public testing_support::Restarts {
protected:
    // An update under `config`, run until it completes; returns its result.
    ConsentResult Update(ConsentConfig config) {
        // The configuration has to be in place before the request, and it stays in force for the
        // Load and Show that follow.
        ConsentInformation::SetConfig(std::move(config));
        std::optional<ConsentResult> got;
        ConsentInformation::RequestConsentInfoUpdate({}, [&](ConsentResult r) { got = r; });
        EXPECT_TRUE(runner->RunUntil([&] { return got.has_value(); }, 2.0));
        // After a timeout this returns an empty result, which looks like success; the expectation
        // above is what reports the failure.
        return got.value_or(ConsentResult{});
    }
    // Returns null when loading fails. `error` may be left out; when given, it is overwritten on
    // success too, so a reason from an earlier call does not linger.
    std::shared_ptr<ConsentForm> Load(ConsentResult* error = nullptr) {
        bool done = false;
        std::shared_ptr<ConsentForm> form;
        ConsentInformation::LoadConsentForm([&](std::shared_ptr<ConsentForm> f, ConsentResult r) {
            done = true;
            form = std::move(f);
            if (error) *error = r;
        });
        EXPECT_TRUE(runner->RunUntil([&] { return done; }, 2.0));
        return form;
    }
    // Shows `form`; `shown` is set once its completion has run.
    void Show(ConsentForm& form) {
        // Cleared first, so the result of an earlier form cannot be taken for this one. No frames
        // are run here; the caller decides how long to wait.
        shown.reset();
        form.Show([this](ConsentResult r) { shown = r; });
    }

    // Empty while the form is up. Set with an empty result inside once it was answered, and set
    // with an error inside when it could not be shown.
    std::optional<ConsentResult> shown;
    testing_support::LogCapture log;
};

// Stands in for the player: it keeps the answer callback instead of calling it, so a test chooses
// when, and how often, the form is answered.
struct Player final : ConsentFormPresenter {
    std::function<void(bool)> answer;
    int presented = 0;
    void PresentConsentForm(std::function<void(bool)> a) override {
        ++presented;
        answer = std::move(a);
    }
};

// Calls complete on a later frame, once their latency of real time has passed (the game may be
// held while it asks).
TEST_F(ConsentInformationTest, AnUpdateCompletesAfterItsLatencyEvenWhileTheGameIsHeld) {
    ConsentConfig c = ConsentRequired();
    c.latencySeconds = 0.2;
    ConsentInformation::SetConfig(c);
    // Scaled game time now stands still, so the call can complete only if its latency is counted
    // in real time.
    Time::timeScale = 0.0f;
    bool done = false;
    ConsentInformation::RequestConsentInfoUpdate({true}, [&](ConsentResult r) {
        EXPECT_FALSE(r.has_value());
        done = true;
    });
    // The tag is readable as soon as the request is made, before the completion.
    EXPECT_TRUE(ConsentInformation::lastTagForUnderAgeOfConsent());
    const double asked = Time::realtimeSinceStartup;
    // 0.15 is short of the latency of 0.2, so the call must still be open; the check below then
    // accepts a completion between 0.15 and 0.25.
    runner->RunFor(0.15);
    EXPECT_FALSE(done);
    ASSERT_TRUE(runner->RunUntil([&] { return done; }, 1.0));
    EXPECT_NEAR(Time::realtimeSinceStartup - asked, 0.2, 0.05);
}

// The update's answer by region, and what it keeps: an obtained consent survives a new update
// and a new engine; an error changes nothing.
TEST_F(ConsentInformationTest, UpdatesDecideTheStatusAndItPersists) {
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Unknown);
    EXPECT_FALSE(ConsentInformation::IsConsentFormAvailable());

    // A default configuration does not require consent.
    ConsentConfig notRequired;
    EXPECT_FALSE(Update(notRequired).has_value());
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::NotRequired);
    EXPECT_FALSE(ConsentInformation::IsConsentFormAvailable()) << "nothing to ask where consent is not needed";

    EXPECT_FALSE(Update(ConsentRequired()).has_value());
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Required);
    EXPECT_TRUE(ConsentInformation::IsConsentFormAvailable());

    // Copied from the configuration that needs no consent: had this update gone through, the
    // status would have dropped from Required to NotRequired.
    ConsentConfig broken = notRequired;
    broken.updateError = "region lookup failed";
    const ConsentResult error = Update(broken);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message, "region lookup failed");
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Required) << "a failed update keeps the status";

    // The status is stored, while the form's availability belongs to the run and has to be asked
    // for again.
    Restart();
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Required);
    EXPECT_FALSE(ConsentInformation::IsConsentFormAvailable()) << "a new run has not asked yet";
}

TEST_F(ConsentInformationTest, AFormLoadsWhereOneIsAvailableAndFailsWithItsReasonOtherwise) {
    Update(ConsentRequired());
    EXPECT_NE(Load(), nullptr);

    ConsentConfig noForm = ConsentRequired();
    // Consent is still required here, there is just no form for it; Load must complete with a null
    // form and an error, not stay silent.
    noForm.formAvailable = false;
    Update(noForm);
    ConsentResult error;
    EXPECT_EQ(Load(&error), nullptr);
    ASSERT_TRUE(error.has_value());

    ConsentConfig broken = ConsentRequired();
    broken.loadError = "form server down";
    Update(broken);
    // `error` still holds the reason from the case above, so comparing the message shows that this
    // load wrote its own.
    EXPECT_EQ(Load(&error), nullptr);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message, "form server down");
}

// A scripted answer: given makes the status obtained and it is kept by the next run; declined
// leaves it required.
TEST_F(ConsentInformationTest, AScriptedFormAnswerSetsAndKeepsTheStatus) {
    // Declining has to come first. It leaves the status Required, so the second pass starts level;
    // an obtained consent would survive the next update and spoil the declined case.
    for (bool given : {false, true}) {
        SCOPED_TRACE(given);
        Update(ConsentRequired(given));
        std::shared_ptr<ConsentForm> form = Load();
        ASSERT_NE(form, nullptr);
        Show(*form);
        ASSERT_TRUE(runner->RunUntil([&] { return shown.has_value(); }, 2.0));
        // Declining is an answer, not an error, so the result is empty in both passes.
        EXPECT_FALSE(shown->has_value());
        EXPECT_EQ(ConsentInformation::GetConsentStatus(), given ? ConsentStatus::Obtained : ConsentStatus::Required);
    }
    Restart();
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
    // This configuration gives Required to a player who has not consented, so Obtained afterwards
    // must come from the stored status.
    EXPECT_FALSE(Update(ConsentRequired()).has_value());
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained) << "a new update keeps the consent";
}

// The presenter shows the form and the player's answer completes it; the first answer counts.
TEST_F(ConsentInformationTest, APresenterShowsTheFormAndThePlayersFirstAnswerCounts) {
    Player player;
    ConsentInformation::SetPresenter(&player);
    Update(ConsentRequired());
    std::shared_ptr<ConsentForm> form = Load();
    ASSERT_NE(form, nullptr);
    Show(*form);
    ASSERT_EQ(player.presented, 1);
    runner->RunFor(0.5);
    EXPECT_FALSE(shown.has_value()) << "the form waits for the player";

    // A second form can be loaded while the first is up, but showing it fails at once and the
    // presenter is not asked again.
    std::shared_ptr<ConsentForm> second = Load();
    Show(*second);
    ASSERT_TRUE(runner->RunUntil([&] { return shown.has_value(); }, 2.0));
    ASSERT_TRUE(shown->has_value()) << "one form at a time";
    EXPECT_EQ((*shown)->code, ConsentError::kFormShowing);
    EXPECT_EQ(player.presented, 1);

    // Both forms report into `shown`. With the second form's error cleared, the next value can
    // only come from the first form.
    shown.reset();
    // A copy, so both calls reach the same callback whatever happens to the player's member in
    // between.
    auto answer = player.answer;
    answer(true);
    // Comes before a frame has delivered the first answer. If the last one counted, the status
    // below would be Required.
    answer(false);
    ASSERT_TRUE(runner->RunUntil([&] { return shown.has_value(); }, 2.0));
    EXPECT_FALSE(shown->has_value());
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
    // The service was handed a pointer to a local object, so it is taken back before `player` goes
    // out of scope.
    ConsentInformation::SetPresenter(nullptr);
}

TEST_F(ConsentInformationTest, ShowingFailsWithItsReasonAndChangesNothing) {
    struct Case {
        const char* what;
        std::string showError;
        bool presenter;
        int code;
    };
    // The first case has a presenter and a configured error, the second neither; each failure thus
    // has one possible cause and its own code.
    for (const Case& c : {Case{"injected", "form crashed", true, ConsentError::kConfigured},
                          Case{"nobody to show it", "", false, ConsentError::kNoPresenter}}) {
        SCOPED_TRACE(c.what);
        Restart();
        Player player;
        if (c.presenter) ConsentInformation::SetPresenter(&player);
        ConsentConfig config = ConsentRequired();
        config.showError = c.showError;
        Update(config);
        std::shared_ptr<ConsentForm> form = Load();
        ASSERT_NE(form, nullptr);
        Show(*form);
        ASSERT_TRUE(runner->RunUntil([&] { return shown.has_value(); }, 2.0));
        ASSERT_TRUE(shown->has_value());
        EXPECT_EQ((*shown)->code, c.code);
        // The configured error ends the call before the presenter is asked, so even the case with
        // a presenter counts zero.
        EXPECT_EQ(player.presented, 0);
        EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Required);
        // `player` lives for one pass of the loop, so its pointer must not stay behind.
        ConsentInformation::SetPresenter(nullptr);
    }
}

// A presenter that goes while its form is up (its scene unloaded) frees the form for the next
// one and its late answer changes nothing; a form from an earlier run cannot be shown.
TEST_F(ConsentInformationTest, AGonePresenterOrAnEarlierRunsFormCannotAnswer) {
    Player first, second;
    ConsentInformation::SetPresenter(&first);
    Update(ConsentRequired());
    std::shared_ptr<ConsentForm> form = Load();
    Show(*form);
    // Setting another presenter while a form is up counts as the first one going.
    ConsentInformation::SetPresenter(&second);
    EXPECT_TRUE(log.HasContaining("presenter went"));
    first.answer(true);
    runner->RunFor(0.3);
    // The abandoned form's completion does not run either, so a caller must not count on hearing
    // back.
    EXPECT_FALSE(shown.has_value());
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Required);
    // The same form object can be shown again, because it was never answered.
    Show(*form);
    EXPECT_EQ(second.presented, 1);
    ConsentInformation::SetPresenter(nullptr);

    Restart();
    // The shared pointer keeps the form alive past its engine. No presenter is set now, yet the
    // code is kFormStale and not kNoPresenter, so the form's age is judged first.
    Show(*form);
    ASSERT_TRUE(runner->RunUntil([&] { return shown.has_value(); }, 2.0));
    ASSERT_TRUE(shown->has_value());
    EXPECT_EQ((*shown)->code, ConsentError::kFormStale);
}

// A run's configuration comes from the settings store; a stored status out of range reads
// unknown, with one warning.
TEST_F(ConsentInformationTest, TheSettingsStoreConfiguresARunAndBadStatusReadsUnknown) {
    Prefs::SetInt(ConsentConfig::kRequiredKey, 1);
    Prefs::SetInt(ConsentConfig::kFormAnswerKey, 1);
    Prefs::SetInt(ConsentInformation::kStatusKey, 7);
    // Saved before the restart, because the new run takes its configuration from the store.
    Prefs::Save();
    Restart();
    EXPECT_TRUE(ConsentInformation::config().consentRequired);
    EXPECT_EQ(ConsentInformation::config().formAnswer, std::optional<bool>(true));
    EXPECT_TRUE(ConsentInformation::config().formAvailable);
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Unknown);
    // Read a second time on purpose: the warning counted below must not be repeated with each
    // read.
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Unknown);
    int warnings = 0;
    // Each comparison adds 1 for a line that holds the text and 0 for the others.
    for (const auto& line : log.Lines()) warnings += line.text.find("stored status 7") != std::string::npos;
    EXPECT_EQ(warnings, 1);

    Restart();
    Prefs::DeleteAll();
    ConsentConfig fresh = ConsentConfig::FromPrefs();
    EXPECT_FALSE(fresh.consentRequired);
    // With nothing stored the scripted answer is absent, which differs from a stored refusal.
    EXPECT_FALSE(fresh.formAnswer.has_value());
}

} // namespace
