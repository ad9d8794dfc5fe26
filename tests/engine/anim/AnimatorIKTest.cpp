/*
 * Tests the animator's inverse kinematics hooks and its lookup of bones. IKHandler sits on the
 * animator's object, journals the callbacks in the order they arrive and sets goals from inside
 * the IK hook, which the tests read back once the frame is over. The controller from ThreeLayers()
 * decides which layers call the hook. The bone test builds a small hierarchy by hand and asks for
 * bones while objects move and the avatar changes.
 */
#include "tests/engine/anim/AnimatorTestSupport.h"

using namespace engine;
using anim_test::AnimatorTest;
using anim_test::Journal;
using ::testing::ElementsAre;

namespace {

// Places the left hand and the head the way the game's hand and look handlers do.
class IKHandler : public Behaviour {
public:
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    bool setGoals = true;
    void OnAnimatorMove() override { journal->Add("move"); }
    void OnAnimatorIK(int layer) override {
        // Journalled before the early return, so a pass still shows up when the handler sets no
        // goals.
        journal->Add("ik " + std::to_string(layer));
        if (!setGoals) return;
        auto* a = GetComponent<Animator>();
        a->SetLookAtWeight(1, 0.2f, 2.5f, 0, 0.5f);  // head weight above 1 is clamped
        a->SetLookAtPosition({0, 1.6f, 5});
        a->SetIKPositionWeight(AvatarIKGoal::LeftHand, 1);
        a->SetIKPosition(AvatarIKGoal::LeftHand, {0.3f, 1.2f, 0.4f});
        a->SetIKRotationWeight(AvatarIKGoal::LeftHand, 0.5f);
        a->SetIKRotation(AvatarIKGoal::LeftHand, Quaternion::Euler(0, 90, 0));
        a->SetIKHintPosition(AvatarIKHint::LeftElbow, {0.5f, 1, 0});
        a->SetIKHintPositionWeight(AvatarIKHint::LeftElbow, 1);
    }
};

// The middle layer has no IK pass, so a correct run reports layers 0 and 2 and skips 1. Arms has
// weight 0 and still gets its call, which shows that the hook does not depend on the layer's
// weight.
std::shared_ptr<const AnimatorController> ThreeLayers() {
    AnimatorControllerBuilder b("IK");
    b.Layer("Base Layer").IKPass().State("Idle").Length(1).Loop();
    b.Layer("Legs").State("Idle").Length(1).Loop();
    b.Layer("Arms").IKPass().Weight(0).State("Idle").Length(1).Loop();
    return b.Build();
}

}  // namespace

TEST_F(AnimatorTest, IKHooksRunAfterRootMotionForEachLayerWithAnIKPass) {
    Animator* a = Make(ThreeLayers());
    auto* handler = a->gameObject().AddComponent<IKHandler>();
    Frames(2, kDt);
    EXPECT_THAT(handler->journal->lines, ElementsAre("move", "ik 0", "ik 2", "move", "ik 0", "ik 2"));
    // Two frames made four hook calls but count as 2: the counter goes up once per frame, however
    // many layers take part.
    EXPECT_EQ(a->IKPassCount(), 2);
}

