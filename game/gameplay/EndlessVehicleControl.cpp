/*
 * Runs the player's bus through an endless drive: launch, growing engine power, heading
 * correction, crashes, lives and the end of the run. Each physics step looks for traffic ahead,
 * raises the power, resets a bus that is off course or stalled, then steers it back to straight.
 * Collision and trigger callbacks feed the crash, pickup, horn and overtaking rules, and named
 * sequences handle whatever has to wait. GameManager's showStats and isFinished mark a finished
 * run and are checked before most rules apply; isCool and canFliker hold off repeated crashes and
 * repeated stall resets.
 */
#include "game/gameplay/EndlessVehicleControl.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/storage/Prefs.h"
#include "engine/vehicle/VehicleCamera.h"
#include "game/core/GameManager.h"
#include "game/gameplay/Zarn_GameController.h"
#include "game/traffic/PoliceCarChase.h"
#include "game/traffic/TrafficSpawner.h"
#include "game/traffic/TrafficVehicle.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace game {

using engine::GameObject;
using engine::Log;
using engine::Quat;
using engine::Ref;
using engine::Time;
using engine::Vec3;

namespace {

constexpr const char* kTrafficCarTag = "TrafficCar";
constexpr const char* kPoliceTag = "Police";
constexpr const char* kDeadZoneTag = "DeadZone";
constexpr const char* kTimerTag = "Timer";
constexpr const char* kHornTag = "Horn";

// Degrees between two directions; 0 when either is too short to have one.
float AngleBetween(const Vec3& a, const Vec3& b) {
    const float lengths = engine::Magnitude(a) * engine::Magnitude(b);
    if (lengths < 1e-15f) return 0.0f;
    // Keeps acos within its domain when rounding takes parallel directions slightly past 1.
    const float cosine = engine::Mathf::Clamp(glm::dot(a, b) / lengths, -1.0f, 1.0f);
    return std::acos(cosine) * engine::Mathf::Rad2Deg;
}

// The identity rotation, which is yaw 0: the heading CourseCheck resets to and HoldHeading steers
// back to.
const Quat kStraightAhead(1.0f, 0.0f, 0.0f, 0.0f);

} // namespace

// Turns an angle of 0 or more into a signed one, so that left and right of straight ahead compare
// evenly: 350 becomes -10, while 180 stays 180.
float EndlessVehicleControl::WrapAngle(float angle) {
    angle = std::fmod(angle, 360.0f);
    if (angle > 180.0f) angle -= 360.0f;
    return angle;
}

// AngleBetween only yields 0 to 180, so the sign of a second axis of the bus against the world
// axis tells which half of the circle it is in. An angle of 30 is returned as 30 when that dot
// product is zero or positive and as 330 when it is negative.
float EndlessVehicleControl::FindAngle2(Axis axis) const {
    const engine::Transform& t = transform();
    Vec3 own, world, side;
    switch (axis) {
    case Axis::X:
        own = t.forward();
        world = engine::Vec::forward;
        side = t.up();
        break;
    case Axis::Y:
        own = t.right();
        world = engine::Vec::right;
        side = t.forward();
        break;
    case Axis::Z:
    default:
        own = t.up();
        world = engine::Vec::up;
        side = t.right();
        break;
    }
    const float angle = AngleBetween(own, world);
    return glm::dot(side, world) < 0.0f ? 360.0f - angle : angle;
}

// Runs on each enable, so a bus switched off and on again looks up its partners afresh and sets
// off at kStartSpeed. The rigidbody has to be found before PushForward, which does nothing without
// it.
void EndlessVehicleControl::OnEnable() {
    trafficSpawner = engine::FindObjectOfType<TrafficSpawner>();
    gameController = engine::FindObjectOfType<Zarn_GameController>();
    _rigid = gameObject()->GetComponent<engine::Rigidbody>();
    controllerV3 = gameObject()->GetComponent<engine::VehicleController>();

    if (engine::VehicleController* car = controllerV3.get()) {
        car->steerHelperLinearVelStrength = kSteerHelperStrength;
        car->steerHelperAngularVelStrength = kSteerHelperStrength;
        car->minimumSpeed = minimumSpeed;
        car->highSpeedSteerAngle = kHighSpeedSteerAngle;
        car->highSpeedSteerAngleAtSpeed = kHighSpeedSteerAngleAtSpeed;
    }
    PushForward();
}

