/*
 * Covers the quiet NPC's simple controller: how it turns, how it walks to a move point, and how a
 * hit ends it. Stander takes an NPC from the pool and swaps in the controller under test. The turn
 * is checked as plain arithmetic on one step, the walk by letting the world run for seconds, and
 * the hit by looking at the controller that has taken over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "city/BaseNPC.h"
#include "city/FactionsManager.h"
#include "city/HumanoidStatusNPC.h"
#include "city/SimpleHumanoidController.h"
#include "city/SmartHumanoidController.h"
#include "content/NpcTemplates.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "tests/city/NpcWorldFixture.h"

using engine::GameObject;
using engine::Vector3;

namespace {

class SimpleControllerTest : public NpcWorldTest {
protected:
    // A civilian standing with its simple controller, facing +z.
    SimpleHumanoidController* Stander(const Vector3& at) {
        GameObject* o = pool->GetFromPool(engine::Templates::Get(content::kNpcHumanTemplate), at, engine::Quaternion::Identity());
        if (!o) return nullptr;
        return dynamic_cast<SimpleHumanoidController*>(o->GetComponent<BaseNPC>()->ChangeController(NPCControllerType::Simple));
    }
    // The angle from +z, the way a new NPC faces, growing toward +x.
    static float Yaw(const Vector3& v) { return std::atan2(v.x, v.z); }
};

// The turn toward the move point goes at a roughly constant angular rate: the fraction of the
// way turned in a step is RotateSpeed x dt / f, f = 0.5 - 0.5 cos(angle).
TEST_F(SimpleControllerTest, TheTurnTowardTheMovePointKeepsARoughlyConstantRate) {
    SimpleHumanoidController* c = Stander({0, 0, 0});
    ASSERT_NE(c, nullptr);
    const float dt = 0.02f, pi = std::numbers::pi_v<float>;
    // At a right angle f is 0.5, so 0.02 / 0.5 = 0.04 of pi / 2 is turned, about 0.063. Exactly
    // away f is 1 and 0.02 of pi is again about 0.063: the same step from both, which is the
    // constant rate.
    struct Case {
        const char* what;
        Vector3 to;
        float turned;  // radians in one step
    } cases[] = {
        {"facing it: no turn", {0, 0, 5}, 0},
        {"at a right angle: half way doubled", {5, 0, 0}, pi / 2 * (dt / 0.5f)},
        {"exactly away: RotateSpeed x dt of the way, round the vertical axis", {0, 0, -5}, pi * dt},
        {"the point's own height does not count", {0, 7, 5}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const Vector3 after = c->TurnStep(Vector3(0, 0, 1), k.to, dt);
        EXPECT_NEAR(after.y, 0, 1e-6f);
        // The size alone is compared, as a turn to a point exactly behind may go either way round.
        EXPECT_NEAR(std::fabs(Yaw(after)), k.turned, 1e-4f);
    }
    // With no distance to the point there is no direction to turn to, so the forward comes back
    // unchanged.
    EXPECT_EQ(c->TurnStep(Vector3(0, 0, 1), Vector3::Zero(), dt), Vector3(0, 0, 1)) << "standing on the point";
}

TEST_F(SimpleControllerTest, ItWalksToItsPointTellsTheAnimatorAndStopsThere) {
    SimpleHumanoidController* c = Stander({0, 0, 0});
    ASSERT_NE(c, nullptr);
    BaseNPC* npc = c->CurrentControlledNpc();
    ASSERT_NE(npc->NPCAnimator.Get(), nullptr);
    Seconds(0.5f);
    EXPECT_FALSE(c->IsMoving()) << "its point is where it stood";
    c->SetMovePoint({6, 0, 0});
    Seconds(1);
    EXPECT_TRUE(c->IsMoving());
    EXPECT_TRUE(npc->NPCAnimator->GetBool("Walk"));
    // Seven seconds in all for the 6 m, enough to arrive and for the walk flag to drop again.
    Seconds(6);
    EXPECT_FALSE(c->IsMoving());
    EXPECT_FALSE(npc->NPCAnimator->GetBool("Walk"));
    // It halts about 1 m short of the point, near x = 5, and not on it.
    EXPECT_NEAR((npc->transform().Position() - Vector3(6, 0, 0)).Magnitude(), 1, 0.3f) << "within its stopping distance";
    EXPECT_GT(npc->transform().Forward().x, 0.9f) << "facing the way it walked";
}

// A hit turns the quiet NPC into a fighter; the attacker becomes its target unless he is a friend.
TEST_F(SimpleControllerTest, AHitTurnsItIntoAFighterAgainstAnyAttackerButAFriend) {
    GameObject::Create("Factions")->AddComponent<FactionsManager>();
    for (const Faction attackerFaction : {Faction::Gang, Faction::Civilian}) {
        SCOPED_TRACE(static_cast<int>(attackerFaction));
        SimpleHumanoidController* c = Stander({0, 0, 0});
        ASSERT_NE(c, nullptr);
        BaseNPC* npc = c->CurrentControlledNpc();
        auto* attackerObject = GameObject::Create("Attacker");
        attackerObject->transform().SetPosition({3, 0, 0});
        auto* attacker = attackerObject->AddComponent<HitEntity>();
        // The NPC is a civilian, so the gang attacker is a stranger and the civilian one a friend.
        attacker->Faction = attackerFaction;
        attacker->Initialization(true, false);
        // 5 damage is meant to hurt and not to kill: a dead NPC would go back to the pool instead
        // of changing its controller.
        npc->StatusNpc->OnHit(DamageType::MeleeHit, attacker, 5, Vector3::Zero(), Vector3::Zero(), 0);
        // Holds in both rounds: a friend's hit makes a fighter too, and the difference shows in
        // the targets alone.
        ASSERT_EQ(npc->CurrentControllerType(), NPCControllerType::Smart);
        // c can still be read, as its object went back to the pool and was not destroyed.
        EXPECT_FALSE(c->IsInited) << "the quiet controller went back to its pool";
        auto* smart = dynamic_cast<SmartHumanoidController*>(npc->CurrentController());
        ASSERT_NE(smart, nullptr);
        EXPECT_TRUE(smart->backToDummyArmed);
        const auto personal = smart->PersonalTargets();
        EXPECT_EQ(personal.size(), attackerFaction == Faction::Civilian ? 0u : 1u);
        (void)pool->ReturnToPool(&npc->gameObject());
    }
}

}  // namespace
