/*
 * Exercises the special ranged weapons: the stamina-fed energy gun, the minigun that must spin up,
 * the projectile launcher, and the camera kick of a player's shot. A test sets a gun's fields
 * first and calls Init() afterwards, since Init() works from them; simulated time is then moved on
 * with Seconds() or Frames(). Launcher tests share one shell template per test and watch it
 * through CountingShell's static counters, because the shells come from a pool and the test holds
 * no pointer to them.
 */
#include <gtest/gtest.h>

#include "character/StatsManager.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/weapons/WeaponsFixture.h"
#include "camera/CameraEffect.h"
#include "camera/EffectManager.h"
#include "weapons/Explosion.h"
#include "weapons/Projectile.h"
#include "weapons/RangedWeaponVariants.h"
#include "ui/ShopManager.h"

using namespace weapons_testing;
using engine::GameObject;
using engine::Vector3;

namespace {
// Counts launches and notes the damage passed in, then hands over to the real Init so that the
// shell still flies.
class CountingShell : public BallisticProjectile {
public:
    // Static, so the count covers all shells and runs on across the cases of one test; compare it
    // with an earlier reading there.
    static inline int inits = 0;
    static inline float lastDamage = 0;
    void Init(HitEntity* owner, float explosionMaxDamage, float projectileDamage, DamageType damageType,
              float damageReduction) override {
        ++inits;
        lastDamage = projectileDamage;
        BallisticProjectile::Init(owner, explosionMaxDamage, projectileDamage, damageType, damageReduction);
    }
};
}  // namespace

class WeaponVariantsTest : public WeaponsTest {
protected:
    void TearDown() override {
        // Statics outlive the fixture object, so without this reset launches would carry over into
        // the next test.
        CountingShell::inits = 0;
        WeaponsTest::TearDown();
    }
    // The player holding a weapon of kind T on his own object.
    template <class T>
    T* PlayerGun() {
        // The player is registered with both managers before the gun is added. Init() is left to
        // the caller, who still has fields such as EnergyPerShot to set.
        HitEntity* p = Body("Player", {0, 0, 0}, Faction::Player);
        interactions->Player = engine::Ref<HitEntity>(p);
        EntityManager::Instance().RegisterPlayer(p);
        player = p;
        return p->gameObject().AddComponent<T>();
    }
    // A launcher whose shell is pooled from a ballistic template with a 3 m blast.
    RangeWeaponProjectile* Launcher(HitEntity* holder, Vector3 muzzleLocal) {
        auto* gun = holder->gameObject().AddComponent<RangeWeaponProjectile>();
        GameObject* muzzle = GameObject::Create(RangedWeapon::MuzzleName);
        // The parent comes first, so muzzleLocal is measured from the holder.
        muzzle->transform().SetParent(&holder->transform(), false);
        muzzle->transform().SetLocalPosition(muzzleLocal);
        gun->Muzzle = engine::Ref<engine::Transform>(&muzzle->transform());
        // Built on the first call only; later launchers in the same test reuse the template.
        if (!shell) {
            GameObject* blast = engine::Templates::Create("TestLauncherBlast");
            blast->AddComponent<Explosion>()->ExplosionRange = 3;
            shell = engine::Templates::Create("TestLauncherShell");
            shell->AddComponent<engine::SphereCollider>(0.1f);
            // Without gravity the shell keeps a straight course, so its velocity reflects the aim
            // alone.
            shell->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
            auto* s = shell->AddComponent<CountingShell>();
            s->ExplosionPrefab = engine::Ref<GameObject>(blast);
            // The shell's 15 differs on purpose from the weapon's 9 set below, so a test can tell
            // which of the two damages was applied.
            s->ProjectileDamage = 15;
            s->ExplosionDamage = 40;
            s->ExplosionRange = 3;
        }
        gun->Projectile = engine::Ref<GameObject>(shell);
        gun->AttackDistance = 100;
        gun->Damage = 9;
        gun->AmmoCartridgeCapacity = 5;
        gun->Init();
        // The cartridge is filled by hand after Init(), so each launcher starts with a known 5
        // rounds.
        gun->ammoInCartridgeCount = 5;
        return gun;
    }
    HitEntity* player = nullptr;
    GameObject* shell = nullptr;
};

