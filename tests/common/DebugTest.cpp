/*
 * Exercises the null-tolerant helpers that switch objects, colliders and renderers, find a
 * centroid and log failed assertions. The tests build small object trees in the fixture's world,
 * call one helper on the root, then read the flags on the descendants to see how far the call
 * reached. The log serves as evidence too: it must stay free of errors for null objects and must
 * hold the message of a failed assertion.
 */
#include "common/Debug.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/Matchers.h"
#include "tests/support/WorldFixture.h"

namespace {

class DebugTest : public testing_support::WorldTest {};

TEST_F(DebugTest, MissingObjectsAreIgnored) {
    // Nothing here may crash or log an error, and the two calls that return a value fall back to
    // the zero vector and false.
    camera::Debug::SetActive(nullptr, true);
    camera::Debug::SetActiveRecursively(nullptr, false);
    camera::Debug::EnableCollider(nullptr, false);
    camera::Debug::Destroy(nullptr);
    camera::Debug::SetVisible(nullptr, false);
    EXPECT_EQ(camera::Debug::GetCentroid(nullptr), engine::Vector3::Zero());
    EXPECT_FALSE(camera::Debug::IsActive(nullptr));
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0);
}

TEST_F(DebugTest, ActiveFlagsOfTheObjectAndBelow) {
    engine::GameObject* root = engine::GameObject::Create("root");
    engine::GameObject* child = engine::GameObject::Create("child", &root->transform());
    engine::GameObject* grandChild = engine::GameObject::Create("grandChild", &child->transform());
    camera::Debug::SetActive(root, false);
    EXPECT_FALSE(camera::Debug::IsActive(root));
    EXPECT_TRUE(camera::Debug::IsActive(child));  // its own flag, not the hierarchy's
    camera::Debug::SetActiveRecursively(root, false);
    // The recursive call clears each descendant's own flag, unlike the plain call above, which
    // left the child's flag set.
    EXPECT_FALSE(child->ActiveSelf());
    EXPECT_FALSE(grandChild->ActiveSelf());
    camera::Debug::SetActiveRecursively(root, true);
    // Being active in the hierarchy needs the flags of root, child and grandchild together, so
    // this one check covers all three levels.
    EXPECT_TRUE(grandChild->ActiveInHierarchy());
}

TEST_F(DebugTest, EnableColliderSwitchesEveryColliderBelow) {
    engine::GameObject* root = engine::GameObject::Create("root");
    auto* a = root->AddComponent<engine::BoxCollider>();
    auto* b = engine::GameObject::Create("child", &root->transform())->AddComponent<engine::BoxCollider>();
    camera::Debug::EnableCollider(root, false);
    EXPECT_FALSE(a->Enabled());
    EXPECT_FALSE(b->Enabled());
}

// Adds a cube below the parent at a world position: the centroid test moves its root to x = 5 and
// still expects these coordinates unshifted. The filter carries the mesh and the returned renderer
// carries the enabled flag.
engine::MeshRenderer* Cube(engine::GameObject* parent, const engine::Vector3& at) {
    engine::GameObject* go = engine::GameObject::Create("cube", &parent->transform());
    go->transform().SetPosition(at);
    go->AddComponent<engine::MeshFilter>(engine::Mesh::Primitive(engine::PrimitiveType::Cube));
    return go->AddComponent<engine::MeshRenderer>();
}

TEST_F(DebugTest, SetVisibleSwitchesTheRenderersBelowInactiveOnesOnlyWhenAsked) {
    engine::GameObject* root = engine::GameObject::Create("root");
    engine::MeshRenderer* shown = Cube(root, {0, 0, 0});
    auto* skinned = engine::GameObject::Create("skin", &root->transform())->AddComponent<engine::SkinnedMeshRenderer>();
    engine::MeshRenderer* asleep = Cube(root, {1, 0, 0});
    // Deactivating the object leaves the renderer's own enabled flag set, which is why the next
    // checks can tell whether SetVisible reached it.
    asleep->gameObject().SetActive(false);
    camera::Debug::SetVisible(root, false);
    EXPECT_FALSE(shown->Enabled());
    EXPECT_FALSE(skinned->Enabled());
    EXPECT_TRUE(asleep->Enabled());
    camera::Debug::SetVisible(root, false, true);
    EXPECT_FALSE(asleep->Enabled());
    camera::Debug::SetVisible(root, true, true);
    EXPECT_TRUE(shown->Enabled());
    EXPECT_TRUE(asleep->Enabled());
}

TEST_F(DebugTest, TheCentroidIsTheMeanOfTheMeshCentresElseTheSkinElseThePosition) {
    engine::GameObject* root = engine::GameObject::Create("root");
    root->transform().SetPosition({5, 0, 0});
    // With no mesh below the root, the result is the root's own position.
    EXPECT_THAT(camera::Debug::GetCentroid(root), testing_support::VectorNear(engine::Vector3(5, 0, 0), 1e-4f));
    auto* skinned = engine::GameObject::Create("skin", &root->transform())->AddComponent<engine::SkinnedMeshRenderer>();
    skinned->SetSharedMesh(engine::Mesh::Primitive(engine::PrimitiveType::Cube));
    skinned->transform().SetPosition({5, 3, 0});
    EXPECT_THAT(camera::Debug::GetCentroid(root), testing_support::VectorNear(engine::Vector3(5, 3, 0), 1e-4f));
    Cube(root, {0, 0, 0});
    Cube(root, {2, 4, 0});
    // The two cubes average to ((0+2)/2, (0+4)/2, 0) = (1, 2, 0). The skin at (5, 3, 0) is left
    // out once meshes exist; including it would give about (2.33, 2.33, 0).
    EXPECT_THAT(camera::Debug::GetCentroid(root), testing_support::VectorNear(engine::Vector3(1, 2, 0), 1e-4f));
}

TEST_F(DebugTest, AssertLogsOnlyWhenTheConditionFails) {
    camera::Debug::Assert(true, "fine");
    EXPECT_FALSE(engine::Log::Contains("Assert!"));
    camera::Debug::Assert(false, "camera lost its target");
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "Assert! camera lost its target"));
}

}  // namespace
