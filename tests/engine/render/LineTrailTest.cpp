/*
 * Checks the points and bounds of line and trail renderers, and the geometry of the built-in
 * meshes. A line holds the points it is given, in world or local space, while a trail gathers
 * points from its object's movement as frames run and drops them by age.
 */
#include "engine/render/LineRenderer.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "tests/support/WorldFixture.h"

namespace {
using namespace engine;

class LineTrailTest : public testing_support::WorldTest {};

TEST_F(LineTrailTest, LinePointsInLocalOrWorldSpace) {
    auto* go = GameObject::Create("Rope");
    go->transform().SetPosition({10, 0, 0});
    auto* line = go->AddComponent<LineRenderer>();
    line->SetPositions({{0, 0, 0}, {0, 5, 0}});
    line->SetWidths(0.2f, 0.2f);
    EXPECT_NEAR(line->GetBounds().center.x, 0.0f, 1e-4f) << "world space ignores the object";
    line->SetUseWorldSpace(false);
    EXPECT_NEAR(line->WorldPositions()[1].x, 10.0f, 1e-4f);
    EXPECT_NEAR(line->GetBounds().center.x, 10.0f, 1e-4f);
    // The points are 5 apart and the width of 0.2 adds half of itself at both ends, which makes
    // 5.2.
    EXPECT_NEAR(line->GetBounds().Size().y, 5.2f, 1e-4f);

    // An index past the end logs an error that names it.
    line->SetPosition(7, {1, 1, 1});
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "point 7"));
    line->SetPositionCount(3);
    EXPECT_NEAR(line->GetPosition(2).y, 5.0f, 1e-4f) << "grows with copies of the last point";
}

TEST_F(LineTrailTest, TrailKeepsRecentPointsAndClears) {
    auto* go = GameObject::Create("Bullet");
    auto* trail = go->AddComponent<TrailRenderer>();
    // Steps of 0.1 s never land on 0.55, so rounding cannot decide whether a point is kept. Ages 0
    // to 0.5 survive, which leaves six points, x = 4 to 9, with their centre at 6.5.
    trail->SetTime(0.55f);
    // The object moves 1 unit a frame, above this distance, so each frame adds a point.
    trail->SetMinVertexDistance(0.5f);
    for (int i = 0; i < 10; ++i) {
        go->transform().SetPosition({static_cast<float>(i), 0, 0});
        Frames(1, 0.1f);
    }
    EXPECT_EQ(trail->PositionCount(), 6) << "the last half second";
    EXPECT_NEAR(trail->Positions().back().x, 9.0f, 1e-4f);
    EXPECT_NEAR(trail->GetBounds().center.x, 6.5f, 1e-4f);
    // Without emission no point is added, yet ageing goes on, so one more frame takes the oldest
    // away.
    trail->SetEmitting(false);
    Frames(1, 0.1f);
    EXPECT_EQ(trail->PositionCount(), 5);
    trail->Clear();
    EXPECT_EQ(trail->PositionCount(), 0);
    // A negative time is refused and the earlier value stays.
    EXPECT_FALSE(trail->SetTime(-1.0f));
    EXPECT_FLOAT_EQ(trail->Time(), 0.55f);
}

TEST_F(LineTrailTest, PrimitivesHaveSoundGeometry) {
    // The size is the full extent of the mesh's bounds: the capsule and cylinder are 2 high, and
    // the plane and quad are flat on one axis.
    struct Case {
        PrimitiveType type;
        Vector3 size;
    } cases[] = {
        {PrimitiveType::Cube, {1, 1, 1}},     {PrimitiveType::Sphere, {1, 1, 1}},
        {PrimitiveType::Capsule, {1, 2, 1}},  {PrimitiveType::Cylinder, {1, 2, 1}},
        {PrimitiveType::Plane, {10, 0, 10}},  {PrimitiveType::Quad, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        auto mesh = Mesh::Primitive(c.type);
        SCOPED_TRACE(mesh->Name());
        EXPECT_GT(mesh->TriangleCount(), 0);
        // There must be one normal for each vertex.
        EXPECT_EQ(mesh->Normals().size(), mesh->Vertices().size());
        const Vector3 size = mesh->GetBounds().Size();
        EXPECT_NEAR(size.x, c.size.x, 1e-3f);
        EXPECT_NEAR(size.y, c.size.y, 1e-3f);
        EXPECT_NEAR(size.z, c.size.z, 1e-3f);
        for (int i : mesh->Triangles()) ASSERT_LT(i, mesh->VertexCount());
    }
    Mesh m("bad");
    m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // Three vertices allow the indices 0 to 2, so the 5 makes the call fail.
    EXPECT_FALSE(m.SetTriangles({0, 1, 5}));
    EXPECT_TRUE(m.SetTriangles({0, 1, 2}));
    m.RecalculateNormals();
    // The triangle lies in the xy plane, so its normal runs along z; the absolute value leaves
    // open which side it faces.
    EXPECT_NEAR(std::abs(m.Normals()[0].z), 1.0f, 1e-5f);
}

}  // namespace
