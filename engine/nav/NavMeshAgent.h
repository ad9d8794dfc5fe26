#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/nav/NavMeshTypes.h"

namespace engine {

namespace nav_detail {
struct AgentState;
}

// A path planner (and simple mover) on the navigation mesh. Paths are computed at once when asked
// for, so pathPending() is false after SetDestination returns. Each frame, after the updates, the
// agent takes its object's position when something else moved it (root motion, the game's own
// code), then steers toward the next corner: desired velocity, velocity (limited by acceleration),
// and, with updatePosition, moves the object along the mesh; with updateRotation, turns it toward
// the velocity by angularSpeed. The mesh of the World it is in is used; it re-plans when the mesh
// changes (a carving obstacle, a new build).
class NavMeshAgent : public Behaviour {
public:
    NavMeshAgent();
    NavMeshAgent(const NavMeshAgent& other);
    ~NavMeshAgent() override;

    float speed = 3.5f;
    float angularSpeed = 120.0f;  // degrees per second
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f;
    bool autoBraking = true;      // slow down over the last metres instead of overshooting
    bool updatePosition = true;
    bool updateRotation = true;
    int areaMask = -1;

    // False (with a logged error, and no path left) when the agent or the destination is off the mesh.
    bool SetDestination(const Vector3& target);
    const Vector3& destination() const;
    // Follows a path computed before (its last corner becomes the destination).
    bool SetPath(const NavMeshPath& path);
    bool CalculatePath(const Vector3& target, NavMeshPath& path);
    void ResetPath();
    // Moves the agent (and its object) to the mesh point nearest `position`; false when none is near.
    bool Warp(const Vector3& position);
    // Moves the agent by `offset` along the mesh, without steering.
    void Move(const Vector3& offset);

    bool pathPending() const { return false; }
    bool hasPath() const;
    NavMeshPathStatus pathStatus() const;
    // Along the path from the agent to the destination; 0 without a path.
    float remainingDistance() const;
    Vector3 steeringTarget() const;
    Vector3 desiredVelocity() const;
    Vector3 velocity() const;
    Vector3 nextPosition() const;
    // The corners from the agent's position to the end of its path.
    NavMeshPath path() const;
    bool isOnNavMesh() const;
    bool isStopped() const;
    void SetIsStopped(bool stopped);
    // Walks the path up to maxDistance; true when it ends earlier or enters an area outside
    // areaMask (hit then holds where and which area).
    bool SamplePathPosition(int areaMask, float maxDistance, NavMeshHit& hit) const;

    void OnEnable() override;
    void OnDisable() override;

    // ---- engine use ----
    void Advance(float dt);
    nav_detail::AgentState& State() { return *state_; }

private:
    bool EnsureOnMesh(bool logIfOff);
    bool Plan(const Vector3& target, bool logErrors);
    void WriteBack(const Vector3& pos, float dt);

    std::unique_ptr<nav_detail::AgentState> state_;
};

}  // namespace engine