void EndlessVehicleControl::Start() {
    // A missing setting reads as 0 and leaves the mirror as the scene has it.
    if (engine::Prefs::GetInt("PoliceChase", 0) == 1)
        if (GameObject* mirror = rearViewMirror.get()) mirror->SetActive(true);
}

void EndlessVehicleControl::FixedUpdate() {
    // The car-physics package holds the bus with heavy drag once the run is over; it cannot see
    // the game's flag, so the bus hands it over.
    if (engine::VehicleController* car = controllerV3.get()) car->runOver = GameManager::Instance().showStats;

    ForwardRays();
    PowerIncrease();
    CourseCheck();
    // Comes last so that its yaw rate stands for this step, even after CourseCheck has zeroed the
    // spin.
    HoldHeading();
}

// Brings the bus back to straight ahead while the player is not steering. It stands aside when the
// run is over, control is taken away, the steering passes kHeadingHoldSteer or no wheel touches
// the ground.
void EndlessVehicleControl::HoldHeading() {
    engine::VehicleController* car = controllerV3.get();
    engine::Rigidbody* body = _rigid.get();
    if (!car || !body || isFinished || GameManager::Instance().showStats || !car->canControl) return;
    if (std::fabs(car->steerInput()) > kHeadingHoldSteer || car->groundedWheelCount() == 0) return;
    // Runs after the car-physics step, which damps the yaw towards what the wheels ask for:
    // straight wheels would hold the bus at its angle, drifting sideways across the lanes.
    const float yaw = WrapAngle(transform().eulerAngles().y) * engine::Mathf::Deg2Rad;
    Vec3 spin = body->angularVelocity();
    // The turn rate is proportional to the error, so it fades as the bus straightens: 10 degrees
    // is about 0.17 radians, giving -0.17 times kHeadingReturnRate. Pitch and roll rates are kept
    // as physics left them.
    spin.y = -yaw * kHeadingReturnRate;
    body->SetAngularVelocity(spin);
}

// Casts three parallel rays, from the centre and one unit to either side along the world axes, and
// asks the first vehicle found to change lanes if the pointer is down.
void EndlessVehicleControl::ForwardRays() {
    const engine::Transform& t = transform();
    const Vec3 start = t.position() - Vec3(0.0f, forwardRayDrop, 0.0f);
    const Vec3 direction = t.forward();
    const Vec3 origins[3] = {start, start + engine::Vec::left, start + engine::Vec::right};

    bool hit = false;
    for (const Vec3& origin : origins)
        if (engine::Physics::Raycast(origin, direction, kRayLength, trafficLayer.value, rayHit)) {
            hit = true;
            // Stopping at the first hit keeps rayHit from being overwritten by a later ray.
            break;
        }
    if (!hit) return;

    GameManager& gm = GameManager::Instance();
    engine::Transform* hitTransform = rayHit.transform();
    if (!hitTransform || hitTransform == &t || !gm.isPointerDown) return;
    // Uses up the press, so one press moves one vehicle; with nothing ahead this method leaves it
    // pending.
    gm.isPointerDown = false;
    if (GameObject* vehicle = rayHit.gameObject.get()) vehicle->SendMessage("ChangeLines");
}

