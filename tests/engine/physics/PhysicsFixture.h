/*
 * Gives physics tests ready-made objects, a way to step the world and a listener for callbacks. A
 * test builds its scene with the helpers, adds a Recorder to the object it watches, steps, and
 * then reads the logged entries or the kept collisions. Each step lasts 0.02 seconds, and expected
 * speeds and distances in the tests are worked out from that length. The helpers hand back plain
 * pointers, which must not be used once the object is destroyed.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/WorldFixture.h"

namespace physics_test {

// Writes every physics callback it hears as "Enter:<other object name>" and so on, and keeps the
// last collision it was given.
class Recorder : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& c) override { log.push_back("TriggerEnter:" + c.gameObject().Name()); }
    void OnTriggerStay(engine::Collider& c) override { log.push_back("TriggerStay:" + c.gameObject().Name()); }
    void OnTriggerExit(engine::Collider& c) override { log.push_back("TriggerExit:" + c.gameObject().Name()); }
    void OnCollisionEnter(const engine::Collision& c) override { Keep("CollisionEnter", c); }
    void OnCollisionStay(const engine::Collision& c) override { Keep("CollisionStay", c); }
    void OnCollisionExit(const engine::Collision& c) override { Keep("CollisionExit", c); }

    // Matches the whole entry, prefix and object name together, so "TriggerEnter:Ball" does not
    // count an entry for "Ball2".
    int Count(const std::string& entry) const {
        int n = 0;
        for (auto& e : log) n += e == entry;
        return n;
    }
    void Clear() { log.clear(); }

    std::vector<std::string> log;
    // Collisions in the order they arrived, so the newest is at the back.
    std::vector<engine::Collision> collisions;

private:
    // The other object can be absent from a collision; it is then logged as a question mark
    // instead of being dereferenced.
    void Keep(const char* what, const engine::Collision& c) {
        log.push_back(std::string(what) + ":" + (c.gameObject() ? c.gameObject()->Name() : "?"));
        collisions.push_back(c);
    }
};

class PhysicsTest : public testing_support::WorldTest {
protected:
    // One physics step a frame.
    void Steps(int n) { Frames(n, 0.02f); }

    // The box is 1 thick, so its centre goes half a unit below the wanted top: top 2 puts the
    // centre at 1.5. It has no Rigidbody and is therefore static.
    engine::GameObject* Ground(float top = 0, const std::string& name = "Ground") {
        auto* go = engine::GameObject::Create(name);
        go->transform().SetPosition({0, top - 0.5f, 0});
        go->AddComponent<engine::BoxCollider>(engine::Vector3{100, 1, 100});
        return go;
    }
    // The position is the centre, so a box of size 1 rests on ground at 0 when its y is 0.5.
    // Passing false for body leaves a static collider.
    engine::GameObject* Box(const engine::Vector3& pos, const std::string& name = "Box", float size = 1, bool body = true) {
        auto* go = engine::GameObject::Create(name);
        go->transform().SetPosition(pos);
        go->AddComponent<engine::BoxCollider>(engine::Vector3{size, size, size});
        if (body) go->AddComponent<engine::Rigidbody>();
        return go;
    }
    engine::GameObject* Ball(const engine::Vector3& pos, float radius, const std::string& name = "Ball", bool body = true) {
        auto* go = engine::GameObject::Create(name);
        go->transform().SetPosition(pos);
        go->AddComponent<engine::SphereCollider>(radius);
        if (body) go->AddComponent<engine::Rigidbody>();
        return go;
    }
    // The size is the full width, not half of it, and there is no body, so the trigger stays where
    // it is put.
    engine::GameObject* TriggerBox(const engine::Vector3& pos, const engine::Vector3& size, const std::string& name = "Zone") {
        auto* go = engine::GameObject::Create(name);
        go->transform().SetPosition(pos);
        go->AddComponent<engine::BoxCollider>(size)->SetIsTrigger(true);
        return go;
    }
};

}  // namespace physics_test
