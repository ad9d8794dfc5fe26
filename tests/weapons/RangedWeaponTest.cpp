/*
 * Drives RangedWeapon through loading, cooldown, reload, scatter and firing, both in the player's
 * hands and on NPC bodies. PlayerPistol stores a reserve, makes the ammo container and equips a
 * pistol; from then on rounds move between the gun's cartridge and the container, and the stored
 * value is updated after a reload and when the gun is put away. NPC guns are added straight to a
 * body and get their rounds by hand after Init. Shots in a row need the cooldown to run out, so
 * the tests let simulated seconds pass between them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "tests/support/ServiceFakes.h"
#include "tests/weapons/WeaponsFixture.h"
#include "missions/HelpfullAdsManager.h"
#include "ui/Dialogs.h"
#include "ui/ShopManager.h"

using namespace weapons_testing;
using engine::Vector3;

namespace {
class Victim : public HitEntity {
public:
    int hits = 0;
    void OnHit(DamageType type, HitEntity* owner, float damage, const Vector3& pos, const Vector3& dir, float red) override {
        ++hits;
        HitEntity::OnHit(type, owner, damage, pos, dir, red);
    }
};
}  // namespace

class RangedWeaponTest : public WeaponsTest {
protected:
    // The player holding a pistol of the capacity, drawing from an mm9 container of `reserve`.
    RangedWeapon* PlayerPistol(int capacity, int reserve, const std::string& name = "TestPistol") {
        // The reserve is stored first, as the container and the loading done by ChooseSlot both
        // depend on it.
        ShopManager::SetBIValue(501, reserve);
        Container(501, AmmoTypes::mm9, 50);
        controller = Player();
        controller->Initialization();
        controller->EquipWeapon(WeaponItem{11, engine::Ref<engine::GameObject>(PistolTemplate(name, capacity))}, 2, false);
        controller->ChooseSlot(2);
        // Null when the current weapon is something other than a RangedWeapon, for instance when
        // the switch to slot 2 did not happen.
        return dynamic_cast<RangedWeapon*>(controller->CurrentWeapon());
    }
    WeaponController* controller = nullptr;
};

TEST_F(RangedWeaponTest, CooldownThenReloadOnTheTimer) {
    // Three rounds in total: 2 go into the cartridge and 1 stays behind. Both are fired, and the
    // reload then finds 1 for a cartridge of 2.
    RangedWeapon* gun = PlayerPistol(2, 3);
    ASSERT_NE(gun, nullptr);
    JointAmmoContainer* box = ammo->GetContainer(AmmoTypes::mm9);
    EXPECT_EQ(gun->ammoInCartridgeCount, 2);  // loaded when taken up
    EXPECT_EQ(box->AmmoCount(), 1);
    EXPECT_EQ(gun->AmmoCountText(), "2 / 1");
    EXPECT_TRUE(gun->PrepareAttack());
    EXPECT_EQ(gun->GetRangedAttackState(), RangedAttackState::Idle);  // cooldown 0.25 s
    Seconds(0.3f);
    EXPECT_TRUE(gun->PrepareAttack());
    Seconds(0.3f);
    EXPECT_EQ(gun->GetRangedAttackState(), RangedAttackState::Recharge);  // empty: the reload starts
    Seconds(0.5f);
    EXPECT_EQ(gun->GetRangedAttackState(), RangedAttackState::Recharge);
    // The reload takes about one second, so it is half done here and over after the next 0.6 s.
    EXPECT_NEAR(gun->GetRechargeStatus(), 0.5f, 0.05f);
    Seconds(0.6f);
    EXPECT_EQ(gun->GetRangedAttackState(), RangedAttackState::Shoot);
    EXPECT_EQ(gun->ammoInCartridgeCount, 1);
    EXPECT_EQ(box->AmmoCount(), 0);
    EXPECT_EQ(ShopManager::GetBIValue(501, false), 0);  // saved after the reload
}

TEST_F(RangedWeaponTest, ReloadMovesWhatTheReserveHas) {
    // Each row gives the counts before and after RechargeFinish. Finite ammunition moves the
    // smaller of the free space and the reserve: with 25 of 30 loaded, 5 fit, so a reserve of 3
    // gives 28 and 0, and one of 100 gives 30 and 95.
    struct Case {
        const char* name;
        int capacity, cartridge, reserve;
        bool finite;
        int cartridgeAfter, reserveAfter;
    } cases[] = {
        {"capacity 30, cartridge 25, reserve 3", 30, 25, 3, true, 28, 0},
        {"a full reserve", 30, 25, 100, true, 30, 95},
        {"endless: refilled, reserve untouched", 30, 5, 0, false, 30, 0},
        {"a negative reserve moves nothing", 30, 5, -4, true, 5, -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* gun = engine::GameObject::Create("Gun")->AddComponent<RangedWeapon>();
        gun->AmmoCartridgeCapacity = c.capacity;
        gun->ammoInCartridgeCount = c.cartridge;
        gun->AmmoOutOfCartridgeCount = c.reserve;
        gun->IsFiniteAmmo = c.finite;
        gun->RechargeFinish();
        EXPECT_EQ(gun->ammoInCartridgeCount, c.cartridgeAfter);
        EXPECT_EQ(gun->AmmoOutOfCartridgeCount, c.reserveAfter);
    }
    auto* endless = engine::GameObject::Create("Endless")->AddComponent<RangedWeapon>();
    endless->IsFiniteAmmo = false;
    endless->ammoInCartridgeCount = 30;
    EXPECT_EQ(endless->AmmoCountText(), "30");
}

TEST_F(RangedWeaponTest, EmptyReserveOffersAmmunitionAndStaysIdle) {
    RangedWeapon* gun = PlayerPistol(12, 0);
    int offers = 0;
    // Set after the pistol is equipped, so the one offer counted comes from the state query below.
    // The answer is not called, which leaves the offer open.
    testing_support::JoinFake<testing_support::AssistanceFake>(Services::Current().assistance).offer = [&](HelpfullAdsType type, std::function<void(bool)>) {
        EXPECT_EQ(type, HelpfullAdsType::Ammo);
        ++offers;
    };
    EXPECT_EQ(gun->ammoInCartridgeCount, 0);
    EXPECT_EQ(gun->GetRangedAttackState(), RangedAttackState::Idle);
    EXPECT_EQ(offers, 1);
}

// The empty gun asks every physics step; through the help manager that is one question, and once
// answered the cool-down keeps it quiet.
TEST_F(RangedWeaponTest, AnEmptyGunAskingEveryStepPutsUpOneQuestion) {
    // Passes the gun's requests to the real manager, because its cool-down is what the test is
    // about.
    struct ToManager final : IAssistanceOffer {
        void OfferAssistance(HelpfullAdsType type, std::function<void(bool)> answer) override {
            HelpfullAdsManager::Instance()->OfferAssistance(type, std::move(answer));
        }
    };
    Services::Current().assistance.Join(std::make_unique<ToManager>());
    auto& ads = testing_support::JoinFake<testing_support::RewardedFake>(Services::Current().rewarded);
    ads.videoReady = true;
    auto* dialogObject = engine::GameObject::Create("YesNo");
    auto* dialog = dialogObject->AddComponent<UniversalYesNoPanel>();
    auto* content = engine::GameObject::Create("Content", &dialogObject->transform());
    content->SetActive(false);
    dialog->Content.Reset(content);
    auto* help = engine::GameObject::Create("HelpfullAdsManager");
    // Inactive while AmmoAds is added beneath it, so the manager comes to life with its child
    // already in place.
    help->SetActive(false);
    engine::GameObject::Create("AmmoAds", &help->transform())->AddComponent<AmmoAds>();
    help->AddComponent<HelpfullAdsManager>();
    help->SetActive(true);
    Frames(1);

    RangedWeapon* gun = PlayerPistol(12, 0);
    int questions = 0;
    for (int i = 0; i < 120; ++i) {
        gun->CheckRecharge();
        if (content->ActiveSelf()) {
            ++questions;
            // Refusing hides the content again; a question left open would be counted once more on
            // each later pass.
            dialog->NoClick();
        }
        Frames(1);
    }
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(ads.shown.empty());
}

// Putting a gun away gives its cartridge back to the shared reserve (and stores it); taking it up
// again loads at once.
TEST_F(RangedWeaponTest, SwitchingAwayDischargesAndTwoGunsShareTheReserve) {
    RangedWeapon* gun = PlayerPistol(12, 40);
    JointAmmoContainer* box = ammo->GetContainer(AmmoTypes::mm9);
    EXPECT_EQ(box->AmmoCount(), 28);
    controller->ActivateFists();
    EXPECT_EQ(gun->ammoInCartridgeCount, 0);
    EXPECT_EQ(box->AmmoCount(), 40);
    EXPECT_EQ(ShopManager::GetBIValue(501, false), 40);
    controller->EquipWeapon(WeaponItem{12, engine::Ref<engine::GameObject>(PistolTemplate("SecondPistol", 30))}, 1, false);
    controller->ChooseSlot(1);
    // The first gun has given its 12 back, so the second takes 30 from 40. Going back to slot 2
    // returns those 30 before 12 are taken: 10 + 30 - 12 = 28.
    EXPECT_EQ(box->AmmoCount(), 10);
    controller->ChooseSlot(2);
    EXPECT_EQ(gun->ammoInCartridgeCount, 12);
    EXPECT_EQ(box->AmmoCount(), 28);
}

TEST_F(RangedWeaponTest, ShotgunSpendsOneShotPerPullAndFiresEveryPellet) {
    struct Case {
        int pellets;
        int hits;
    } cases[] = {{8, 8}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pellets);
        auto* victim = Body<Victim>("Victim" + std::to_string(c.pellets), {0, 0, 10}, Faction::Gang);
        // Far more health than the pellets should take, so the victim does not die halfway and
        // change how later pellets are treated.
        victim->Health.Max = victim->Health.Current = 1e6f;
        HitEntity* npc = Body("Shooter" + std::to_string(c.pellets), {0, 0, 0}, Faction::Police);
        auto* gun = npc->gameObject().AddComponent<RangedWeapon>();
        gun->RangedWeaponType = RangedWeaponType::Shotgun;
        gun->ShotgunBulletsCount = c.pellets;
        gun->AmmoCartridgeCapacity = 2;
        gun->AttackDistance = 50;
        gun->AttackDelay = 0.1f;
        gun->Init();
        ASSERT_EQ(gun->ammoInCartridgeCount, 0);  // no reserve of its own
        gun->ammoInCartridgeCount = 2;
        int damageEvents = 0;
        // Counts pellets that reach the victim, which the cartridge cannot show: eight pellets
        // give eight events but cost one round, and a pull with no pellets costs a round too.
        gun->InflictDamageEvent = [&](Weapon&, HitEntity*, HitEntity* v, const Vector3&, const Vector3&, float) {
            ++damageEvents;
            EXPECT_EQ(v, victim);
        };
        gun->Attack(npc, Vector3(0, 0, 1));
        EXPECT_EQ(gun->ammoInCartridgeCount, 1);
        EXPECT_EQ(damageEvents, c.hits);
        Seconds(0.2f);
        gun->Attack(npc, Vector3(0, 0, 1));
        EXPECT_EQ(gun->ammoInCartridgeCount, 0);
        engine::Destroy(&victim->gameObject());
        engine::Destroy(&npc->gameObject());
        // Lets the destruction take effect; otherwise the next row's shot could meet this row's
        // victim, which stands at the same spot.
        Frames(1);
    }
}

// Pellets land inside the cone's radius, nearer the centre (r squared), the same for the same seed;
// a cone of 90 degrees or more is held below a right angle.
TEST_F(RangedWeaponTest, ScatterStaysInsideItsRadiusUnderASeededGenerator) {
    auto* gun = engine::GameObject::Create("Gun")->AddComponent<RangedWeapon>();
    gun->ScatterAngle = 10;
    gun->Init();
    // The radius of the cone at distance 1: tan(10 degrees) is about 0.176.
    float radius = std::tan(10 * engine::Mathf::Deg2Rad);
    engine::Random::InitState(7);
    int inner = 0;
    Vector3 first;
    for (int i = 0; i < 2000; ++i) {
        Vector3 v = gun->GetScatterVector();
        if (i == 0) first = v;
        ASSERT_LE(v.Magnitude(), radius + 1e-5f);
        ASSERT_NEAR(v.z, 0, 1e-5f);
        // With the distance as radius times a squared draw, about 1000 of 2000 fall in the inner
        // quarter. Points spread evenly over the disc would give about 125 and an unsquared draw
        // 500, so the limit of 800 tells them apart.
        inner += v.Magnitude() < radius * 0.25f;
    }
    EXPECT_GT(inner, 800);  // r^2 < 1/4 for half of the draws
    engine::Random::InitState(7);
    EXPECT_TRUE(gun->GetScatterVector().Equals(first));

    // At these angles the tangent is no use as a radius: it blows up at 90 degrees, is -1 at 135
    // and about 0 at 720. The angle therefore has to be limited before the radius is derived.
    for (float angle : {90.0f, 135.0f, 720.0f}) {
        auto* wide = engine::GameObject::Create("Wide")->AddComponent<RangedWeapon>();
        wide->ScatterAngle = angle;
        wide->Init();
        EXPECT_LT(wide->ScatterAngle, 90) << angle;
        EXPECT_TRUE(std::isfinite(wide->maxScatterRadius) && wide->maxScatterRadius > 0) << angle;
    }
}

TEST_F(RangedWeaponTest, FriendlyInTheRayBlocksTheShotAlsoWithoutAMuzzle) {
    HitEntity* npc = Body("Cop", {0, 0, 0}, Faction::Police);
    Body("OtherCop", {0, 0, 5}, Faction::Police);
    auto* gun = npc->gameObject().AddComponent<RangedWeapon>();  // no muzzle child
    gun->AttackDistance = 50;
    gun->AmmoCartridgeCapacity = 5;
    gun->Init();
    EXPECT_TRUE(engine::Log::Contains("Can't find Muzzle"));
    // Loaded by hand, so that an empty cartridge cannot be the reason for not firing.
    gun->ammoInCartridgeCount = 5;
    // The ray leaves from the weapon at the body's feet, along the body's forward.
    EXPECT_EQ(gun->GetRangedAttackState(), RangedAttackState::ShootInFriendly);
    gun->Attack(npc, Vector3(0, 0, 1));
    EXPECT_EQ(gun->ammoInCartridgeCount, 5);
}

TEST_F(RangedWeaponTest, NoTargetingServiceSpendsNoAmmunition) {
    RangedWeapon* gun = PlayerPistol(12, 40);
    // Removed at once rather than at the end of the frame, and after the gun is loaded. The three
    // ways to fire below must then give up before a round is spent.
    engine::DestroyImmediate(&targeting->gameObject());
    ASSERT_EQ(TargetManager::Instance(), nullptr);
    controller->Attack();
    controller->AttackWithWeapon();
    gun->Attack(controller->Owner.Get(), Vector3(0, 0, 1));
    EXPECT_EQ(gun->ammoInCartridgeCount, 12);
}

// The player's aimed shot: damage through the controller (x10), one shared tracer moved, flash on.
TEST_F(RangedWeaponTest, PlayerShotThroughTheCrosshairHitsAndFeedsBack) {
    RangedWeapon* gun = PlayerPistol(12, 40);
    auto* enemy = Body("Enemy", {0, 0, 10}, Faction::Gang);
    controller->Attack();
    controller->AttackWithWeapon();
    // At 30 per shot the enemy has 70 left now and 40 after the second shot. Attack and
    // AttackWithWeapon together cost one round here, 12 to 11.
    EXPECT_FLOAT_EQ(enemy->Health.Current, 100 - 30);
    EXPECT_EQ(gun->ammoInCartridgeCount, 11);
    EXPECT_TRUE(feedback->isFlashing);
    EXPECT_EQ(TraceSFX::Instance()->emitted, 0);  // this pistol has no tracer
    gun->Tracer = engine::Ref<engine::GameObject>(engine::GameObject::Create("TracerTemplate"));
    Seconds(0.3f);
    controller->AttackWithWeapon();
    EXPECT_EQ(TraceSFX::Instance()->emitted, 1);
    EXPECT_FLOAT_EQ(enemy->Health.Current, 100 - 60);
    Seconds(0.2f);
    EXPECT_FALSE(feedback->isFlashing);
}
