#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/services/consent/ConsentInformation.h"

#include <functional>

namespace scenes {

// The consent service's form as the game draws it: a panel of the consent scene that the
// service opens and the player answers with "ConsentFormAgreeBtn" or "ConsentFormDeclineBtn".
// It is the service's presenter while it exists.
class ConsentFormPanel : public engine::Behaviour, public engine::ConsentFormPresenter {
public:
    engine::Ref<engine::GameObject> panel;   // hidden until the service shows the form

    void Awake() override;
    void OnDestroy() override;
    void PresentConsentForm(std::function<void(bool consentGiven)> answer) override;

    // Buttons.
    void Agree();
    void Decline();

private:
    void Answer(bool given);
    std::function<void(bool)> answer_;
};

} // namespace scenes
