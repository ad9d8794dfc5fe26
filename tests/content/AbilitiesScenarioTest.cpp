// The player's abilities in the game scene, headless: vaulting a medium obstacle of the city and
// flying onto a roof.
#include <gtest/gtest.h>

#include "character/AnimationController.h"
#include "character/DontGoThroughThings.h"
#include "character/Player.h"
#include "character/PlayerManager.h"
#include "character/StatsManager.h"
#include "weapons/SuperKick.h"
#include "character/Ragdoll.h"
#include "character/Rope.h"
#include "city/BodyPartDamageReciever.h"
#include "tests/character/NpcFixture.h"
#include "common/WeaponEnumerations.h"
#include "engine/physics/Rigidbody.h"
#include "content/AbilityButtons.h"
#include "content/GameScene.h"
#include "engine/ui/Text.h"
#include "framework/GameItems.h"
#include "framework/ItemsManager.h"
#include "ui/PlayerAbilityManager.h"
#include "ui/StuffManager.h"
#include "content/Scenes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/input/VirtualInput.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "tests/support/WorldFixture.h"

namespace {
using engine::GameObject;
using engine::Vector3;
using engine::VirtualInput;

// A main bone of a lying body that records the hits it takes.
class RecordingBone : public RagdollDamageReciever {
public:
    std::vector<float> hits;
    void OnHit(DamageType, HitEntity*, float damage, const Vector3&, const Vector3&, float) override { hits.push_back(damage); }
};

class AbilitiesScenarioTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        PlayerAbilityManager::Clear();
        content::RegisterScenes();
        world().Scenes().LoadScene(content::kGameScene);
        Frames(1, kStep);
        player = PlayerManager::Instance()->Player.Get();
        ASSERT_NE(player, nullptr);
        ac = player->Controller();
        ASSERT_NE(ac, nullptr);
        Frames(25, kStep);
    }
    void TearDown() override {
        VirtualInput::SetAxis("Vertical", 0);
        VirtualInput::SetAxis("Horizontal", 0);
        engine::Resources::ClearOverrides();
        PlayerAbilityManager::Clear();
        WorldTest::TearDown();
    }
    Vector3 At() const { return player->transform().Position(); }
    void Teleport(const Vector3& p) {
        player->transform().SetPosition(p);
        player->transform().SetRotation(engine::Quaternion::Identity());
        player->rigidbody->SetVelocity(Vector3::Zero());
        player->dontGoThroughThings->SetPrevPostion(p);
    }
    void Press(const char* button) {
        VirtualInput::SetButtonDown(button);
        Frames(2, kStep);
        VirtualInput::SetButtonUp(button);
    }
    template <class F>
    bool Until(float seconds, F condition) {
        for (float t = 0; t < seconds; t += kStep) {
            if (condition()) return true;
            Frames(1, kStep);
        }
        return condition();
    }
    // The first box whose name starts with `prefix` and whose top is within [lo, hi] above its base.
    engine::Bounds FindBox(const std::string& prefix, float lo, float hi) {
        for (auto* c : engine::FindObjectsOfType<engine::BoxCollider>()) {
            const auto b = c->GetBounds();
            if (c->gameObject().Name().rfind(prefix, 0) == 0 && b.Size().y >= lo && b.Size().y <= hi) return b;
        }
        ADD_FAILURE() << "no " << prefix;
        return {};
    }

    static constexpr float kStep = 0.02f;
    Player* player = nullptr;
    AnimationController* ac = nullptr;
};

TEST_F(AbilitiesScenarioTest, VaultsAMediumObstacle) {
    const engine::Bounds box = FindBox("ObstacleMedium_", 1.0f, 1.5f);
    Teleport(Vector3(box.center.x, box.Min().y + 0.05f, box.Min().z - 1.2f));  // facing its long face
    Frames(25, kStep);
    Press("Jump");
    ASSERT_TRUE(Until(0.5f, [&] { return ac->animState == AnimState::Obstacle; }));
    EXPECT_EQ(ac->obstacle.Type, ObstacleType::ObstacleMedium);
    ASSERT_TRUE(Until(3, [&] { return ac->animState != AnimState::Obstacle; }));
    Frames(25, kStep);
    EXPECT_NEAR(At().y, box.Max().y, 0.2f);  // standing on top
    EXPECT_GT(At().z, box.Min().z);
}

