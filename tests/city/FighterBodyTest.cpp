// The fighter's body under its animation controller: friction and gravity on the ground and in
// the air, the snap down onto the ground, the obstacle volumes, the robot's smash, the head look
// and the forced get-out's hold.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "character/HitEntity.h"
#include "city/BaseNPC.h"
#include "city/HumanoidStatusNPC.h"
#include "city/SmartHumanoidController.h"
#include "content/NpcTemplates.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/city/NpcWorldFixture.h"

using engine::GameObject;
using engine::Vector3;

namespace {

class FighterBodyTest : public NpcWorldTest {
protected:
    SmartHumanoidController* Fighter(const Vector3& at) {
        GameObject* o = pool->GetFromPool(engine::Templates::Get(content::kNpcHumanTemplate), at, engine::Quaternion::Identity());
        if (!o) return nullptr;
        auto* status = o->GetComponent<HumanoidStatusNPC>();
        status->Faction = Faction::Gang;
        return dynamic_cast<SmartHumanoidController*>(status->BaseNPC->ChangeController(NPCControllerType::Smart));
    }
    GameObject* Box(const char* layer, const Vector3& at, const Vector3& size, const char* tag = nullptr) {
        auto* box = GameObject::Create("Box");
        box->SetLayer(engine::LayerMask::NameToLayer(layer));
        if (tag) box->SetTag(tag);
        box->transform().SetPosition(at);
        box->AddComponent<engine::BoxCollider>(size);
        return box;
    }
    static SmartHumanoidAnimationController::Input Walk(const Vector3& move) {
        SmartHumanoidAnimationController::Input input;
        input.CamMove = move;
        input.LookPos = Vector3(0, 1.4f, 10);
        return input;
    }
};

// Standing, the body holds its place (high friction, no gravity pulling it down a slope); walking,
// it slides without friction; in the air gravity pulls it and, landing, the fall is reported once
// with the speed it hit the ground at.
TEST_F(FighterBodyTest, FrictionHoldsAStandingBodyAndALandingReportsItsSpeed) {
    SmartHumanoidController* c = Fighter({0, 0, 0});
    ASSERT_NE(c, nullptr);
    BaseNPC* npc = c->CurrentControlledNpc();
    auto* capsule = npc->GetComponent<engine::CapsuleCollider>();
    c->AnimationController.Move(Walk(Vector3::Zero()), 0.02f);
    EXPECT_TRUE(c->AnimationController.OnGround());
    EXPECT_FLOAT_EQ(capsule->Material().dynamicFriction, 1) << "standing";
    EXPECT_FALSE(npc->NPCRigidbody->UseGravity()) << "held on the ground";
    c->AnimationController.Move(Walk(Vector3(0, 0, 1)), 0.02f);
    EXPECT_FLOAT_EQ(capsule->Material().dynamicFriction, 0) << "walking";

    std::vector<float> landings;
    c->AnimationController.OnFallImpactCallback = [&](float speed) { landings.push_back(speed); };
    c->DeInit();  // rests, so that only the calls below move it
    c->AnimationController.Init(*npc);
    c->AnimationController.OnFallImpactCallback = [&](float speed) { landings.push_back(speed); };
    npc->transform().SetPosition({0, 3, 0});
    npc->NPCRigidbody->SetVelocity(Vector3::Zero());
    for (int i = 0; i < 150 && landings.empty(); ++i) {
        c->AnimationController.Move(Walk(Vector3::Zero()), 0.02f);
        if (i == 0) {
            EXPECT_FALSE(c->AnimationController.OnGround());
            EXPECT_TRUE(npc->NPCRigidbody->UseGravity()) << "falling";
            EXPECT_FLOAT_EQ(capsule->Material().dynamicFriction, 0) << "no grip in the air";
        }
        Frames(1, 0.02f);
    }
    ASSERT_EQ(landings.size(), 1u);
    EXPECT_GT(landings[0], 3) << "the speed of the fall, as a positive number";
    c->AnimationController.Move(Walk(Vector3::Zero()), 0.02f);
    EXPECT_EQ(landings.size(), 1u) << "once per landing";
}

// A body hovering over the ground (off a kerb) is snapped down by at most the sticky speed per
// second, and keeps only its yaw; in front of a wall it is left as it is.
TEST_F(FighterBodyTest, TheBodySnapsDownOntoTheGroundAtTheStickySpeed) {
    SmartHumanoidController* c = Fighter({0, 0, 0});
    ASSERT_NE(c, nullptr);
    BaseNPC* npc = c->CurrentControlledNpc();
    npc->NPCRigidbody->SetIsKinematic(true);  // only the controller moves it here
    npc->transform().SetPosition({0, 0.3f, 0});
    npc->transform().SetEulerAngles({10, 30, 5});
    c->AnimationController.Move(Walk(Vector3::Zero()), 0.1f);
    EXPECT_NEAR(npc->transform().Position().y, 0.2f, 1e-3f) << "0.1 s at 1 m/s";
    EXPECT_NEAR(npc->transform().EulerAngles().x, 0, 1e-3f);
    EXPECT_NEAR(npc->transform().EulerAngles().z, 0, 1e-3f);
    c->AnimationController.Move(Walk(Vector3::Zero()), 1.0f);
    EXPECT_NEAR(npc->transform().Position().y, 0, 1e-3f) << "never below the ground";
    npc->transform().SetPosition({0, 0.3f, 0});
    Box("SimpleStaticObject", {0, 1, 0.4f}, {4, 2, 0.2f});
    c->AnimationController.Move(Walk(Vector3::Zero()), 0.1f);
    EXPECT_NEAR(npc->transform().Position().y, 0.3f, 1e-3f) << "a wall ahead: not pulled down into it";
}

// Something solid in one of the three volumes blocks that side; the NPC's own body never does.
TEST_F(FighterBodyTest, TheObstacleVolumesReportTheBlockedSide) {
    SmartHumanoidController* c = Fighter({0, 0, 0});
    ASSERT_NE(c, nullptr);
    Frames(3, 0.02f);
    EXPECT_FALSE(c->frontBlocked || c->rightBlocked || c->leftBlocked) << "alone, nothing blocks it";
    struct Case {
        const char* name;
        Vector3 at;
        bool front, right, left;
    } const cases[] = {
        {"ahead", {0, 1, 1.0f}, true, false, false},
        {"right", {0.75f, 1, 0.3f}, false, true, false},
        {"left", {-0.75f, 1, 0.3f}, false, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GameObject* box = Box("SimpleStaticObject", k.at, {0.2f, 0.6f, 0.2f});
        Frames(3, 0.02f);
        EXPECT_EQ(c->frontBlocked, k.front);
        EXPECT_EQ(c->rightBlocked, k.right);
        EXPECT_EQ(c->leftBlocked, k.left);
        engine::Destroy(box);
        Frames(3, 0.02f);
    }
}

// A robot in a melee fight smashes (the animator's "DoSmash", an explosion ahead when the move
// lands) unless a robot or the player stands right in front of its chest; a human just strikes.
TEST_F(FighterBodyTest, ARobotSmashesUnlessARobotOrThePlayerStandsInFront) {
    SmartHumanoidController* c = Fighter({0, 0, 0});
    ASSERT_NE(c, nullptr);
    BaseNPC* npc = c->CurrentControlledNpc();
    engine::Animator& animator = *npc->NPCAnimator;
    SmartHumanoidAnimationController::Input strike = Walk(Vector3::Zero());
    strike.AttackState.MeleeAttackState = static_cast<MeleeAttackState>(0);
    c->AnimationController.Move(strike, 0.02f);
    EXPECT_FALSE(animator.GetBool("DoSmash")) << "a human strikes";
    EXPECT_EQ(animator.GetInteger("Melee"), 0);
    npc->gameObject().SetTag("Robot");
    animator.SetInteger("Melee", -2);
    struct Case {
        const char* tag;
        bool inFront, smash;
    } const cases[] = {{"Player", true, false}, {"Robot", true, false}, {"Untagged", false, true}, {nullptr, false, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tag ? k.tag : "nothing");
        GameObject* box = k.tag ? Box("Character", {0, 3, 3}, {1, 1, 1}, k.tag) : nullptr;
        EXPECT_EQ(c->AnimationController.HasRobotInFront(), k.inFront);
        c->AnimationController.Move(strike, 0.02f);
        EXPECT_EQ(animator.GetBool("DoSmash"), k.smash);
        EXPECT_EQ(animator.GetInteger("Melee"), k.smash ? -2 : 0) << "the smash replaces the blow";
        animator.SetInteger("Melee", -2);
        if (box) engine::Destroy(box);
        Frames(1, 0.02f);
    }
    auto* victim = GameObject::Create("Victim");
    victim->SetLayer(engine::LayerMask::NameToLayer("Character"));
    victim->transform().SetPosition({0, 0.5f, 1.5f});
    victim->AddComponent<engine::BoxCollider>(Vector3(0.5f, 1.8f, 0.5f));
    auto* hit = victim->AddComponent<HitEntity>();
    hit->Faction = Faction::Player;
    hit->Health.Setup(1000, 1000);
    hit->Initialization(true, false);
    const float before = npc->StatusNpc->Health.Current;
    npc->gameObject().SendMessage("Smash");
    Frames(5, 0.02f);
    EXPECT_LT(hit->Health.Current, 1000) << "the smash's blast hurts what is in front";
    EXPECT_EQ(npc->StatusNpc->Health.Current, before) << "never the robot itself";
}

// The head look: the weights of the settings and the input's look point, or the look target.
TEST_F(FighterBodyTest, TheHeadLooksAtTheLookPointOrTheLookTarget) {
    SmartHumanoidController* c = Fighter({0, 0, 0});
    ASSERT_NE(c, nullptr);
    engine::Animator& animator = *c->CurrentControlledNpc()->NPCAnimator;
    c->AnimationController.LookAtWeights = {0.8f, 0.1f, 0.9f, 0.2f, 0.4f};
    SmartHumanoidAnimationController::Input input = Walk(Vector3::Zero());
    input.LookPos = Vector3(3, 1.4f, 4);
    c->AnimationController.Move(input, 0.02f);
    c->AnimationController.OnAnimatorIK();
    const auto& look = animator.GetLookAt();
    EXPECT_FLOAT_EQ(look.weight, 0.8f);
    EXPECT_FLOAT_EQ(look.bodyWeight, 0.1f);
    EXPECT_FLOAT_EQ(look.headWeight, 0.9f);
    EXPECT_FLOAT_EQ(look.eyesWeight, 0.2f);
    EXPECT_FLOAT_EQ(look.clampWeight, 0.4f);
    EXPECT_LT((look.position - input.LookPos).Magnitude(), 1e-4f);
    GameObject* target = GameObject::Create("LookTarget");
    target->transform().SetPosition({-5, 2, 1});
    c->AnimationController.LookTarget = engine::Ref<engine::Transform>(&target->transform());
    c->AnimationController.OnAnimatorIK();
    EXPECT_LT((animator.GetLookAt().position - Vector3(-5, 2, 1)).Magnitude(), 1e-4f);
    EXPECT_LT((c->AnimationController.LookPos() - Vector3(-5, 2, 1)).Magnitude(), 1e-4f) << "kept as the look point";
}

// Pulled out of a car the fighter may not move; near the end of the get-out move (past 0.9 of it)
// the animator lets it go, once per get-out.
TEST_F(FighterBodyTest, AForcedGetOutHoldsTheFighterUntilNearItsEnd) {
    SmartHumanoidController* c = Fighter({0, 0, 0});
    ASSERT_NE(c, nullptr);
    Frames(2, 0.02f);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        c->AnimationController.StartInCar(0, true, false);
        Frames(5, 0.02f);
        EXPECT_TRUE(c->AnimationController.CantMove());
        Frames(120, 0.02f);  // 2.5 s of the 3 s move
        EXPECT_TRUE(c->AnimationController.CantMove());
        Frames(30, 0.02f);
        EXPECT_FALSE(c->AnimationController.CantMove());
        Frames(50, 0.02f);
    }
    c->AnimationController.StartInCar(0, false, false);
    Frames(5, 0.02f);
    EXPECT_FALSE(c->AnimationController.CantMove()) << "a driver getting out by himself moves at once";
}

}  // namespace
