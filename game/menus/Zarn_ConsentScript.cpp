/*
 * Skips the consent question when a yes is already stored, otherwise shows the dialog, and ends in
 * the splash scene. A stored yes and a tap on Yes both go through a delayed sequence, while No
 * loads at once. The answered_ flag lets just one of these paths run.
 */
#include "game/menus/Zarn_ConsentScript.h"

#include "engine/core/SceneManager.h"
#include "engine/services/platform/Platform.h"
#include "engine/storage/Prefs.h"

namespace game {

void Zarn_ConsentScript::Start() {
    // A run always starts in the landscape half of the game.
    engine::Prefs::SetInt(kScreenModeKey, 0);
    if (engine::Prefs::GetInt(kConsentKey, 0) != 0) {
        // Set here too, so Yes and No do nothing while the delay runs.
        answered_ = true;
        StartSequence("NoDelay", NoDelay());
    } else if (engine::GameObject* d = dialog.get()) {
        d->SetActive(true);
    }
}

void Zarn_ConsentScript::Yes() {
    if (answered_) return;
    answered_ = true;
    StartSequence("YesDelay", YesDelay());
}

void Zarn_ConsentScript::No() {
    if (answered_) return;
    answered_ = true;
    HideDialog();
    // "IsFirsttime" stays 0: the question comes back at the next start.
    engine::SceneManager::LoadScene(SplashScreen);
}

void Zarn_ConsentScript::openPrivacyPolicy() { engine::Platform::OpenURL(PrivacyPolicyLink); }

void Zarn_ConsentScript::openTermPolicy() { engine::Platform::OpenURL(TermConditionsLink); }

engine::Sequence Zarn_ConsentScript::YesDelay() {
    HideDialog();
    co_await engine::WaitRealtime(kSwitchDelay);
    // Stored after the wait: if the game closes before this, the dialog comes back at the next
    // start.
    engine::Prefs::SetInt(kConsentKey, 1);
    engine::SceneManager::LoadScene(SplashScreen);
}

engine::Sequence Zarn_ConsentScript::NoDelay() {
    HideDialog();
    co_await engine::WaitRealtime(kSwitchDelay);
    engine::SceneManager::LoadScene(SplashScreen);
}

void Zarn_ConsentScript::HideDialog() {
    if (engine::GameObject* d = dialog.get()) d->SetActive(false);
}

} // namespace game
