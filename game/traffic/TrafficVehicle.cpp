/*
 * Drives one pooled traffic car. While a spawner exists, a physics step picks the body's axis
 * locks, probes for the gap ahead, turns that gap into a wished speed, eases rotation and velocity
 * towards it, and last works out the steering for the next step to apply. Frame updates animate
 * lamps and wheels from the state those steps leave behind. A lane change begins with the
 * ChangeLines message and runs through changingLines, canChangeLane and the two side-hit flags
 * until the next lane's marker is reached. Leaving the road or hitting a tagged object deactivates
 * the car; enabling it again resets its state.
 */
#include "game/traffic/TrafficVehicle.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/traffic/TrackSpawner.h"
#include "game/traffic/TrafficSpawner.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

using engine::GameObject;
using engine::Quat;
using engine::RigidbodyConstraints;
using engine::Time;
using engine::Vec3;

namespace {

// Frozen x holds a car on its lane line against bumps, while free height lets it rest on the road.
constexpr RigidbodyConstraints kGroundLock = RigidbodyConstraints::FreezePositionX |
                                             RigidbodyConstraints::FreezeRotationX |
                                             RigidbodyConstraints::FreezeRotationZ;
// Holds the height as well, so a car with no ground under its probe does not fall.
constexpr RigidbodyConstraints kAirLock = kGroundLock | RigidbodyConstraints::FreezePositionY;
// Leaves x free; otherwise a car could yaw but not move sideways into the next lane.
constexpr RigidbodyConstraints kLaneChangeLock =
    RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
constexpr RigidbodyConstraints kFullLock = RigidbodyConstraints::FreezeAll;

// Normalised linear interpolation along the shorter arc.
Quat Nlerp(const Quat& from, const Quat& to, float t) {
    t = engine::Mathf::Clamp01(t);
    // A quaternion and its negative are the same rotation, so flipping the sign on a negative dot
    // product makes the blend take the short way round.
    Quat target = glm::dot(from, to) < 0.0f ? -to : to;
    Quat q = from * (1.0f - t) + target * t;
    float len = glm::length(q);
    // Blending shortens the quaternion, so it is scaled back to unit length; the test prevents a
    // division by zero.
    return len > 1e-6f ? q / len : to;
}

// Direction turned by angle, length interpolated linearly; straight lerp when a side is zero.
Vec3 SlerpVector(const Vec3& from, const Vec3& to, float t) {
    t = engine::Mathf::Clamp01(t);
    float la = glm::length(from), lb = glm::length(to);
    // A vector without length has no direction to turn. A car at rest with a wished speed of 40
    // and t = 0.02 gets 0.8 from this line.
    if (la < 1e-6f || lb < 1e-6f) return from + (to - from) * t;
    Vec3 a = from / la, b = to / lb;
    // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN.
    float cosAngle = engine::Mathf::Clamp(glm::dot(a, b), -1.0f, 1.0f);
    float angle = std::acos(cosAngle);
    float length = la + (lb - la) * t;
    // Nearly parallel vectors give no usable cross product for an axis, so only the length
    // changes.
    if (angle < 1e-5f) return a * length;
    Vec3 axis = glm::cross(a, b);
    if (glm::length(axis) < 1e-6f) {
        // Opposite directions: any perpendicular axis will do.
        axis = glm::cross(a, std::fabs(a.y) < 0.9f ? engine::Vec::up : engine::Vec::right);
    }
    Vec3 dir = glm::angleAxis(angle * t, glm::normalize(axis)) * a;
    return dir * length;
}

// World-axis bounds of a box or sphere collider; false for any other shape.
bool WorldBounds(const engine::Collider& collider, Vec3& lo, Vec3& hi) {
    const engine::Transform& t = collider.transform();
    if (const auto* box = dynamic_cast<const engine::BoxCollider*>(&collider)) {
        const Vec3 h = box->size * 0.5f;
        // Starting inside out, with lo at the largest float and hi at its negative, lets the first
        // corner set both.
        lo = Vec3(std::numeric_limits<float>::max());
        hi = -lo;
        for (int corner = 0; corner < 8; ++corner) {
            // The bits of corner pick the signs: 5 is binary 101, so +x, -y, +z. A rotated box can
            // have any corner outermost, so all eight are tried.
            const Vec3 local = box->center + Vec3(corner & 1 ? h.x : -h.x, corner & 2 ? h.y : -h.y, corner & 4 ? h.z : -h.z);
            const Vec3 p = t.TransformPoint(local);
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        return true;
    }
    if (const auto* sphere = dynamic_cast<const engine::SphereCollider*>(&collider)) {
        // Mirrored objects have negative scales, hence the abs. The largest axis sets the radius:
        // a scale of (1, 2, 1) doubles it.
        const Vec3 scale = glm::abs(t.lossyScale());
        const Vec3 r(sphere->radius * std::max({scale.x, scale.y, scale.z}));
        const Vec3 c = t.TransformPoint(sphere->center);
        lo = c - r;
        hi = c + r;
        return true;
    }
    return false;
}

bool TaggedAny(const GameObject* object) {
    return object && (object->CompareTag("TrafficCar") || object->CompareTag("Player"));
}

} // namespace

TrafficVehicle::TrafficVehicle() {
    // Registered at once: the player's probe may reach a car before it ever woke.
    RegisterMessage("ChangeLines", [this] { ChangeLines(); });
}

// Looks the body up on first use and caches it, so callers need not wait for Awake(). The result
// can be null, and callers check for that.
engine::Rigidbody* TrafficVehicle::Body() {
    if (!rigid && gameObject()) rigid = gameObject()->GetComponent<engine::Rigidbody>();
    return rigid.get();
}

void TrafficVehicle::SetLocks(RigidbodyConstraints locks) {
    if (auto* body = Body()) body->constraints = locks;
}

void TrafficVehicle::Awake() {
    if (auto* body = Body()) {
        body->drag = 0.1f;
        body->angularDrag = 3.0f;
        body->maxAngularVelocity = 2.5f;
    }
    distance = kFreeRoadDistance;
    SetLocks(kGroundLock);
    // Keeps the configured top speed apart, because OnReAligned() and the start sequence overwrite
    // maximumSpeed. It has to be read here, before either has run.
    _maximumSpeed = maximumSpeed;
    int layer = engine::LayerMask::NameToLayer("TrafficCar");
    if (layer < 0) {
        engine::Log::Warning("TrafficVehicle: layer 'TrafficCar' is not defined; '" + gameObject()->name +
                             "' keeps its layers and other probes will not see it");
    } else {
        // A lambda cannot name itself, so it receives itself as self to walk the whole hierarchy.
        auto setLayer = [layer](auto& self, engine::Transform& t) -> void {
            t.gameObject()->layer = layer;
            for (engine::Transform* child : t.children()) self(self, *child);
        };
        setLayer(setLayer, transform());
    }
    // Room for every renderer the car has, shown or not, so re-enabling them never grows it.
    gameObject()->CollectInChildren<engine::MeshRenderer>(renderers_, true);
    renderers_.clear();
    gameObject()->CollectInChildren<engine::Collider>(solids_, true);
    // Trigger volumes are dropped because BodyTouches() must judge by the car's solid parts alone.
    std::erase_if(solids_, [](const engine::Collider* c) { return c->isTrigger; });
}

void TrafficVehicle::OnEnable() {
    OnReAligned();
    EnableMeshes();
}

void TrafficVehicle::Start() {
    // First activation only.
    for (auto* lights : {&headLights, &brakeLights, &signalLights})
        for (auto& light : *lights)
            if (light) light->renderMode = engine::LightRenderMode::ForcePixel;
    StartSequence(SetTemporaryFakeSpeed());
}

// Overrides the speed drawn in OnReAligned() on the first activation. On a free road the speed law
// gives 0.8 of maximumSpeed, so the car aims for 24 during the first ten real seconds and 40 after
// them.
engine::Sequence TrafficVehicle::SetTemporaryFakeSpeed() {
    maximumSpeed = 30.0f;
    co_await engine::WaitRealtime(10.0f);
    maximumSpeed = 50.0f;
}

// Clears what the previous use left behind, including a half-finished lane change. trafficProgress
// is kept, so it adds up across reuses: with a top speed of 60 and 100 seconds of progress the
// draw lies between 40 and 60, and from 150 seconds on its lower end stays at 30.
void TrafficVehicle::OnReAligned() {
    immobilized = false;
    canChangeLane = false;
    spawnProtection = 0.0f;
    if (auto* body = Body()) {
        body->SetVelocity(Vec3(0.0f));
        body->SetAngularVelocity(Vec3(0.0f));
    }
    signalsOn = SignalsOn::Off;
    changingLines = ChangingLines::Straight;
    // Long service slows a car down, but not to a crawl: unbounded, the draw would reach zero
    // after five minutes of play and leave cars creeping along a lane with a queue behind them.
    maximumSpeed = engine::Random::Range(std::max(kSlowestShare * _maximumSpeed, _maximumSpeed - trafficProgress / 5.0f),
                                         _maximumSpeed);
    distance = kFreeRoadDistance;
}

void TrafficVehicle::EnableMeshes() {
    renderers_.clear();
    gameObject()->CollectInChildren<engine::MeshRenderer>(renderers_, false);
    for (auto* r : renderers_) r->enabled = true;
}

// Both angles start equal, so the car drives straight until Steering() adds a yaw. laneIndex must
// index the spawner's trafficLanes, since lane changes count from it.
void TrafficVehicle::SetValues(const Quat& tempRotation, int laneIndex, LaneType _laneType, bool isReverse) {
    initialAngle = tempRotation;
    steeringAngle = tempRotation;
    currentLine = laneIndex;
    laneType = _laneType;
    isReversed = isReverse;
    if (auto* body = Body()) {
        body->SetRotation(tempRotation);
        body->SetVelocity(Vec3(0.0f));
    } else {
        transform().SetRotation(tempRotation);
    }
}

void TrafficVehicle::Update() {
    spawnProtection += Time::deltaTime;
    Lights();
    Wheels();
}

void TrafficVehicle::FixedUpdate() {
    if (!TrafficSpawner::Instance()) return;
    engine::Rigidbody* body = Body();
    float dt = Time::deltaTime;
    trafficProgress += dt;
    // Locks and gap come first because the speed and velocity below depend on this step's values.
    VehicleMovement();
    Raycasting();

    // A gap of 10 or less means standstill, and a gap of 30 gives 0.4 of maximumSpeed. The gap is
    // capped at 50, so a free road gives 0.8. A negative gap, past the end of the road, clamps to
    // 0.
    desiredSpeed = maximumSpeed * engine::Mathf::Clamp((distance - 10.0f) / 50.0f, 0.0f, 1.0f);
    brakingOn = distance < kFreeRoadDistance;

    if (body) {
        // A lane change swings out gently; once it ends, the car straightens five times faster.
        float turnRate = canChangeLane ? dt * 1.0f : dt * 5.0f;
        // The comparison below takes the absolute dot product because opposite-signed quaternions
        // describe the same heading.
        const Quat heading = body->rotation();
        // Driving straight the heading already is the target; re-placing the body every step would
        // only cost the physics world a bounds update.
        if (1.0f - std::fabs(glm::dot(heading, steeringAngle)) > 1e-9f)
            body->SetRotation(Nlerp(heading, steeringAngle, turnRate));
        // Read again after the turn, so the velocity follows the new heading and not the old one.
        Vec3 forward = body->rotation() * engine::Vec::forward;
        const Vec3 velocity = body->velocity();
        // At a step of 0.02 s, braking closes a tenth of the speed difference and accelerating a
        // fiftieth.
        const float rate = desiredSpeed < glm::length(velocity) ? dt * kBrakeRate : dt;
        body->SetVelocity(SlerpVector(velocity, forward * desiredSpeed, rate));
        body->SetAngularVelocity(SlerpVector(body->angularVelocity(), Vec3(0.0f), dt * 10.0f));
    }
    Steering();
}

void TrafficVehicle::VehicleMovement() {
    TrafficSpawner* spawner = TrafficSpawner::Instance();
    // The order sets priority: a general stop freezes even a car in the middle of a lane change,
    // and a lane change wins over the ground test, which would lock x again.
    if (spawner && spawner->stopAllVevhicles && laneType == LaneType::Switchable) SetLocks(kFullLock);
    else if (canChangeLane) SetLocks(kLaneChangeLock);
    else if (IsGrounded()) SetLocks(kGroundLock);
    else SetLocks(kAirLock);
}

Vec3 TrafficVehicle::ProbeOrigin() const {
    return transform().position() + transform().up() * probeHeight;
}

engine::GameObject* TrafficVehicle::HitObject(const engine::RaycastHit& hit) const {
    // A collider that moves with a body belongs to the body's object.
    if (engine::Rigidbody* body = hit.rigidbody.get()) return body->gameObject();
    return hit.gameObject.get();
}

bool TrafficVehicle::HitsOther(const Vec3& origin, const Vec3& direction, float length, int mask,
                               engine::RaycastHit& hit) {
    if (!engine::Physics::Raycast(origin, direction, length, mask, hit)) return false;
    GameObject* object = HitObject(hit);
    return object && object != gameObject();
}

void TrafficVehicle::Raycasting() {
    // The end of the laid road counts as an obstacle, so a car slows down before running off it.
    const float roadLeft = RoadLeftAhead();
    if (!engine::Physics::Raycast(ProbeOrigin(), transform().forward(), kProbeLength, trafficLayer, rayHit)) {
        distance = std::min(kFreeRoadDistance, roadLeft);
        return;
    }
    // To the hit point: pivot to pivot, a long vehicle's standstill gap would not clear a long
    // one ahead of it. Hitting ourselves changes nothing.
    GameObject* other = HitObject(rayHit);
    // When the ray meets the car itself, distance keeps its value from the previous step.
    if (other && other != gameObject()) distance = std::min(rayHit.distance, roadLeft);
}

float TrafficVehicle::RoadLeftAhead() const {
    const TrackSpawner* track = TrackSpawner::Instance();
    if (!track || track->trackSpawned.empty()) return kFreeRoadDistance;
    const engine::GameObject* oldest = track->trackSpawned.front().get();
    const float z = transform().position().z;
    const float headingZ = transform().forward().z;
    // Dividing by headingZ turns a z distance into one along the heading: 30 units at a 10 degree
    // yaw (0.985) become about 30.5. Forward cars measure to the front end of the track, oncoming
    // ones back to its oldest piece.
    if (headingZ > 0.0f) return (track->trackPosition.z - z) / headingZ;
    if (headingZ < 0.0f && oldest) return (z - oldest->transform().position().z) / -headingZ;
    return kFreeRoadDistance;
}

// Casts up to nine parallel rays, spaced one unit apart along world z from 4 behind to 4 ahead, so
// a vehicle beside either end of the car is noticed too. It overwrites rayHit, which is why the
// gap ahead is kept separately in distance.
bool TrafficVehicle::SideBlocked(const Vec3& direction) {
    const Vec3 origin = ProbeOrigin();
    for (int k = -4; k <= 4; ++k)
        if (HitsOther(origin + engine::Vec::forward * static_cast<float>(k), direction, kSideProbeLength,
                      trafficLayer, rayHit))
            return true;
    return false;
}

bool TrafficVehicle::TurnRight() { return SideBlocked(transform().right()); }

bool TrafficVehicle::TurnLeft() { return SideBlocked(-transform().right()); }

// Adding probeHeight to the length makes the ray reach the same depth below the pivot of an
// upright car, however high the probe starts.
bool TrafficVehicle::IsGrounded() {
    return HitsOther(ProbeOrigin(), engine::Vec::down, kGroundProbeLength + probeHeight,
                     engine::Physics::DefaultRaycastLayers, groundHitInfo);
}

void TrafficVehicle::ChangeLines() {
    // A change under way must finish first; a new direction halfway would leave the car between
    // lanes with currentLine still naming the old one.
    if (changingLines == ChangingLines::Left || changingLines == ChangingLines::Right || canChangeLane) return;
    int coin = engine::Random::Range(0, 2);
    isRightHit = TurnRight();
    isLeftHit = TurnLeft();
    // Boxed in on both sides, the request is dropped without touching any state. With one side
    // blocked the other is taken, and the coin decides only when both are free.
    if (isRightHit && isLeftHit) return;
    if (isRightHit) changingLines = ChangingLines::Left;
    else if (isLeftHit) changingLines = ChangingLines::Right;
    else changingLines = coin == 0 ? ChangingLines::Left : ChangingLines::Right;
    canChangeLane = true;
    // Frees x at once instead of waiting for VehicleMovement() in the next physics step.
    SetLocks(kLaneChangeLock);
}

// The exists flag is needed because 0 is also a valid lane position. It stays false without a
// spawner, for an index out of range and for an empty marker.
float TrafficVehicle::LaneX(int lane, bool& exists) const {
    exists = false;
    TrafficSpawner* spawner = TrafficSpawner::Instance();
    if (!spawner || lane < 0 || lane >= static_cast<int>(spawner->trafficLanes.size())) return 0.0f;
    GameObject* marker = spawner->trafficLanes[static_cast<std::size_t>(lane)].get();
    if (!marker) return 0.0f;
    exists = true;
    return marker->transform().position().x;
}

// Also ends a completed change. Both fields are cleared together because ChangeLines() refuses
// requests while either is set.
void TrafficVehicle::GiveUpLaneChange() {
    canChangeLane = false;
    changingLines = ChangingLines::Straight;
}

void TrafficVehicle::Steering() {
    if (immobilized || laneType == LaneType::NotSwitchable) return;
    TrafficSpawner* spawner = TrafficSpawner::Instance();
    if (!spawner) return;
    const int laneCount = static_cast<int>(spawner->trafficLanes.size());
    const float x = transform().position().x;
    bool markerExists = false;

    switch (changingLines) {
    case ChangingLines::Straight:
        steeringAngle = initialAngle;
        return;
    case ChangingLines::Left: {
        // On a two-way road the lowest lane this car may enter is 2: from lane 3 it can still go
        // left, from lane 2 it cannot. On a one-way road it can go down to lane 0.
        int leftEdge = spawner->laneType == TrafficSpawner::LaneType::TwoWays ? 3 : 1;
        if (currentLine < leftEdge) {
            signalsOn = SignalsOn::Off;
            // At the edge the change turns to the other side, unless that side was blocked when
            // ChangeLines() probed it.
            if (isRightHit) GiveUpLaneChange();
            else changingLines = ChangingLines::Right;
            return;
        }
        if (isLeftHit) {
            GiveUpLaneChange();
            return;
        }
        float targetX = LaneX(currentLine - 1, markerExists);
        if (!markerExists) {
            GiveUpLaneChange();
            return;
        }
        // Done within 0.1 of the marker: with the marker at x = 2.0, the change ends at 2.1 or
        // below. A one-sided test also catches a car that overshoots in one step.
        if (x <= targetX + 0.1f) {
            signalsOn = SignalsOn::Off;
            GiveUpLaneChange();
            if (auto* body = Body()) body->SetAngularVelocity(Vec3(0.0f));
            // Locking x now stops the yaw still left in the heading from carrying the car past the
            // lane while it straightens.
            SetLocks(kGroundLock);
            currentLine -= 1;
            return;
        }
        // The yaw is applied to initialAngle, not to the current heading, so repeated steps do not
        // add up. An oncoming car must turn the opposite way to reach the same lane.
        steeringAngle = initialAngle * engine::Euler(0.0f, isReversed ? kLaneChangeYaw : -kLaneChangeYaw, 0.0f);
        signalsOn = SignalsOn::Left;
        return;
    }
    case ChangingLines::Right: {
        // The last lane has no neighbour on this side; the rest mirrors the left case, with x
        // growing towards the marker.
        if (currentLine >= laneCount - 1) {
            signalsOn = SignalsOn::Off;
            if (isLeftHit) GiveUpLaneChange();
            else changingLines = ChangingLines::Left;
            return;
        }
        if (isRightHit) {
            GiveUpLaneChange();
            return;
        }
        float targetX = LaneX(currentLine + 1, markerExists);
        if (!markerExists) {
            GiveUpLaneChange();
            return;
        }
        if (x >= targetX - 0.1f) {
            signalsOn = SignalsOn::Off;
            GiveUpLaneChange();
            if (auto* body = Body()) body->SetAngularVelocity(Vec3(0.0f));
            SetLocks(kGroundLock);
            currentLine += 1;
            return;
        }
        steeringAngle = initialAngle * engine::Euler(0.0f, isReversed ? -kLaneChangeYaw : kLaneChangeYaw, 0.0f);
        signalsOn = SignalsOn::Right;
        return;
    }
    }
}

void TrafficVehicle::Lights() {
    if (!engine::Screen::shown) return;   // lamps nobody sees
    const float dt = Time::deltaTime;
    signalTimer += dt;
    // Lamps are lit for the first half of a one-second cycle.
    const bool lit = signalTimer < 0.5f;
    for (auto& ref : signalLights) {
        engine::Light* light = ref.get();
        if (!light) continue;
        float side = light->transform().localPosition.x;
        switch (signalsOn) {
        case SignalsOn::Off: light->intensity = 0.0f; break;
        case SignalsOn::Left:
            if (side < 0.0f) light->intensity = lit ? maxSignalLightIntensity : 0.0f;
            break;
        case SignalsOn::Right:
            if (side > 0.0f) light->intensity = lit ? maxSignalLightIntensity : 0.0f;
            break;
        case SignalsOn::All: light->intensity = lit ? maxSignalLightIntensity : 0.0f; break;
        }
    }
    // With signals off the timer runs on, so a new signal may begin with one dark frame: at 7.3
    // the lamps stay dark, then the cycle restarts from 0.
    if (signalsOn != SignalsOn::Off && signalTimer >= 1.0f) signalTimer = 0.0f;

    // The clamp keeps a frame longer than 0.1 s from overshooting the target intensity.
    const float blend = engine::Mathf::Clamp01(dt * 10.0f);
    const float headTarget = headlightsOn ? maxHeadlightIntensity : 0.0f;
    for (auto& ref : headLights)
        if (engine::Light* light = ref.get()) light->intensity += (headTarget - light->intensity) * blend;
    // With headlights on, the brake lamps double as tail lights at 30 percent: 0.06 for a maximum
    // of 0.2.
    const float brakeTarget = brakingOn ? maxBrakeLightIntensity
                                        : (headlightsOn ? 0.3f * maxBrakeLightIntensity : 0.0f);
    for (auto& ref : brakeLights)
        if (engine::Light* light = ref.get()) light->intensity += (brakeTarget - light->intensity) * blend;
}

void TrafficVehicle::Wheels() {
    if (!engine::Screen::shown) return;
    const float dt = Time::deltaTime;
    for (auto& ref : wheelModels) {
        GameObject* wheel = ref.get();
        if (!wheel) continue;
        // Kept within a turn so a long run does not eat the float's precision.
        wheelRotation = std::fmod(wheelRotation + desiredSpeed * 20.0f * dt, 360.0f);
        wheel->transform().localRotation = engine::Euler(wheelRotation, 0.0f, 0.0f);
    }
    if (laneType == LaneType::NotSwitchable) return;
    for (auto& ref : steeringWheels) {
        GameObject* wheel = ref.get();
        if (!wheel) continue;
        wheel->transform().localRotation = Nlerp(wheel->transform().localRotation, steeringAngle, Time::fixedDeltaTime);
    }
}

void TrafficVehicle::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject() || !other.gameObject()->CompareTag("DeadZone")) return;
    // The volume the bus is paid by reaches across the road, into the off-road volumes from the
    // outer lanes: only the car itself leaving the road counts.
    if (BodyTouches(other)) gameObject()->SetActive(false);
}