TEST_F(WeaponVariantsTest, EnergyGunSpendsOneShotOfStaminaAndAnNpcNeverRunsOut) {
    StatsManager stats;
    stats.Init();
    // The shot count is stamina divided by price, rounded down: 60 / 25 gives 2 shots. One shot
    // leaves 35, which is enough for 1 more, and a second would leave 10, too little for a third.
    stats.stamina.Current = 60;
    auto* gun = PlayerGun<EnergyAmmoRangedWeapon>();
    gun->EnergyPerShot = 25;
    gun->AttackDelay = 0.1f;
    gun->Init();
    EXPECT_EQ(gun->AmmoInCartridgeCount(), 2);
    EXPECT_EQ(gun->AmmoCountText(), "2");
    EXPECT_TRUE(gun->PrepareAttack());
    EXPECT_FLOAT_EQ(stats.stamina.Current, 35);
    EXPECT_EQ(gun->AmmoCount(), 1);
    // Longer than the 0.1 s AttackDelay, so the delay cannot be what stops the next shot.
    Seconds(0.2f);
    EXPECT_TRUE(gun->PrepareAttack());
    Seconds(0.2f);
    EXPECT_EQ(gun->GetRangedAttackState(), RangedAttackState::Idle);  // empty, and no reload starts
    EXPECT_FALSE(gun->IsRecharging);

    HitEntity* npc = Body("Cop", {10, 0, 0}, Faction::Police);
    auto* npcGun = npc->gameObject().AddComponent<EnergyAmmoRangedWeapon>();
    npcGun->EnergyPerShot = 25;
    npcGun->AttackDelay = 0.1f;
    npcGun->Init();
    // A single round, yet five attacks succeed and the count stays at 1: an NPC's shots take
    // nothing from the cartridge.
    npcGun->ammoInCartridgeCount = 1;
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(npcGun->PrepareAttack()) << i;
        Seconds(0.2f);
    }
    EXPECT_EQ(npcGun->AmmoInCartridgeCount(), 1);
}

TEST_F(WeaponVariantsTest, EnergyGunPricedAtZeroFallsBackToOneStaminaPerShot) {
    StatsManager stats;
    stats.Init();
    stats.stamina.Current = 3;
    auto* gun = PlayerGun<EnergyAmmoRangedWeapon>();
    // A price of zero cannot divide the stamina. Init() logs the error and counts one stamina per
    // shot, so 3 stamina gives 3 shots.
    gun->EnergyPerShot = 0;
    gun->Init();
    EXPECT_TRUE(engine::Log::Contains("EnergyPerShot must be positive"));
    EXPECT_EQ(gun->AmmoInCartridgeCount(), 3);
}

// The trigger is held with one state query per physics step: 10 s of winding up at the defaults,
// the first shot one AttackDelay later; let go, the spin holds for AttackDelay + 1 s, then falls.
TEST_F(WeaponVariantsTest, MinigunWindsUpBeforeItFiresAndWindsDownAfterRelease) {
    const float step = 0.02f;
    engine::Time::SetFixedDeltaTime(step);
    HitEntity* npc = Body("Gunner", {0, 0, 0}, Faction::Police);
    auto* gun = npc->gameObject().AddComponent<MinigunRangedWeapon>();
    GameObject* barrel = GameObject::Create("Barrel");
    barrel->transform().SetParent(&npc->transform(), false);
    gun->RotatedObject = engine::Ref<engine::Transform>(&barrel->transform());
    gun->AttackDelay = 0.5f;
    gun->AmmoCartridgeCapacity = 100;
    gun->Init();
    gun->ammoInCartridgeCount = 100;
    float held = 0, firstShot = -1;
    // The 12 s limit ends the loop if the gun never fires; firstShot then stays at -1 and the
    // check below fails instead of hanging.
    while (held < 12 && firstShot < 0) {
        Seconds(step, step);
        held += step;
        if (gun->GetRangedAttackState() == RangedAttackState::Shoot) firstShot = held;
    }
    // 10 s of winding up plus the 0.5 s AttackDelay gives 10.5 s. The tolerance of 0.1 s equals
    // five steps.
    EXPECT_NEAR(firstShot, 10.5f, 0.1f);
    EXPECT_FALSE(barrel->transform().Rotation().Equals(engine::Quaternion::Identity()));
    ASSERT_TRUE(gun->PrepareAttack());
    float spin = gun->currentRotateSpeed;
    // The spin is held for 0.5 + 1 = 1.5 s after the last trigger pull. At 1.4 s it must be
    // unchanged; another 0.5 s makes 1.9 s, past the hold, so it has begun to drop.
    Seconds(1.4f, step);
    EXPECT_FLOAT_EQ(gun->currentRotateSpeed, spin);
    Seconds(0.5f, step);
    EXPECT_LT(gun->currentRotateSpeed, spin);
    // Putting the gun away stops the spin at once and skips the gradual wind-down.
    gun->DeInit();
    EXPECT_EQ(gun->currentRotateSpeed, 0);
}