TEST_F(AbilitiesScenarioTest, FliesOntoARoofWithItsProtectionCounted) {
    ac->UseSuperFly = true;
    ac->RDCollInvulOnFly = true;
    engine::Bounds roof = FindBox("Building_", 8, 20);
    // Beside the building, above its roof height, facing it.
    Teleport(Vector3(roof.center.x, roof.Max().y + 3, roof.Min().z - 4));
    Press("Fly");
    ASSERT_TRUE(Until(0.5f, [&] { return ac->IsSuperFlying; }));
    EXPECT_TRUE(player->RDCollInvul());
    VirtualInput::SetAxis("Vertical", 1);
    const bool overRoof = Until(4, [&] { return At().z > roof.center.z - 3; });
    VirtualInput::SetAxis("Vertical", 0);
    ASSERT_TRUE(overRoof);
    Frames(50, kStep);  // the flight's drag slows the body down over the roof
    EXPECT_GT(At().y, roof.Max().y - 0.1f);  // no gravity: it stayed up
    Press("Fly");
    ASSERT_TRUE(Until(0.5f, [&] { return !ac->IsSuperFlying; }));
    EXPECT_FALSE(player->RDCollInvul());
    ASSERT_TRUE(Until(3, [&] { return ac->AnimOnGround; }));
    Frames(10, kStep);  // the ground is sensed a little above it; the body then settles onto it
    EXPECT_NEAR(At().y, roof.Max().y, 0.2f);

    // A reset mid-flight (as resurrection does it) gives the protection back too.
    Frames(60, kStep);
    Press("Fly");
    ASSERT_TRUE(Until(0.5f, [&] { return ac->IsSuperFlying; }));
    player->ResetMoveState();
    ac->Reset();
    EXPECT_FALSE(ac->IsSuperFlying);
    EXPECT_FALSE(player->RDCollInvul());
}

// The flight item alone makes flight reachable: its button appears, the Fly key starts the flight
// (the button hides for a second and comes back reading "Land"), and the body lands on a roof.
TEST_F(AbilitiesScenarioTest, TheFlightItemLetsThePlayerFlyOntoARoof) {
    constexpr int32_t kFlight = 60;
    EXPECT_FALSE(ac->UseSuperFly);
    StuffManager::EquipAbility(ItemsManager::Instance().GetItemAs<GameItemAbility>(kFlight), 0);
    ASSERT_TRUE(ac->UseSuperFly);
    GameObject* button = content::AbilityButton(content::kFlyButton);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->ActiveSelf());
    ASSERT_EQ(ac->FlyInputs.size(), 1u);

    engine::Bounds roof = FindBox("Building_", 8, 20);
    Teleport(Vector3(roof.center.x, roof.Max().y + 3, roof.Min().z - 4));
    Press("Fly");
    ASSERT_TRUE(Until(0.5f, [&] { return ac->IsSuperFlying; }));
    EXPECT_FALSE(button->ActiveSelf()) << "hidden for the switch's cooldown";
    ASSERT_TRUE(Until(1.5f, [&] { return button->ActiveSelf(); }));
    Frames(2, kStep);
    EXPECT_EQ(button->transform().Find("Label")->gameObject().GetComponent<engine::Text>()->GetText(), "Land");
    VirtualInput::SetAxis("Vertical", 1);
    const bool overRoof = Until(4, [&] { return At().z > roof.center.z - 3; });
    VirtualInput::SetAxis("Vertical", 0);
    ASSERT_TRUE(overRoof);
    Frames(50, kStep);
    EXPECT_GT(At().y, roof.Max().y - 0.1f);
    Press("Fly");
    ASSERT_TRUE(Until(0.5f, [&] { return !ac->IsSuperFlying; }));
    ASSERT_TRUE(Until(3, [&] { return ac->AnimOnGround; }));
    Frames(10, kStep);
    EXPECT_NEAR(At().y, roof.Max().y, 0.2f);

    StuffManager::UnequipAbility(ItemsManager::Instance().GetItemAs<GameItemAbility>(kFlight), true);
    EXPECT_FALSE(ac->UseSuperFly);
    EXPECT_FALSE(button->ActiveSelf());
}

