#pragma once
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// One query hit. The collider and body are weak references: a hit held past the frame reads them
// as missing once they are destroyed.
struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    int triangleIndex = -1;  // mesh colliders only
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;  // the body the collider belongs to, if any

    // The collider's object and transform, or null once it is gone.
    GameObject* gameObject() const;
    Transform* transform() const;
};

}  // namespace engine
