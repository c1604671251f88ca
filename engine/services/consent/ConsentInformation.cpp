/*
 * Decides whether the player must be asked for consent, hands out a form, shows it and stores the
 * answer, all from a local ConsentConfig. The path runs update, load, show:
 * RequestConsentInfoUpdate stores a status and sets formAvailable, LoadConsentForm fails until
 * that flag is set, and ConsentForm::Show turns the answer into Obtained or Required. Completions
 * wait in PostAfter, which drops them once their engine has gone. The config, the presenter and
 * the number of the current show sit in a per-engine State; the status itself lives in Prefs.
 */
#include "engine/services/consent/ConsentInformation.h"

#include "engine/core/EngineState.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/storage/Prefs.h"

#include <utility>

namespace engine {

namespace {

struct State {
    std::optional<ConsentConfig> config;   // read from the settings store on first use
    ConsentFormPresenter* presenter = nullptr;
    bool formAvailable = false;
    bool formShowing = false;
    int showing = 0;   // which show an answer belongs to; a new presenter abandons the old one
    bool warnedBadStatus = false;
    bool lastUnderAgeTag = false;
    // Forms and pending completions hold this weakly: they die with the engine that made them.
    std::shared_ptr<int> engine = std::make_shared<int>(0);
};

EngineState<State> g_state;

State& S() { return *g_state; }

// Runs `task` on the main thread once `seconds` of real time have passed, unless the engine
// that asked has gone.
void PostAfter(double seconds, std::function<void()> task) {
    // Waits without blocking: each pass posts the next one until `due`. The passes share one
    // Pending, so the task is kept in one place and freed after the last.
    struct Pending {
        double due;
        std::weak_ptr<int> engine;
        std::function<void()> task;
        static void Post(std::shared_ptr<Pending> p) {
            MainThread::Post([p] {
                if (p->engine.expired()) return;
                // With 0.05 s asked at 10.00, `due` is 10.05: a pass at 10.03 posts again, one at
                // 10.06 runs the task.
                if (Time::realtimeSinceStartup < p->due) return Post(p);
                p->task();
            });
        }
    };
    Pending::Post(std::make_shared<Pending>(
        Pending{Time::realtimeSinceStartup + seconds, S().engine, std::move(task)}));
}

ConsentError Configured(const std::string& message) { return {ConsentError::kConfigured, message}; }

void Store(ConsentStatus status) { Prefs::SetInt(ConsentInformation::kStatusKey, static_cast<int>(status)); }

} // namespace

const char* ConsentStatusName(ConsentStatus status) {
    switch (status) {
    case ConsentStatus::Unknown: return "unknown";
    case ConsentStatus::NotRequired: return "not_required";
    case ConsentStatus::Required: return "required";
    case ConsentStatus::Obtained: return "obtained";
    }
    return "unknown";
}

ConsentConfig ConsentConfig::FromPrefs() {
    ConsentConfig c;
    c.consentRequired = Prefs::GetInt(kRequiredKey, c.consentRequired ? 1 : 0) != 0;
    c.formAvailable = Prefs::GetInt(kFormAvailableKey, c.formAvailable ? 1 : 0) != 0;
    // HasKey keeps "no scripted answer" apart from a stored 0, which means declined. Unset must
    // stay unset, as it sends Show to the presenter.
    if (Prefs::HasKey(kFormAnswerKey)) c.formAnswer = Prefs::GetInt(kFormAnswerKey, 0) != 0;
    return c;
}

ConsentStatus ConsentInformation::GetConsentStatus() {
    const int stored = Prefs::GetInt(kStatusKey, 0);
    if (stored >= 0 && stored <= static_cast<int>(ConsentStatus::Obtained)) return static_cast<ConsentStatus>(stored);
    if (!S().warnedBadStatus) {
        S().warnedBadStatus = true;
        Log::Warning("Consent: stored status " + std::to_string(stored) + " is not one of 0-3; read as unknown");
    }
    return ConsentStatus::Unknown;
}

bool ConsentInformation::IsConsentFormAvailable() { return S().formAvailable; }

void ConsentInformation::RequestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                                  std::function<void(ConsentResult)> done) {
    S().lastUnderAgeTag = parameters.tagForUnderAgeOfConsent;
    // A copy, so a SetConfig during the wait does not change how this request ends.
    const ConsentConfig c = config();
    PostAfter(c.latencySeconds, [c, done = std::move(done)] {
        if (!c.updateError.empty()) {
            if (done) done(Configured(c.updateError));
            return;
        }
        // Read after the wait, so an answer stored in the meantime counts.
        const ConsentStatus before = GetConsentStatus();
        ConsentStatus now = ConsentStatus::NotRequired;
        // Obtained survives an update only while consent is still required. Otherwise NotRequired
        // overwrites it, and a later update that requires consent starts from Required again.
        if (c.consentRequired) now = before == ConsentStatus::Obtained ? ConsentStatus::Obtained : ConsentStatus::Required;
        Store(now);
        S().formAvailable = c.consentRequired && c.formAvailable;
        if (done) done(std::nullopt);
    });
}

