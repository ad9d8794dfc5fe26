/*
 * Drives a boss's weapons through simulated frames and checks what they do to a real player
 * object. The fixture builds one boss with its body, animation, movement, shooting and manager
 * components, gives it a single smash weapon and calls Setup last. Most tests then start an attack
 * with Atack, let time pass and compare the player's health and the shot counter. The rocket and
 * laser ring tests bypass that route: they build the shot by hand and call its Init with the
 * manager. The last two tests leave damage aside for the manager's setup and the movement guard.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "missions/BossAI.h"
#include "tests/character/PlayerFixture.h"
#include "weapons/BossWeapons.h"

namespace {

// The event times are the same for each length: Action stays at 0.5 and EndAction at 0.9 even when
// a test asks for a 0.2 clip.
engine::AnimationClip AttackClip(float length = 1) {
    engine::AnimationClip clip;
    clip.name = "Attack";
    clip.length = length;
    clip.events = {{0, "StartAction", {}}, {0.5f, "Action", {}}, {0.9f, "EndAction", {}}};
    return clip;
}

// A boss with its body and one smash weapon, a player standing 3 m in front of it.
class BossWeaponsTest : public player_test::PlayerTest {
protected:
    // The order matters at the end: the weapon needs its shot prefab and clip, and the shooting
    // component its weapon list, before Setup runs over the finished boss.
    void SetUp() override {
        PlayerTest::SetUp();
        player->transform().SetPosition({0, 0, 3});
        boss = engine::GameObject::Create("Boss");
        boss->AddComponent<BossHitEntity>();
        animation = boss->AddComponent<BossAnimationController>();
        movement = boss->AddComponent<BossMovment>();
        shooting = boss->AddComponent<BossShooting>();
        boss->AddComponent<StateController>();
        manager = boss->AddComponent<BossManager>();
        auto* shotTemplate = engine::GameObject::Create("SmashShotTemplate");
        // Switched off before the shot component is added, so the template itself does not act in
        // the scene as a live shot.
        shotTemplate->SetActive(false);
        smashShot = shotTemplate->AddComponent<SmashShot>();
        smashShot->m_Damage = 30;
        smash = boss->AddComponent<Smash>();
        smash->m_ShotPrefab = smashShot;
        smash->weaponAnimationClip = std::make_shared<engine::AnimationClip>(AttackClip());
        shooting->weapons = {smash};
        manager->Setup({});
    }
    float PlayerHealth() const { return player->Health.Current; }

    engine::GameObject* boss = nullptr;
    BossAnimationController* animation = nullptr;
    BossMovment* movement = nullptr;
    BossShooting* shooting = nullptr;
    BossManager* manager = nullptr;
    SmashShot* smashShot = nullptr;
    Smash* smash = nullptr;
};

// The checks straddle the events of the 1 s clip: 0.4 s is before the action at 0.5, 0.6 s is
// after it, and 1.1 s is past the end, when the boss must be free again.
TEST_F(BossWeaponsTest, AWeaponFiresAtItsActionPointEvenWithoutASound) {
    ASSERT_FALSE(smash->weaponShotClip);
    const float before = PlayerHealth();
    shooting->Atack(0);
    EXPECT_TRUE(animation->Busy());
    Seconds(0.4f);
    EXPECT_EQ(shooting->shotsFired, 0) << "not before the action point";
    Seconds(0.2f);
    EXPECT_EQ(shooting->shotsFired, 1);
    EXPECT_NEAR(PlayerHealth(), before - 30, 1e-3f);
    Seconds(0.5f);
    EXPECT_FALSE(animation->Busy());
}

// Asking again each frame for 120 frames, 2 s, shows that the missing clip is not just a delay.
// The boss must not be left busy either, since no end event would free it.
TEST_F(BossWeaponsTest, AWeaponWithoutAnAttackAnimationNeverFires) {
    smash->weaponAnimationClip = nullptr;
    for (int i = 0; i < 120; ++i) {
        shooting->Atack(0);
        Frames(1);
    }
    EXPECT_EQ(shooting->shotsFired, 0);
    EXPECT_FALSE(animation->Busy());
}

TEST_F(BossWeaponsTest, SmashFiresAtMostOncePerReloadTimeWhenAskedEveryFrame) {
    // The clip is much shorter than the gap between shots: 3 s would hold 15 clips of 0.2 s, yet
    // three shots are expected, so the reload time is what limits the rate.
    smash->weaponAnimationClip = std::make_shared<engine::AnimationClip>(AttackClip(0.2f));
    for (int i = 0; i < 180; ++i) {  // 3 s
        shooting->Atack(0);
        Frames(1);
    }
    EXPECT_EQ(shooting->shotsFired, 3);
    shooting->Atack(5);  // no such weapon: nothing
    EXPECT_FALSE(animation->Busy());
}

TEST_F(BossWeaponsTest, ASmashOutOfReachHurtsNobody) {
    player->transform().SetPosition({0, 0, 6});
    const float before = PlayerHealth();
    shooting->Atack(0);
    Seconds(1);
    // The shot still counts as fired; it is the reach that spares the player at 6 m, where the
    // fixture's 3 m would be hit.
    EXPECT_EQ(shooting->shotsFired, 1);
    EXPECT_EQ(PlayerHealth(), before);
}

TEST_F(BossWeaponsTest, ARocketExplodesWhereThePlayerStoodAndHurtsOnlyWithinItsRadius) {
    struct Case { engine::Vector3 moveTo; bool hurt; };
    for (Case c : {Case{{0, 0, 12}, true}, Case{{8, 0, 12}, false}}) {
        // The player must stand here before Init, because the rocket takes its goal then. The move
        // afterwards decides the outcome: staying at x 0 is hurt, stepping 8 m aside is not.
        player->transform().SetPosition({0, 0, 12});
        // Refills the health the previous case may have taken, so both cases start equal.
        player->Health.Setup();
        const float before = PlayerHealth();
        auto* go = engine::GameObject::Create("Rocket");
        go->transform().SetPosition({0, 1, 0});
        auto* model = engine::GameObject::Create("Model");
        model->transform().SetParent(&go->transform());
        auto* blast = engine::GameObject::Create("Blast");
        blast->transform().SetParent(&go->transform());
        // Starts hidden, so finding it active later proves that the explosion switched it on.
        blast->SetActive(false);
        auto* rocket = go->AddComponent<RocketShot>();
        rocket->m_Model = model;
        rocket->m_Explotion = blast;
        rocket->m_Damage = 20;  // the player survives to be measured
        rocket->Init(1, manager);
        player->transform().SetPosition(c.moveTo);
        Seconds(1.5f);
        EXPECT_FALSE(rocket->active);
        EXPECT_TRUE(blast->ActiveSelf());
        EXPECT_FALSE(model->ActiveSelf());
        EXPECT_EQ(PlayerHealth() < before, c.hurt) << c.moveTo.x;
        // Removes the rocket with its model and blast before the next case builds its own.
        engine::DestroyImmediate(go);
    }
}

// With 10 damage per sub-shot, the first lands inside Init (10 lost), those at 0.5 and 1.0 s make
// 30 by 1.02 s, and the last at 2.0 s makes 50. The extra 0.02 s keeps the check clear of the shot
// at 1.0 s.
TEST_F(BossWeaponsTest, ALaserRingFiresFiveSubShotsHalfASecondApart) {
    smashShot->m_Damage = 10;
    auto* go = engine::GameObject::Create("Ring");
    auto* ring = go->AddComponent<LaserRingShot>();
    ring->m_ShotPrefab = smashShot;
    const float before = PlayerHealth();
    ring->Init(1, manager);
    EXPECT_NEAR(PlayerHealth(), before - 10, 1e-3f);
    Seconds(1.02f);
    EXPECT_NEAR(PlayerHealth(), before - 30, 1e-3f);
    Seconds(2);
    EXPECT_NEAR(PlayerHealth(), before - 50, 1e-3f);
    EXPECT_FALSE(ring->active);
}

TEST_F(BossWeaponsTest, SetupHealsDropsOldDeathSubscribersAndRaisesTheSceneDeathEvent) {
    auto* hit = manager->m_HitEntity.Get();
    int old = 0, scene = 0;
    hit->DiedEvent.Add([&] { ++old; });
    manager->m_HitEntityConfig.m_BaseHp = 400;
    manager->Setup({});
    // Subscribed after Setup, and on the other event: the listener put on DiedEvent before Setup
    // must stay at 0 while this one counts the death once.
    hit->m_DieEvent.Add([&] { ++scene; });
    EXPECT_EQ(hit->Health.Max, 400);
    EXPECT_EQ(manager->GetHpStatus(), 1);
    hit->OnHit(DamageType::Instant, nullptr, 100, {}, {}, 0);
    // 100 off a maximum of 400 leaves 300, and 300 / 400 is 0.75.
    EXPECT_NEAR(manager->GetHpStatus(), 0.75f, 1e-5f);
    hit->Die();
    EXPECT_EQ(old, 0);
    EXPECT_EQ(scene, 1);
}

// A busy boss keeps its path and a walking one takes a new goal (the guard once read "busy and
// dead", so an attacking boss slid after every new goal).
TEST_F(BossWeaponsTest, ABusyOrDeadBossIgnoresNewDestinations) {
    auto* floor = engine::GameObject::Create("Floor");
    // The box is 1 thick, so a centre at -0.5 puts its top at height 0, where the boss stands. Its
    // 60 m sides take in both goals at x 10 and -10.
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>(engine::Vector3{60, 1, 60});
    ASSERT_TRUE(engine::NavMesh::BuildFromScene({}));
    auto* agent = boss->AddComponent<engine::NavMeshAgent>();
    movement->m_NavMeshAgent = agent;
    Frames(1);
    movement->SetDestination({10, 0, 0});
    EXPECT_NEAR(agent->destination().x, 10, 0.5f);
    shooting->Atack(0);
    ASSERT_TRUE(animation->Busy());
    movement->SetDestination({-10, 0, 0});
    EXPECT_NEAR(agent->destination().x, 10, 0.5f);
    // Outlasts the 1 s clip, so the refusal that follows comes from the death and not from an
    // attack still running.
    Seconds(1.2f);
    manager->m_HitEntity->Die();
    movement->SetDestination({-10, 0, 0});
    EXPECT_NEAR(agent->destination().x, 10, 0.5f);
}

}  // namespace
