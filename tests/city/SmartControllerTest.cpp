/*
 * Takes NPCs from a pool, switches them to their combat controller and checks how they choose
 * targets, step round obstacles, hit with fists or a pistol, flee, chase and calm down. Fighter
 * supplies the NPC and Target something for it to fight. A test then either calls the controller
 * and its weapon code directly, for exact values, or lets Seconds run the world so that the NPC
 * acts by itself. Faction and temper are set before the switch of controller, and targets are
 * handed over after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "city/BaseNPC.h"
#include "city/HumanoidStatusNPC.h"
#include "city/SmartHumanoidController.h"
#include "content/NpcTemplates.h"
#include "content/Templates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "framework/PoolManager.h"
#include "tests/city/NpcWorldFixture.h"

using engine::GameObject;
using engine::Vector3;

namespace {

class SmartControllerTest : public NpcWorldTest {
protected:
    void SetUp() override {
        NpcWorldTest::SetUp();
    }
    // A gang member switched to its combat controller.
    SmartHumanoidController* Fighter(const Vector3& at, ActionType temper = ActionType::Agressive) {
        // The result is null when the pool hands out nothing or when the switch leaves a
        // controller of another type, so callers assert on it before use.
        GameObject* o = pool->GetFromPool(engine::Templates::Get(content::kNpcHumanTemplate), at, engine::Quaternion::Identity());
        if (!o) return nullptr;
        auto* status = o->GetComponent<HumanoidStatusNPC>();
        // Side and temper are in place before ChangeController, so the combat controller never
        // starts on an NPC with the wrong ones.
        status->Faction = Faction::Gang;
        status->SmartActionType = temper;
        return dynamic_cast<SmartHumanoidController*>(status->BaseNPC->ChangeController(NPCControllerType::Smart));
    }
    // A bare HitEntity without collider or controller: it stays where it is put and does not fight
    // back. Tests in which it is struck for several seconds raise its health first, so that it
    // outlives the fight.
    HitEntity* Target(const Vector3& at, Faction faction = Faction::Player) {
        auto* o = GameObject::Create("Target");
        o->transform().SetPosition(at);
        auto* t = o->AddComponent<HitEntity>();
        t->Faction = faction;
        t->Initialization(true, false);
        return t;
    }
    // Goes through the controlled NPC without a null check, so call it only while the controller
    // still has one.
    static Vector3 At(const SmartHumanoidController* c) { return c->CurrentControlledNpc()->transform().Position(); }
};

TEST_F(SmartControllerTest, TheNearestTargetWinsPersonalFirstAndFriendsAndTheDeadAreDropped) {
    SmartHumanoidController* c = Fighter({0, 0, 0});
    ASSERT_NE(c, nullptr);
    HitEntity* near = Target({3, 0, 0});
    HitEntity* far = Target({8, 0, 0});
    // At distance 1 the friend would be the nearest of the three, so letting it into the list
    // would also spoil the search below.
    HitEntity* friendOfGang = Target({1, 0, 0}, Faction::Gang);
    c->AddTarget(far, false);
    c->AddTarget(near, false);
    c->AddTarget(friendOfGang, false);
    EXPECT_EQ(c->SightLineTargets().size(), 2u) << "a friend is never a target";
    float range = 0;
    EXPECT_EQ(c->FindNearesEnemyTarget(range), near);
    // The range comes back through the reference as a squared distance: a target 3 units away
    // gives 9.
    EXPECT_FLOAT_EQ(range, 9);
    // The far target is now in both lists. At 8 units (64 squared) it still beats the near one at
    // 9, because personal targets are searched before those in sight.
    c->AddPersonalTarget(far);
    EXPECT_EQ(c->FindNearesEnemyTarget(range), far) << "whoever disturbed the NPC comes first";
    // Once the personal target is dead the search falls through to the sight list, where the near
    // target is left. The dead entry is dropped during that search.
    far->Die();
    EXPECT_EQ(c->FindNearesEnemyTarget(range), near);
    EXPECT_TRUE(c->PersonalTargets().empty()) << "the dead leave every list";
}

TEST_F(SmartControllerTest, APooledControllerForgetsItsPersonalTargetsAtDeInit) {
    SmartHumanoidController* c = Fighter({0, 0, 0});
    ASSERT_NE(c, nullptr);
    c->AddPersonalTarget(Target({3, 0, 0}));
    // Arms the return to the quiet controller, so that DeInit has a pending flag to clear as well
    // as the lists. Anything left over would pass to the next user of the pooled controller.
    c->InitBackToDummyLogic();
    c->DeInit();
    EXPECT_TRUE(c->PersonalTargets().empty());
    EXPECT_TRUE(c->SightLineTargets().empty());
    EXPECT_FALSE(c->backToDummyArmed);
}

TEST_F(SmartControllerTest, TheGroundUnderATargetKeepsItsOwnPositionWhenTheRayMisses) {
    // The ray from height 3 meets the ground at y = 0, so only the height changes. Without a hit
    // the point comes back as it went in, which the second half checks for each coordinate.
    EXPECT_NEAR(SmartHumanoidController::GroundUnder({5, 3, 5}).y, 0, 1e-3f) << "a target on a raised spot";
    const Vector3 off{500, 7, 500};  // beyond the ground: nothing below
    const Vector3 p = SmartHumanoidController::GroundUnder(off);
    EXPECT_FLOAT_EQ(p.x, off.x);
    EXPECT_FLOAT_EQ(p.y, off.y);
    EXPECT_FLOAT_EQ(p.z, off.z);
}

TEST_F(SmartControllerTest, ObstacleEvasionNeverNormalisesAZeroVector) {
    // Each case: a sidestep that exactly cancels the move (or nothing to move), on a fresh NPC.
    struct Case { Vector3 v; bool left, rightSide; };
    for (int i = 0; i < 3; ++i) {
        // A new NPC for each case, 4 units from the last, because the controller remembers the way
        // it chose and would carry it into the next case.
        SmartHumanoidController* c = Fighter({4.0f * i, 0, 0});
        ASSERT_NE(c, nullptr);
        const Vector3 right = c->CurrentControlledNpc()->transform().Right();
        // With both sides free or the left one blocked the sidestep goes right, so a move of minus
        // right sums to zero. With the right side blocked it goes left and cancels a move to the
        // right.
        const Case k = i == 0 ? Case{Vector3::Zero() - right, false, false}
                     : i == 1 ? Case{right, false, true}
                              : Case{Vector3::Zero() - right, true, false};
        c->frontBlocked = true;
        c->leftBlocked = k.left;
        c->rightBlocked = k.rightSide;
        const Vector3 v = c->CalculateMoveVectorWithObstaclesAvoid(k.v, true, 1, 0.02f);
        EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z)) << i;
        EXPECT_LT(v.SqrMagnitude(), 1e-6f) << i << ": the way left cancels the move, it stays zero";
        c->frontBlocked = false;
        // With the front free again the remembered way still plays a part. A NaN stored by the
        // call before would show up here, even though the move itself is a plain forward one.
        const Vector3 later = c->CalculateMoveVectorWithObstaclesAvoid(Vector3(0, 0, 1), true, 1, 0.02f);
        EXPECT_FALSE(std::isnan(later.x) || std::isnan(later.z)) << i << ": the remembered way is never NaN";
    }
}

TEST_F(SmartControllerTest, AnNpcWithoutAUsableWeaponFightsWithItsFists) {
    SmartHumanoidWeaponController weapons;
    NpcWeapon empty;
    empty.Archetype = NpcWeaponArchetype::Ranged;
    empty.Damage = 40;
    // No ammunition makes the only weapon unusable: asking for a ranged one fails, while asking
    // for melee succeeds without a weapon. A null Current then stands for the fists.
    empty.Ammo = 0;
    weapons.Weapons = {empty};
    weapons.Init();
    EXPECT_FALSE(weapons.ActivateWeaponByType(NpcWeaponArchetype::Ranged));
    EXPECT_TRUE(weapons.ActivateWeaponByType(NpcWeaponArchetype::Melee));
    EXPECT_EQ(weapons.Current(), nullptr);
    HitEntity* t = Target({1, 0, 0});
    const float before = t->Health.Current;
    EXPECT_TRUE(weapons.Attack(*t, nullptr, Vector3::Zero()));
    EXPECT_FLOAT_EQ(before - t->Health.Current, SmartHumanoidWeaponController::FistDamage);
    // No frame runs between the two calls, so the delay after the first blow cannot have passed.
    EXPECT_FALSE(weapons.Attack(*t, nullptr, Vector3::Zero())) << "the next blow waits for its delay";
}

TEST_F(SmartControllerTest, TheAimSpreadInDegreesIsAddedAsRadians) {
    // The first argument is in radians and the second in degrees: 1 plus 90 degrees is 1 + 1.5708
    // = 2.5708.
    EXPECT_NEAR(SmartHumanoidWeaponController::AimYaw(1, 90), 1 + std::numbers::pi_v<float> / 2, 1e-5f);
    EXPECT_NEAR(SmartHumanoidWeaponController::AimYaw(0.5f, 0), 0.5f, 1e-6f);
}

TEST_F(SmartControllerTest, AnAggressiveGunmanShootsFromRangeAndACowardRunsAway) {
    SmartHumanoidController* gunman = Fighter({0, 0, 0});
    ASSERT_NE(gunman, nullptr);
    NpcWeapon pistol;
    pistol.Archetype = NpcWeaponArchetype::Ranged;
    pistol.RangedFireDistanceNPC = 15;
    pistol.Damage = 10;
    pistol.AttackDelay = 0.5f;
    // The list is filled before the activation, which looks for a weapon of the given type in it.
    gunman->WeaponController.Weapons = {pistol};
    gunman->WeaponController.ActivateWeaponByType(NpcWeaponArchetype::Ranged);
    HitEntity* player = Target({10, 0, 0});
    // At 10 damage a shot and half a second between shots, two seconds cost far less than 1000, so
    // the player lives through the test.
    player->Health.Setup(1000, 1000);
    gunman->AddTarget(player, false);

    SmartHumanoidController* coward = Fighter({-3, 0, 0}, ActionType::Coward);
    ASSERT_NE(coward, nullptr);
    // The coward stands 13 units from the player on the far side of the gunman. Its flight leads
    // towards negative x, from -3 to beyond -6.
    coward->AddPersonalTarget(player);

    Seconds(2);
    EXPECT_EQ(gunman->CurrentActionState(), ActionState::Enemy);
    EXPECT_TRUE(gunman->AttackEnemy());
    EXPECT_LT(player->Health.Current, 1000) << "shot from 10 m";
    EXPECT_LT(At(gunman).x, 3) << "a gunman in range stays where he is";
    EXPECT_EQ(coward->CurrentActionState(), ActionState::RunOut);
    EXPECT_LT(At(coward).x, -6) << "the coward ran away from the player";
}

// The sprint at the start of a flight is fast, but not so fast that the body's own speed knocks it
// over: the coward runs the whole way on its feet.
TEST_F(SmartControllerTest, AFleeingCowardStaysOnItsFeet) {
    SmartHumanoidController* coward = Fighter({0, 0, 0}, ActionType::Coward);
    ASSERT_NE(coward, nullptr);
    BaseNPC* npc = coward->CurrentControlledNpc();
    coward->AddPersonalTarget(Target({3, 0, 0}));
    Seconds(4);  // past the status' grace time and the whole sprint
    EXPECT_TRUE(npc->gameObject().ActiveInHierarchy()) << "not replaced by its ragdoll";
    EXPECT_EQ(coward->CurrentActionState(), ActionState::RunOut);
    EXPECT_LT(npc->transform().Position().x, -10) << "still running away";
}

TEST_F(SmartControllerTest, ABrawlerChasesItsTargetAndTheLostTargetEndsInTheQuietController) {
    SmartHumanoidController* brawler = Fighter({0, 0, 0});
    ASSERT_NE(brawler, nullptr);
    // Kept apart from the controller, because the NPC is asked for its controller type after it
    // has given this one up.
    BaseNPC* npc = brawler->CurrentControlledNpc();
    HitEntity* player = Target({12, 0, 0});
    player->Health.Setup(1000, 1000);
    brawler->AddPersonalTarget(player);
    brawler->InitBackToDummyLogic();
    Seconds(4);
    // Starting 12 units away, the brawler has to come within 5 of the target, close enough to tell
    // a chase from a few idle steps.
    EXPECT_GT(At(brawler).x, 7) << "ran up to the target";
    EXPECT_LT(player->Health.Current, 1000) << "and struck it";
    player->Die();
    Seconds(6);
    EXPECT_NE(npc->CurrentControllerType(), NPCControllerType::Smart) << "searched, then calmed down";
}

}  // namespace
