#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

// Where the player stands on consent to data use for ads. Kept in the settings store
// (kStatusKey) across runs.
enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
const char* ConsentStatusName(ConsentStatus status);   // "unknown", "not_required", ...

// Why a consent call failed; calls that succeed hand back std::nullopt instead.
struct ConsentError {
    enum Code { kConfigured = 1, kNoPresenter, kFormShowing, kFormStale };
    int code = 0;
    std::string message;
};
using ConsentResult = std::optional<ConsentError>;

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
};

// How the stand-in decides, in place of a region lookup and a form server. A new engine reads it
// from the settings store (the k*Key ints below; absent reads as the default here); tests and
// scenes replace it with SetConfig.
struct ConsentConfig {
    bool consentRequired = false;   // the player's region asks for consent
    bool formAvailable = true;      // a form is configured for this game
    // Set: a shown form answers itself with this (consent given or not), as a scripted player
    // would. Unset: the registered presenter shows the form and the player answers it.
    std::optional<bool> formAnswer;
    // A non-empty text makes that call fail with it.
    std::string updateError, loadError, showError;
    double latencySeconds = 0.05;   // real seconds before each call completes

    static constexpr const char* kRequiredKey = "ConsentRequired";
    static constexpr const char* kFormAvailableKey = "ConsentFormAvailable";
    static constexpr const char* kFormAnswerKey = "ConsentFormAnswer";   // 1 given, 0 declined
    static ConsentConfig FromPrefs();
};

// What draws a consent form for the player (the consent scene's own panel). `answer` is called
// once, on the main thread, with whether the player gave consent.
class ConsentFormPresenter {
public:
    virtual void PresentConsentForm(std::function<void(bool consentGiven)> answer) = 0;

protected:
    ~ConsentFormPresenter() = default;
};

// A loaded form. It belongs to the engine that loaded it: showing it under a later engine fails.
class ConsentForm {
public:
    // Shows the form; `done` runs on the main thread once the player has answered (the status is
    // then Obtained or Required) or with the reason it could not be shown.
    void Show(std::function<void(ConsentResult)> done);

private:
    friend class ConsentInformation;
    explicit ConsentForm(std::weak_ptr<int> engine) : engine_(std::move(engine)) {}
    std::weak_ptr<int> engine_;
};

// The user-consent service. Every call completes on the main thread through MainThread::Post,
// latencySeconds of real time later (consent is asked while the game may be held), and only
// under the engine that asked. Main thread only.
class ConsentInformation {
public:
    ConsentInformation() = delete;

    static constexpr const char* kStatusKey = "ConsentStatus";

    // The stored status; Unknown before the first successful update. An unreadable stored value
    // is logged and reads Unknown.
    static ConsentStatus GetConsentStatus();
    // Whether the last successful update found a form to show (only where consent is required).
    static bool IsConsentFormAvailable();

    // Learns whether this player needs to be asked. On success the status is Obtained (kept from
    // before), Required or NotRequired; on failure it is left as it was.
    static void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                         std::function<void(ConsentResult)> done);
    // `done` gets the form, or nullptr and the reason.
    static void LoadConsentForm(std::function<void(std::shared_ptr<ConsentForm>, ConsentResult)> done);

    static void SetConfig(ConsentConfig config);
    static const ConsentConfig& config();
    // nullptr clears it; a presenter clears itself before it goes.
    static void SetPresenter(ConsentFormPresenter* presenter);
    static ConsentFormPresenter* presenter();
    // Under-age tag of the last update request.
    static bool lastTagForUnderAgeOfConsent();
};

} // namespace engine