void ConsentInformation::LoadConsentForm(std::function<void(std::shared_ptr<ConsentForm>, ConsentResult)> done) {
    const ConsentConfig c = config();
    PostAfter(c.latencySeconds, [c, done = std::move(done)] {
        ConsentResult error;
        // A configured error wins over a missing form. Availability is read after the wait, so an
        // update that completes during it still helps this load.
        if (!c.loadError.empty()) error = Configured(c.loadError);
        else if (!S().formAvailable) error = Configured("no consent form is available");
        if (!done) return;
        if (error) done(nullptr, error);
        else done(std::shared_ptr<ConsentForm>(new ConsentForm(S().engine)), std::nullopt);
    });
}

void ConsentForm::Show(std::function<void(ConsentResult)> done) {
    const ConsentConfig c = ConsentInformation::config();
    // Outcomes are reported through this second wait, so a scripted form takes two latencies: one
    // until it answers, one until `done` runs. It moves `done` out and so may be called once per
    // copy.
    auto finish = [c, done = std::move(done)](ConsentResult result) mutable {
        PostAfter(c.latencySeconds, [done = std::move(done), result = std::move(result)] {
            if (done) done(result);
        });
    };
    if (engine_.expired()) return finish(ConsentError{ConsentError::kFormStale, "the form belongs to an earlier run"});
    State& s = S();
    if (!c.showError.empty()) return finish(Configured(c.showError));
    if (s.formShowing) return finish(ConsentError{ConsentError::kFormShowing, "a consent form is already showing"});

    const int show = ++s.showing;
    auto answered = [finish, show](bool given) mutable {
        // The number turns away answers to an abandoned form, the flag a second answer to the same
        // form. If show 1 is abandoned the counter goes to 2 and the next form is 3, so a late
        // answer to 1 cannot settle it.
        if (S().showing != show || !S().formShowing) return;
        S().formShowing = false;
        Store(given ? ConsentStatus::Obtained : ConsentStatus::Required);
        finish(std::nullopt);
    };
    if (c.formAnswer) {
        s.formShowing = true;
        PostAfter(c.latencySeconds, [answered, given = *c.formAnswer]() mutable { answered(given); });
        return;
    }
    if (!s.presenter) return finish(ConsentError{ConsentError::kNoPresenter, "nothing can show a consent form here"});
    // Set before the presenter is called, so an answer given inside PresentConsentForm is
    // accepted.
    s.formShowing = true;
    // The presenter may answer more than once (two buttons in one frame): the first counts.
    std::weak_ptr<int> engine = s.engine;
    s.presenter->PresentConsentForm([engine, answered](bool given) mutable {
        // `answered` looks at the current engine's state, where show numbers start again from 0,
        // so the engine has to be tested first.
        if (!engine.expired()) answered(given);
    });
}

void ConsentInformation::SetConfig(ConsentConfig config) { S().config = std::move(config); }

const ConsentConfig& ConsentInformation::config() {
    State& s = S();
    // Filled once per engine: after the first read or a SetConfig, later changes to the stored
    // keys are not seen.
    if (!s.config) s.config = ConsentConfig::FromPrefs();
    return *s.config;
}

void ConsentInformation::SetPresenter(ConsentFormPresenter* presenter) {
    State& s = S();
    if (presenter == s.presenter) return;
    // A scripted form answers without the presenter, so a change of presenter leaves it up.
    if (s.formShowing && !config().formAnswer) {
        // Its panel is gone with it: the form is no longer up, and a late answer is ignored.
        Log::Warning("Consent: the form's presenter went before the player answered");
        s.formShowing = false;
        ++s.showing;
    }
    s.presenter = presenter;
}

ConsentFormPresenter* ConsentInformation::presenter() { return S().presenter; }

bool ConsentInformation::lastTagForUnderAgeOfConsent() { return S().lastUnderAgeTag; }

} // namespace engine
