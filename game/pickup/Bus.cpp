/*
 * Handles what the bus meets on its route: stops, which it serves, and traffic, which leads to a
 * revive offer or to the end of the level. A traffic hit freezes time and opens the panel; from
 * there Revive leads through ReviveInterstitial to the SafeTime countdown, while Skip leads to
 * Blast. The flags isTrafficHit and isBlast, together with the running SafeTime sequence, decide
 * which of these steps is still allowed. Stops, sounds and the level's outcome go through
 * BusArivalController.
 */
#include "game/pickup/Bus.h"

#include "engine/animation/Animator.h"
#include "engine/animation/SplineFollower.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/ads/Zarn_AdsManager.h"
#include "game/core/SaveData.h"
#include "game/core/Zarn_SaveLoad.h"
#include "game/pickup/BusArivalController.h"
#include "game/pickup/PickupPoint.h"

namespace game {

using engine::Log;
using engine::Ref;
using engine::WaitRealtime;

namespace {

constexpr const char* kStopTag = "BusStop";
constexpr const char* kTrafficTag = "Traffic";
// Starting the countdown and asking whether it runs both go by this name, so the guards in Revive,
// ReviveInterstitial and Skip depend on it.
constexpr const char* kSafeTimeSequence = "SafeTime";
constexpr engine::Vec3 kPickUpGravity{0.0f, -20.0f, 0.0f};

void Show(const Ref<engine::GameObject>& object, bool visible) {
    if (engine::GameObject* g = object.get()) g->SetActive(visible);
}

// Gives null for a collider without the stop tag and also for a tagged one that has no
// PickupPoint.
PickupPoint* StopOf(engine::Collider& other) {
    engine::GameObject* g = other.gameObject();
    return g->CompareTag(kStopTag) ? g->GetComponent<PickupPoint>() : nullptr;
}

} // namespace

void Bus::Start() {
    // Gravity is a global setting, so this changes the fall of other bodies too, not just the bus.
    engine::Physics::gravity = kPickUpGravity;
    busEngine = gameObject()->GetComponent<engine::AudioSource>();
    StartSequence(LookUpFollower());
}

// sws is not assigned until a second after Start, so code using it earlier must expect it to be
// unset.
engine::Sequence Bus::LookUpFollower() {
    co_await engine::WaitSeconds(1.0f);
    sws = gameObject()->GetComponent<engine::SplineFollower>();
}

void Bus::Update() {
    // A development key: blow the bus up at once.
    if (engine::InputSystem::Instance().State().KeyPressed(SDL_SCANCODE_B)) Blast();
}

void Bus::OnTriggerEnter(engine::Collider& other) {
    if (PickupPoint* stop = StopOf(other)) {
        if (isBusOnStop || stop->served) return;
        BusArivalController* controller = BusArivalController::Instance();
        // Leaving before served is set keeps the stop available for a later pass when there is no
        // controller yet.
        if (!controller) return;
        stop->served = true; // a stop is served once, however often the bus passes it
        controller->StopBus();
        if (stop->stopType == StopType::Drop) {
            controller->PlaySound(controller->dropSound);
            stop->StartSequence("MoveToDropPoint", stop->MoveToDropPoint());
        } else {
            StartSequence("MoveCivillianToCar", stop->MoveCivillianToCar());
            controller->PlaySound(controller->pickupSound);
        }
        return;
    }
    if (other.gameObject()->CompareTag(kTrafficTag)) {
        engine::Transform* parent = other.transform().parent();
        if (!parent) return;
        // The traffic collider sits on a child, while its parent carries the mover. The animator
        // is tried only when the parent has no spline follower.
        if (auto* follower = parent->gameObject()->GetComponent<engine::SplineFollower>())
            follower->SetEnabled(false);
        else if (auto* animator = parent->gameObject()->GetComponent<engine::Animator>())
            animator->SetEnabled(false);
    }
}

void Bus::OnTriggerExit(engine::Collider& other) {
    if (isBusOnStop && StopOf(other)) isBusOnStop = false;
}

void Bus::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject;
    if (!other || !other->CompareTag(kTrafficTag) || isTrafficHit || isBlast) return;
    // Once the level is decided, a late bump must not open a revive offer over the result.
    if (BusArivalController* controller = BusArivalController::Instance();
        controller && controller->LevelDecided())
        return;
    engine::AudioListener::pause = true;
    isTrafficHit = true;
    other->SetActive(false);
    // With time at zero, everything that runs during the offer, notices and countdown included,
    // has to wait in real time.
    engine::Time::timeScale = 0.0f;
    Show(revivePanel, true);
}

