#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class NavMeshObstacleShape { Capsule, Box };

// Cuts a hole in the navigation mesh while it is enabled (with carving on), widened by the agent
// radius of the build. A moved obstacle re-carves once it has moved more than moveThreshold (or
// turned); with carveOnlyStationary it carves only after standing still for carvingTimeToStationary.
class NavMeshObstacle : public Behaviour {
public:
    NavMeshObstacle() = default;
    NavMeshObstacle(const NavMeshObstacle& other) : Behaviour(other), shape(other.shape), center(other.center), size(other.size),
        radius(other.radius), height(other.height), carving(other.carving), carveOnlyStationary(other.carveOnlyStationary),
        moveThreshold(other.moveThreshold), carvingTimeToStationary(other.carvingTimeToStationary) {}
    ~NavMeshObstacle() override;

    NavMeshObstacleShape shape = NavMeshObstacleShape::Box;
    Vector3 center;                 // local
    Vector3 size = Vector3::One();  // box, local
    float radius = 0.5f;            // capsule (upright)
    float height = 2.0f;
    bool carving = false;
    bool carveOnlyStationary = true;
    float moveThreshold = 0.1f;
    float carvingTimeToStationary = 0.5f;

    bool IsCarved() const { return carvedRef_ != 0; }

    void OnEnable() override;
    void OnDisable() override;

    // ---- engine use ----
    // Applies changes to the mesh; true when the carving changed.
    bool Sync(float dt);
    void Forget() { carvedRef_ = 0; carvedMesh_ = 0; }

private:
    bool Uncarve();
    uint32_t carvedRef_ = 0;
    uint64_t carvedMesh_ = 0;  // id of the mesh the ref belongs to
    Vector3 carvedPos_;
    Quaternion carvedRot_;
    Vector3 lastPos_;
    Quaternion lastRot_;
    float stillTime_ = 0;
};

}  // namespace engine
