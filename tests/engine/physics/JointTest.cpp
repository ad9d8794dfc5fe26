/*
 * Builds bodies held by fixed, hinge, spring and character joints, steps the world and checks
 * where the bodies end up. Joints are set up before the steps, then loaded by gravity, a push or a
 * motor. Most results are checked with tolerances, because the solver only approaches the ideal
 * position. Scenes that share a test stand 10 apart on x so that they do not touch. The last two
 * tests cover a joint's life: breaking under load, and being copied from a template.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/SpringJoint.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

class JointTest : public PhysicsTest {};

TEST_F(JointTest, AFixedJointToTheWorldHoldsABodyUp) {
    auto* go = Box({0, 5, 0});
    // No connected body is set, so the joint holds the box to the world at the place where it
    // stands.
    go->AddComponent<FixedJoint>();
    Steps(50);
    EXPECT_NEAR(go->transform().Position().y, 5, 0.01f);
    // Two bodies held together fall as one.
    auto* a = Box({10, 5, 0}, "A");
    auto* b = Box({11, 5, 0}, "B");
    a->AddComponent<FixedJoint>()->SetConnectedBody(b->GetComponent<Rigidbody>());
    Steps(30);
    EXPECT_LT(a->transform().Position().y, 4);
    EXPECT_NEAR(Vector3::Distance(a->transform().Position(), b->transform().Position()), 1, 0.02f);
}

TEST_F(JointTest, HingeLimitsAndMotor) {
    // A bar hanging from a hinge at its top, pushed sideways: the limit stops it at 30 degrees.
    auto* bar = Box({0, 4, 0}, "Bar");
    bar->GetComponent<BoxCollider>()->SetSize({0.2f, 2, 0.2f});
    auto* hinge = bar->AddComponent<HingeJoint>();
    // The bar is 2 tall, so local y 1 is its top, at world height 4 + 1 = 5. With the axis along
    // z, it swings in the x-y plane.
    hinge->SetAnchor({0, 1, 0});
    hinge->SetAxis({0, 0, 1});
    hinge->SetUseLimits(true);
    hinge->SetLimits({-30, 30, 0});
    Steps(1);
    // World height 3 is the bar's lower end, 2 below the hinge, so the sideways push turns the bar
    // instead of only pulling at the anchor.
    bar->GetComponent<Rigidbody>()->AddForceAtPosition({20, 0, 0}, {0, 3, 0}, ForceMode::Impulse);
    float widest = 0;
    for (int i = 0; i < 50; ++i) {
        Steps(1);
        widest = std::max(widest, std::abs(hinge->Angle()));
    }
    // The lower bound shows that the push really drove the bar towards its limit. Without it a bar
    // that hardly moved would pass.
    EXPECT_GT(widest, 20);
    EXPECT_LT(widest, 36);  // soft limit: a small overshoot
    // The top stays at the anchor.
    EXPECT_NEAR(bar->transform().TransformPoint({0, 1, 0}).y, 5, 0.02f);

    auto* wheel = Ball({10, 4, 0}, 0.5f, "Wheel");
    wheel->GetComponent<Rigidbody>()->SetUseGravity(false);
    auto* axle = wheel->AddComponent<HingeJoint>();
    axle->SetAxis({1, 0, 0});
    axle->SetUseMotor(true);
    axle->SetMotor({90, 100, false});
    Steps(30);
    // The motor speed is given in degrees per second but the body reports radians: 90 becomes
    // about 1.571. Only the size is checked, not the direction of turning.
    EXPECT_NEAR(std::abs(wheel->GetComponent<Rigidbody>()->AngularVelocity().x), 90 * Mathf::Deg2Rad, 0.05f);
}

TEST_F(JointTest, ASpringPullsBackAndCharacterJointsKeepBonesTogether) {
    auto* hanging = Ball({0, 5, 0}, 0.25f, "Hanging");
    auto* spring = hanging->AddComponent<SpringJoint>();
    spring->SetSpring(500);
    spring->SetDamper(20);
    Steps(150);
    // Settles a little below the rest point, carried by the spring.
    EXPECT_LT(hanging->transform().Position().y, 5);
    EXPECT_GT(hanging->transform().Position().y, 4.85f);
    // The height alone could be met by a body swinging past. The low speed shows that it has come
    // to rest.
    EXPECT_LT(hanging->GetComponent<Rigidbody>()->Velocity().Magnitude(), 0.05f);

    auto* upper = Box({10, 5, 0}, "Upper");
    // Holds the upper box to the world, so the lower one hangs from something that does not fall.
    upper->AddComponent<FixedJoint>();
    auto* lower = Box({10, 3.9f, 0}, "Lower");
    auto* knee = lower->AddComponent<CharacterJoint>();
    knee->SetConnectedBody(upper->GetComponent<Rigidbody>());
    // The boxes' centres are 1.1 apart, so 0.55 above the lower one is the point halfway between
    // them, at height 3.9 + 0.55 = 4.45. It must stay there while the box swings.
    knee->SetAnchor({0, 0.55f, 0});
    knee->SetAxis({1, 0, 0});
    lower->GetComponent<Rigidbody>()->AddForce({0, 0, 30}, ForceMode::Impulse);
    Steps(100);
    const Vector3 anchor = lower->transform().TransformPoint({0, 0.55f, 0});
    EXPECT_NEAR(anchor.y, 4.45f, 0.05f);
    // Swing limited to 40 degrees about z and twist to 70 about x: it does not hang straight down
    // from a sideways push beyond the limits.
    EXPECT_LT(Quaternion::Angle(Quaternion::Identity(), lower->transform().Rotation()), 75);
}

TEST_F(JointTest, AJointBreaksPastItsBreakForce) {
    auto* go = Box({0, 5, 0});
    go->GetComponent<Rigidbody>()->SetMass(10);
    auto* joint = go->AddComponent<FixedJoint>();
    joint->SetBreakForce(20);  // less than the body's weight
    Steps(5);
    // The order matters: once the component is gone, the joint pointer must not be used, and the
    // || then skips IsBroken(). A joint still attached has to report itself broken.
    EXPECT_TRUE(go->GetComponent<FixedJoint>() == nullptr || joint->IsBroken());
    Steps(30);
    EXPECT_EQ(go->GetComponent<FixedJoint>(), nullptr);
    EXPECT_LT(go->transform().Position().y, 4);
}

TEST_F(JointTest, JointsInTemplatesConnectTheirCopies) {
    auto* proto = GameObject::CreateAsset("Chain");
    proto->AddComponent<BoxCollider>();
    auto* root = proto->AddComponent<Rigidbody>();
    // A kinematic root is not pulled down, so the copy stays at height 10 and the link's final
    // place depends on the joint alone.
    root->SetIsKinematic(true);
    auto* link = GameObject::Create("Link", &proto->transform());
    link->transform().SetLocalPosition({0, -1.1f, 0});
    link->AddComponent<BoxCollider>();
    link->AddComponent<Rigidbody>();
    link->AddComponent<FixedJoint>()->SetConnectedBody(root);
    // The template has a joint component, but nothing of it is in the physics world yet. After the
    // copy is made, the count must be 1, not 2.
    EXPECT_EQ(PhysicsWorld::Current().GetCounts().joints, 0);
    auto* copy = Instantiate(*proto, Vector3{0, 10, 0}, Quaternion::Identity());
    Steps(30);
    EXPECT_EQ(PhysicsWorld::Current().GetCounts().joints, 1);
    auto* copiedLink = copy->transform().Find("Link");
    ASSERT_NE(copiedLink, nullptr);
    // The copied joint must point at the copy's own body. If it still pointed at the template's
    // root, the link would be tied to an object outside the scene.
    EXPECT_EQ(copiedLink->gameObject().GetComponent<FixedJoint>()->ConnectedBody(), copy->GetComponent<Rigidbody>());
    // The link hangs 1.1 below the root, so 10 - 1.1 = 8.9 if the joint holds it against gravity.
    EXPECT_NEAR(copiedLink->Position().y, 8.9f, 0.02f);
}

}  // namespace