void EndlessVehicleControl::PowerIncrease() {
    engine::Rigidbody* body = _rigid.get();
    if (!body || engine::Magnitude(body->velocity()) <= minimumSpeed) return;
    // The step itself grows: at a fixed step of 0.02 it gains 0.52 each time, so the power rises
    // faster the longer the bus stays above minimumSpeed. Once minEngineRPM reaches kPowerRpmLimit
    // the engine is left alone, though this value goes on growing.
    speedMultiplayer += Time::fixedDeltaTime + 0.5f;
    engine::VehicleController* car = controllerV3.get();
    if (car && car->minEngineRPM < kPowerRpmLimit) {
        car->minEngineRPM += speedMultiplayer;
        car->maxEngineRPM += speedMultiplayer;
        car->engineTorque += 2.0f * speedMultiplayer;
    }
}

void EndlessVehicleControl::CourseCheck() {
    // Once the run is over the bus coasts to a stop where it is; snapping it straight and
    // flickering it then would only disturb the end-of-run shot.
    if (isFinished || GameManager::Instance().showStats) return;

    engine::Rigidbody* body = _rigid.get();
    const float yaw = WrapAngle(transform().eulerAngles().y);
    const bool offCourse = yaw > kCourseYawLimit || yaw < -kCourseYawLimit;
    // The reset below stops the bus dead, which would itself count as a stall on the next step.
    // canFliker stays false until Flicker ends, giving the bus that long to pick up speed. Being
    // off course is not held back this way.
    const bool stalled = body && engine::Magnitude(body->velocity()) < kStallSpeed && canFliker;
    if (!offCourse && !stalled) return;

    canFliker = false;
    if (body) {
        body->SetAngularVelocity(Vec3(0.0f));
        body->SetVelocity(Vec3(0.0f));
        body->SetRotation(kStraightAhead);
    } else {
        transform().SetRotation(kStraightAhead);
    }
    StartSequence("Flicker", Flicker(0.1f, true));
}

// Blinks the bus's renderers for about two seconds and leaves the object active or inactive
// according to isTrue. It also hands canFliker back, which turns the stall check on again, so
// every way out has to set it.
engine::Sequence EndlessVehicleControl::Flicker(float delayBeforeStart, bool isTrue) {
    co_await engine::WaitSeconds(delayBeforeStart);

    foundMeshes_.clear();
    foundSkinned_.clear();
    gameObject()->CollectInChildren<engine::MeshRenderer>(foundMeshes_, false);
    gameObject()->CollectInChildren<engine::SkinnedMeshRenderer>(foundSkinned_, false);
    flickerMeshes_.assign(foundMeshes_.begin(), foundMeshes_.end());
    flickerSkinned_.assign(foundSkinned_.begin(), foundSkinned_.end());
    auto showAll = [&](bool shown) {
        // The blinking spans many frames and a renderer may go away meanwhile, so each reference
        // is tested on every pass.
        for (auto& r : flickerMeshes_)
            if (r) r->enabled = shown;
        for (auto& r : flickerSkinned_)
            if (r) r->enabled = shown;
    };

    if (flickerMeshes_.empty() && flickerSkinned_.empty()) {
        canFliker = true;
        gameObject()->SetActive(isTrue);
        co_return;
    }

    float t = 0.0f;
    while (t < 1.0f) {
        // Half of the frame time is added, so reaching 1 takes two seconds.
        t += Time::deltaTime * 0.5f;
        // One period is 2 pi / 25, about 0.25 seconds, which makes roughly eight blinks in all.
        showAll(std::sin(25.0 * Time::time) > 0.0);
        co_await engine::NextFrame{};
    }
    // The last blink can end on hidden, so the final state is set explicitly.
    showAll(isTrue);
    canFliker = true;
    gameObject()->SetActive(isTrue);
}

// Closes the grace period CountedCrash opens; until then OnCollisionEnter ignores further hits.
engine::Sequence EndlessVehicleControl::CoolTimer() {
    co_await engine::WaitSeconds(kCoolDown);
    isCool = false;
}

