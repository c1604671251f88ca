/*
 * Runs a Bullet world behind the engine's colliders and rigid bodies and turns what a step finds
 * into enter, stay and exit events. Step pulls transforms and settings into Bullet, advances it
 * once, writes poses back and compares this step's pairs with the last one's; DispatchCallbacks
 * later delivers the events. Ray queries use only the leaf boxes of Bullet's broadphase and
 * intersect boxes and spheres with code of their own. Colliders and bodies are held as raw
 * pointers, so while the world lives they must be unregistered before they are freed. Ids given at
 * registration settle the order of pairs and of equally distant hits.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/BulletMemory.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Overlap.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace engine {

using bt::FromBt;
using bt::ToBt;
using Kind = Collider::Shape::Kind;

namespace {

// Set by the newest world's constructor, which keeps the former value in previousCurrent_ so the
// destructor can put it back.
PhysicsWorld* g_current = nullptr;

// Caps ray length, so the default of infinity becomes a finite number before it reaches the box
// tests.
constexpr float kMaxRayDistance = 1.0e6f;
// Floor for half extents and radii, so a collider scaled to zero still gives Bullet a shape with
// volume.
constexpr float kMinExtent = 1.0e-4f;
constexpr float kBoxMargin = 0.04f;
const btVector3 kZero(0.0f, 0.0f, 0.0f);

// Tells the engine's own objects from others placed in the same Bullet world. The user pointer and
// the other user indices are read as below only when this holds.
bool IsOurs(const btCollisionObject* o) {
    return o->getUserIndex() == bt::kKindCollider || o->getUserIndex() == bt::kKindBody;
}

// Which pairs Bullet looks at: anything against a dynamic body, and a trigger against anything
// that belongs to a body (kinematic included, which Bullet's default filter leaves out).
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        // The callback replaces Bullet's group and mask test, so for foreign objects that test is
        // repeated here.
        if (!IsOurs(a) || !IsOurs(b))
            return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
                   (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
        // The flags are merged because the tests below ask whether either side has them. A static
        // trigger and a kinematic body give trigger plus moving and pass; a static trigger and a
        // static wall have no moving side and fail.
        const int f = a->getUserIndex2() | b->getUserIndex2();
        // A body without solid children has nothing to meet, yet its dynamic flag would let the
        // pair through further down.
        if (f & bt::kFlagNoShape) return false;
        // Index 3 is the owning body's id, so a body does not meet its own triggers, nor do these
        // meet one another. Zero stands for no owner and must not count as a match.
        if (a->getUserIndex3() != 0 && a->getUserIndex3() == b->getUserIndex3()) return false;
        if (f & bt::kFlagDynamic) return true;
        return (f & bt::kFlagTrigger) && (f & bt::kFlagMoving);
    }
};

// Maps a point of `from`'s local frame into the unscaled frame of its ancestor `body`.
void MapToBody(const Transform& from, const Transform& body, const Vec3& localPoint, Vec3& pos,
               Quat& rot, Vec3& scale) {
    pos = localPoint;
    rot = Quat(1.0f, 0.0f, 0.0f, 0.0f);
    scale = Vec3(1.0f);
    // Climbs towards the body and stops before applying the body's own local pose. A point at x =
    // 1 under a child scaled by 2 and offset by 3 becomes 1 * 2 + 3 = 5.
    for (const Transform* t = &from; t && t != &body; t = t->parent()) {
        pos = t->localPosition + t->localRotation * (t->localScale * pos);
        rot = t->localRotation * rot;
        scale *= t->localScale;
    }
    // The pose Bullet gets for the body carries no scale, so the body's world scale goes into the
    // offset and the extents: with a scale of 2, that 5 becomes 10.
    const Vec3 bodyScale = body.lossyScale();
    pos *= bodyScale;
    scale *= bodyScale;
}

// Half extents of a box, or a sphere's radius in x. Size 2 under scale 3 gives a half extent of 3.
// A sphere takes the largest axis, so radius 0.5 under (1, 2, 3) gives 1.5. Signs are dropped, so
// mirrored scales still give positive extents.
Vec3 Extents(const Collider::Shape& s, const Vec3& scale) {
    const Vec3 a = glm::abs(scale);
    if (s.kind == Kind::Box) return glm::max(glm::abs(s.size) * a * 0.5f, Vec3(kMinExtent));
    const float r = std::fabs(s.radius) * std::max({a.x, a.y, a.z});
    return Vec3(std::max(r, kMinExtent), 0.0f, 0.0f);
}

// Ray against an oriented box; a ray starting inside does not hit it.
bool RayBox(const Vec3& o, const Vec3& d, const Vec3& center, const Quat& rot, const Vec3& half,
            float maxT, float& tHit, Vec3& normal) {
    // In the box's own frame the box is axis aligned about the origin, and each axis limits t by
    // one pair of planes.
    const Quat inv = glm::conjugate(rot);
    const Vec3 lo = inv * (o - center);
    const Vec3 ld = inv * d;
    if (std::fabs(lo.x) <= half.x && std::fabs(lo.y) <= half.y && std::fabs(lo.z) <= half.z) return false;
    float tEnter = -Mathf::Infinity, tExit = Mathf::Infinity;
    int axis = -1;
    float sign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to two faces either misses outright or is not limited by them; dividing
        // by so small a component would give useless values of t.
        if (std::fabs(ld[i]) < 1e-12f) {
            if (std::fabs(lo[i]) > half[i]) return false;
            continue;
        }
        const float invD = 1.0f / ld[i];
        float t1 = (-half[i] - lo[i]) * invD;
        float t2 = (half[i] - lo[i]) * invD;
        if (t1 > t2) std::swap(t1, t2);
        // The latest entry over the axes is where the ray meets the box, and its axis names the
        // face. Going along +x from x = -5 at half extent 1, t1 is 4 and t2 is 6: a hit at 4 on
        // the -x face, hence the sign of -1.
        if (t1 > tEnter) {
            tEnter = t1;
            axis = i;
            sign = ld[i] > 0.0f ? -1.0f : 1.0f;
        }
        tExit = std::min(tExit, t2);
        if (tEnter > tExit) return false;
    }
    // axis is still -1 if each component was skipped as parallel. A negative entry means the box
    // lies behind the origin, since starts inside it were turned away above.
    if (axis < 0 || tEnter < 0.0f || tEnter > maxT) return false;
    Vec3 n(0.0f);
    n[axis] = sign;
    tHit = tEnter;
    normal = rot * n;
    return true;
}

// Solves the quadratic for a direction of unit length, so no division by its squared length
// appears. With the centre 5 ahead and radius 1, c is 24, b is -5 and disc is 1, so t is 4. A
// start inside or on the surface gives c <= 0 and counts as no hit.
bool RaySphere(const Vec3& o, const Vec3& d, const Vec3& center, float radius, float maxT, float& tHit,
               Vec3& normal) {
    const Vec3 oc = o - center;
    const float c = glm::dot(oc, oc) - radius * radius;
    if (c <= 0.0f) return false;
    const float b = glm::dot(oc, d);
    // From outside, a ray heading away from the centre or square to it cannot reach the sphere.
    if (b >= 0.0f) return false;
    const float disc = b * b - c;
    if (disc < 0.0f) return false;
    const float t = -b - std::sqrt(disc);
    if (t < 0.0f || t > maxT) return false;
    tHit = t;
    normal = Normalized(o + d * t - center);
    return true;
}

} // namespace

// Member order is part of the design: destruction runs in reverse, so the world goes first and
// then the solver, broadphase, dispatcher and configuration it points to.
struct PhysicsWorld::Impl {
    // Knows its world, for the near callback.
    struct Dispatcher : btCollisionDispatcher {
        using btCollisionDispatcher::btCollisionDispatcher;
        PhysicsWorld* owner = nullptr;
    };

    // A pair with a trigger on either side skips Bullet's contact generation: a trigger only needs
    // to know whether it overlaps, and box-box manifolds for triggers were most of the step.
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
        auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        // Foreign objects and solid pairs keep Bullet's usual path, which fills the manifolds
        // CollectContacts reads.
        if (!IsOurs(o0) || !IsOurs(o1) || !((o0->getUserIndex2() | o1->getUserIndex2()) & bt::kFlagTrigger)) {
            btCollisionDispatcher::defaultNearCallback(pair, d, info);
            return;
        }
        // needsCollision still drops pairs with both sides asleep or set to ignore each other, as
        // the default callback would. The cast holds because this callback is set only on Impl's
        // own dispatcher.
        if (d.needsCollision(o0, o1)) static_cast<Dispatcher&>(d).owner->OverlapTrigger(o0, o1);
    }

    PairFilter filter;   // first in, last out: the pair cache keeps a pointer to it
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

// State of one ray, handed from the public casts through RunRay to VisitRay. The direction has
// unit length and maxDistance is finite. With all set, hits go to rayHits_ and best stays empty.
struct PhysicsWorld::RayQuery {
    Vec3 origin{0.0f}, direction{0.0f};
    float maxDistance = 0.0f;
    int mask = 0;
    bool all = false;
    RayCandidate best{nullptr, 0.0f, Vec3(0.0f)};
};

// The comma expression runs InstallBulletPool before any Bullet object of Impl is constructed.
PhysicsWorld::PhysicsWorld() : impl_((bt::InstallBulletPool(), std::make_unique<Impl>())) {
    btDiscreteDynamicsWorld& w = impl_->world;
    impl_->dispatcher.owner = this;
    impl_->dispatcher.setNearCallback(&Impl::NearCallback);
    // Gravity, drag and velocity limits are applied by us before each step.
    w.setGravity(kZero);
    // Static colliders sleep; their bounds are refreshed when they move.
    w.setForceUpdateAllAabbs(false);
    w.getPairCache()->setOverlapFilterCallback(&impl_->filter);
    // These buffers are cleared and reused, so room gained once serves later steps and casts.
    previous_.reserve(256);
    current_.reserve(256);
    triggerPairs_.reserve(256);
    events_.reserve(256);
    rayHits_.reserve(64);
    // Creating a world resets gravity, so a custom value has to be set after this.
    Physics::gravity = Physics::kDefaultGravity;
    previousCurrent_ = g_current;
    g_current = this;
}

// Colliders and bodies still registered own their Bullet objects and may outlive the world, so
// they are taken out and reset to an unregistered state.
PhysicsWorld::~PhysicsWorld() {
    for (Collider* c : colliders_) {
        // Body parts have no object of their own in Bullet; they go with their body in the second
        // loop.
        if (c->mode_ == Collider::Mode::Static || c->mode_ == Collider::Mode::Trigger) impl_->world.removeCollisionObject(c->btObject_.get());
        c->mode_ = Collider::Mode::Out;
        c->owner_ = c->resolvedOwner_ = nullptr;
        c->childIndex_ = -1;
        c->resolved_ = false;
        c->world_ = nullptr;
    }
    for (Rigidbody* b : bodies_) {
        if (b->inWorld_) impl_->world.removeRigidBody(b->body_.get());
        b->inWorld_ = false;
        b->children_.clear();
        b->shapeDirty_ = true;
        b->world_ = nullptr;
    }
    if (g_current == this) g_current = previousCurrent_;
}

PhysicsWorld* PhysicsWorld::Current() { return g_current; }

// Objects added through this by other code are told apart by IsOurs and keep Bullet's default
// filtering.
btDiscreteDynamicsWorld* PhysicsWorld::dynamicsWorld() { return &impl_->world; }

// ---------------------------------------------------------------------------------------------
// Registration

void PhysicsWorld::Register(Collider& c) {
    // Only records the collider. SyncColliders builds its shape and enters it at the next step, so
    // a ray cast before then does not meet it.
    c.world_ = this;
    // Ids rise with registration and, unlike addresses, do not vary between runs that register in
    // the same order.
    c.id_ = nextId_++;
    c.resolved_ = false;
    colliders_.push_back(&c);
}

void PhysicsWorld::Unregister(Collider& c) {
    // Must come first, while mode_ and owner_ still tell where the collider sits.
    LeaveWorld(c);
    std::erase(colliders_, &c);
    // With its old pairs forgotten, no exit event is made later for a collider that is gone.
    std::erase_if(previous_, [&](const Pair& p) { return p.a == &c || p.b == &c; });
    // Blanked, not erased: this can run from a callback while DispatchCallbacks holds a reference
    // into the list.
    for (Event& e : events_)
        if (e.pair.a == &c || e.pair.b == &c) e.pair.a = e.pair.b = nullptr;
    c.resolvedOwner_ = nullptr;
    c.resolved_ = false;
    c.world_ = nullptr;
}

void PhysicsWorld::Register(Rigidbody& b) {
    b.world_ = this;
    b.id_ = nextId_++;
    // Makes the next step rebuild the compound and apply the mass before AddBody first hands the
    // body to Bullet.
    b.shapeDirty_ = b.massDirty_ = true;
    bodies_.push_back(&b);
    // Colliders under this object may now belong to it, so the next step looks up each owner
    // again.
    topologyDirty_ = true;
}

void PhysicsWorld::Unregister(Rigidbody& b) {
    // Taken out first, so that Bullet does not hold a body whose compound is being emptied.
    if (b.inWorld_) RemoveBody(b);
    for (Collider* c : colliders_) {
        if (c->owner_ == &b) LeaveWorld(*c);
        // Checked apart from owner_, because a collider that is switched off can have a resolved
        // owner without being in the world. It stays registered and finds its owner anew at the
        // next step.
        if (c->resolvedOwner_ == &b) {
            c->resolvedOwner_ = nullptr;
            c->resolved_ = false;
        }
    }
    std::erase(bodies_, &b);
    while (int n = b.compound_->getNumChildShapes()) b.compound_->removeChildShapeByIndex(n - 1);
    b.children_.clear();
    b.body_->setCollisionShape(b.emptyShape_.get());
    b.world_ = nullptr;
    topologyDirty_ = true;
}

void PhysicsWorld::Teleport(Rigidbody& b, const Vec3& p, const Quat& q) {
    btRigidBody& body = *b.body_;
    const btTransform t = ToBt(p, q);
    // Setting both poses leaves no difference between them, so Bullet derives no velocity from the
    // jump.
    body.setWorldTransform(t);
    body.setInterpolationWorldTransform(t);
    if (!b.appliedKinematic_) body.updateInertiaTensor();
    const Transform& tr = b.gameObject()->transform();
    // Stores what the transform reads now, so SyncBodies does not see a move by game code. If the
    // transform changes only after this call, it counts as another move.
    b.lastPos_ = tr.position();
    b.lastRot_ = tr.rotation();
    // Refreshed at once, so ray casts before the next step find the body in its new place.
    if (b.inWorld_) impl_->world.updateSingleAabb(&body);
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::Step(World&, float dt) {
    // Written as a negation so that NaN is rejected along with zero and negative steps.
    if (!(dt > 0.0f)) return;
    // The order matters: colliders mark the bodies whose shapes changed, bodies then rebuild and
    // take their poses, and only then can triggers be placed on them.
    SyncColliders();
    SyncBodies(dt);
    SyncBodyTriggers();
    // Emptied before Bullet steps, as the near callback appends to it during the step.
    triggerPairs_.clear();
    // One step of exactly dt: no sub-stepping, no interpolation, nothing from the wall clock.
    impl_->world.stepSimulation(dt, 0, dt);
    // Comes before CollectContacts, which reads the stepVelocity_ stored here for kinematic
    // bodies.
    WriteBack();
    // Ray casts between steps see the bodies where the step left them. Only dynamic bodies moved
    // in it: statics, triggers and kinematic bodies keep the bounds Bullet gave them at its start.
    // World order, as Bullet's own pass takes them, so its broadphase tree grows the same way.
    const btCollisionObjectArray& objects = impl_->world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        btCollisionObject* o = objects[i];
        if (o->isActive() && !o->isStaticOrKinematicObject()) impl_->world.updateSingleAabb(o);
    }
    CollectContacts();
}

// Compares each collider with what Bullet was last given. A new mode, owner, shape kind or extent
// makes it leave and enter again; a mere move only updates a transform.
void PhysicsWorld::SyncColliders() {
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        Collider& c = *colliders_[i];
        GameObject* g = c.gameObject();
        bool active = !g->IsBeingDestroyed();
        std::uintptr_t chain = 0;
        // One walk to the root finds whether an ancestor is switched off and hashes the chain of
        // parents, order included, so that reparenting shows up as a changed hash.
        for (const Transform* t = &g->transform(); t; t = t->parent()) {
            if (!t->gameObject()->activeSelf()) active = false;
            chain = (chain * 1000003u) ^ reinterpret_cast<std::uintptr_t>(t);
        }
        if (topologyDirty_ || !c.resolved_ || chain != c.chain_) {
            c.chain_ = chain;
            c.resolved_ = true;
            Rigidbody* owner = g->GetComponentInParent<Rigidbody>();
            // A body not registered here cannot hold the collider, which is then treated as having
            // no body.
            c.resolvedOwner_ = owner && owner->world_ == this ? owner : nullptr;
        }
        // Mode::Out, set by LeaveWorld, is what CollectContacts later looks at to hold back exit
        // events.
        if (!active || !c.enabled) {
            if (c.mode_ != Collider::Mode::Out) LeaveWorld(c);
            continue;
        }
        // A trigger stays an object of its own even under a body; only solid colliders are merged
        // into the compound.
        const Collider::Mode want = c.isTrigger ? Collider::Mode::Trigger : (c.resolvedOwner_ ? Collider::Mode::BodyPart : Collider::Mode::Static);
        Rigidbody* owner = want == Collider::Mode::Static ? nullptr : c.resolvedOwner_;

        const Collider::Shape s = c.shape();
        Vec3 pos, scale;
        Quat rot;
        // With an owner, pos and rot are relative to the body; without one they are a world pose.
        // pos_ and rot_ keep that double meaning, so code that reads them has to consider owner_.
        if (owner) {
            MapToBody(g->transform(), owner->gameObject()->transform(), s.center, pos, rot, scale);
        } else {
            const Transform& t = g->transform();
            pos = t.TransformPoint(s.center);
            rot = t.rotation();
            scale = t.lossyScale();
        }
        const Vec3 ext = Extents(s, scale);
        // Compared exactly: an unchanged hierarchy computes the same floats again, so nothing is
        // rebuilt at rest.
        if (want != c.mode_ || owner != c.owner_ || s.kind != c.builtKind_ || ext != c.extents_ || !c.btShape_) {
            // Has to run before the new values are stored, since it removes the collider by its
            // old mode and owner while the old shape is still alive.
            LeaveWorld(c);
            c.mode_ = want;
            c.owner_ = owner;
            c.pos_ = pos;
            c.rot_ = rot;
            if (s.kind != c.builtKind_ || ext != c.extents_ || !c.btShape_) {
                c.builtKind_ = s.kind;
                c.extents_ = ext;
                if (s.kind == Kind::Box) {
                    auto box = std::make_unique<btBoxShape>(ToBt(ext));
                    // Thin boxes get a smaller margin: half extents of (1, 0.1, 1) give min(0.04,
                    // 0.025) = 0.025. The full margin applies from a smallest half extent of 0.16
                    // upwards.
                    box->setMargin(std::min(kBoxMargin, 0.25f * std::min({ext.x, ext.y, ext.z})));
                    c.btShape_ = std::move(box);
                } else {
                    c.btShape_ = std::make_unique<btSphereShape>(ext.x);
                }
            }
            EnterWorld(c);
        } else if (pos != c.pos_ || rot != c.rot_) {
            c.pos_ = pos;
            c.rot_ = rot;
            if (want == Collider::Mode::BodyPart) {
                // If the compound is due for a rebuild, the new pose is picked up there from pos_
                // and rot_, and the child index may no longer fit until then.
                if (!owner->shapeDirty_ && c.childIndex_ >= 0)
                    owner->compound_->updateChildTransform(c.childIndex_, ToBt(pos, rot), true);
            } else if (!owner) {
                // Reached by static colliders and by triggers without a body. Both sleep, so
                // Bullet would not refresh their bounds by itself.
                c.btObject_->setWorldTransform(ToBt(pos, rot));
                impl_->world.updateSingleAabb(c.btObject_.get());
            }
            // A body's trigger follows the body in SyncBodyTriggers.
        }
    }
    topologyDirty_ = false;
}

// Undoes EnterWorld according to the current mode. On a collider already out it only resets
// fields, so callers need no check.
void PhysicsWorld::LeaveWorld(Collider& c) {
    switch (c.mode_) {
    case Collider::Mode::Static:
    case Collider::Mode::Trigger: impl_->world.removeCollisionObject(c.btObject_.get()); break;
    case Collider::Mode::BodyPart:
        if (c.owner_) RemoveChildNow(*c.owner_, c);
        break;
    case Collider::Mode::Out: break;
    }
    c.mode_ = Collider::Mode::Out;
    c.owner_ = nullptr;
    c.childIndex_ = -1;
}

// Expects mode_, owner_, pos_, rot_ and btShape_ to be set. A body part only marks its body as
// dirty; static colliders and triggers get a collision object of their own.
void PhysicsWorld::EnterWorld(Collider& c) {
    if (c.mode_ == Collider::Mode::BodyPart) {
        c.owner_->shapeDirty_ = true;   // joins the compound in RebuildShapes
        return;
    }
    if (!c.btObject_) c.btObject_ = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.btObject_;
    const bool trigger = c.mode_ == Collider::Mode::Trigger;
    const bool moving = c.owner_ != nullptr;
    o.setCollisionShape(c.btShape_.get());
    int flags = moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    // PairFilter, Resolve and the ray code read these fields. They are set before
    // addCollisionObject, which can ask the filter about new pairs at once.
    o.setUserPointer(&c);
    o.setUserIndex(bt::kKindCollider);
    o.setUserIndex2((trigger ? bt::kFlagTrigger : 0) | (moving ? bt::kFlagMoving : 0));
    o.setUserIndex3(moving ? static_cast<int>(c.owner_->id_) : 0);
    o.setFriction(bt::kFriction);
    o.setRestitution(0.0f);
    // On a body the stored pose is local, so it is chained onto the body's pose in Bullet.
    // SyncBodyTriggers places it again once the bodies have theirs for the step.
    const btTransform t = moving ? c.owner_->body_->getWorldTransform() * ToBt(c.pos_, c.rot_) : ToBt(c.pos_, c.rot_);
    o.setWorldTransform(t);
    o.setInterpolationWorldTransform(t);
    // A zero mask keeps triggers out of Bullet's own ray tests too (the vehicle package uses them).
    impl_->world.addCollisionObject(&o, trigger ? btBroadphaseProxy::SensorTrigger : btBroadphaseProxy::StaticFilter,
                                    trigger ? 0 : btBroadphaseProxy::AllFilter);
    // A trigger on a body has to stay awake, as Bullet refreshes bounds only for active objects
    // here. Standing objects may sleep, since a pair needs just one side awake.
    o.forceActivationState(moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
}

void PhysicsWorld::RemoveChildNow(Rigidbody& b, Collider& c) {
    // Mirrors Bullet's swap-with-last removal so the indices stay aligned with the compound.
    const int i = c.childIndex_;
    // Fails for a collider that has not joined the compound yet, whose index is -1.
    if (i >= 0 && i < static_cast<int>(b.children_.size()) && b.children_[static_cast<std::size_t>(i)] == &c) {
        b.compound_->removeChildShapeByIndex(i);
        b.children_[static_cast<std::size_t>(i)] = b.children_.back();
        // If c is itself the last child, this writes its own index back, which is why childIndex_
        // is set to -1 only after the block.
        b.children_[static_cast<std::size_t>(i)]->childIndex_ = i;
        b.children_.pop_back();
    }
    c.childIndex_ = -1;
    // The child had to go at once, as its shape may be replaced or freed before the next rebuild.
    // The rebuild is still needed to restore registration order, which the swap breaks ([A, B, C]
    // without A is [C, B]), and to renew the mass.
    b.shapeDirty_ = true;
}

// Works in three passes: empty the dirty bodies, refill them from the collider list, then set
// their shapes. The dirty flags stay up until the last pass because the second one selects by
// them.
void PhysicsWorld::RebuildShapes() {
    bool any = false;
    for (Rigidbody* b : bodies_) {
        if (!b->shapeDirty_) continue;
        any = true;
        // SyncBodies adds the body again through AddBody, the place where kFlagNoShape is worked
        // out from the new children.
        if (b->inWorld_) RemoveBody(*b);
        while (int n = b->compound_->getNumChildShapes()) b->compound_->removeChildShapeByIndex(n - 1);
        for (Collider* c : b->children_) c->childIndex_ = -1;
        b->children_.clear();
    }
    if (!any) return;
    // Registration order, so the compound is the same in every run.
    for (Collider* c : colliders_) {
        if (c->mode_ != Collider::Mode::BodyPart || !c->owner_ || !c->owner_->shapeDirty_) continue;
        Rigidbody& b = *c->owner_;
        // The position in children_ and in the compound must be the same number; Resolve and
        // OverlapTrigger depend on it.
        c->childIndex_ = static_cast<int>(b.children_.size());
        b.children_.push_back(c);
        b.compound_->addChildShape(ToBt(c->pos_, c->rot_), c->btShape_.get());
    }
    for (Rigidbody* b : bodies_) {
        if (!b->shapeDirty_) continue;
        b->body_->setCollisionShape(b->children_.empty() ? static_cast<btCollisionShape*>(b->emptyShape_.get())
                                                         : b->compound_.get());
        b->shapeDirty_ = false;
        // Inertia is computed from the compound, so a new shape calls for new mass properties.
        b->massDirty_ = true;
    }
}

// RebuildShapes and ApplyMass must have run before, as the flags here come from children_ and
// appliedKinematic_.
void PhysicsWorld::AddBody(Rigidbody& b) {
    btRigidBody& body = *b.body_;
    // Both motion flags are cleared first, since the body may have been of the other sort when it
    // was last in the world.
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.appliedKinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    body.setUserIndex2((b.appliedKinematic_ ? 0 : bt::kFlagDynamic) | bt::kFlagMoving |
                       (b.children_.empty() ? bt::kFlagNoShape : 0));
    body.setUserIndex3(static_cast<int>(b.id_));

    const Transform& tr = b.gameObject()->transform();
    btTransform t = ToBt(tr.position(), tr.rotation());
    // A pending move becomes the starting pose and not a motion: both Bullet poses are set alike
    // below, so the body pushes nothing on its way in.
    if (b.hasMovePos_) t.setOrigin(ToBt(b.movePos_));
    if (b.hasMoveRot_) t.setRotation(ToBt(b.moveRot_));
    // Lets WriteBack carry this pose to the transform even when the body is kinematic.
    b.moved_ = b.hasMovePos_ || b.hasMoveRot_;
    b.hasMovePos_ = b.hasMoveRot_ = false;
    body.setWorldTransform(t);
    body.setInterpolationWorldTransform(t);
    body.updateInertiaTensor();
    b.lastPos_ = tr.position();
    b.lastRot_ = tr.rotation();

    impl_->world.addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // With sleep ruled out, the body is integrated in each step and its bounds are refreshed after
    // it.
    body.forceActivationState(DISABLE_DEACTIVATION);
    b.inWorld_ = true;
}

// The velocity stays in the btRigidBody, so taking a body out to rebuild its shape and adding it
// again does not stop it.
void PhysicsWorld::RemoveBody(Rigidbody& b) {
    impl_->world.removeRigidBody(b.body_.get());
    b.inWorld_ = false;
}

void PhysicsWorld::ApplyMass(Rigidbody& b) {
    btRigidBody& body = *b.body_;
    if (b.isKinematic) {
        // Zero mass gives zero inverse mass, so contacts cannot push the body. The velocities are
        // cleared so that it does not keep the speed it had while dynamic.
        body.setMassProps(0.0f, kZero);
        body.setLinearVelocity(kZero);
        body.setAngularVelocity(kZero);
    } else {
        const float m = b.EffectiveMass();
        // Inertia of a solid unit cube, m * (1 + 1) / 12 on each axis, for a body without solid
        // colliders: a mass of 6 gives 1. With children the compound's own value replaces it.
        btVector3 inertia = btVector3(1.0f, 1.0f, 1.0f) * (m / 6.0f);
        if (!b.children_.empty()) b.compound_->calculateLocalInertia(m, inertia);
        body.setMassProps(m, inertia);
    }
    // setMassProps marks a massless body static; ours are kinematic or dynamic, set in AddBody.
    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
    body.updateInertiaTensor();
    // Remembering what was applied lets SyncBodies notice later edits to isKinematic and mass by
    // comparison.
    b.appliedKinematic_ = b.isKinematic;
    b.appliedMass_ = b.mass;
    b.massDirty_ = false;
}

void PhysicsWorld::SyncBodies(float dt) {
    // Goes first because it takes reshaped bodies out of the world and marks their mass dirty, and
    // the loop below settles both.
    RebuildShapes();
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody& b = *bodies_[i];
        GameObject* g = b.gameObject();
        const bool active = !g->IsBeingDestroyed() && g->activeInHierarchy();
        const bool kinematicChanged = b.isKinematic != b.appliedKinematic_;
        // A switch between kinematic and dynamic also needs a removal: AddBody sets the flags
        // PairFilter reads, and adding the body forms its pairs anew.
        if (b.inWorld_ && (!active || kinematicChanged)) RemoveBody(b);
        if (b.massDirty_ || kinematicChanged || b.mass != b.appliedMass_) ApplyMass(b);
        if (!active) continue;
        btRigidBody& body = *b.body_;

        if (!b.inWorld_) {
            AddBody(b);
        } else {
            const Transform& tr = g->transform();
            const Vec3 p = tr.position();
            const Quat r = tr.rotation();
            const bool moved = p != b.lastPos_ || r != b.lastRot_;
            if (b.hasMovePos_ || b.hasMoveRot_) {
                btTransform t = body.getWorldTransform();
                // Position and rotation are settled separately: a requested move wins, then a
                // changed transform, then the pose Bullet already has.
                if (b.hasMovePos_) t.setOrigin(ToBt(b.movePos_));
                else if (moved) t.setOrigin(ToBt(p));
                if (b.hasMoveRot_) t.setRotation(ToBt(b.moveRot_));
                else if (moved) t.setRotation(ToBt(r));
                body.setWorldTransform(t);
                // A kinematic body keeps its previous pose as the start of the move: Bullet turns
                // the difference into the velocity it pushes with.
                if (!b.appliedKinematic_) body.setInterpolationWorldTransform(t);
                b.moved_ = true;
                b.hasMovePos_ = b.hasMoveRot_ = false;
            } else if (moved) {
                // A transform set directly is a jump, so both poses change and a kinematic body
                // gains no velocity from it.
                const btTransform t = ToBt(p, r);
                body.setWorldTransform(t);
                body.setInterpolationWorldTransform(t);
            }
            if (moved) {
                b.lastPos_ = p;
                b.lastRot_ = r;
            }
            if (b.moved_ || moved) body.updateInertiaTensor();
        }

        // A factor of 0 locks an axis and 1 frees it. IntegrateVelocity reads the factors back
        // from the body, so they are set before it runs.
        if (b.constraints != b.appliedConstraints_) {
            const RigidbodyConstraints c = b.constraints;
            auto free = [&](RigidbodyConstraints f) { return HasAny(c, f) ? 0.0f : 1.0f; };
            body.setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                           free(RigidbodyConstraints::FreezePositionY),
                                           free(RigidbodyConstraints::FreezePositionZ)));
            body.setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                            free(RigidbodyConstraints::FreezeRotationY),
                                            free(RigidbodyConstraints::FreezeRotationZ)));
            b.appliedConstraints_ = c;
        }
        if (!b.appliedKinematic_) IntegrateVelocity(b, dt);
    }
}

void PhysicsWorld::IntegrateVelocity(Rigidbody& b, float dt) {
    // Our own integration of gravity and forces, then drag the way game engines define it:
    // v *= 1 - dt * drag, never below zero. Bullet's damping is a different curve.
    btRigidBody& body = *b.body_;
    // The stored accelerations hold for one step; they are zeroed at the end so that they are not
    // applied again.
    Vec3 a = b.accel_;
    if (b.useGravity) a += Physics::gravity;
    Vec3 v = FromBt(body.getLinearVelocity()) + a * dt;
    // A frozen axis loses the velocity it already had, not just this step's gain.
    v *= FromBt(body.getLinearFactor());
    // At dt 0.02, drag 5 keeps 0.9 of the velocity. Drag 60 would give -0.2 and reverse the
    // motion, so the factor stops at 0.
    v *= std::max(0.0f, 1.0f - dt * std::max(0.0f, b.drag));

    Vec3 w = FromBt(body.getAngularVelocity()) + b.angularAccel_ * dt;
    w *= FromBt(body.getAngularFactor());
    w *= std::max(0.0f, 1.0f - dt * std::max(0.0f, b.angularDrag));
    const float maxW = std::max(0.0f, b.maxAngularVelocity);
    const float w2 = glm::dot(w, w);
    // Shortens the vector but keeps its axis: a speed of 10 with a limit of 7 is multiplied by
    // 0.7. w2 is above zero here, so the division is defined.
    if (w2 > maxW * maxW) w *= maxW / std::sqrt(w2);

    body.setLinearVelocity(ToBt(v));
    body.setAngularVelocity(ToBt(w));
    b.accel_ = Vec3(0.0f);
    b.angularAccel_ = Vec3(0.0f);
    // Kept from before Bullet resolves contacts, so a collision reports the speed of approach and
    // not what remains after the impact.
    b.stepVelocity_ = v;
}

// Runs after SyncBodies, when the bodies have this step's starting poses. No bounds are refreshed
// here, since these triggers stay active and Bullet updates them during the step.
void PhysicsWorld::SyncBodyTriggers() {
    for (Collider* c : colliders_) {
        if (c->mode_ != Collider::Mode::Trigger || !c->owner_) continue;
        c->btObject_->setWorldTransform(c->owner_->body_->getWorldTransform() * ToBt(c->pos_, c->rot_));
    }
}

void PhysicsWorld::WriteBack() {
    for (Rigidbody* b : bodies_) {
        if (!b->inWorld_) continue;
        btRigidBody& body = *b->body_;
        // Bullet derives a kinematic body's velocity from its two poses during the step. Its
        // transform is written only after a requested move; otherwise game code already holds the
        // pose.
        if (b->appliedKinematic_) {
            b->stepVelocity_ = FromBt(body.getLinearVelocity());
            if (!b->moved_) continue;
        }
        b->moved_ = false;
        const btTransform& t = body.getWorldTransform();
        Transform& tr = b->gameObject()->transform();
        tr.SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
        // What the transform reads back, so only a later change by game code counts as a move.
        b->lastPos_ = tr.position();
        b->lastRot_ = tr.rotation();
    }
}

// ---------------------------------------------------------------------------------------------
// Contacts and callbacks

Collider* PhysicsWorld::Resolve(const btCollisionObject* o, int childIndex) const {
    switch (o->getUserIndex()) {
    case bt::kKindCollider: return static_cast<Collider*>(o->getUserPointer());
    case bt::kKindBody: {
        auto* b = static_cast<const Rigidbody*>(o->getUserPointer());
        if (b->children_.empty()) return nullptr;
        const int n = static_cast<int>(b->children_.size());
        // For a compound, the contact's index is the child's number. An index out of range, such
        // as Bullet's default of -1, falls back to the first child.
        return b->children_[static_cast<std::size_t>(childIndex >= 0 && childIndex < n ? childIndex : 0)];
    }
    // Foreign objects resolve to null, and CollectContacts skips their contacts.
    default: return nullptr;
    }
}

void PhysicsWorld::OverlapTrigger(const btCollisionObject* o0, const btCollisionObject* o1) {
    // Pairs are per collider: one side is a trigger's own object, the other may be a body whose
    // children meet it one by one, placed as Bullet's compound places them.
    if (o0->getUserIndex() != bt::kKindCollider) std::swap(o0, o1);
    if (o0->getUserIndex() != bt::kKindCollider) return;
    // Describes the collider from builtKind_ and extents_, the values its Bullet shape was made
    // from, so the two agree.
    auto place = [](const Collider& c, const btTransform& t) {
        OverlapVolume v;
        v.kind = c.builtKind_;
        v.center = FromBt(t.getOrigin());
        for (int i = 0; i < 3; ++i) v.axes[i] = FromBt(t.getBasis().getColumn(i));
        v.half = c.extents_;
        if (c.builtKind_ == Kind::Box) v.rounding = c.btShape_->getMargin();
        return v;
    };
    Collider& self = *static_cast<Collider*>(o0->getUserPointer());
    const OverlapVolume mine = place(self, o0->getWorldTransform());
    auto velocityOf = [](const Collider* c) { return c->owner_ ? c->owner_->stepVelocity_ : Vec3(0.0f); };
    auto test = [&](Collider& other, const btTransform& t) {
        if (&other == &self || !Overlaps(mine, place(other, t))) return;
        // The lower id becomes a, so a pair has the same key in each step whichever side Bullet
        // lists first.
        const bool swap = other.id_ < self.id_;
        Pair& p = triggerPairs_.emplace_back();
        p.a = swap ? &other : &self;
        p.b = swap ? &self : &other;
        p.idA = p.a->id_;
        p.idB = p.b->id_;
        p.trigger = true;
        // Velocity of b as seen from a: with a moving at 3 and b at rest it is -3.
        p.relativeVelocity = velocityOf(p.b) - velocityOf(p.a);
    };
    if (o1->getUserIndex() == bt::kKindCollider) {
        test(*static_cast<Collider*>(o1->getUserPointer()), o1->getWorldTransform());
    } else if (o1->getUserIndex() == bt::kKindBody) {
        const auto* b = static_cast<const Rigidbody*>(o1->getUserPointer());
        const btCompoundShape& shape = *b->compound_;
        const int n = std::min(shape.getNumChildShapes(), static_cast<int>(b->children_.size()));
        for (int i = 0; i < n; ++i)
            test(*b->children_[static_cast<std::size_t>(i)], o1->getWorldTransform() * shape.getChildTransform(i));
    }
}

// Gathers this step's pairs from the manifolds and triggerPairs_, sorts and merges them by key,
// then walks them beside last step's list to tell entering, staying and leaving pairs apart. The
// final swap makes this list the sorted input for the next step.
void PhysicsWorld::CollectContacts() {
    events_.clear();
    current_.clear();
    auto velocityOf = [](const Collider* c) { return c->owner_ ? c->owner_->stepVelocity_ : Vec3(0.0f); };
    btDispatcher& d = impl_->dispatcher;
    const int manifolds = d.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            Collider* c0 = Resolve(m->getBody0(), pt.m_index0);
            Collider* c1 = Resolve(m->getBody1(), pt.m_index1);
            // Solid contacts count from Bullet's contact margin (stable while resting).
            if (!c0 || !c1 || c0 == c1) continue;
            const bool swap = c1->id_ < c0->id_;
            Collider* a = swap ? c1 : c0;
            Collider* b = swap ? c0 : c1;
            Pair* p = nullptr;
            // A cheap look at the latest entry catches points of the same pair in a row; repeats
            // further back are merged after the sort.
            if (!current_.empty() && current_.back().a == a && current_.back().b == b) p = &current_.back();
            if (!p) {
                p = &current_.emplace_back();
                p->idA = a->id_;
                p->idB = b->id_;
                p->a = a;
                p->b = b;
                p->relativeVelocity = velocityOf(b) - velocityOf(a);
            }
            if (p->count < 4) {
                ContactPoint& cp = p->points[p->count++];
                cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                const Vec3 n = FromBt(pt.m_normalWorldOnB);   // from body 1 towards body 0
                // The stored normal points from b towards a. After a swap body 0 is b, so Bullet's
                // normal has to be turned round.
                cp.normal = swap ? -n : n;
                cp.separation = pt.getDistance();
            }
        }
    }

    // Triggers met no manifold: their overlaps were found by the near callback during the step.
    current_.insert(current_.end(), triggerPairs_.begin(), triggerPairs_.end());

    // trigger belongs to the key, so a pair that turns from solid contact into trigger overlap
    // counts as one pair ending and another beginning.
    auto key = [](const Pair& p) { return std::tuple(p.idA, p.idB, p.trigger); };
    std::sort(current_.begin(), current_.end(), [&](const Pair& x, const Pair& y) { return key(x) < key(y); });
    // Merges equal neighbours in place, with kept counting the finished entries at the front. A
    // pair with 3 points followed by the same pair with 2 becomes one with 4, and the fifth is
    // dropped.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < current_.size(); ++i) {
        if (kept > 0 && key(current_[kept - 1]) == key(current_[i])) {
            Pair& into = current_[kept - 1];
            for (int k = 0; k < current_[i].count && into.count < 4; ++k) into.points[into.count++] = current_[i].points[k];
        } else {
            if (kept != i) current_[kept] = current_[i];
            ++kept;
        }
    }
    current_.resize(kept);

    // Both lists are sorted by the same key, so one walk finds the differences. Previous {1-2,
    // 1-3} against current {1-3, 2-3} gives 1-2 gone, 1-3 staying and 2-3 new.
    std::size_t i = 0, j = 0;
    while (i < previous_.size() || j < current_.size()) {
        if (j == current_.size() || (i < previous_.size() && key(previous_[i]) < key(current_[j]))) {
            // A collider switched off (object deactivated, collider disabled) leaves its overlaps
            // silently, as a destroyed one does: the bus counts a pass when it leaves a car's
            // trigger, and a car switched off beside it must not pay out.
            const Pair& gone = previous_[i];
            const bool bothStayed = gone.a && gone.b && gone.a->mode_ != Collider::Mode::Out &&
                                    gone.b->mode_ != Collider::Mode::Out;
            // Solid pairs raise an event only when they begin; staying and leaving are reported
            // for triggers alone.
            if (gone.trigger && bothStayed) events_.push_back({EventType::TriggerExit, gone});
            ++i;
        } else if (i == previous_.size() || key(current_[j]) < key(previous_[i])) {
            events_.push_back({current_[j].trigger ? EventType::TriggerEnter : EventType::CollisionEnter, current_[j]});
            ++j;
        } else {
            if (current_[j].trigger) events_.push_back({EventType::TriggerStay, current_[j]});
            ++i;
            ++j;
        }
    }
    std::swap(previous_, current_);
}

void PhysicsWorld::DeliverTo(GameObject* object, const auto& call) {
    // Checked at each delivery, as an earlier callback may have begun to destroy the object.
    if (!object || object->IsBeingDestroyed()) return;
    const auto& behaviours = object->behaviours();
    // By index, because a callback may add behaviours and iterators into the list might not
    // survive that.
    for (std::size_t i = 0; i < behaviours.size(); ++i) {
        Behaviour* b = behaviours[i];
        if (b->isActiveAndEnabled()) call(*b);
    }
}

// The collider's own object hears first, then its body's object. The comparison keeps a collider
// that sits on the body's own object from being served twice.
template <class F>
void PhysicsWorld::Deliver(Collider& self, F&& call) {
    GameObject* own = self.gameObject();
    DeliverTo(own, call);
    if (self.owner_ && self.owner_->gameObject() != own) DeliverTo(self.owner_->gameObject(), call);
}

// Delivers what Step collected, outside Bullet's own step. Both sides hear each event, and each is
// given the other's collider.
void PhysicsWorld::DispatchCallbacks(World&) {
    // Indexed: a callback may add colliders, and an unregistering one blanks its events.
    for (std::size_t i = 0; i < events_.size(); ++i) {
        const EventType type = events_[i].type;
        // A reference and not a copy, so a collider unregistered during the first side's callback
        // reads as null before the second side is served.
        const Pair& p = events_[i].pair;
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? p.a : p.b;
            Collider* other = side == 0 ? p.b : p.a;
            if (!self || !other) break;
            switch (type) {
            case EventType::TriggerEnter: Deliver(*self, [&](Behaviour& b) { b.OnTriggerEnter(*other); }); break;
            case EventType::TriggerStay: Deliver(*self, [&](Behaviour& b) { b.OnTriggerStay(*other); }); break;
            case EventType::TriggerExit: Deliver(*self, [&](Behaviour& b) { b.OnTriggerExit(*other); }); break;
            case EventType::CollisionEnter: {
                Collision c;
                c.collider = other;
                c.gameObject = other->owner_ ? other->owner_->gameObject() : other->gameObject();
                c.rigidbody = other->owner_;
                // Pairs are stored from a's point of view, so relative velocity and normals change
                // sign for b.
                const float s = side == 0 ? 1.0f : -1.0f;
                c.relativeVelocity = p.relativeVelocity * s;
                c.contactCount = p.count;
                for (int k = 0; k < p.count; ++k) {
                    c.contacts[static_cast<std::size_t>(k)] = p.points[k];
                    c.contacts[static_cast<std::size_t>(k)].normal *= s;
                }
                Deliver(*self, [&](Behaviour& b) { b.OnCollisionEnter(c); });
                break;
            }
            }
        }
    }
    // A second call without a step in between then delivers nothing twice.
    events_.clear();
}

// ---------------------------------------------------------------------------------------------
// Ray casts

void PhysicsWorld::VisitRay(RayQuery& q, const btCollisionObject* o) {
    auto test = [&](Collider& c, const Vec3& pos, const Quat& rot) {
        if (!(q.mask & LayerMask::Bit(c.gameObject()->layer))) return;
        float t = 0.0f;
        Vec3 n(0.0f);
        const bool hit = c.builtKind_ == Kind::Box
                             ? RayBox(q.origin, q.direction, pos, rot, c.extents_, q.maxDistance, t, n)
                             : RaySphere(q.origin, q.direction, pos, c.extents_.x, q.maxDistance, t, n);
        if (!hit) return;
        // RaycastAll keeps each hit and sorts later. Raycast keeps the nearest, and the lower id
        // wins a tie, so the order of visits does not matter.
        if (q.all) {
            rayHits_.push_back({&c, t, n});
        } else if (!q.best.collider || t < q.best.distance ||
                   (t == q.best.distance && c.id_ < q.best.collider->id_)) {
            q.best = {&c, t, n};
        }
    };
    if (o->getUserIndex() == bt::kKindCollider) {
        auto* c = static_cast<Collider*>(o->getUserPointer());
        // A static collider stores its world pose in pos_ and rot_, so no body pose has to be
        // applied.
        if (c->mode_ == Collider::Mode::Static) test(*c, c->pos_, c->rot_);
    } else if (o->getUserIndex() == bt::kKindBody) {
        auto* b = static_cast<Rigidbody*>(o->getUserPointer());
        // Most bodies a ray meets (cars under a ground probe) have no collider in the mask:
        // leave them before placing their colliders in the world.
        if (std::none_of(b->children_.begin(), b->children_.end(), [&](const Collider* c) {
                return (q.mask & LayerMask::Bit(c->gameObject()->layer)) != 0;
            }))
            return;
        const btTransform& t = b->body_->getWorldTransform();
        const Vec3 bp = FromBt(t.getOrigin());
        const Quat br = FromBt(t.getRotation());
        // Children are stored relative to the body, so its Bullet pose is applied here: an
        // unrotated body at x = 10 puts a child with offset 2 at 12.
        for (Collider* c : b->children_) test(*c, bp + br * c->pos_, br * c->rot_);
    }
}

void PhysicsWorld::RunRay(RayQuery& q) {
    const btVector3 from = ToBt(q.origin);
    btVector3 inv;
    // A zero component has no inverse; Bullet's own ray test uses the same large value in its
    // place.
    for (int i = 0; i < 3; ++i) inv[i] = q.direction[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / q.direction[i];
    // Picks the near corner on each axis: 1 for travel in the negative direction, where the
    // maximum side is met first.
    unsigned int signs[3] = {inv[0] < 0.0f, inv[1] < 0.0f, inv[2] < 0.0f};
    // A flat pass over the world's objects, not a walk of the broadphase trees: the road lies in
    // one long strip, so the trees' inner boxes overlap along it and a ray tested most of their
    // nodes. Each solid object's leaf box is tested exactly as the walk tests it (a leaf passes
    // only if its ancestors, which contain it, do), so the same objects are met; triggers, which
    // no ray hits, are left before their box is read. The nearest hit and the sorted list do not
    // depend on the order objects are met in.
    const btCollisionObjectArray& objects = impl_->world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        const btCollisionObject* o = objects[i];
        if (o->getUserIndex2() & bt::kFlagTrigger) continue;
        const auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
        if (!proxy || !proxy->leaf) continue;
        const btVector3 bounds[2] = {proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs()};
        btScalar tmin = 1.0f;
        // Only a first sieve, as a leaf box can be larger than its object; VisitRay decides by the
        // real shapes.
        if (btRayAabb2(from, inv, signs, bounds, tmin, 0.0f, q.maxDistance)) VisitRay(q, o);
    }
}

// direction has to be the unit vector the distance was measured along, or the point comes out
// wrong.
void PhysicsWorld::Fill(const RayCandidate& c, const Vec3& origin, const Vec3& direction, RaycastHit& hit) const {
    hit.collider = Ref<Collider>(c.collider);
    hit.gameObject = Ref<GameObject>(c.collider->gameObject());
    hit.rigidbody = Ref<Rigidbody>(c.collider->owner_);
    hit.distance = c.distance;
    hit.point = origin + direction * c.distance;
    hit.normal = c.normal;
}

// Prefers the body's transform over that of the object hit, and gives null when neither reference
// resolves.
Transform* RaycastHit::transform() const {
    if (Rigidbody* b = rigidbody.get()) return &b->transform();
    GameObject* g = gameObject.get();
    return g ? &g->transform() : nullptr;
}

// hit may be null when only the answer matters. It is left untouched on a miss.
bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                           RaycastHit* hit) {
    const float len = glm::length(direction);
    // As negations, these also turn away NaN.
    if (!(len > 1e-12f) || !(maxDistance > 0.0f)) return false;
    RayQuery q;
    q.origin = origin;
    // Makes hit distances world units whatever length the caller passed: (0, 0, 4) becomes (0, 0,
    // 1).
    q.direction = direction / len;
    q.maxDistance = std::min(maxDistance, kMaxRayDistance);
    q.mask = layerMask;
    RunRay(q);
    if (!q.best.collider) return false;
    if (hit) Fill(q.best, origin, q.direction, *hit);
    return true;
}

int PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                             std::vector<RaycastHit>& hits) {
    // Cleared before the early return, so a rejected ray leaves an empty list.
    hits.clear();
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !(maxDistance > 0.0f)) return 0;
    RayQuery q;
    q.origin = origin;
    q.direction = direction / len;
    q.maxDistance = std::min(maxDistance, kMaxRayDistance);
    q.mask = layerMask;
    q.all = true;
    // rayHits_ is one scratch buffer for the whole world, so two of these queries must not run at
    // the same time.
    rayHits_.clear();
    RunRay(q);
    // The id as second key fixes the order of equal distances, which std::sort alone does not.
    std::sort(rayHits_.begin(), rayHits_.end(), [](const RayCandidate& x, const RayCandidate& y) {
        return x.distance != y.distance ? x.distance < y.distance : x.collider->id_ < y.collider->id_;
    });
    for (const RayCandidate& c : rayHits_) Fill(c, origin, q.direction, hits.emplace_back());
    return static_cast<int>(hits.size());
}

} // namespace engine
