// The player fights in the game scene through the input: held fire shoots once per shooting loop,
// aiming switches the camera, a swing hurts only what is in reach, an empty magazine reloads, a
// grenade throws a parked car and a prop, and the weapon hides in a car.
#include <gtest/gtest.h>

#include "tests/content/StartVehiclesWait.h"

#include "camera/CameraManager.h"
#include "camera/CameraMode.h"
#include "character/HitEntity.h"
#include "character/Player.h"
#include "character/PlayerManager.h"
#include "content/Templates.h"
#include "content/WeaponsSetup.h"
#include "controls/InputManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "framework/PoolManager.h"
#include "framework/PseudoDynamicObject.h"
#include "tests/content/GameSceneFixture.h"
#include "vehicles/DrivableCar.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "city/TrafficDriver.h"
#include "vehicles/VehicleStatus.h"
#include "content/CombatEffects.h"
#include "framework/ItemsManager.h"
#include "framework/GameItems.h"
#include "weapons/AmmoManager.h"
#include "weapons/Explosion.h"
#include "weapons/Pickups.h"
#include "weapons/MeleeWeapon.h"
#include "weapons/Projectile.h"
#include "weapons/RangedWeapon.h"
#include "weapons/TargetManager.h"
#include "weapons/WeaponController.h"
#include "weapons/WeaponManager.h"

namespace {
using engine::GameObject;
using engine::Vector3;

// Plays short fights in a loaded game scene and checks what they leave behind in ammunition,
// health, camera view, pools and weapon slots. Set-up looks up the player, the weapon controller
// and the input manager once, and the tests work through these three pointers. Hold feeds the fire
// input frame by frame, Target puts up a body to be hurt, and AParkedCar borrows a driverless car
// the scene has already spawned. Where a test measures damage to a car, it takes the starting
// health after the moved car has settled, so that the landing is not counted as the weapon's work.
class FightScenarioTest : public testing_support::GameSceneScenario {
protected:
    // The base set-up comes first because it loads the scene that holds the player. A failed
    // assertion here also keeps the test body from running, so the tests use the three pointers
    // without checking them again.
    void SetUp() override {
        GameSceneScenario::SetUp();
        player = PlayerManager::Instance()->Player.Get();
        ASSERT_NE(player, nullptr);
        wc = player->GetComponent<WeaponController>();
        ASSERT_NE(wc, nullptr);
        input = InputManager::Instance();
        Seconds(1.5f);  // on the ground, the camera behind the player
    }
    // Frames while the input is held (the input manager refills its records every frame).
    void Hold(InputType type, float seconds) {
        // The check comes before the step, so even a very short hold lasts a frame: 0.01 s gives
        // exactly one, 1 s about sixty. Tests that want to stop right after a shot call this with
        // 0.01 in a loop.
        for (float t = 0; t < seconds; t += 1.0f / 60.0f) {
            controls::Input& record = input->GetInput(type);
            record.Valid = true;
            record.Value = true;
            Frames(1);
        }
        // Ends the hold by dropping Valid; Value is left true in the record. Tests that wait after
        // a hold count on the fire being released here.
        input->GetInput(type).Valid = false;
    }
    // Builds a bare gang member whose position is at the feet: the capsule is 1.8 high with its
    // centre 0.9 up, so it reaches from the given point to 1.8 above it. To put its middle on some
    // point, pass that point lowered by 0.9.
    HitEntity* Target(const char* name, Vector3 at) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(engine::LayerMask::NameToLayer("Character"));
        go->transform().SetPosition(at);
        go->AddComponent<engine::CapsuleCollider>(0.4f, 1.8f, 1, Vector3(0, 0.9f, 0));
        auto* rb = go->AddComponent<engine::Rigidbody>();
        // Kinematic, so gravity and pushes leave it at the distance the test has chosen.
        rb->SetIsKinematic(true);
        auto* e = go->AddComponent<HitEntity>();
        e->Faction = Faction::Gang;
        e->Initialization(true, true);
        return e;
    }
    // Takes the first car in use in the pool that has no TrafficDriver among its children. It
    // gives null when there is none, so callers first wait until the start vehicles are placed and
    // then assert the result.
    DrivableCar* AParkedCar() {
        DrivableCar* inUse[64] = {};
        const int n = PoolManager::Instance().GetItemInUse<DrivableCar>(std::span<DrivableCar*>(inUse));
        for (int i = 0; i < n; ++i)
            if (!inUse[i]->GetComponentInChildren<TrafficDriver>(true)) return inUse[i];
        return nullptr;
    }
    // Gives an empty string when the manager, the mode or its configuration is missing, so a
    // comparison with a view's name fails in the test instead of crashing.
    std::string CameraConfiguration() const {
        CameraManager* cameras = CameraManager::Instance();
        CameraMode* mode = cameras ? cameras->GetCurrentCameraMode() : nullptr;
        camera::Config* config = mode ? mode->Configuration() : nullptr;
        return config ? config->currentMode : std::string();
    }