engine::Sequence EndlessVehicleControl::DelayHit() {
    co_await engine::WaitSeconds(kReviveDelay);
    // Looked up after the wait, since the controller may have gone in the meantime.
    if (Zarn_GameController* controller = gameController.get()) controller->ShowReviveScreen();
}

// Undoes the zero chaseSpeed that CountedCrash sets, so the police car resumes after the pause.
engine::Sequence EndlessVehicleControl::DelayChaseBack() {
    co_await engine::WaitRealtime(kChasePause);
    if (PoliceCarChase* chaser = PoliceCarChase::Instance()) chaser->chaseSpeed = kChaseSpeed;
}

// Silences the bus and the music at once, then shows the final stats after kEndDelay. Callers set
// isFinished and showStats first, so no crash or pickup counts during the wait.
engine::Sequence EndlessVehicleControl::EndGame() {
    Log::Info("a2");
    for (engine::AudioSource* source : gameObject()->GetComponentsInChildren<engine::AudioSource>()) source->mute = true;
    if (Zarn_GameController* controller = gameController.get())
        if (engine::AudioSource* music = controller->soundProps.bgMusic.get()) music->Stop();
    co_await engine::WaitSeconds(kEndDelay);
    if (Zarn_GameController* controller = gameController.get()) controller->ShowFinalStats();
}

// Ends the run outright, without going through the lives. The flags are raised before the input is
// stopped and EndGame is started.
void EndlessVehicleControl::CollidedWithTrafficCar() {
    isFinished = true;
    GameManager::Instance().showStats = true;
    StopInput();
    Log::Info("a1");
    if (Zarn_GameController* controller = gameController.get()) {
        if (engine::AudioSource* crash = controller->soundProps.collideSFX.get(); crash && crash->isActiveAndEnabled())
            crash->Play();
        if (GameObject* glass = controller->gameplay_UI.brokenGlass.get()) glass->SetActive(true);
        if (GameObject* buttons = controller->gameplay_UI.controllerButtons.get()) buttons->SetActive(false);
    }
    StartSequence("EndGame", EndGame());
    if (engine::VehicleCamera* camera = engine::VehicleCamera::ActivePlayerCamera()) {
        camera->thirdPersonPitch = 0.0f;
        // The offset is in world axes, so the shot is framed the same way whichever way the bus
        // was pointing.
        camera->SetPivot(transform().position() + Vec3(0.0f, 1.0f, 150.0f), kStraightAhead);
    }
}

void EndlessVehicleControl::OnCollisionEnter(const engine::Collision& collision) {
    const GameObject* other = collision.gameObject;
    if (!other) return;
    // A crash counts only while the run is on and the cool-down is over, so scraping along one car
    // does not cost several lives.
    const bool counts = !isFinished && !GameManager::Instance().showStats && !isCool;
    if (!counts) return;
    if (other->CompareTag(kTrafficCarTag))
        CountedCrash(false);
    else if (other->CompareTag(kPoliceTag))
        CountedCrash(true);
}

void EndlessVehicleControl::CountedCrash(bool police) {
    // Set before anything else, so another contact cannot be counted before CoolTimer clears it.
    isCool = true;
    lastCrashWasPolice = police;
    StartSequence("Flicker", Flicker(0.1f, true));
    if (police) {
        if (PoliceCarChase* chaser = PoliceCarChase::Instance()) chaser->chaseSpeed = 0.0f;
        StartSequence("DelayChaseBack", DelayChaseBack());
    }
    LifeRule();
    StartSequence("CoolTimer", CoolTimer());
}

// With lives at 2, the first two crashes bring it to 1 and 0 and are reported to the controller.
// The third finds none left, sends the bus off at start speed and opens the revive screen after a
// delay.
void EndlessVehicleControl::LifeRule() {
    if (lives >= 1) {
        lives -= 1;
        if (Zarn_GameController* controller = gameController.get()) controller->LivesDeduct(lives);
        return;
    }
    PushForward();
    StartSequence("DelayHit", DelayHit());
}

