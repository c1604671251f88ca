/*
 * Fills a day card's label and switches its claimed mark, button and highlight to match one state;
 * a part the scene left empty is skipped.
 */
#include "game/menus/DailyRewardCard.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <string>

namespace game {

void DailyRewardCard::SetUp(int dayNumber, const engine::RewardCalendar::Reward& dayReward) {
    day = dayNumber;
    reward = dayReward;
    if (engine::Text* text = dayText.get()) text->SetText("DAY " + std::to_string(dayNumber));
}

void DailyRewardCard::SetState(State value) {
    state_ = value;
    if (engine::GameObject* mark = ClaimedMark()) mark->SetActive(value == State::claimed);
    if (engine::Button* b = button.get()) b->SetInteractable(value == State::claimable);
    if (engine::GameObject* h = highlight.get()) h->SetActive(value == State::claimable);
}

engine::GameObject* DailyRewardCard::ClaimedMark() const {
    const engine::Transform& t = transform();
    // Index 4 needs at least five children: with four, 4 <= 4 returns null and SetState leaves the
    // mark alone.
    if (t.childCount() <= kClaimedMarkChild) return nullptr;
    engine::Transform* child = t.GetChild(kClaimedMarkChild);
    return child ? child->gameObject() : nullptr;
}

} // namespace game
