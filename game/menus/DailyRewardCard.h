#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/services/rewards/RewardCalendar.h"

namespace engine {
class Button;
class GameObject;
class Text;
} // namespace engine

namespace game {

// One day of the daily reward row. The scene places the cards in day order; the panel gives each
// its day and reward and sets its state. The claimed mark is the card's fifth child.
class DailyRewardCard : public engine::Behaviour {
public:
    enum class State { claimable, notYetClaimable, claimed };
    static constexpr int kClaimedMarkChild = 4;

    int day = 0;
    engine::RewardCalendar::Reward reward;
    engine::Ref<engine::Text> dayText;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::GameObject> highlight; // optional: lit while the day can be claimed

    State state() const { return state_; }
    void SetUp(int dayNumber, const engine::RewardCalendar::Reward& dayReward);
    // Only the claimable day's button takes a tap: a tap on another card would claim a day other
    // than the one it shows.
    void SetState(State value);
    // The fifth child, or null when the card has fewer children.
    engine::GameObject* ClaimedMark() const;

private:
    State state_ = State::notYetClaimable;
};

} // namespace game
