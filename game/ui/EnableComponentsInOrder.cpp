/*
 * Activates listed objects at real-time intervals. With two entries and a delay of 0.02, they
 * appear after about 0.02 and 0.04; an empty entry still costs its wait.
 */
#include "game/ui/EnableComponentsInOrder.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace game {

using namespace engine;

void EnableComponentsInOrder::Start() {
    if (fakeLoading) fakeLoading->SetActive(true);
    delay = delayValue;
    StartSequence("Reveal", Reveal());
}

Sequence EnableComponentsInOrder::Reveal() {
    co_await WaitRealtime(delay);
    for (const Ref<GameObject>& object : componentsToEnableWithDelay) {
        if (object) object->SetActive(true);
        co_await WaitRealtime(delay);
    }
    co_await WaitRealtime(delay);
    Destroy(gameObject(), 0.7f);
}

} // namespace game