TEST_F(AnimatorTest, IKGoalsAreRecordedAndClearedBeforeEachPass) {
    Animator* a = Make(ThreeLayers());
    auto* handler = a->gameObject().AddComponent<IKHandler>();
    Frames(1, kDt);
    // Goals stay readable after the frame, because they are cleared at the start of the next pass
    // and not at the end of their own.
    const auto& look = a->GetLookAt();
    EXPECT_FLOAT_EQ(look.weight, 1);
    EXPECT_FLOAT_EQ(look.bodyWeight, 0.2f);
    EXPECT_FLOAT_EQ(look.headWeight, 1);
    EXPECT_FLOAT_EQ(look.clampWeight, 0.5f);
    EXPECT_EQ(look.position, Vector3(0, 1.6f, 5));
    EXPECT_EQ(a->GetIKPosition(AvatarIKGoal::LeftHand), Vector3(0.3f, 1.2f, 0.4f));
    EXPECT_FLOAT_EQ(a->GetIKPositionWeight(AvatarIKGoal::LeftHand), 1);
    EXPECT_FLOAT_EQ(a->GetIKRotationWeight(AvatarIKGoal::LeftHand), 0.5f);
    EXPECT_EQ(a->GetIKRotation(AvatarIKGoal::LeftHand), Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(a->GetIKHintPosition(AvatarIKHint::LeftElbow), Vector3(0.5f, 1, 0));
    EXPECT_FLOAT_EQ(a->GetIKHintPositionWeight(AvatarIKHint::LeftElbow), 1);
    EXPECT_FLOAT_EQ(a->GetIKPositionWeight(AvatarIKGoal::RightFoot), 0);

    handler->setGoals = false;  // a handler that stops setting its goals lets them go
    Frames(1, kDt);
    EXPECT_FLOAT_EQ(a->GetIKPositionWeight(AvatarIKGoal::LeftHand), 0);
    EXPECT_FLOAT_EQ(a->GetLookAt().weight, 0);
}

TEST_F(AnimatorTest, NoIKPassWithoutAnIKLayerAndDisabledHandlersAreSkipped) {
    AnimatorControllerBuilder b("NoIK");
    b.Layer("Base Layer").State("Idle").Length(1).Loop();
    Animator* a = Make(b.Build());
    auto* handler = a->gameObject().AddComponent<IKHandler>();
    Frames(1, kDt);
    EXPECT_THAT(handler->journal->lines, ElementsAre("move"));

    Animator* b2 = Make(ThreeLayers(), "Second");
    auto* off = b2->gameObject().AddComponent<IKHandler>();
    off->SetEnabled(false);
    b2->SetApplyRootMotion(true);
    Frames(1, kDt);
    EXPECT_TRUE(off->journal->lines.empty());
    // The pass itself still ran and was counted; the disabled handler just received neither the
    // move nor the IK call.
    EXPECT_EQ(b2->IKPassCount(), 1);
}

TEST_F(AnimatorTest, BonesAreFoundByConventionalNamesBelowTheAnimator) {
    Animator* a = Make(ThreeLayers());
    // The extra level above the hips shows that the search goes deeper than direct children. Names
    // match in either case, as "hips" and "Head" do, and "hand.L" stands for the left hand.
    auto* rig = GameObject::Create("metarig", &a->transform());
    auto* hips = GameObject::Create("hips", &rig->transform());
    auto* spine = GameObject::Create("spine", &hips->transform());
    auto* hand = GameObject::Create("hand.L", &spine->transform());
    auto* head = GameObject::Create("Head", &spine->transform());

    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Hips), &hips->transform());
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Spine), &spine->transform());
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::LeftHand), &hand->transform());
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Head), &head->transform());
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::RightHand), nullptr);

    // A bone moved out of the hierarchy (a seat, a ragdoll) is no longer the animator's.
    auto* elsewhere = GameObject::Create("Elsewhere");
    // The hand was already found once above, so an answer remembered from that lookup must not
    // outlive the change of parent.
    hand->transform().SetParent(&elsewhere->transform());
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::LeftHand), nullptr);

    auto avatar = std::make_shared<Avatar>("Robot");
    // The rig still contains "hips" at this point, yet the Hips lookup has to return Pelvis_Joint:
    // names set on the avatar win over the conventional ones.
    avatar->SetBoneNames(HumanBodyBones::Hips, {"Pelvis_Joint"});
    auto* pelvis = GameObject::Create("Pelvis_Joint", &rig->transform());
    a->SetAvatar(avatar);
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Hips), &pelvis->transform());
    EXPECT_STREQ(ToString(HumanBodyBones::LeftHand), "LeftHand");
}
