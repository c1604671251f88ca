/*
 * Walks the start-up consent flow and ends by loading the next scene. Start queues Initilize,
 * which looks at the network and the consent status; the update, the form load and the form show
 * each report back through a callback that picks the next step. An outcome goes on to the scene,
 * saves the form's consent first, or falls to LoadLocalConsent, which asks only when no consent is
 * stored. Most steps are queued through Later, and switching_ lets only the first scene load
 * through.
 */
#include "game/menus/GDPRScript.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/services/net/Net.h"
#include "engine/services/platform/Platform.h"
#include "engine/storage/Prefs.h"

#include <utility>

namespace game {

using engine::ConsentInformation;
using engine::ConsentResult;
using engine::ConsentStatus;

namespace {

// `error` must be set: its message is read without a test, so callers check it first.
void LogError(const char* step, const ConsentResult& error) {
    engine::Log::Info(std::string("Consent: ") + step + " failed: " + error->message);
}

} // namespace

void GDPRScript::Start() {
    // A run always starts in the landscape half of the game.
    engine::Prefs::SetInt(kScreenModeKey, 0);
    engine::Screen::sleepTimeout = engine::Screen::kNeverSleep;
    Later("Initilize", &GDPRScript::Initilize);
}

void GDPRScript::Later(const char* name, void (GDPRScript::*op)()) {
    Invoke(name, kStepDelay, [this, op] { (this->*op)(); });
}

bool GDPRScript::IsInternetAvailable() const { return engine::Net::IsReachable(); }

void GDPRScript::Initilize() { checkafterinternetcheck(); }

void GDPRScript::checkafterinternetcheck() {
    if (!IsInternetAvailable()) {
        Later("LoadLocalConsent", &GDPRScript::LoadLocalConsent);
        return;
    }
    engine::ConsentRequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = false;
    const ConsentStatus status = ConsentInformation::GetConsentStatus();
    if (status == ConsentStatus::Obtained) {
        Later("SwitchScene", &GDPRScript::SwitchScene);
    } else if (status == ConsentStatus::NotRequired) {
        Later("LoadLocalConsent", &GDPRScript::LoadLocalConsent);
    } else {
        // The answer may arrive when this object can no longer be reached, so the callback holds a
        // Ref and resolves it first; the two form callbacks do the same.
        engine::Ref<GDPRScript> self(this);
        ConsentInformation::RequestConsentInfoUpdate(parameters, [self](ConsentResult error) {
            if (GDPRScript* s = self.get()) s->OnConsentInfoUpdated(std::move(error));
        });
    }
}

void GDPRScript::OnConsentInfoUpdated(ConsentResult error) {
    if (error) {
        LogError("update", error);
        Later("SwitchScene", &GDPRScript::SwitchScene);
    } else if (ConsentInformation::GetConsentStatus() == ConsentStatus::Obtained) {
        Later("SwitchScene", &GDPRScript::SwitchScene);
    } else if (ConsentInformation::IsConsentFormAvailable()) {
        LoadConsentForm();
    } else {
        Later("LoadLocalConsent", &GDPRScript::LoadLocalConsent);
    }
}

void GDPRScript::LoadConsentForm() {
    engine::Ref<GDPRScript> self(this);
    ConsentInformation::LoadConsentForm([self](std::shared_ptr<engine::ConsentForm> form, ConsentResult error) {
        if (GDPRScript* s = self.get()) s->OnLoadConsentForm(std::move(form), std::move(error));
    });
}

void GDPRScript::OnLoadConsentForm(std::shared_ptr<engine::ConsentForm> form, ConsentResult error) {
    // No form and no error also counts as a failed load, but then there is no message to log,
    // hence the second test.
    if (error || !form) {
        if (error) LogError("form load", error);
        Later("LoadLocalConsent", &GDPRScript::LoadLocalConsent);
        return;
    }
    // Kept in the member because the local pointer ends with this call, while the form must
    // outlive it to be shown and to report back.
    consentForm = std::move(form);
    const ConsentStatus status = ConsentInformation::GetConsentStatus();
    if (status == ConsentStatus::Obtained) {
        Later("SwitchScene", &GDPRScript::SwitchScene);
    } else if (status == ConsentStatus::Required) {
        engine::Ref<GDPRScript> self(this);
        consentForm->Show([self](ConsentResult showError) {
            if (GDPRScript* s = self.get()) s->OnShowForm(std::move(showError));
        });
    } else {
        Later("LoadLocalConsent", &GDPRScript::LoadLocalConsent);
    }
}

void GDPRScript::OnShowForm(ConsentResult error) {
    if (error) {
        LogError("showing the form", error);
        Later("SwitchScene", &GDPRScript::SwitchScene);
    } else if (ConsentInformation::GetConsentStatus() == ConsentStatus::Obtained) {
        // Only consent given through the form shown here is written to the prefs; the other
        // Obtained paths go through SwitchScene and store nothing.
        Later("SaveFormAndSwtichScene", &GDPRScript::SaveFormAndSwtichScene);
    } else {
        Later("LoadLocalConsent", &GDPRScript::LoadLocalConsent);
    }
}

void GDPRScript::SaveFormAndSwtichScene() {
    engine::Log::Info("Obtained");
    engine::Prefs::SetInt(kFormConsentKey, 1);
    engine::Prefs::SetInt(kConsentKey, 1);
    LoadSplash();
}

void GDPRScript::LoadLocalConsent() {
    // Either key counts as consent from earlier and skips the dialog. The switching_ test below
    // keeps a late step from raising the dialog while the scene is loading.
    if (engine::Prefs::GetInt(kConsentKey, 0) != 0 || engine::Prefs::GetInt(kFormConsentKey, 0) != 0) {
        SwitchScene();
    } else if (engine::GameObject* d = localConsent.get(); d && !switching_) {
        d->SetActive(true);
    }
}

void GDPRScript::Yes() {
    // A tap during a running load changes nothing, not even the stored consent.
    if (switching_) return;
    engine::Prefs::SetInt(kConsentKey, 1);
    if (engine::GameObject* d = localConsent.get()) d->SetActive(false);
    LoadSplash();
}

void GDPRScript::SwitchScene() { LoadSplash(); }

void GDPRScript::LoadSplash() {
    if (switching_) return;
    // Set before the load is requested and not cleared again, so this object starts one load at
    // most.
    switching_ = true;
    engine::SceneManager::LoadSceneAsync(SplashScreen);
}

void GDPRScript::openPrivacyPolicy() { engine::Platform::OpenURL(PrivacyPolicyLink); }

void GDPRScript::openTermPolicy() { engine::Platform::OpenURL(TermConditionsLink); }

} // namespace game