// The in-flight variants of the flight and rope items switch the controller's in-flight flags.
TEST_F(AbilitiesScenarioTest, InFlightItemsSwitchTheirFlags) {
    GameItemFly fly;
    fly.ExplosionInvulnerInFly = true;
    fly.Enable();
    EXPECT_TRUE(ac->RDExpInvulOnFly);
    EXPECT_FALSE(ac->UseSuperFly);
    fly.Disable();
    EXPECT_FALSE(ac->RDExpInvulOnFly);
    GameItemRope rope;
    rope.UseInFly = true;
    rope.Enable();
    EXPECT_TRUE(ac->UseRopeWhileFlying);
    rope.Disable();
    EXPECT_FALSE(ac->UseRopeWhileFlying);
}

TEST_F(AbilitiesScenarioTest, RopesToAWallAndHangsOnIt) {
    ac->useRope = true;
    ac->EnableClimbWalls = true;
    const engine::Bounds wall = FindBox("ClimbWall_", 9, 11);
    const bool alongX = wall.Size().x > wall.Size().z;
    // 8 in front of the wall's face, on the ground.
    const Vector3 face = alongX ? Vector3(wall.center.x, 0, wall.Min().z) : Vector3(wall.Min().x, 0, wall.center.z);
    const Vector3 out = alongX ? Vector3(0, 0, -1) : Vector3(-1, 0, 0);
    Teleport(face + out * 8 + Vector3(0, wall.Min().y + 0.05f, 0));
    Frames(25, kStep);
    const Vector3 from = At() + Vector3(0, 1.5f, 0);
    ac->ScriptedRopeRay = engine::Ray(from, (face + Vector3(0, wall.Min().y + 4, 0)) - from);
    Press("ShootRope");
    ASSERT_EQ(ac->ropeState, AnimationController::RopeShootState::FlyStarting);
    ASSERT_TRUE(ac->rope);
    EXPECT_TRUE(ac->rope->RopeEnabled());  // drawn from the hand to the wall
    ASSERT_TRUE(Until(3, [&] { return ac->animState == AnimState::WallClimb; }));
    EXPECT_FALSE(ac->rope->RopeEnabled());
    Frames(2, kStep);
    const float off = alongX ? wall.Min().z - At().z : wall.Min().x - At().x;
    EXPECT_GT(off, 0.0f);  // in front of the face, not through it
    EXPECT_LT(off, 1.0f);
    EXPECT_GT(At().y, wall.Min().y + 1.5f);  // up on the wall
}

TEST_F(AbilitiesScenarioTest, KicksABinAway) {
    auto* kick = player->GetComponentInChildren<SuperKick>();
    ASSERT_NE(kick, nullptr);
    GameObject* bin = nullptr;
    for (auto* c : engine::FindObjectsOfType<engine::BoxCollider>())
        if (c->gameObject().Name().find("Bin") != std::string::npos) {
            bin = &c->gameObject();
            break;
        }
    ASSERT_NE(bin, nullptr);
    const Vector3 at = bin->transform().Position();
    const float ground = bin->GetComponent<engine::BoxCollider>()->GetBounds().Min().y;
    Teleport(Vector3(at.x, ground + 0.05f, at.z - 1.4f));
    ASSERT_TRUE(Until(1, [&] { return kick->lastTarget.Get() == bin && kick->KickConditions(); }));
    const float stamina = player->stats->stamina.Current;
    const Vector3 forward = kick->transform().Forward();
    Press("SuperKick");
    EXPECT_TRUE(SuperKick::isInKickState);
    EXPECT_NEAR(player->stats->stamina.Current, stamina - 50, 0.5f);
    EXPECT_EQ(bin->GetComponent<engine::Rigidbody>(), nullptr);  // the hit comes 0.5 s after the press
    Frames(30, kStep);
    auto* body = bin->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(SuperKick::isInKickState);
    Frames(10, kStep);
    // Knocked loose and off its spot. (The city's props stand on the kerb's edge, so the body also
    // leaves the kerb's overlap; the push itself is measured on a free body below.)
    EXPECT_GT(Vector3::Distance(bin->transform().Position(), at), 1.0f);
    (void)forward;
}

