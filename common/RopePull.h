#pragma once

namespace engine {
class Rigidbody;
}
class HitEntity;

// What the player's rope pulls over, found on the hit object with GetComponent<I>() without naming
// the folder it lives in.

// A person or an NPC: it falls into its ragdoll and names the rigid body the pull moves.
class IRopePullable {
public:
    virtual ~IRopePullable() = default;
    // `puller` is the player's body. Null: nothing to move (no ragdoll, or one that cannot fall).
    virtual engine::Rigidbody* FallForRopePull(HitEntity* puller) = 0;
};

// A ragdoll's wake-up on its hips: a ragdoll being dragged by a bone stays down.
class IRopeHeldRagdoll {
public:
    virtual ~IRopeHeldRagdoll() = default;
    virtual void KeepDownForRopePull() = 0;
};
