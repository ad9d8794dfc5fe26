#include <gtest/gtest.h>

#include "character/AnimationController.h"
#include "character/AnimatorParameters.h"
#include "character/ClimbingSensors.h"
#include "character/ObstacleHelper.h"
#include "engine/core/Layers.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "tests/character/BodyFixture.h"

using namespace engine;
using body_test::BodyTest;
namespace P = AnimatorParameters;

namespace {
uint32_t Statics() { return LayerMask::GetMask({"SimpleStaticObject", "ComplexStaticObject"}); }

class ClimbTest : public BodyTest {
protected:
    // A body standing at the origin facing +z, obstacle climbing on.
    AnimationController* Climber() {
        AnimationController* ac = Body();
        ac->EnableClimbOverObstacles = true;
        ac->ObstaclesLayerMask = Statics();
        Frames(10, kStep);
        return ac;
    }
};
}  // namespace

TEST_F(ClimbTest, ObstacleHeightTableAndHeadroom) {
    struct Case {
        const char* label;
        float height;
        float ceilingGap;  // 0: no ceiling
        ObstacleType type;
        bool climbs;
        int trigger;
    };
    const Case cases[] = {
        {"0.8 is low", 0.8f, 0, ObstacleType::ObstacleLow, true, P::ClimbLowHash},
        {"1.2 is medium", 1.2f, 0, ObstacleType::ObstacleMedium, true, P::ClimbMediumHash},
        {"2.0 is high: not climbed", 2.0f, 0, ObstacleType::ObstacleHigh, false, 0},
        {"3.5 has no top within reach", 3.5f, 0, ObstacleType::None, false, 0},
        // The top probe starts 3 above the face hit, so it meets the ceiling's top first.
        {"1.0 under a ceiling 1.5 above: not climbed", 1.0f, 1.5f, ObstacleType::ObstacleHigh, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WorldTest::TearDown();
        SetUp();
        Box("Obstacle", {0, c.height * 0.5f, 2}, {3, c.height, 1}, "SimpleStaticObject");
        if (c.ceilingGap > 0) Box("Ceiling", {0, c.height + c.ceilingGap + 0.1f, 2}, {3, 0.2f, 1}, "SimpleStaticObject");
        AnimationController* ac = Climber();
        driver->input.jump = true;
        Frames(1, kStep);
        driver->input.jump = false;
        EXPECT_EQ(ac->obstacle.Type, c.type);
        EXPECT_EQ(ac->animState == AnimState::Obstacle, c.climbs);
        if (c.climbs) {
            EXPECT_EQ(ac->climbTriggerHash, c.trigger);
            EXPECT_NEAR(ac->obstacle.WallPoint.y, c.height, 0.02f);
            EXPECT_NEAR(ac->obstacle.WallNormal.z, -1, 1e-3f);
        }
    }
}

TEST_F(ClimbTest, NoRoomToStandOnTheTopIsNoObstacle) {
    Box("Obstacle", {0, 0.5f, 2}, {3, 1, 1}, "SimpleStaticObject");
    Box("Ceiling", {0, 2.6f, 2}, {3, 0.2f, 1}, "SimpleStaticObject");  // 1.5 above the top
    Frames(1, kStep);
    EXPECT_EQ(ObstacleHelper::GetType({0, 0, 0}, {0, 1, 2}), ObstacleType::None);
    EXPECT_EQ(ObstacleHelper::GetType({0, 0, 0}, {0, 1, 5}), ObstacleType::ObstacleMedium);  // open sky beside it
}

TEST_F(ClimbTest, ATiltedFaceIsNoObstacle) {
    // A ramp whose face normal . up is about 0.34: not a steep face.
    GameObject* ramp = Box("Ramp", {0, 0.4f, 2}, {3, 0.8f, 2}, "SimpleStaticObject");
    ramp->transform().SetRotation(Quaternion::Euler(-70, 0, 0));
    Frames(1, kStep);
    Obstacle o = ObstacleHelper::FindObstacle({0, 0, 0}, {0, 0, 1}, 3, 3, Statics());
    EXPECT_EQ(o.Type, ObstacleType::None);
    EXPECT_EQ(o.WallPoint, Vector3::Zero());
    Obstacle none = ObstacleHelper::FindObstacle({0, 0, 0}, {0, 0, 0}, 3, 3, Statics());
    EXPECT_EQ(none.Type, ObstacleType::None);
}

TEST_F(ClimbTest, MediumClimbEndsOnTopThroughTheClipEvents) {
    Box("Obstacle", {0, 0.6f, 2}, {3, 1.2f, 1}, "SimpleStaticObject");
    AnimationController* ac = Climber();
    driver->input.jump = true;
    Frames(1, kStep);
    driver->input.jump = false;
    ASSERT_EQ(ac->animState, AnimState::Obstacle);
    bool started = false;
    for (int i = 0; i < 150 && ac->animState == AnimState::Obstacle; ++i) {
        Frames(1, kStep);
        started = started || ac->startClimbEvent;
    }
    EXPECT_TRUE(started);
    EXPECT_EQ(ac->animState, AnimState::Move);
    EXPECT_TRUE(ac->capsule->Enabled());
    Frames(20, kStep);
    const Vector3 at = ac->transform().Position();
    EXPECT_GT(at.y, 1.0f);
    EXPECT_GT(at.z, 1.5f);
}

// The two probes against a wall 0.5 in front of them.
class SensorTest : public BodyTest {
protected:
    void SetUp() override {
        BodyTest::SetUp();
        wall = Box("Wall", {0, 2.5f, 1.2f}, {4, 5, 0.2f}, "ComplexStaticObject");
        GameObject* body = GameObject::Create("Hanger");
        GameObject* holder = GameObject::Create("ClimbingSensors", &body->transform());
        GameObject::Create("TopPoint", &holder->transform())->transform().SetLocalPosition({0, 1.6f, 0.2f});
        GameObject::Create("BottomPoint", &holder->transform())->transform().SetLocalPosition({0, 0.9f, 0.2f});
        sensors = holder->AddComponent<ClimbingSensors>();
        sensors->HookLayerMask = Statics();
        Frames(1, kStep);
    }
    bool Check() {
        bool wallSeen = false, top = false;
        sensors->CheckWall(wallSeen, top);
        climbToTop = top;
        return wallSeen;
    }
    GameObject* wall = nullptr;
    ClimbingSensors* sensors = nullptr;
    bool climbToTop = false;
};

TEST_F(SensorTest, TenGraceChecksThenTheLossIsFinal) {
    ASSERT_TRUE(Check());
    wall->GetComponent<BoxCollider>()->SetEnabled(false);
    Frames(1, kStep);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(Check()) << "grace check " << i;
    EXPECT_FALSE(Check());
    EXPECT_FALSE(Check());
}

TEST_F(SensorTest, JumpingOffSwitchesTheSensorsOffForOneSecond) {
    ASSERT_TRUE(Check());
    sensors->DisableSensorsForJumpOffTheWall();
    Frames(45, kStep);  // 0.9 s
    EXPECT_FALSE(Check());
    Frames(10, kStep);  // 1.1 s
    EXPECT_TRUE(Check());
}

TEST_F(SensorTest, OnlyTheLowerProbeOnTheWallMeansClimbToTheTop) {
    wall->GetComponent<BoxCollider>()->SetEnabled(false);
    Box("LowWall", {0, 0.6f, 1.2f}, {4, 1.2f, 0.2f}, "ComplexStaticObject");  // top at 1.2: between the probes
    Frames(1, kStep);
    EXPECT_FALSE(Check());
    EXPECT_TRUE(climbToTop);
}

TEST_F(BodyTest, ClimbAngleIsWithinSixtyDegreesOfVertical) {
    AnimationController* ac = Body();
    EXPECT_TRUE(ac->IsClimbAngle({0, 0, -1}));
    EXPECT_TRUE(ac->IsClimbAngle(Vector3(0, 0.45f, -0.89f)));
    EXPECT_FALSE(ac->IsClimbAngle(Vector3(0, 0.55f, -0.83f)));
    EXPECT_FALSE(ac->IsClimbAngle({0, 1, 0}));
}
