/*
 * Gives the physics tests a headless engine with helpers for placing objects, and a component that
 * records contact callbacks. A test places boxes and bodies, adds a ContactLog where it wants to
 * listen, calls Steps and reads the log. One frame is one fixed step, so the letters in a log can
 * be counted against the steps taken.
 */
#pragma once

#include "engine/runtime/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <string>
#include <vector>

namespace physics_test {

using namespace engine;

// Records what the physics world tells an object, with the other side's object name.
class ContactLog : public Behaviour {
public:
    std::string sequence;   // E enter, S stay, X exit, C collision
    // Gets one name for every letter in sequence, collisions included, so the same index in both
    // belongs to the same event.
    std::vector<std::string> others;
    int collisions = 0;
    Collision lastCollision;
    std::string lastCollisionWith;
    bool lastCollisionHadBody = false;

    int Count(char c) const { return static_cast<int>(std::count(sequence.begin(), sequence.end(), c)); }

    void OnTriggerEnter(Collider& other) override { Note('E', other); }
    void OnTriggerStay(Collider& other) override { Note('S', other); }
    void OnTriggerExit(Collider& other) override { Note('X', other); }
    void OnCollisionEnter(const Collision& c) override {
        sequence += 'C';
        ++collisions;
        lastCollision = c;
        // Kept as a string of its own, so it can be read even after the other object is gone.
        lastCollisionWith = c.gameObject->name;
        lastCollisionHadBody = c.rigidbody != nullptr;
        others.push_back(c.gameObject->name);
    }

private:
    void Note(char c, Collider& other) {
        sequence += c;
        others.push_back(other.gameObject()->name);
    }
};

// A headless engine that takes exactly one fixed step per frame.
class PhysicsScene {
public:
    static HeadlessDesc OneStepPerFrame() {
        HeadlessDesc d;
        // Equal to the fixed step, so that RunFrames(n) means n physics steps.
        d.frameSeconds = 0.02f;
        return d;
    }
    HeadlessRunner runner{OneStepPerFrame()};

    Scene& scene() { return runner.world().activeScene(); }
    void Steps(int n) { runner.RunFrames(n); }

    GameObject* Object(const std::string& name, const Vec3& pos, Transform* parent = nullptr) {
        GameObject* g = scene().CreateGameObject(name, parent);
        // Set after parenting and in world space, so pos means the same with or without a parent.
        g->transform().SetPosition(pos);
        return g;
    }
    GameObject* StaticBox(const std::string& name, const Vec3& pos, const Vec3& size, bool trigger = false) {
        GameObject* g = Object(name, pos);
        g->AddComponent<BoxCollider>(size)->isTrigger = trigger;
        return g;
    }
    // The body is dynamic and falls unless the test turns gravity off or makes it kinematic before
    // stepping.
    Rigidbody* BodyBox(const std::string& name, const Vec3& pos, const Vec3& size = Vec3(1.0f)) {
        GameObject* g = Object(name, pos);
        g->AddComponent<BoxCollider>(size);
        return g->AddComponent<Rigidbody>();
    }
};

} // namespace physics_test