TEST_F(AbilitiesScenarioTest, KickReachCooldownAndStaminaGates) {
    auto* kick = player->GetComponentInChildren<SuperKick>();
    ASSERT_NE(kick, nullptr);
    Frames(5, kStep);
    // A target held by hand at a measured distance from the player.
    GameObject* target = GameObject::Create("KickTarget");
    auto hold = [&](float d) {
        target->transform().SetPosition(At() + Vector3(0, 0, d));
        kick->lastTarget = engine::Ref<GameObject>(target);
        kick->isAbleToKick = true;
        Frames(1, kStep);
    };
    hold(5.0f);
    EXPECT_TRUE(kick->isEnoughClose);
    EXPECT_EQ(kick->lastTarget.Get(), target);
    hold(5.01f);
    EXPECT_EQ(kick->lastTarget.Get(), nullptr);
    EXPECT_FALSE(kick->isAbleToKick);

    hold(2);
    player->stats->stamina.Set(49);
    Frames(1, kStep);
    EXPECT_FALSE(kick->KickConditions());
    player->stats->stamina.Set(player->stats->stamina.Max);
    Frames(1, kStep);
    ASSERT_TRUE(kick->StartKick());
    Frames(145, kStep);  // 2.9 s
    hold(2);
    EXPECT_FALSE(kick->StartKick());
    Frames(9, kStep);  // 3.1 s
    hold(2);
    EXPECT_TRUE(kick->StartKick());
}

TEST_F(AbilitiesScenarioTest, AKickedBodyOfAnUnknownKindGetsTheNeutralFactor) {
    auto* kick = player->GetComponentInChildren<SuperKick>();
    ASSERT_NE(kick, nullptr);
    Frames(5, kStep);
    GameObject* crate = GameObject::Create("Crate");
    crate->transform().SetPosition(At() + Vector3(0, 30, 2));  // clear of everything
    auto* body = crate->AddComponent<engine::Rigidbody>();
    body->SetMass(40);
    body->SetUseGravity(false);
    GameObject* part = GameObject::Create("Lid", &crate->transform());
    part->AddComponent<engine::BoxCollider>(Vector3(1, 1, 1));
    kick->lastTarget = engine::Ref<GameObject>(part);
    kick->Kick();
    EXPECT_FLOAT_EQ(kick->currentMultipler, 1.5f);  // not the 0 no earlier kick left
    Frames(1, kStep);
    const Vector3 forward = kick->transform().Forward();
    EXPECT_NEAR(Vector3::Dot(body->Velocity(), forward), 700 * 1.5f * kStep, 0.5f);
}

// A kick on one of an NPC's body parts: the NPC turns on the player through its smart controller,
// becomes a ragdoll with the kick's damage taken off, its hips fly off with the person factor, and
// a kick that kills it is put down to the ability.
TEST_F(AbilitiesScenarioTest, AKickedNpcBodyPartTurnsTheNpcOnThePlayer) {
    auto* kick = player->GetComponentInChildren<SuperKick>();
    ASSERT_NE(kick, nullptr);
    Frames(5, kStep);
    struct Case {
        const char* name;
        float health;
        bool ragdollable;
        WeaponNameList cause;
    };
    const Case cases[] = {
        {"a kick that kills", 80, true, WeaponNameList::Ability},
        {"a kick it survives", 300, true, WeaponNameList::None},
        {"an NPC that cannot ragdoll", 300, false, WeaponNameList::None},
    };
    float height = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        height += 10;
        const auto npc = npc_testing::Npc::Make(At() + Vector3(0, height, 2), c.ragdollable);
        npc_testing::TestNpc* status = npc.status;
        status->Initialization(true, false);
        status->Health.Setup(c.health, 300);
        GameObject* arm = GameObject::Create("Arm", &status->transform());
        arm->AddComponent<engine::BoxCollider>(Vector3(0.2f, 0.6f, 0.2f));
        arm->AddComponent<BodyPartDamageReciever>()->RerouteEntity = engine::Ref<HitEntity>(status);
        auto* hipsBody = npc.hips;
        hipsBody->SetMass(12);

        kick->lastTarget = engine::Ref<GameObject>(arm);
        SuperKick::isInKickState = true;
        kick->Kick();
        EXPECT_FLOAT_EQ(kick->currentMultipler, 5);
        SmartHumanoidController* smart = npc.smart();  // the kicked NPC switched to its fighter
        ASSERT_NE(smart, nullptr);
        ASSERT_EQ(smart->SightLineTargets().size(), 1u);
        EXPECT_EQ(smart->SightLineTargets().front(), player);
        EXPECT_TRUE(smart->backToDummyArmed);
        EXPECT_EQ(status->KilledByAbillity, c.cause);
        EXPECT_FLOAT_EQ(status->Health.Current, std::max(0.0f, c.health - 100));
        EXPECT_FLOAT_EQ(status->ragdollHealth, c.ragdollable ? c.health - 100 : -1);
        EXPECT_FALSE(SuperKick::isInKickState);
        Frames(1, kStep);
        const Vector3 forward = kick->transform().Forward();
        EXPECT_NEAR(Vector3::Dot(hipsBody->Velocity(), forward), c.ragdollable ? 700 * 5 * kStep : 0, 0.5f);
    }
}