    Player* player = nullptr;
    WeaponController* wc = nullptr;
    InputManager* input = nullptr;
};

TEST_F(FightScenarioTest, HeldFireShootsOncePerShootingLoopAndSpendsAmmunition) {
    auto* pistol = dynamic_cast<RangedWeapon*>(wc->CurrentWeapon());
    ASSERT_NE(pistol, nullptr);
    ASSERT_EQ(pistol->ammoInCartridgeCount, 12);
    auto* ammoText = GameObject::Find("AmmoText")->GetComponent<engine::Text>();
    const std::string before = ammoText->GetText();
    // The emitted count may already be above zero, so the test compares the difference with the
    // shots and not the count itself.
    const int traces = TraceSFX::Instance()->emitted;

    Hold(InputType::Fire, 1.0f);
    // Shots are read off the magazine, which was asserted to hold 12: with 9 left, 3 were fired.
    // The next loop would start at 1.05 s, just after the hold ends, so a much longer hold would
    // change the expected number.
    const int shots = 12 - pistol->ammoInCartridgeCount;
    // One shot a loop of 0.35 s: at the press, then at 0.35 and 0.70.
    EXPECT_EQ(shots, 3);
    EXPECT_EQ(TraceSFX::Instance()->emitted - traces, shots);
    EXPECT_NE(ammoText->GetText(), before);
    EXPECT_EQ(ammoText->GetText(), pistol->AmmoCountText());

    Seconds(1.0f);  // released: no more shots
    EXPECT_EQ(12 - pistol->ammoInCartridgeCount, shots);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0);
}

TEST_F(FightScenarioTest, AnEmptyMagazineReloadsFromTheReserve) {
    auto* pistol = dynamic_cast<RangedWeapon*>(wc->CurrentWeapon());
    ASSERT_NE(pistol, nullptr);
    AmmoManager::Instance()->AddAmmo(AmmoTypes::mm9);
    const int reserve = pistol->Reserve();
    // The reserve must cover a whole magazine, or the reload could not bring 12 rounds and take
    // exactly 12 away. With 24 in reserve, 12 remain afterwards.
    ASSERT_GE(reserve, 12);
    pistol->SetAmmoInCartridgeCount(0);
    Hold(InputType::Fire, 0.2f);  // pulling on an empty magazine starts the reload
    EXPECT_TRUE(pistol->IsRecharging);
    // Fire is already released while the reload runs, so no shot comes out of the fresh magazine
    // and the count can be compared with a full 12.
    Seconds(pistol->RechargeDelay + 0.2f);
    EXPECT_FALSE(pistol->IsRecharging);
    EXPECT_EQ(pistol->ammoInCartridgeCount, 12);
    EXPECT_EQ(pistol->Reserve(), reserve - 12);
}

