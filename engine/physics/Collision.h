#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// One contact of a collision, seen from the receiving collider.
struct ContactPoint {
    Vector3 point;
    Vector3 normal;            // points from the other collider towards this one
    float separation = 0;      // negative while penetrating
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

// What OnCollisionEnter/Stay/Exit receive: the other side of the pair and the contact data of the
// step. relativeVelocity is the other body's velocity minus this body's, both taken before the
// step at the first contact point; dot(relativeVelocity, normal) is positive while the two close
// on each other. impulse is the total impulse the solver applied to this side in the step.
struct Collision {
    Ref<Collider> collider;      // the other collider
    Ref<Rigidbody> rigidbody;    // the other collider's body (null for a static collider)
    Ref<Collider> thisCollider;
    Vector3 relativeVelocity;
    Vector3 impulse;
    std::vector<ContactPoint> contacts;

    GameObject* gameObject() const;  // the other collider's object
    Transform* transform() const;
    int Layer() const;               // the other collider's layer (-1 once gone)
    int ContactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<size_t>(index)); }
};

}  // namespace engine
