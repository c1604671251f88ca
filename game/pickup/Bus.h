#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/tween/Tween.h"

#include <optional>
#include <vector>

namespace engine {
class AudioSource;
class Collider;
class Rigidbody;
class SplineFollower;
class Text;
} // namespace engine

namespace game {

// The pick-up mode's bus. The route follower carries it at the controller's speed; the bus
// reacts to what it meets: a stop's volume halts it and starts the passengers' walk, a traffic
// sensor stops that car, and a crash into traffic holds the game on a revive offer (a rewarded
// video, or 200 coins) followed by a 3-2-1-"GO!" countdown; declining blows the bus up.
class Bus : public engine::Behaviour {
public:
    static constexpr int kReviveCost = 200;
    static constexpr float kNoticeSeconds = 1.5f; // real time

    engine::Ref<engine::GameObject> standingPointsParent;
    std::vector<engine::Ref<engine::GameObject>> standingPoints;
    // Doors open at a stop: stop volumes are ignored meanwhile.
    bool isBusOnStop = false;
    bool isReachedOnDes = false;
    engine::Ref<engine::GameObject> tyreParticles;
    // Detached and shown where the bus blows up.
    engine::Ref<engine::GameObject> explodeParticle;
    // The bus's own route follower, looked up a second after start.
    engine::Ref<engine::SplineFollower> sws;
    std::vector<engine::Ref<engine::Rigidbody>> rigidboies;
    std::vector<engine::Ref<engine::Collider>> colliders;
    // Engine sound, played and paused by the controller; the bus's own audio source.
    engine::Ref<engine::AudioSource> busEngine;
    float delay = 2.0f;
    engine::Ref<engine::GameObject> notEnoughCoins;
    engine::Ref<engine::GameObject> intenetnotavailable;
    engine::Ref<engine::GameObject> revivePanel;
    // Countdown after a revive; its parent object is the countdown's frame.
    engine::Ref<engine::Text> safeText;
    bool isBlast = false;
    // A crash is being handled: the revive offer or its countdown is under way.
    bool isTrafficHit = false;

    // The main camera's follow behaviour, switched off when the bus blows up, and the shake the
    // scene puts on that camera then.
    engine::Ref<engine::Behaviour> cameraFollow;
    engine::Ref<engine::GameObject> mainCamera;
    std::optional<engine::TweenDesc> cameraShake;

    // The revive panel's buttons: true for a rewarded video, false for coins.
    void Revive(bool isVideoRevive);
    void Skip();
    void OpenDoor() { isBusOnStop = true; }
    void CloseDoor() { isBusOnStop = false; }
    void Blast();
    // The reward of the revive video, and the coin revive's way on.
    void ReviveInterstitial();

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    engine::Sequence LookUpFollower();
    engine::Sequence SafeTime();
    engine::Sequence ShowNotice(engine::Ref<engine::GameObject> notice);
};

} // namespace game
