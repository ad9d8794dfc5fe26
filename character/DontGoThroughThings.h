#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

class AnimationController;

// Anti-tunnelling of the fast-moving player body: each physics step in the air, a ray from the
// last position to the new one; a solid hit puts the body back in front of it, slowed to 5.
class DontGoThroughThings : public engine::Behaviour {
public:
    static constexpr float minDeltaTime = 0.3f;
    static constexpr float MaxSpeedAfterHit = 5;

    bool sendTriggerMessage = false;
    uint32_t layerMask = 0xFFFFFFFFu;
    float skinWidth = 0.1f;
    float minimumExtent = 0, partialExtent = 0;
    float previousTime = 0;
    engine::Vector3 previousPosition;
    engine::Vector3 offset{0, 1, 0};
    engine::Ref<engine::Rigidbody> myRigidbody;
    engine::Ref<engine::Collider> myCollider;
    engine::Ref<AnimationController> controller;

    void SetPrevPostion();
    void SetPrevPostion(const engine::Vector3& newPosition);

    void Start() override;
    void FixedUpdate() override;
};
