#pragma once

#include "engine/core/Systems.h"
#include "engine/math/Math.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RaycastHit.h"

#include <cstdint>
#include <memory>
#include <vector>

class btCollisionObject;
class btDiscreteDynamicsWorld;

namespace engine {

class Behaviour;
class Collider;
class GameObject;
class Rigidbody;

// The fixed-step simulation on a single-threaded Bullet world. Colliders and bodies register
// themselves when attached; before each step the world catches up with what game code changed
// (activation, enabled, isTrigger, sizes, moved transforms, body settings), steps, writes the
// dynamic bodies back to their transforms and works out which contacts and overlaps began, went
// on or ended. DispatchCallbacks then calls the behaviours of both sides. Solid contacts are
// Bullet's manifolds; a pair with a trigger never reaches Bullet's narrowphase: the broadphase
// finds it and Overlaps (Overlap.h) says whether the two volumes meet.
//
// Callbacks go to the active, enabled behaviours of the collider's own object and, when the
// collider is part of a body on an ancestor, of the body's object too. Pairs are per collider:
// a body with two colliders in one trigger gets two enters. Stay is sent from the step after the
// enter. A collider that leaves the world while overlapping (object deactivated, collider
// disabled, body removed, destroyed) leaves its overlaps silently, with no exit on either side:
// a car switched off beside the bus must not count as passed.
class PhysicsWorld : public FixedStepSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The most recently created world still alive (the engine's).
    static PhysicsWorld* Current();

    void Step(World& world, float dt) override;
    void DispatchCallbacks(World& world) override;

    // Ray casts against solid colliders as the last step left them.
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask, RaycastHit* hit);
    int RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                   std::vector<RaycastHit>& hits);

    btDiscreteDynamicsWorld* dynamicsWorld();
    int colliderCount() const { return static_cast<int>(colliders_.size()); }
    int bodyCount() const { return static_cast<int>(bodies_.size()); }

private:
    friend class Collider;
    friend class Rigidbody;
    struct Impl;
    struct RayQuery;

    struct Pair {
        std::uint32_t idA = 0, idB = 0;
        Collider* a = nullptr;     // the lower id
        Collider* b = nullptr;
        bool trigger = false;
        int count = 0;
        ContactPoint points[4];    // for a: normals point from b towards a
        Vec3 relativeVelocity{0.0f};   // b's minus a's
    };
    enum class EventType : std::uint8_t { CollisionEnter, TriggerEnter, TriggerStay, TriggerExit };
    struct Event {
        EventType type;
        Pair pair;
    };
    struct RayCandidate {
        Collider* collider;
        float distance;
        Vec3 normal;
    };

    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(Rigidbody& b);
    void Unregister(Rigidbody& b);
    void Teleport(Rigidbody& b, const Vec3& p, const Quat& q);

    void SyncColliders();
    void SyncBodies(float dt);
    void SyncBodyTriggers();
    void WriteBack();
    void CollectContacts();
    void OverlapTrigger(const btCollisionObject* a, const btCollisionObject* b);

    void LeaveWorld(Collider& c);
    void EnterWorld(Collider& c);
    void RemoveChildNow(Rigidbody& b, Collider& c);
    void RebuildShapes();
    void AddBody(Rigidbody& b);
    void RemoveBody(Rigidbody& b);
    void ApplyMass(Rigidbody& b);
    void IntegrateVelocity(Rigidbody& b, float dt);
    Collider* Resolve(const btCollisionObject* object, int childIndex) const;
    void VisitRay(RayQuery& q, const btCollisionObject* object);
    void RunRay(RayQuery& q);
    void Fill(const RayCandidate& c, const Vec3& origin, const Vec3& direction, RaycastHit& hit) const;
    template <class F>
    void Deliver(Collider& self, F&& call);
    static void DeliverTo(GameObject* object, const auto& call);

    std::unique_ptr<Impl> impl_;
    std::vector<Collider*> colliders_;   // registration order
    std::vector<Rigidbody*> bodies_;
    std::vector<Pair> previous_, current_;
    std::vector<Pair> triggerPairs_;     // overlaps found during this step
    std::vector<Event> events_;
    std::vector<RayCandidate> rayHits_;
    std::uint32_t nextId_ = 1;
    bool topologyDirty_ = true;
    PhysicsWorld* previousCurrent_ = nullptr;
};

} // namespace engine
