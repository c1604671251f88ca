/*
 * Runs a stop's passengers: its child objects are collected at start, then sent one after another
 * to the bus or to the drop point. Pick-up stops show their passengers from the start, while drop
 * stops hide them at the door until they alight. Both sequences play a voice and trigger the
 * marker, and a drop ends by reporting to the controller, which counts it towards completing the
 * level.
 */
#include "game/pickup/PickupPoint.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/pickup/BusArivalController.h"
#include "game/pickup/Civillian.h"

#include <cstddef>
#include <string>

namespace game {

using engine::Log;
using engine::Ref;
using engine::WaitSeconds;

engine::AudioClipPtr DrawVoice(const std::vector<engine::AudioClipPtr>& clips) {
    if (clips.empty()) return nullptr;
    if (clips.size() == 1) return clips.front();
    // Both ends of the range can be drawn, hence the minus one: three clips give an index from 0
    // to 2.
    return clips[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(clips.size()) - 1))];
}

// GetPassengers() has to run first, as the loop works on the list it fills.
void PickupPoint::Start() {
    GetPassengers();
    for (const Ref<engine::GameObject>& passenger : civillian) {
        engine::GameObject* p = passenger.get();
        if (!p) continue;
        if (stopType == StopType::Drop) {
            if (engine::GameObject* door = carPos.get())
                p->transform().SetPosition(door->transform().position());
            // MoveToDest() activates the passenger again when its turn to alight comes.
            p->SetActive(false);
        } else {
            p->SetActive(true);
        }
    }
}

// Appends without clearing, so a second call would list each passenger twice.
void PickupPoint::GetPassengers() {
    for (engine::Transform* child : transform().children()) civillian.emplace_back(child->gameObject());
}

void PickupPoint::WarnIfEmpty() {
    if (!civillian.empty() || warnedEmpty_) return;
    warnedEmpty_ = true;
    Log::Warning("PickupPoint " + name() + ": no passengers at this stop");
}

void PickupPoint::PlayVoice(const std::vector<engine::AudioClipPtr>& clips, const char* what) {
    BusArivalController* controller = BusArivalController::Instance();
    if (!controller) return;
    engine::AudioClipPtr clip = DrawVoice(clips);
    if (!clip) {
        // Logged per stop: each stop plays at most one voice.
        Log::Warning(std::string("PickupPoint ") + name() + ": no " + what + " voices; the stop stays quiet");
        return;
    }
    if (engine::AudioSource* voice = controller->civillianAudio.get(); voice && voice->isActiveAndEnabled())
        voice->PlayOneShot(clip);
}

// Returns null for a passenger that cannot walk, and the callers then skip it. A non-null result
// also means the destination is set, which lets them dereference it.
Civillian* PickupPoint::Walker(std::size_t index, const Ref<engine::GameObject>& destination) {
    engine::GameObject* p = civillian[index].get();
    if (!p) return nullptr;
    if (!destination) {
        Log::Warning("PickupPoint " + name() + ": nowhere for " + p->name + " to walk to");
        return nullptr;
    }
    auto* walker = p->GetComponent<Civillian>();
    if (!walker) Log::Warning("PickupPoint " + name() + ": " + p->name + " is not a passenger");
    return walker;
}

engine::Sequence PickupPoint::MoveCivillianToCar() {
    // Runs on the bus: the stop may go first (a scene being left), and then boarding ends.
    Ref<PickupPoint> self(this);
    co_await WaitSeconds(kPickLeadIn);
    if (!self) co_return;
    if (BusArivalController* controller = BusArivalController::Instance())
        PlayVoice(controller->civillianPick, "boarding");
    if (engine::Animator* marker = locatorAnimator.get()) marker->SetTrigger("Effect");
    WarnIfEmpty();
    for (std::size_t i = 0; i < civillian.size(); ++i) {
        if (Civillian* walker = Walker(i, carPos)) walker->MoveToBus(carPos->transform());
        // The wait follows skipped entries too, so a missing passenger leaves a gap in the line.
        co_await WaitSeconds(kPickStagger);
        // The stop can vanish during any wait, so this is checked before the loop touches its
        // members again.
        if (!self) co_return;
    }
}

// Started on the stop itself through MoveCivillianToDropPoint(), unlike boarding, which runs on
// the bus.
engine::Sequence PickupPoint::MoveToDropPoint() {
    if (engine::Animator* marker = locatorAnimator.get()) marker->SetTrigger("Effect");
    co_await WaitSeconds(kDropLeadIn);
    if (BusArivalController* controller = BusArivalController::Instance())
        PlayVoice(controller->civillianDrop, "alighting");
    WarnIfEmpty();
    for (std::size_t i = 0; i < civillian.size(); ++i) {
        if (Civillian* walker = Walker(i, dropPoint)) walker->MoveToDest(dropPoint->transform());
        co_await WaitSeconds(kDropStagger);
    }
    // Reported even when the stop had no passengers; otherwise the level would wait forever for
    // this drop.
    if (BusArivalController* controller = BusArivalController::Instance())
        controller->CheckLevelStatus();
    else
        Log::Warning("PickupPoint " + name() + ": served, but no controller to tell");
}

void PickupPoint::MoveCivillianToDropPoint() { StartSequence("MoveToDropPoint", MoveToDropPoint()); }

} // namespace game
