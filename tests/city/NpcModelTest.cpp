/*
 * Follows one pooled NPC through the events that change its state: a new controller, an alarm, too
 * much speed, a hard contact, a deadly hit. Each test spawns from the pool and calls the status or
 * the BaseNPC directly, with no frames run in between, so a result comes from the calls just made
 * and not from the world's own updates. A knock-over or a death leaves a separate ragdoll object
 * behind, while the NPC itself is switched off or goes back to the pool. The checks therefore look
 * at CurrentRagdoll, at the pool and at the drops recorded by a joined log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "character/Ragdoll.h"
#include "city/BaseNPC.h"
#include "city/HumanoidStatusNPC.h"
#include "city/PedestrianHumanoidController.h"
#include "city/SmartHumanoidController.h"
#include "common/Services.h"
#include "content/NpcTemplates.h"
#include "content/Templates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "framework/PoolManager.h"
#include "tests/city/NpcWorldFixture.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Records drops instead of creating pickups. The kinds go to a vector owned by the test, because
// the log itself is moved into the services by Join; that vector has to live as long as drops can
// still arrive. The bullets are kept in the log, so a test that reads them needs a pointer to it.
struct DropLog : IPickupDrops {
    std::vector<PickupKind>* kinds;
    explicit DropLog(std::vector<PickupKind>* k) : kinds(k) {}
    void DropPickupAt(PickupKind kind, const Vector3&, HitEntity&) override { kinds->push_back(kind); }
    void DropBulletsAt(AmmoTypes type, const Vector3& at) override { bullets.push_back({type, at}); }
    std::vector<std::pair<AmmoTypes, Vector3>> bullets;
};

class NpcModelTest : public NpcWorldTest {
protected:
    void SetUp() override {
        NpcWorldTest::SetUp();
    }
    // The identity rotation leaves the NPC facing +z, and the tests that speak of behind, front or
    // left count on that. Null comes back when the pool hands out nothing, so callers assert
    // before they use the result.
    HumanoidStatusNPC* Spawn(const Vector3& at, const char* templ = content::kNpcHumanTemplate) {
        GameObject* npc = pool->GetFromPool(engine::Templates::Get(templ), at, engine::Quaternion::Identity());
        return npc ? npc->GetComponent<HumanoidStatusNPC>() : nullptr;
    }
    // The pool knows no prefab for an object that is back with it, so null here means returned.
    // The status must still be a live object, as its game object is read through it.
    bool InPool(const HumanoidStatusNPC* s) { return pool->PrefabOf(&s->gameObject()) == nullptr; }
};

TEST_F(NpcModelTest, TheQuietControllerIsTakenAtInitAndKeptWhenAskedAgain) {
    HumanoidStatusNPC* status = Spawn({0, 0, 0});
    ASSERT_NE(status, nullptr);
    BaseNPC* npc = status->BaseNPC.Get();
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->CurrentControllerType(), NPCControllerType::Pedestrian);
    BaseControllerNPC* walker = npc->CurrentController();
    ASSERT_NE(dynamic_cast<PedestrianHumanoidController*>(walker), nullptr);
    EXPECT_TRUE(walker->IsInited);
    // Asking for the current type hands back the same live instance, still initialised.
    BaseControllerNPC* again = nullptr;
    EXPECT_TRUE(npc->ChangeController(NPCControllerType::Pedestrian, again));
    EXPECT_EQ(again, walker);
    EXPECT_TRUE(walker->IsInited);
    // Another type: the old one is de-initialised and handed back.
    auto* smart = dynamic_cast<SmartHumanoidController*>(npc->ChangeController(NPCControllerType::Smart));
    // The cast does double duty: it fails on a wrong controller type as well as on a change that
    // gave nothing.
    ASSERT_NE(smart, nullptr);
    EXPECT_EQ(smart->CurrentControlledNpc(), npc);
    EXPECT_FALSE(walker->IsInited);
    // Controllers are pooled objects of their own. The old one went back and was not destroyed,
    // which is why walker can still be read here.
    EXPECT_EQ(pool->PrefabOf(&walker->gameObject()), nullptr);
    // No template for Simple: one error, no controller, the NPC left without one.
    std::erase_if(npc->Controllers, [](const NPCControllerLink& l) { return l.ControllerType == NPCControllerType::Simple; });
    // With the link erased the change cannot succeed, yet the smart controller is let go first.
    // That is why the type ends as None and does not stay Smart.
    EXPECT_EQ(npc->ChangeController(NPCControllerType::Simple), nullptr);
    EXPECT_EQ(npc->CurrentControllerType(), NPCControllerType::None);
    EXPECT_FALSE(smart->IsInited);
}

TEST_F(NpcModelTest, AnAlarmTurnsOnlyNonFriendsIntoFighters) {
    HumanoidStatusNPC* status = Spawn({0, 0, 0});
    HumanoidStatusNPC* friendOfIt = Spawn({3, 0, 0});
    HumanoidStatusNPC* cop = Spawn({-3, 0, 0}, content::kNpcCopTemplate);
    ASSERT_TRUE(status && friendOfIt && cop);
    // The friend comes first on purpose: with the controller still Pedestrian after this call, the
    // later switch can be put down to the cop alone.
    status->OnStatusAlarm(friendOfIt);  // same faction: nothing
    EXPECT_EQ(status->BaseNPC->CurrentControllerType(), NPCControllerType::Pedestrian);
    status->OnStatusAlarm(cop);
    auto* smart = dynamic_cast<SmartHumanoidController*>(status->BaseNPC->CurrentController());
    ASSERT_NE(smart, nullptr);
    // Exactly one target also shows that the earlier alarm about the friend left no entry behind.
    ASSERT_EQ(smart->SightLineTargets().size(), 1u);
    EXPECT_EQ(smart->SightLineTargets().front(), cop);
    EXPECT_TRUE(smart->backToDummyArmed);
}

// Carried fast over the ground knocks the NPC over after the grace time; falling does not.
TEST_F(NpcModelTest, SpeedKnocksDownOnlyAfterTheGraceTimeAndOnlyOverTheGround) {
    // graceLeft serves as a switch: above 0 the grace is left running, at 0 the loop uses it up.
    // The move is made in one second, so its length is also the speed, 9 or 7 over the ground and
    // 20 downwards.
    struct Case {
        const char* name;
        float graceLeft;
        Vector3 moveInOneSecond;
        bool knocked;
    };
    const Case cases[] = {
        {"fast, within grace", 2, {9, 0, 0}, false},
        {"fast, after grace", 0, {9, 0, 0}, true},
        {"slow, after grace", 0, {0, 0, 7}, false},
        {"falling fast", 0, {0, -20, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HumanoidStatusNPC* status = Spawn({0, 5, 0});
        ASSERT_NE(status, nullptr);
        status->Ragdollable = true;
        status->OnEnable();  // grace starts, last position taken
        // 2.5 s outlasts the grace. The NPC has not moved since OnEnable, so the measured speed is
        // 0 and this call cannot knock it over by itself.
        if (c.graceLeft <= 0) status->CheckSpeed(2.5f);  // spend the grace standing still
        status->transform().SetPosition(status->transform().Position() + c.moveInOneSecond);
        // Speed is the way covered since the last position divided by the time given: 9 m in 1 s
        // falls, 7 m in 1 s does not, and the 20 m straight down are not counted.
        status->CheckSpeed(1.0f);
        EXPECT_EQ(status->CurrentRagdoll() != nullptr, c.knocked);
        // The ragdoll goes back before its NPC, because the status forgets its ragdoll on its own
        // return and the object could no longer be reached from here.
        if (status->CurrentRagdoll()) (void)pool->ReturnToPool(status->CurrentRagdoll());
        (void)pool->ReturnToPool(&status->gameObject());
    }
}

// A contact of impact 6 along the normal doubles to 12 when it comes from behind and knocks the
// NPC over; the same contact from the front stays below the threshold of 10.
TEST_F(NpcModelTest, AHardContactFromBehindKnocksOverAndHurts) {
    for (bool fromBehind : {true, false}) {
        SCOPED_TRACE(fromBehind ? "from behind" : "from the front");
        HumanoidStatusNPC* status = Spawn({0, 0, 0});
        ASSERT_NE(status, nullptr);
        engine::Collision hit;
        // Velocity and normal change sign together, so the impact along the normal is 6 x 1 = 6 in
        // both rounds and the side of the contact is the one difference.
        hit.relativeVelocity = Vector3(0, 0, fromBehind ? 6.0f : -6.0f);  // the NPC faces +z
        engine::ContactPoint contact;
        contact.normal = Vector3(0, 0, fromBehind ? 1.0f : -1.0f);
        contact.point = status->transform().Position();
        hit.contacts.push_back(contact);
        const float before = status->Health.Current;
        status->CollisionDamage(hit);
        EXPECT_EQ(status->CurrentRagdoll() != nullptr, fromBehind);
        // The doubled impact is the damage too: 12 health lost from behind, and none from the
        // front, where 6 stays below the threshold.
        EXPECT_FLOAT_EQ(status->Health.Current, fromBehind ? before - 12 : before);
    }
}

TEST_F(NpcModelTest, ADeathDropsMoneyAndAlwaysHandsTheNpcBack) {
    for (bool withPickups : {false, true}) {
        SCOPED_TRACE(withPickups ? "pickups joined" : "no pickups");
        std::vector<PickupKind> drops;
        if (withPickups) Services::Current().pickupDrops.Join(std::make_unique<DropLog>(&drops));
        HumanoidStatusNPC* status = Spawn({0, 0, 0});
        ASSERT_NE(status, nullptr);
        // 500 kills in a single hit, and the whole death runs inside this call: the checks below
        // follow without a frame passing.
        status->OnHit(DamageType::Bullet, nullptr, 500, Vector3::Zero(), Vector3(0, 0, 1), 0);
        EXPECT_TRUE(status->IsDead());
        EXPECT_TRUE(InPool(status));  // back in the pool even with nothing to drop
        EXPECT_EQ(drops, withPickups ? std::vector<PickupKind>{PickupKind::Money} : std::vector<PickupKind>{});
        // The dead body stays as a ragdoll marked dead (the status forgot it when it went back).
        EXPECT_EQ(status->CurrentRagdoll(), nullptr);
        // Bodies are not cleared between the rounds, so the count adds up: one after the first
        // death, two after the second.
        EXPECT_EQ(engine::FindObjectsOfType<RagdollMark>().size(), withPickups ? 2u : 1u);
    }
}

// A fighter's gun leaves its bullets a step to his left when he falls; a blade leaves none.
TEST_F(NpcModelTest, AFallenFighterLeavesTheBulletsOfTheGunInHand) {
    NpcWeapon pistol;
    pistol.Archetype = NpcWeaponArchetype::Ranged;
    pistol.AmmoType = AmmoTypes::mm9;
    // Left at the defaults of NpcWeapon, which here stand for a weapon that leaves no bullets.
    NpcWeapon knife;
    const struct {
        const char* name;
        std::vector<NpcWeapon> weapons;
        size_t bullets;
    } cases[] = {{"pistol", {pistol}, 1}, {"knife", {knife}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PickupKind> kinds;
        auto log = std::make_unique<DropLog>(&kinds);
        // Taken before the move below, since log is empty afterwards. It can be used for as long
        // as the services keep the joined log.
        DropLog* drops = log.get();
        Services::Current().pickupDrops.Join(std::move(log));
        HumanoidStatusNPC* status = Spawn({3, 0, 5});
        ASSERT_NE(status, nullptr);
        BaseNPC* npc = status->BaseNPC.Get();
        // Set before the change of controller, so that the fighter starts out with these weapons.
        npc->UsingWeapons = c.weapons;
        ASSERT_NE(npc->ChangeController(NPCControllerType::Smart), nullptr);
        // Worked out before the hit, as death sends the NPC back to the pool and its place no
        // longer counts. Facing +z at x = 3, its left is at x = 2.
        const Vector3 left = npc->transform().Position() - npc->transform().Right();
        status->OnHit(DamageType::Bullet, nullptr, 500, Vector3::Zero(), Vector3(0, 0, 1), 0);
        ASSERT_TRUE(status->IsDead());
        ASSERT_EQ(drops->bullets.size(), c.bullets);
        if (c.bullets) {
            EXPECT_EQ(drops->bullets[0].first, AmmoTypes::mm9);
            EXPECT_LT((drops->bullets[0].second - left).Magnitude(), 1e-3f);
        }
    }
}

TEST_F(NpcModelTest, TheRagdollTakesThePoseAndIsTakenOnlyOnce) {
    HumanoidStatusNPC* status = Spawn({4, 0, 7});
    ASSERT_NE(status, nullptr);
    GameObject* first = nullptr;
    status->ReplaceOnRagdoll(true, first);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(status->gameObject().ActiveSelf());
    ASSERT_NE(status->GetRagdollHips(), nullptr);
    const Vector3 hips = status->GetRagdollHips()->Position();
    // The NPC stood at (4, 0, 7), so matching x and z show the pose was carried over; the hips sit
    // 1 above its feet.
    EXPECT_NEAR(hips.x, 4, 1e-3f);
    EXPECT_NEAR(hips.z, 7, 1e-3f);
    EXPECT_NEAR(hips.y, 1, 1e-3f);
    EXPECT_NE(status->CurrentWakeUper(), nullptr);  // alive: it can get up
    GameObject* second = nullptr;
    // Asked again with the other flag, it hands out the ragdoll it already holds and takes no
    // second one from the pool.
    status->ReplaceOnRagdoll(false, second);
    EXPECT_EQ(second, first);
    // The pool taking the ragdoll back clears the status's hold on it.
    (void)pool->ReturnToPool(first);
    EXPECT_EQ(status->CurrentRagdoll(), nullptr);
}

}  // namespace