// The HUD's kick button follows the kick's conditions; the rope draws from the hand.
TEST_F(AbilitiesScenarioTest, TheKickButtonFollowsTheConditionsAndTheRopeHangsFromTheHand) {
    auto* kick = player->GetComponentInChildren<SuperKick>();
    ASSERT_NE(kick, nullptr);
    GameObject* button = kick->SuperKickButton.Get();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Name(), "KickButton");
    EXPECT_EQ(ac->SprintButton->Name(), "SprintButton");
    ASSERT_EQ(ac->ShootRopeButtons.size(), 1u);
    GameObject* target = GameObject::Create("KickTarget");
    target->transform().SetPosition(At() + Vector3(0, 0, 2));
    kick->lastTarget = engine::Ref<GameObject>(target);
    kick->isAbleToKick = true;
    Frames(2, kStep);
    EXPECT_EQ(button->ActiveSelf(), kick->KickConditions());
    EXPECT_TRUE(button->ActiveSelf());
    player->stats->stamina.Set(49);
    Frames(2, kStep);
    EXPECT_FALSE(button->ActiveSelf());

    RopeNamespace::Rope* rope = ac->rope.Get();
    ASSERT_NE(rope, nullptr);
    ASSERT_TRUE(rope->HookPlaceholder);
    EXPECT_EQ(&rope->gameObject().transform().Root(), &player->transform().Root());
    EXPECT_FALSE(rope->RopeEnabled());
}

// A kick on a main bone of a lying body: 1000 to the bone, the body sent back to (and kept in) its
// ragdoll, and no push.
TEST_F(AbilitiesScenarioTest, AKickOnARagdollBoneHitsHardAndDoesNotPush) {
    auto* kick = player->GetComponentInChildren<SuperKick>();
    ASSERT_NE(kick, nullptr);
    Frames(5, kStep);
    GameObject* lying = GameObject::Create("LyingBody");
    lying->transform().SetPosition(At() + Vector3(0, 40, 2));
    auto* status = lying->AddComponent<RagdollStatus>();
    auto* waker = lying->AddComponent<RagdollWakeUper>();
    waker->CurrentState = RagdollState::Animated;
    GameObject* head = GameObject::Create("head", &lying->transform());
    auto* body = head->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    head->AddComponent<engine::BoxCollider>(Vector3(0.3f, 0.3f, 0.3f));
    auto* bone = head->AddComponent<RecordingBone>();
    bone->RdStatus = engine::Ref<RagdollStatus>(status);
    kick->lastTarget = engine::Ref<GameObject>(head);
    SuperKick::isInKickState = true;
    kick->Kick();
    EXPECT_EQ(bone->hits, std::vector<float>{SuperKick::RagdollBoneDamage});
    EXPECT_EQ(waker->CurrentState, RagdollState::Ragdolled);
    EXPECT_FALSE(SuperKick::isInKickState);
    Frames(1, kStep);
    EXPECT_NEAR(body->Velocity().Magnitude(), 0, 1e-3f);
}

}  // namespace