// The crosshair rests at the screen centre: its ray looks past the player's own body, and a shot
// lands where it points, on an enemy standing on that ray, standing and while the fire is held.
TEST_F(FightScenarioTest, TheCrosshairLooksPastThePlayerAndAShotHitsWhereItPoints) {
    auto* pistol = dynamic_cast<RangedWeapon*>(wc->CurrentWeapon());
    TargetManager* targeting = TargetManager::Instance();
    ASSERT_NE(pistol, nullptr);
    ASSERT_NE(targeting, nullptr);
    pistol->ScatterAngle = 0;  // the aim itself, not the scatter cone around it
    pistol->maxScatterRadius = 0;
    // Taken before the enemy exists, so the first hit shows what the crosshair rests on in the
    // plain scene.
    const engine::Ray ray = targeting->GetCameraScreenPointToRay();
    engine::RaycastHit first;
    ASSERT_TRUE(engine::Physics::Raycast(ray, first, 1000, targeting->ShootingLayerMask));
    EXPECT_NE(first.gameObject(), &player->gameObject()) << "the crosshair rests on the player's back";
    // The collider hit may sit on a child object of the player, so the owner is looked up through
    // the parents as well.
    EXPECT_NE(first.gameObject()->GetComponentInParent<HitEntity>(true), player);

    // An enemy 3 m beyond the player, on the crosshair's ray, before whatever it hits now.
    const float along = Vector3::Dot(player->transform().Position() - ray.origin, ray.direction) + 3;
    // Something nearer than that point would take the bullet in the enemy's place, and the test
    // would then say nothing about the aim.
    ASSERT_LT(along, first.distance);
    // Lowered by half the capsule's height, so that the ray goes through the middle of the body
    // and not over the feet.
    HitEntity* enemy = Target("Enemy", ray.GetPoint(along) - Vector3(0, 0.9f, 0));
    const float before = enemy->Health.Current;
    // The shot leaves while the camera still stands where it stood the frame before.
    engine::Ray atShot = ray;
    // Steps a frame at a time and stops at the first round spent, so atShot is the ray from just
    // before the firing frame. The limit of 30 frames ends the loop if no shot comes.
    for (int frame = 0; frame < 30 && pistol->ammoInCartridgeCount == 12; ++frame) {
        atShot = targeting->GetCameraScreenPointToRay();
        Hold(InputType::Fire, 0.01f);
    }
    ASSERT_LT(pistol->ammoInCartridgeCount, 12) << "a shot was fired";
    const Vector3 hit = pistol->LastHitPosition - atShot.origin;
    // Takes away the part of the hit that lies along the ray and leaves the sideways miss. With
    // the ray along z and a hit at (0.05, 0, 7) from its origin, 7 is removed and 0.05 remains,
    // which is under the limit of 0.1.
    const Vector3 off = hit - atShot.direction * Vector3::Dot(hit, atShot.direction);
    EXPECT_LT(off.Magnitude(), 0.1f) << "the hit lies on the crosshair's ray";
    EXPECT_LT(enemy->Health.Current, before) << "the enemy under the crosshair is hurt";
}

