#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/services/consent/ConsentInformation.h"

#include <memory>
#include <string>

namespace game {

// The first screen when ads ask for consent: asks the consent service first (its update, then
// its form) and falls back to a local yes/no dialog. The service's errors never hold the start:
// a failed update or show goes on to the splash, a form that fails to load falls back to the
// local dialog, and so does a run without network.
class GDPRScript : public engine::Behaviour {
public:
    static constexpr const char* kConsentKey = "IsFirsttime";
    static constexpr const char* kFormConsentKey = "IsFirsttime1";
    static constexpr const char* kScreenModeKey = "ScreenMode";
    // Scaled seconds of every delayed step.
    static constexpr float kStepDelay = 0.1f;

    engine::Ref<engine::GameObject> localConsent;
    std::string SplashScreen = "SplashScreen";   // the scene loaded next
    std::shared_ptr<engine::ConsentForm> consentForm;   // kept once loaded
    std::string PrivacyPolicyLink;
    std::string TermConditionsLink;

    void Start() override;

    // Buttons.
    void Yes();
    void openPrivacyPolicy();
    void openTermPolicy();

    bool IsInternetAvailable() const;
    void Initilize();
    void checkafterinternetcheck();
    void OnConsentInfoUpdated(engine::ConsentResult error);
    void LoadConsentForm();
    void OnLoadConsentForm(std::shared_ptr<engine::ConsentForm> form, engine::ConsentResult error);
    void OnShowForm(engine::ConsentResult error);
    void LoadLocalConsent();
    void SwitchScene();
    void SaveFormAndSwtichScene();

private:
    // One-shot call of `op` on this object after kStepDelay.
    void Later(const char* name, void (GDPRScript::*op)());
    // Every way on ends here; the first one starts the load and later ones are ignored (an
    // answer arriving while the load runs must not start a second).
    void LoadSplash();
    bool switching_ = false;
};

} // namespace game