bool TrafficVehicle::BodyTouches(const engine::Collider& zone) const {
    Vec3 zoneLo, zoneHi;
    if (!WorldBounds(zone, zoneLo, zoneHi)) return true;   // a shape we cannot measure: trust the contact
    for (const engine::Collider* solid : solids_) {
        Vec3 lo, hi;
        if (!solid->enabled) continue;
        if (!WorldBounds(*solid, lo, hi)) return true;
        // Two boxes overlap only if their ranges meet on all three axes. Touching counts: ranges
        // -1 to 1 and 1 to 5 meet at 1.
        if (glm::all(glm::lessThanEqual(lo, zoneHi)) && glm::all(glm::lessThanEqual(zoneLo, hi))) return true;
    }
    return false;
}

void TrafficVehicle::OnCollisionEnter(const engine::Collision& collision) {
    // Contacts in the first half second after a reset are ignored, so a car placed against another
    // does not vanish at once.
    if (immobilized || spawnProtection < kSpawnProtection) return;
    // The tag may sit on the collider's own object or on the object holding the body, so both are
    // tested.
    GameObject* bodyObject = collision.rigidbody ? collision.rigidbody->gameObject() : nullptr;
    if (!TaggedAny(collision.gameObject) && !TaggedAny(bodyObject)) return;
    // Set before deactivation, so another contact reported for the same crash returns early.
    immobilized = true;
    signalsOn = SignalsOn::All;
    changingLines = ChangingLines::Straight;
    gameObject()->SetActive(false);
}

} // namespace game