void EndlessVehicleControl::OnTriggerEnter(engine::Collider& other) {
    GameManager& gm = GameManager::Instance();
    if (gm.showStats) return;
    GameObject* volume = other.gameObject();
    if (volume->CompareTag(kDeadZoneTag)) {
        // A second dead zone touched after the end must not start EndGame again.
        if (isFinished) return;
        isFinished = true;
        gm.showStats = true;
        StopInput();
        // A kinematic body no longer answers to forces or gravity, so the bus stops falling.
        if (engine::Rigidbody* body = _rigid.get()) body->isKinematic = true;
        StartSequence("EndGame", EndGame());
    } else if (volume->CompareTag(kTimerTag)) {
        if (Zarn_GameController* controller = gameController.get()) controller->AddTime();
        // Switched off so that the same pickup cannot add time twice.
        volume->SetActive(false);
    }
}

// Checked for as long as the bus stays inside the horn volume, so a press made after entering it
// works too.
void EndlessVehicleControl::OnTriggerStay(engine::Collider& other) {
    if (!other.gameObject()->CompareTag(kHornTag)) return;
    Zarn_GameController* controller = gameController.get();
    if (!controller || !controller->hornPressed) return;
    HornGiveWay();
}

// Needs a live gameController, which OnTriggerStay has already checked.
void EndlessVehicleControl::HornGiveWay() {
    // The rearmost same-direction vehicle gives way. With none listed (an empty list, or only
    // oncoming traffic, for which the spawner answers index 0 all the same) nobody can: the press
    // stays for the first vehicle that can.
    TrafficSpawner* spawner = trafficSpawner.get();
    if (!spawner || spawner->vehicleSpawned.empty()) return;
    const int index = spawner->FirstVehicleIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= spawner->vehicleSpawned.size()) return;
    GameObject* first = spawner->vehicleSpawned[static_cast<std::size_t>(index)].get();
    TrafficVehicle* vehicle = first ? first->GetComponent<TrafficVehicle>() : nullptr;
    if (!vehicle || vehicle->laneType != TrafficVehicle::LaneType::Switchable) return;

    // Cleared only now that a vehicle is sure to move; the early returns above leave the press
    // pending.
    gameController->hornPressed = false;
    Log::Info("horn");
    vehicle->canChangeLane = true;
    vehicle->changingLines = engine::Random::Range(0, 2) == 0 ? TrafficVehicle::ChangingLines::Left
                                                              : TrafficVehicle::ChangingLines::Right;
}

void EndlessVehicleControl::OnTriggerExit(engine::Collider& other) {
    if (!other.gameObject()->CompareTag(kTrafficCarTag)) return;
    if (isFinished || GameManager::Instance().showStats) return;
    // A vehicle switched off beside the bus (a crash, a dead zone) was not passed.
    if (!other.enabled || !other.gameObject()->activeInHierarchy()) return;
    // Leaving the volume through its front means the car went past the bus (after a crash the
    // bus is slow): only a car left behind was passed.
    const engine::Vec3 toCar = other.transform().position() - transform().position();
    // With the bus facing +z, a car 4 units ahead gives 4 and earns nothing, while one 4 units
    // behind gives -4 and earns coins.
    if (glm::dot(toCar, transform().forward()) > 0.0f) return;
    if (Zarn_GameController* controller = gameController.get()) controller->AddCoins();
}

// runOver is set here rather than left to the next physics step. FixedUpdate copies showStats into
// it again, so showStats must already be true or the flag is undone.
void EndlessVehicleControl::StopInput() {
    if (engine::VehicleController* car = controllerV3.get()) {
        car->canControl = false;
        car->runOver = true;
    }
}

// Replaces the whole velocity, so any sideways or falling motion is lost along with the old speed.
void EndlessVehicleControl::PushForward() {
    if (engine::Rigidbody* body = _rigid.get()) body->SetVelocity(transform().forward() * kStartSpeed);
}

} // namespace game
