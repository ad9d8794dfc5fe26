#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "tests/support/WorldFixture.h"

namespace nav_test {

using engine::Vector3;

// A 60 x 60 floor (top at y 0) split by a wall along z = 0 from x -20 to 20. The gap west of it
// (x -30..-20) is dry; the gap east of it (x 20..30) is a water strip. A closed pen stands at
// (15, 20); a platform 3 high at (-20, 20) is reached by a ramp from the east.
class NavTest : public testing_support::WorldTest {
protected:
    static constexpr int kNoWater = ~(1 << engine::kNavMeshWater);

    engine::GameObject* Box(const std::string& name, const Vector3& center, const Vector3& size,
                            const engine::Quaternion& rot = engine::Quaternion::Identity()) {
        auto* go = engine::GameObject::Create(name);
        go->transform().SetPositionAndRotation(center, rot);
        go->AddComponent<engine::BoxCollider>(size);
        return go;
    }

    void MakeScene() {
        Box("Floor", {0, -0.5f, 0}, {60, 1, 60});
        Box("Wall", {0, 1, 0}, {40, 2, 1});
        auto* water = Box("Water", {25, -0.05f, 0}, {10, 0.1f, 4});
        water->AddComponent<engine::NavMeshModifier>()->area = engine::kNavMeshWater;
        Box("PenN", {15, 1, 25}, {10, 2, 0.5f});
        Box("PenS", {15, 1, 15}, {10, 2, 0.5f});
        Box("PenW", {10, 1, 20}, {0.5f, 2, 10});
        Box("PenE", {20, 1, 20}, {0.5f, 2, 10});
        Box("Platform", {-20, 1.5f, 20}, {10, 3, 10});
        const Vector3 down = Vector3{8, -3, 0}.Normalized();
        Box("Ramp", {-11, 1.4f, 20}, {Vector3{8, 3, 0}.Magnitude(), 0.2f, 4}, engine::Quaternion::FromToRotation(Vector3::Right(), down));
    }

    // A carving obstacle that fills the east gap (the water strip), carving also while it moves.
    engine::NavMeshObstacle* CarvingBlock(bool onlyStationary = false) {
        auto* block = engine::GameObject::Create("Block");
        block->transform().SetPosition({25, 1, 0});
        auto* obstacle = block->AddComponent<engine::NavMeshObstacle>();
        obstacle->size = {11, 2, 3};
        obstacle->carving = true;
        obstacle->carveOnlyStationary = onlyStationary;
        return obstacle;
    }

    bool BuildScene(engine::NavMeshBuildSettings s = {}) {
        MakeScene();
        return engine::NavMesh::BuildFromScene(s);
    }

    static float Length(const engine::NavMeshPath& p) {
        float d = 0;
        for (size_t i = 1; i < p.corners().size(); ++i) d += Vector3::Distance(p.corners()[i - 1], p.corners()[i]);
        return d;
    }
    static float MaxX(const engine::NavMeshPath& p) {
        float x = -1e9f;
        for (auto& c : p.corners()) x = std::max(x, c.x);
        return x;
    }
    static float MinX(const engine::NavMeshPath& p) {
        float x = 1e9f;
        for (auto& c : p.corners()) x = std::min(x, c.x);
        return x;
    }
};

}  // namespace nav_test
