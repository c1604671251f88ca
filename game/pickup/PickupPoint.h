#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "game/pickup/StopType.h"

#include <cstddef>
#include <vector>

namespace engine {
class Animator;
}

namespace game {

class Civillian;

// A bus stop on a level's route; its object carries the "BusStop" trigger volume the bus meets.
// At a pick-up stop the waiting passengers walk to the bus's door one after another; at a drop
// stop hidden passengers appear at the door and walk to the drop point, and the stop then tells
// the controller it has been served.
class PickupPoint : public engine::Behaviour {
public:
    static constexpr float kPickLeadIn = 0.5f; // game seconds before the first boards
    static constexpr float kPickStagger = 0.5f;
    static constexpr float kDropLeadIn = 0.2f;
    static constexpr float kDropStagger = 0.8f;

    StopType stopType = StopType::Pick;
    // The stop's marker; its "Effect" trigger plays when the bus is served here.
    engine::Ref<engine::Animator> locatorAnimator;
    // The stop's passengers: its direct children, in child order, collected at start.
    std::vector<engine::Ref<engine::GameObject>> civillian;
    // The halted bus's door: where passengers board or alight.
    engine::Ref<engine::GameObject> carPos;
    // Where alighting passengers walk to.
    engine::Ref<engine::GameObject> dropPoint;

    void Start() override;
    void GetPassengers();

    // Boarding; the bus runs it on its own object, so it outlives nothing it needs.
    engine::Sequence MoveCivillianToCar();
    // Alighting; ends by reporting the stop served.
    engine::Sequence MoveToDropPoint();
    // For scene bindings: starts MoveToDropPoint on the stop.
    void MoveCivillianToDropPoint();

    // Whether the bus has already halted here in this scene: a stop is served once.
    bool served = false;

private:
    void PlayVoice(const std::vector<engine::AudioClipPtr>& clips, const char* what);
    void WarnIfEmpty();
    // Passenger `index`'s walk towards `destination`, or null (logged) when it cannot walk.
    Civillian* Walker(std::size_t index, const engine::Ref<engine::GameObject>& destination);
    bool warnedEmpty_ = false;
};

// The voice a stop plays, drawn from its list: of two or more the last is never chosen (the
// game has always drawn that way), a single clip is that clip, and an empty list gives none.
engine::AudioClipPtr DrawVoice(const std::vector<engine::AudioClipPtr>& clips);

} // namespace game
