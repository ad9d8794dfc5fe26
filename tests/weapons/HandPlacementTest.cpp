/*
 * Checks two ways of posing an arm: a grip marker on a gun that drags the body's left hand target
 * and elbow hint, and a joint that bends an upper arm and forearm towards a target. The tests
 * build bones from bare transforms, let frames run so that the components can act, and then
 * compare positions and rotations. The two-bone fixture builds on the plain one and adds a
 * straight arm with the joint already wired up.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "tests/support/ProcessState.h"
#include "tests/support/WorldFixture.h"
#include "weapons/HandPlacement.h"

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

class HandPlacementTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        // Runs before the world is built, so that nothing kept from an earlier test is picked up
        // while it is being set up.
        testing_support::ResetProcessState();
        WorldTest::SetUp();
    }
    // The parent is set first and the position afterwards, so `at` is a world position with or
    // without a parent.
    static Transform* Point(const char* name, Vector3 at, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name);
        if (parent) go->transform().SetParent(parent, false);
        go->transform().SetPosition(at);
        return &go->transform();
    }
};

TEST_F(HandPlacementTest, GripDragsTheHandTargetAndHintWhileTheGunIsShown) {
    auto* handler = GameObject::Create("Body")->AddComponent<ShootinIKHandler>();
    // Cleared so that the later check can pass only if showing the gun sets it.
    handler->DoIKAnimation = false;
    handler->leftIKHandTarget = engine::Ref<Transform>(Point("HandTarget", {0, 0, 0}));
    handler->leftIKHandHint = engine::Ref<Transform>(Point("HandHint", {0, 0, 0}));
    GameObject* gun = GameObject::Create("Rifle");
    // Kept hidden while it is built, so that the marker is switched on with its hint already in
    // place.
    gun->SetActive(false);
    gun->transform().SetPosition({1, 1.2f, 0.5f});
    Transform* grip = Point("Grip", {1, 1.2f, 0.9f}, &gun->transform());
    Transform* hint = Point("ElbowHint", {0.8f, 1, 0.6f}, &gun->transform());
    auto* marker = grip->gameObject().AddComponent<IKPointOnGun>();
    marker->LeftHandHintOnWeapon = engine::Ref<Transform>(hint);
    gun->SetActive(true);
    EXPECT_TRUE(handler->DoIKAnimation);
    // The flag changes as soon as the gun is shown, but the hand target and hint are moved during
    // a frame.
    Frames(1);
    EXPECT_TRUE(handler->leftIKHandTarget->Position().Equals(grip->Position()));
    EXPECT_TRUE(handler->leftIKHandHint->Position().Equals(hint->Position()));
    // The grip moves along as a child of the gun; the second comparison shows that the target
    // keeps following and was not just copied once.
    gun->transform().SetPosition({3, 1.2f, 0});
    Frames(1);
    EXPECT_TRUE(handler->leftIKHandTarget->Position().Equals(grip->Position()));
    gun->SetActive(false);
    EXPECT_FALSE(handler->DoIKAnimation);
}

// An arm along +z: upper arm at the origin, forearm 1 m on, hand 1 m further, under a root.
class TwoBoneTest : public HandPlacementTest {
protected:
    void SetUp() override {
        HandPlacementTest::SetUp();
        root = Point("Root", {0, 0, 0});
        Transform* upper = Point("UpperArm", {0, 0, 0}, root);
        forearm = Point("Forearm", {0, 0, 1}, upper);
        hand = Point("Hand", {0, 0, 2}, forearm);
        // About 1.41 m from the shoulder, within the 2 m reach of the arm, so the elbow has to
        // bend to bring the hand there.
        target = Point("Target", {0, 1, 1});
        // The joint sits on the upper arm, so joint->transform() in the tests is that bone.
        joint = upper->gameObject().AddComponent<RealFixedJoint>();
        joint->Forearm = engine::Ref<Transform>(forearm);
        joint->Hand = engine::Ref<Transform>(hand);
        joint->Target = engine::Ref<Transform>(target);
        joint->RooTransform = engine::Ref<Transform>(root);
    }
    Transform *root = nullptr, *forearm = nullptr, *hand = nullptr, *target = nullptr;
    RealFixedJoint* joint = nullptr;
};

TEST_F(TwoBoneTest, MeasuresTheArmAndLeavesThePoseWhenTheTargetSitsOnTheShoulder) {
    Frames(1);
    EXPECT_FLOAT_EQ(joint->upperArmLength, 1);
    EXPECT_FLOAT_EQ(joint->forearmLength, 1);
    EXPECT_FLOAT_EQ(joint->armLength, 2);
    ASSERT_NE(joint->armIK.Get(), nullptr);
    EXPECT_EQ(joint->armRotation->Parent(), joint->armIK.Get());
    // At the shoulder the triangle has no solution: no bone and not the root is left turned.
    target->SetPosition({0, 0, 0});
    // A turn other than identity, so that a root reset to no rotation would be noticed too.
    root->SetRotation(engine::Quaternion::Euler(0, 30, 0));
    const engine::Quaternion rootBefore = root->Rotation(), upperBefore = joint->transform().Rotation();
    Frames(2);
    EXPECT_TRUE(root->Rotation() == rootBefore);
    EXPECT_TRUE(joint->transform().Rotation() == upperBefore);
    const Vector3 h = hand->Position();
    // A division by the zero distance to the target would show up here as NaN or infinity.
    EXPECT_TRUE(std::isfinite(h.x) && std::isfinite(h.y) && std::isfinite(h.z));
}

TEST_F(TwoBoneTest, ATransitionOfZeroKeepsTheAnimatedPoseAndOneBendsTowardsTheTarget) {
    // Without the offsets, Transition is left as the one input that can move the hand.
    joint->ForearmOfsetRotation = joint->HandOfsetRotation = joint->OfsetRotation = Vector3::Zero();
    joint->Transition = -3;  // held to 0
    const Vector3 handBefore = hand->Position();
    Frames(2);
    EXPECT_FLOAT_EQ(joint->Transition, 0);
    EXPECT_TRUE(hand->Position() == handBefore);
    joint->Transition = 1;
    Frames(1);
    const Vector3 h = hand->Position();
    EXPECT_TRUE(std::isfinite(h.x) && std::isfinite(h.y) && std::isfinite(h.z));
    // Asks only that the hand left its starting pose, not that it lands exactly on the target.
    EXPECT_FALSE(h == handBefore);
}
