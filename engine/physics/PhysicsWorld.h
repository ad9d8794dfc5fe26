#pragma once
#include <memory>

#include "engine/core/World.h"

namespace engine {

namespace physics_detail {
struct Impl;
}

// The physics of one World: the Bullet world, the bodies, colliders and joints that are switched
// on, and the contact and trigger pairs between steps. Each physics step of the frame
// (FramePhase::FixedSimulate) it pushes moved transforms to Bullet, steps once with
// Time::FixedDeltaTime(), writes the bodies' poses back, then raises the trigger and collision
// callbacks.
class PhysicsWorld : public WorldModule {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The current World's physics (made on first use).
    static PhysicsWorld& Current();
    static PhysicsWorld* Find();

    void OnPhase(FramePhase phase) override;
    void OnObjectDestroyed(GameObject& object) override;

    // One simulation step of `dt` seconds with its callbacks (the frame calls this).
    void Step(float dt);

    struct Counts {
        int bodies = 0, colliders = 0, joints = 0, trackedPairs = 0;
    };
    Counts GetCounts() const;

    physics_detail::Impl& Internal() { return *impl_; }

private:
    std::unique_ptr<physics_detail::Impl> impl_;
};

}  // namespace engine