void Bus::Revive(bool isVideoRevive) {
    // Only while the offer is open: a second press must not pay twice.
    if (!isTrafficHit || isBlast || IsSequenceRunning(kSafeTimeSequence)) return;
    engine::Time::timeScale = 0.0f;
    if (isVideoRevive) {
        if (Zarn_AdsManager::IsVideoAvailable()) {
            // The video finishes later, when the bus may be gone, so the callback goes through a
            // Ref and does nothing if it no longer resolves.
            Ref<Bus> self(this);
            Zarn_AdsManager::ShowRewardedVideo([self] {
                if (Bus* b = self.get()) b->ReviveInterstitial();
            });
        } else {
            StartSequence(ShowNotice(intenetnotavailable));
        }
        return;
    }
    SaveData& save = SaveData::Instance();
    if (save.Coins <= kReviveCost) {
        StartSequence(ShowNotice(notEnoughCoins));
        return;
    }
    save.Coins -= kReviveCost;
    // The payment is saved before the countdown starts, so quitting during it does not bring the
    // coins back.
    Zarn_SaveLoad::SaveProgress();
    ReviveInterstitial();
}

engine::Sequence Bus::ShowNotice(Ref<engine::GameObject> notice) {
    Show(notice, true);
    co_await WaitRealtime(kNoticeSeconds);
    Show(notice, false);
}

void Bus::ReviveInterstitial() {
    // Checked again because a video's callback can arrive after the player has skipped or while a
    // countdown already runs; a second countdown would otherwise start.
    if (!isTrafficHit || isBlast || IsSequenceRunning(kSafeTimeSequence)) {
        Log::Warning("Bus: a revive arrived while none is offered; ignored");
        return;
    }
    engine::Time::timeScale = 0.0f;
    Show(revivePanel, false);
    StartSequence(kSafeTimeSequence, SafeTime());
}

// Counts down for 6 real seconds in all: 1 before the frame shows, 2 on "3", then 1 each on "2",
// "1" and "GO!". The text is fetched anew after the waits, since it may disappear during them.
engine::Sequence Bus::SafeTime() {
    engine::Text* text = safeText.get();
    engine::Transform* frameParent = text ? text->transform().parent() : nullptr;
    Ref<engine::GameObject> frame(frameParent ? frameParent->gameObject() : nullptr);
    auto say = [this](const char* value) {
        if (engine::Text* t = safeText.get()) t->SetText(value);
    };
    co_await WaitRealtime(1.0f);
    Show(frame, true);
    if (engine::Text* t = safeText.get()) t->gameObject()->SetActive(true);
    say("3");
    co_await WaitRealtime(2.0f);
    say("2");
    co_await WaitRealtime(1.0f);
    say("1");
    co_await WaitRealtime(1.0f);
    say("GO!");
    co_await WaitRealtime(1.0f);
    if (engine::Text* t = safeText.get()) t->gameObject()->SetActive(false);
    Show(frame, false);
    engine::AudioListener::pause = false;
    // Cleared only now, so that collisions during the countdown are ignored; from here on a new
    // hit can open another offer.
    isTrafficHit = false;
    engine::Time::timeScale = 1.0f;
}

void Bus::Skip() {
    if (!isTrafficHit || isBlast || IsSequenceRunning(kSafeTimeSequence)) return;
    engine::AudioListener::pause = true;
    if (BusArivalController* controller = BusArivalController::Instance()) controller->PointerInput(true);
    Show(revivePanel, false);
    // Time has to run again before the blast, or the falling bus and the explosion would stand
    // still.
    engine::Time::timeScale = 1.0f;
    Blast();
}

void Bus::Blast() {
    // Comes before the isBlast check, so even a repeated call brings the sound back.
    engine::AudioListener::pause = false;
    if (isBlast) return;
    if (engine::GameObject* explosion = explodeParticle.get()) {
        // Detached from the bus, so the explosion does not tumble along with the wreck.
        explosion->transform().SetParent(nullptr, true);
        explosion->SetActive(true);
    }
    Show(tyreParticles, false);
    if (BusArivalController* controller = BusArivalController::Instance()) {
        controller->LevelFail();
        controller->PlaySound(controller->crashSound);
    }
    isBlast = true;
    // The follower has to stop before physics takes over, or it would go on moving the bus along
    // the route.
    if (auto* follower = gameObject()->GetComponent<engine::SplineFollower>()) follower->SetEnabled(false);
    if (auto* body = gameObject()->GetComponent<engine::Rigidbody>()) {
        // Off the route the body is the physics world's: it falls and tumbles where it blew up.
        body->isKinematic = false;
        body->useGravity = true;
    }
    if (engine::Behaviour* follow = cameraFollow.get()) follow->SetEnabled(false);
    if (engine::GameObject* camera = mainCamera.get(); camera && cameraShake)
        engine::StartTween(*camera, *cameraShake);
}

} // namespace game
