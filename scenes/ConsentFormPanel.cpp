/*
 * Links the consent service to a panel: it registers as presenter on Awake, keeps the callback
 * while the panel is open, and passes the button's answer back through it.
 */
#include "scenes/ConsentFormPanel.h"

#include <utility>

namespace scenes {

using engine::ConsentInformation;

void ConsentFormPanel::Awake() { ConsentInformation::SetPresenter(this); }

void ConsentFormPanel::OnDestroy() {
    // Another presenter may have registered since, and it must not be removed.
    if (ConsentInformation::presenter() == this) ConsentInformation::SetPresenter(nullptr);
}

void ConsentFormPanel::PresentConsentForm(std::function<void(bool)> answer) {
    // Replaces any callback still waiting, which then never gets an answer.
    answer_ = std::move(answer);
    if (engine::GameObject* p = panel.get()) p->SetActive(true);
}

void ConsentFormPanel::Agree() { Answer(true); }

void ConsentFormPanel::Decline() { Answer(false); }

void ConsentFormPanel::Answer(bool given) {
    if (engine::GameObject* p = panel.get()) p->SetActive(false);
    // Taken out first: the answer is given once, whatever the callback does.
    if (auto answer = std::exchange(answer_, nullptr)) answer(given);
}

} // namespace scenes