TEST_F(WeaponVariantsTest, LauncherAtAWallCloserThanOneMetreExplodesThereWithoutLaunching) {
    // The capsule's radius is 0.4, so its near side is at z = 0.5, only 0.3 m ahead of the muzzle
    // at 0.2.
    auto* victim = Body<HitRecorder>("Wall", {0, 0, 0.9f}, Faction::Gang);
    // Enough health to survive the direct hit, so that the blast can be recorded as a second one.
    victim->Health.Max = victim->Health.Current = 1e6f;
    HitEntity* p = Body("Player", {0, 0, 0}, Faction::Player);
    interactions->Player = engine::Ref<HitEntity>(p);
    RangeWeaponProjectile* gun = Launcher(p, {0, 1, 0.2f});
    gun->Attack(p);
    // No shell was initialised, so both hits below come from the launcher's close-range branch. It
    // still costs a round, 5 down to 4.
    EXPECT_EQ(CountingShell::inits, 0);
    ASSERT_GE(victim->hits.size(), 2u);
    EXPECT_FLOAT_EQ(victim->hits[0], 15);  // the shell's own damage, straight from the ray
    EXPECT_EQ(victim->attackers[0], p);
    EXPECT_GT(victim->hits[1], 0);  // and the blast at the wall
    EXPECT_EQ(gun->ammoInCartridgeCount, 4);
}

TEST_F(WeaponVariantsTest, LauncherFiresAtTheAimPointAndFallsBackToTheCameraWhenItIsBehind) {
    struct Case {
        // In the second case the aim point at z = 2.5 lies behind the muzzle at z = 4, so a shell
        // sent straight at it would fly backwards.
        const char* name;
        float wallZ, muzzleZ;
    } cases[] = {
        {"aim point ahead of the muzzle", 20, 0.2f},
        {"aim point behind the muzzle", 2.5f, 4},
    };
    HitEntity* p = Body("Player", {0, 0, 0}, Faction::Player);
    interactions->Player = engine::Ref<HitEntity>(p);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* wall = GameObject::Create("Wall");
        // The box is 1 m deep, so moving its centre by 0.5 puts the near face exactly at wallZ.
        wall->transform().SetPosition({0, 1, c.wallZ + 0.5f});
        wall->AddComponent<engine::BoxCollider>(Vector3(10, 10, 1));
        RangeWeaponProjectile* gun = Launcher(p, {0, 1, c.muzzleZ});
        int before = CountingShell::inits;
        gun->Attack(p);
        ASSERT_EQ(CountingShell::inits, before + 1);
        EXPECT_FLOAT_EQ(CountingShell::lastDamage, 9);  // the weapon's damage
        // The newest shell is the one at the muzzle.
        engine::Rigidbody* body = nullptr;
        for (auto* s : engine::FindObjectsOfType<CountingShell>())
            if ((s->transform().Position() - gun->Muzzle->Position()).Magnitude() < 0.01f)
                body = s->GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        // Both cases must send the shell forward along +z; a shot turned back towards the aim
        // point would have a negative z here.
        EXPECT_GT(body->Velocity().z, 40);
        engine::Destroy(wall);
        engine::Destroy(&body->gameObject());
        engine::Destroy(&gun->Muzzle->gameObject());
        // Only the launcher component goes, because the next case puts a new one on the same
        // player. The frame that follows runs before that case sets up its own wall.
        engine::Destroy(gun);
        Frames(1);
    }
}

TEST_F(WeaponVariantsTest, HomingAtItsOwnOwnerDoesNothingAtAll) {
    HitEntity* npc = Body("Tank", {0, 0, 0}, Faction::Military);
    RangeWeaponProjectile* gun = Launcher(npc, {0, 1, 0.5f});
    // Owner and target are the same entity, so the call is refused before ammunition is touched
    // and all 5 rounds remain.
    gun->HomingAttack(npc, npc);
    EXPECT_EQ(gun->ammoInCartridgeCount, 5);
    gun->HomingAttack(npc, Vector3(0, 0, 30));  // a ballistic template cannot home: spent, returned
    EXPECT_EQ(gun->ammoInCartridgeCount, 4);
    EXPECT_EQ(CountingShell::inits, 0);
}

TEST_F(WeaponVariantsTest, ThePlayersShotKicksTheCamera) {
    auto* fx = GameObject::Create("Effects")->AddComponent<EffectManager>();
    // The value is stored under id 501 before the container with that id is created. The container
    // holds mm9, the type PistolTemplate fires.
    ShopManager::SetBIValue(501, 40);
    Container(501, AmmoTypes::mm9, 50);
    WeaponController* wc = Player();
    wc->Initialization();
    GameObject* pistol = PistolTemplate();
    // Set on the template before equipping, so the weapon made from it carries the kick.
    pistol->GetComponent<RangedWeapon>()->FireKickPower = 3;
    wc->EquipWeapon(WeaponItem{11, engine::Ref<GameObject>(pistol)}, 2, false);
    wc->ChooseSlot(2);
    wc->CurrentWeapon()->Attack(interactions->Player.Get());
    // The test adds no FireKick itself; finding one on the effects object shows that it was put
    // there by the code under test. Its angle equals the weapon's FireKickPower of 3.
    auto* kick = fx->GetComponent<FireKick>();
    ASSERT_NE(kick, nullptr);
    EXPECT_FLOAT_EQ(kick->KickAngle, 3);
    EXPECT_TRUE(kick->Playing());
}