// A car stops the player's bullets: the one under the crosshair takes the hit in its body.
TEST_F(FightScenarioTest, AShotAtACarHurtsIt) {
    ASSERT_TRUE(FramesUntil(20, 0.05f, testing_support::StartVehiclesPlaced));
    auto* pistol = dynamic_cast<RangedWeapon*>(wc->CurrentWeapon());
    TargetManager* targeting = TargetManager::Instance();
    DrivableCar* car = AParkedCar();
    ASSERT_NE(pistol, nullptr);
    ASSERT_NE(targeting, nullptr);
    ASSERT_NE(car, nullptr);
    pistol->ScatterAngle = 0;
    pistol->maxScatterRadius = 0;
    const engine::Ray ray = targeting->GetCameraScreenPointToRay();
    // The ray has to point down: the next step divides by this slope, and from a camera above 0.9
    // a level or rising ray would never come down to that height.
    ASSERT_LT(ray.direction.y, 0);
    // The height still to go divided by the slope gives the distance along the ray. From 2.4 high
    // with a slope of -0.1 it is (0.9 - 2.4) / -0.1 = 15.
    const Vector3 waist = ray.GetPoint((0.9f - ray.origin.y) / ray.direction.y);  // where the ray is 0.9 high
    // Facing along the player's right, the car stands side-on and offers its long flank to the
    // shot.
    car->transform().SetPositionAndRotation(Vector3(waist.x, 0.1f, waist.z), engine::Quaternion::LookRotation(player->transform().Right()));
    Seconds(1.0f);
    auto* status = car->GetComponentInChildren<VehicleStatus>();
    ASSERT_NE(status, nullptr);
    // Read after the second of settling, so damage from being set down is not taken for the
    // bullet's.
    const float health = status->Health.Current;
    for (int frame = 0; frame < 30 && pistol->ammoInCartridgeCount == 12; ++frame) Hold(InputType::Fire, 0.01f);
    ASSERT_LT(pistol->ammoInCartridgeCount, 12) << "a shot was fired";
    EXPECT_LT(status->Health.Current, health);
}

TEST_F(FightScenarioTest, AttackingAimsAndSwitchesTheCameraConfiguration) {
    // Fire raises the weapon: the state becomes Aim and the camera takes the weapon kind's view;
    // released, it goes back to its default view.
    struct Case {
        bool fists;
        const char* configuration;
    };
    // The pistol's case must run first: the weapon in hand at the start is the pistol, and once
    // the fists are raised nothing here takes it up again.
    for (const Case& c : {Case{false, "Aim"}, Case{true, "MeleeAim"}}) {
        SCOPED_TRACE(c.configuration);
        if (c.fists) wc->ActivateFists();
        EXPECT_EQ(CameraConfiguration(), "Default");
        Hold(InputType::Fire, 0.1f);
        EXPECT_EQ(player->state, MoveState::Aim);
        EXPECT_TRUE(player->attack.Aim);
        EXPECT_EQ(CameraConfiguration(), c.configuration);
        // Long enough for the aim to run out, which the second case also needs, since it starts by
        // expecting the default view.
        Seconds(0.8f);
        EXPECT_EQ(player->state, MoveState::Default);
        EXPECT_EQ(CameraConfiguration(), "Default");
    }
}

TEST_F(FightScenarioTest, ASwingHurtsATargetInReachAndNotOneBeyond) {
    wc->ActivateFists();
    auto* fists = dynamic_cast<MeleeWeapon*>(wc->CurrentWeapon());
    ASSERT_NE(fists, nullptr);
    const engine::Transform& body = player->transform();
    // Both targets stand straight ahead of the player, at 1 m and 3 m, so reach alone decides
    // which is hurt.
    HitEntity* near = Target("Near", body.Position() + body.Forward() * 1.0f);
    HitEntity* far = Target("Far", body.Position() + body.Forward() * 3.0f);
    Hold(InputType::Fire, 0.8f);
    // Lets a swing begun late in the hold finish before the health is compared.
    Seconds(0.5f);
    EXPECT_LT(near->Health.Current, near->Health.Max);
    EXPECT_EQ(far->Health.Current, far->Health.Max);
}

