#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

#include <string>

namespace game {

// The first screen of the game: asks once for consent to keeping the player's data and then
// hands over to the splash scene. The answer lives in the settings store ("IsFirsttime"), so
// the dialog comes back on the next start only while the player has not said yes.
class Zarn_ConsentScript : public engine::Behaviour {
public:
    static constexpr const char* kConsentKey = "IsFirsttime";
    static constexpr const char* kScreenModeKey = "ScreenMode";
    // Real seconds between the answer (or a start with consent already given) and the splash.
    static constexpr float kSwitchDelay = 1.0f;

    std::string PrivacyPolicyLink;
    std::string TermConditionsLink;
    std::string SplashScreen = "SplashScreen";   // the scene loaded next
    engine::Ref<engine::GameObject> dialog;

    void Start() override;

    // Buttons.
    void Yes();
    void No();
    void openPrivacyPolicy();
    void openTermPolicy();

    engine::Sequence YesDelay();
    engine::Sequence NoDelay();

private:
    void HideDialog();
    // The first answer counts: a second tap in the same frame, or a key press after the
    // mouse, must not start a second load.
    bool answered_ = false;
};

} // namespace game