TEST_F(FightScenarioTest, AGrenadeNextToAParkedCarHurtsAndThrowsItAndAProp) {
    ASSERT_TRUE(FramesUntil(20, 0.05f, testing_support::StartVehiclesPlaced));
    DrivableCar* car = AParkedCar();
    ASSERT_NE(car, nullptr);
    // Thirty metres away from the player, so the blast is tested on the car and the prop alone.
    const Vector3 at = player->transform().Position() + Vector3(30, 0, 0);
    car->transform().SetPosition(at + Vector3(0, 0.1f, 0));
    GameObject* prop = GameObject::Create("Bench");
    prop->SetLayer(engine::LayerMask::NameToLayer("SimpleStaticObject"));
    prop->transform().SetPosition(at + Vector3(-3, 0.5f, 0));
    prop->AddComponent<engine::BoxCollider>(Vector3(1.5f, 1, 0.5f));
    auto* pdo = prop->AddComponent<PseudoDynamicObject>();
    Seconds(1.0f);  // the car settles on its wheels
    auto* status = car->GetComponentInChildren<VehicleStatus>();
    ASSERT_NE(status, nullptr);
    const float health = status->Health.Current;

    // The grenade lies 1.5 m to the side of both the car and the prop in x and in z, which puts it
    // about 2.1 m from the position of either.
    auto* grenade = PoolManager::Instance().GetFromPool<BallisticProjectile>(
        engine::Templates::Get(content::kGrenadeTemplate), at + Vector3(-1.5f, 0.4f, 1.5f), engine::Quaternion::Identity());
    ASSERT_NE(grenade, nullptr);
    grenade->Init(player, -1, -1, DamageType::Explosion, 0);  // as a throw starts it: the template's blast
    bool thrown = false;
    // Looks at the speed after each frame, because a push may have died down by the end of a fixed
    // wait. The loop stops at the first frame above 0.5, so the damage and the loosened prop must
    // have come by then too.
    for (int i = 0; i < 120 && !thrown; ++i) {
        Frames(1);
        thrown = car->MainRigidbody()->Velocity().Magnitude() > 0.5f;
    }
    EXPECT_TRUE(thrown) << "the blast pushes the car";
    EXPECT_LT(status->Health.Current, health);
    EXPECT_TRUE(pdo->IsDynamic()) << "the prop is knocked loose";
}

TEST_F(FightScenarioTest, TheWeaponHidesInACarAndComesBackOnFoot) {
    ASSERT_TRUE(FramesUntil(20, 0.05f, testing_support::StartVehiclesPlaced));
    Weapon* pistol = wc->CurrentWeapon();
    ASSERT_NE(pistol, nullptr);
    ASSERT_TRUE(pistol->gameObject().ActiveSelf());
    DrivableCar* car = AParkedCar();
    ASSERT_NE(car, nullptr);
    car->transform().SetPosition(player->transform().Position() + Vector3(4, 0.1f, 0));
    Frames(10);
    PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
    // Skips the walk to the door, yet the change may take some frames, hence the wait for the flag
    // before the weapon is checked.
    pim->InstantEnterVehicle(car, false);
    ASSERT_TRUE(FramesUntil(5, 1.0f / 60.0f, [&] { return pim->inVehicle; }));
    EXPECT_FALSE(pistol->gameObject().ActiveSelf());
    Seconds(2);
    pim->GetOutFromVehicle(false);
    // Waits for the player to be active again as well as for the flag, since the weapon can show
    // only on an active player.
    ASSERT_TRUE(FramesUntil(6, 1.0f / 60.0f, [&] { return !pim->inVehicle && player->IsActiveAndEnabled(); }));
    Seconds(1);
    // Compares the pointer kept from before the ride: the same weapon must come back, not another
    // of its kind.
    EXPECT_EQ(wc->CurrentWeapon(), pistol);
    EXPECT_TRUE(pistol->gameObject().ActiveSelf());
}

TEST_F(FightScenarioTest, ThePickupsNearTheStartHandOutTheOtherWeapons) {
    // Each pickup's weapon lands in a slot of the player's set: a full slot of its kind sends it
    // to a slot for any weapon.
    for (const char* name : {content::kBatTemplate, content::kRocketLauncherTemplate, content::kGrenadesTemplate,
                             content::kAcidGrenadesTemplate}) {
        SCOPED_TRACE(name);
        PickUp* pickup = nullptr;
        // Searched anew for each name, so no pointer to a pickup already taken is carried over.
        // The pickup holds just an item id, and the item gives the weapon name to compare.
        for (WeaponPickup* p : engine::FindObjectsOfType<WeaponPickup>()) {
            auto* item = ItemsManager::Instance().GetItemAs<GameItemWeapon>(p->GameItemWeaponId);
            if (item && item->WeaponName == name) pickup = p;
        }
        ASSERT_NE(pickup, nullptr);
        pickup->TakePickUp();
        bool held = false;
        // Looks through the whole set and passes over empty slots, because the slot a weapon lands
        // in depends on what is already held.
        for (const WeaponSlot& slot : wc->WeaponSet.Slots)
            if (Weapon* w = slot.WeaponInstance.Get(); w && w->Name == name) held = true;
        EXPECT_TRUE(held);
    }
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0);
}

TEST_F(FightScenarioTest, ASuperheroLandingBlastsAroundThePlayerAndGoesBackToItsPool) {
    player->UseSuperLandingExplosion = true;
    ASSERT_TRUE(player->LandingExplosionPrefab);
    const engine::Transform& body = player->transform();
    HitEntity* bystander = Target("Bystander", body.Position() + body.Right() * 2.0f);
    // Counts the blasts out of the pool at this moment; the array is just room for the answer.
    auto blastsInUse = [] {
        Explosion* inUse[16] = {};
        return PoolManager::Instance().GetItemInUse<Explosion>(std::span<Explosion*>(inUse));
    };
    const int before = blastsInUse();
    const float health = player->Health.Current;
    // Three landings with no frame between them: a blast that stayed out would show as a higher
    // count, up to three above the one taken before.
    for (int landing = 0; landing < 3; ++landing) player->LandingExplosion();
    EXPECT_LT(bystander->Health.Current, bystander->Health.Max);
    // The hit is credited to the player, although it is the explosion that deals it.
    EXPECT_EQ(bystander->LastHitOwner.Get(), player);
    EXPECT_EQ(player->Health.Current, health) << "the lander is spared";
    EXPECT_EQ(blastsInUse(), before) << "every blast went back to the pool";
}

TEST_F(FightScenarioTest, AnotherCharacterModelTakesTheWeaponsInItsHandsAndRaisesTheFists) {
    PlayerManager* manager = PlayerManager::Instance();
    // The three hand objects hang under the model and the model under the player, so a weapon
    // moved to a hand goes along with the body.
    GameObject* model = GameObject::Create("Model_1", &player->transform());
    GameObject* fistsHand = GameObject::Create("Fists", &model->transform());
    GameObject* meleeHand = GameObject::Create("Melee", &model->transform());
    GameObject* nextHand = GameObject::Create("Hand", &model->transform());
    PlayerManager::CharacterModelDataContainer data;
    data.parentOfCharacterModel = engine::Ref<GameObject>(model);
    data.fistsPlaceHolder = engine::Ref<engine::Transform>(&fistsHand->transform());
    data.meleePlaceHolder = engine::Ref<engine::Transform>(&meleeHand->transform());
    data.universalPlaceHolder = engine::Ref<engine::Transform>(&nextHand->transform());
    manager->characterModels.push_back(data);
    // The new model was appended, so its index is the size less one: with two models before, it is
    // number 2.
    manager->SetCharacterModel(static_cast<int>(manager->characterModels.size()) - 1, false);

    const std::vector<WeaponSlot>& slots = wc->WeaponSet.Slots;
    // The slots follow the placeholders by position: 0 takes the fists' hand, 1 the melee hand and
    // 2 the universal one.
    EXPECT_EQ(slots[0].Placeholder.Get(), fistsHand);
    EXPECT_EQ(slots[1].Placeholder.Get(), meleeHand);
    EXPECT_EQ(slots[2].Placeholder.Get(), nextHand);
    ASSERT_NE(slots[2].WeaponInstance.Get(), nullptr);
    EXPECT_EQ(slots[2].WeaponInstance->transform().Parent(), &nextHand->transform()) << "the pistol moved along";
    EXPECT_EQ(wc->CurrentWeapon(), slots[0].WeaponInstance.Get()) << "the fists are raised";
}

}  // namespace
