#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "character/DriverStatus.h"
#include "character/Player.h"
#include "common/Services.h"
#include "city/BaseNPC.h"
#include "city/DummyDriver.h"
#include "city/HumanoidStatusNPC.h"
#include "city/SmartHumanoidController.h"
#include "city/SpawnMixes.h"
#include "engine/anim/Animator.h"
#include "engine/physics/CapsuleCollider.h"
#include "city/TrafficDriver.h"
#include "city/TrafficManager.h"
#include "content/NpcTemplates.h"
#include "content/Templates.h"
#include "content/VehicleTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "framework/PoolManager.h"
#include "tests/city/NpcWorldFixture.h"
#include "vehicles/DrivableVehicle.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// A Sedan on a straight street with a seated puppet driver, spawned by the traffic manager.
class DummyDriverTest : public NpcWorldTest {
protected:
    DummyDriverTest() : NpcWorldTest(400) {}
    void SetUp() override {
        NpcWorldTest::SetUp();
        traffic = GameObject::Create("Traffic")->AddComponent<TrafficManager>();
        auto map = std::make_shared<RoadMap>();
        for (int i = 0; i < 3; ++i) {
            RoadMapPoint p;
            p.Point = Vector3(0, 0, 40.0f * static_cast<float>(i));
            if (i > 0) p.links.push_back({i - 1, 0.5f});
            if (i < 2) p.links.push_back({i + 1, 0.5f});
            p.LineCount = 1;
            map->Add(p);
        }
        traffic->m_RoadMapCars = map;
        traffic->m_RoadMapPedestrian = map;
        auto* weights = traffic->gameObject().AddComponent<VehicleDriversWeight>();
        weights->DefaultDriver = engine::Ref<DummyDriver>(engine::Templates::Get(content::kDummyDriverTemplate)->GetComponent<DummyDriver>());
        traffic->VehicleDriversWeight = engine::Ref<VehicleDriversWeight>(weights);
        Frames(1, 0.02f);
        driver = traffic->SpawnCivilianCar(engine::Templates::Get(content::kSedanTemplate), 0, 1, 1);
        ASSERT_NE(driver, nullptr);
        car = driver->Vehicle();
        dummy = car->GetComponentInChildren<DummyDriver>();
        ASSERT_NE(dummy, nullptr);
    }
    TrafficManager* traffic = nullptr;
    TrafficDriver* driver = nullptr;
    DrivableVehicle* car = nullptr;
    DummyDriver* dummy = nullptr;
};

// The puppet and its hit box ride inside the car: the car stays on its wheels and its own
// look-ahead does not see them.
TEST_F(DummyDriverTest, ACarDrivesWithItsSeatedDriver) {
    driver->SetCruiseVel(30);
    Frames(150, 0.02f);
    EXPECT_TRUE(car->OnGround);
    EXPECT_FALSE(driver->RoadBlocked());
    EXPECT_GT(car->MainRigidbody()->Velocity().Magnitude(), 3);
}

TEST_F(DummyDriverTest, ASeatedDriverHasAModelAndAHitBoxEveryTimeItIsSeated) {
    EXPECT_TRUE(dummy->HaveDriver());
    ASSERT_NE(dummy->DriverStatus.Get(), nullptr);
    EXPECT_FLOAT_EQ(dummy->DriverStatus->Health.Current, 100);  // from the NPC template
    EXPECT_FALSE(dummy->DriverStatus->IsPlayer);
    // The hit box went back to its pool with an earlier car: the next seating takes a new one.
    (void)pool->ReturnToPool(&dummy->DriverStatus->gameObject());
    EXPECT_EQ(dummy->DriverStatus.Get(), nullptr);
    dummy->DeInitDriver();
    dummy->InitDriver(*car);
    EXPECT_NE(dummy->DriverStatus.Get(), nullptr);
}

// Shooting a driver through the window is an attack the police hear of when the player fires (here
// from the seat of the car he drives); a shot from nobody is not.
TEST_F(DummyDriverTest, ThePlayerShootingADriverIsReportedAsAnAttack) {
    struct Reports : ICrimeReports {
        std::vector<HitEntity*>* attacked;
        explicit Reports(std::vector<HitEntity*>* a) : attacked(a) {}
        void PlayerAttackHuman(HitEntity* victim) override { attacked->push_back(victim); }
        void CommitedACrime() override {}
    };
    std::vector<HitEntity*> attacked;
    Services::Current().crimes.Join(std::make_unique<Reports>(&attacked));
    ::DriverStatus* box = dummy->DriverStatus.Get();
    ASSERT_NE(box, nullptr);
    box->OnHit(DamageType::Bullet, nullptr, 10, Vector3::Zero(), Vector3(0, 0, 1), 0);
    EXPECT_TRUE(attacked.empty());
    auto* seat = GameObject::Create("PlayersSeat")->AddComponent<::DriverStatus>();
    seat->IsPlayer = true;
    box->OnHit(DamageType::Bullet, seat, 10, Vector3::Zero(), Vector3(0, 0, 1), 0);
    ASSERT_EQ(attacked.size(), 1u);
    EXPECT_EQ(attacked[0], box);
    EXPECT_FLOAT_EQ(box->Health.Current, 80) << "the hit still hurts";
    Services::Current().crimes.Join(nullptr);
}

TEST_F(DummyDriverTest, ADriverShotDeadStopsTheCarOnceAndFallsOutWithoutAPedestrianSlot) {
    engine::Ref<TrafficDriver> trafficDriver(driver);
    ::DriverStatus* box = dummy->DriverStatus.Get();
    ASSERT_NE(box, nullptr);
    box->OnHit(DamageType::Bullet, nullptr, 500, Vector3::Zero(), Vector3(0, 0, 1), 0);
    EXPECT_TRUE(dummy->DriverDead);
    EXPECT_TRUE(!trafficDriver || !trafficDriver->IsControlled) << "the traffic driver let go";
    box->OnDie();  // a second death does nothing more
    EXPECT_TRUE(dummy->DriverDead);
    const int people = traffic->CurrentPedestrianCount();
    dummy->InitOutOfVehicle(false, nullptr, false);
    Frames(150, 0.02f);  // past the corpse fall
    EXPECT_EQ(traffic->CurrentPedestrianCount(), people) << "a dead driver takes no slot";
}

// A car with fewer door points than the get-out needs lets its driver out at the first one; the
// living driver's pedestrian slot is freed when the NPC goes back to the pool.
TEST_F(DummyDriverTest, ALivingDriverGetsOutAtTheFirstDoorWhenTheNeededOneIsMissing) {
    ASSERT_FALSE(car->VehiclePoints.EnterFromPositions.empty());
    car->VehiclePoints.EnterFromPositions.resize(1);
    const Vector3 door = car->VehiclePoints.EnterFromPositions.front()->Position();
    engine::Ref<DummyDriver> seat(dummy);
    driver->DisableControll();  // the player took the car: it stands
    car->MainRigidbody()->SetVelocity(Vector3::Zero());
    bool exited = false;
    dummy->DummyExitEvent.Add([&] { exited = true; });
    dummy->InitOutOfVehicle(true, nullptr, false);
    HumanoidStatusNPC* npc = dummy->InitedStatusNPC();
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(traffic->CurrentPedestrianCount(), 1);
    engine::Ref<BaseNPC> out(npc->BaseNPC.Get());
    Frames(200, 0.02f);  // past the forced get-out
    EXPECT_TRUE(exited);
    ASSERT_TRUE(out.Get());
    EXPECT_TRUE(out->gameObject().ActiveInHierarchy());
    EXPECT_EQ(out->transform().Parent(), nullptr) << "detached from the car";
    EXPECT_FALSE(out->NPCRigidbody->IsKinematic()) << "never frozen half-way";
    EXPECT_LT((out->transform().Position() - door).Magnitude(), 3.0f);
    EXPECT_EQ(out->QuietControllerType, NPCControllerType::Pedestrian);
    EXPECT_FALSE(seat.Get() && seat->gameObject().ActiveInHierarchy()) << "the puppet went back to its pool";
    (void)pool->ReturnToPool(&out->gameObject());
    EXPECT_EQ(traffic->CurrentPedestrianCount(), 0) << "the slot it took is freed";
}

// Pulled out, the driver plays the get-out: the fighter rests with its weapon put away and the
// body touches nothing; the forced get-out lets it move again near its end, and once out the
// weapon, the fighter and the solid body are back.
TEST_F(DummyDriverTest, ADriverPulledOutKeepsItsWeaponAwayAndTouchesNothingUntilOut) {
    driver->DisableControll();
    car->MainRigidbody()->SetVelocity(Vector3::Zero());
    dummy->InitOutOfVehicle(true, nullptr, false);
    HumanoidStatusNPC* npc = dummy->InitedStatusNPC();
    ASSERT_NE(npc, nullptr);
    engine::Ref<BaseNPC> out(npc->BaseNPC.Get());
    auto* fighter = dynamic_cast<SmartHumanoidController*>(out->CurrentController());
    ASSERT_NE(fighter, nullptr);
    auto* capsule = out->GetComponent<engine::CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    Frames(25, 0.02f);
    EXPECT_FALSE(fighter->gameObject().ActiveSelf()) << "the get-out move drives the body";
    EXPECT_TRUE(fighter->WeaponController.WeaponHidden());
    EXPECT_TRUE(capsule->IsTrigger()) << "through the door it touches nothing";
    EXPECT_TRUE(fighter->AnimationController.CantMove()) << "pulled out by force";
    EXPECT_TRUE(out->NPCAnimator->GetCurrentAnimatorStateInfo(0).IsName("Leave"));
    Frames(200, 0.02f);
    ASSERT_TRUE(out.Get());
    EXPECT_TRUE(fighter->gameObject().ActiveSelf());
    EXPECT_FALSE(fighter->WeaponController.WeaponHidden());
    EXPECT_FALSE(capsule->IsTrigger());
    EXPECT_FALSE(fighter->AnimationController.CantMove());
    (void)pool->ReturnToPool(&out->gameObject());
}

TEST_F(DummyDriverTest, AThrownOutDriverFallsAsARagdollAndTheCarStops) {
    dummy->DropRagdoll(nullptr, Vector3(1, 0, 0), true, false, 0);
    HumanoidStatusNPC* npc = dummy->InitedStatusNPC();
    EXPECT_EQ(npc, nullptr) << "the puppet let go of everything";
    EXPECT_EQ(traffic->CurrentPedestrianCount(), 1);
    EXPECT_FALSE(dummy->gameObject().ActiveInHierarchy());
    Frames(1, 0.02f);
    EXPECT_EQ(car->GetComponentInChildren<TrafficDriver>(), nullptr) << "the traffic driver is gone";
}

// The seated puppet's hit box is the car's driver until the puppet goes back to its pool.
TEST_F(DummyDriverTest, TheSeatedPuppetIsTheCarsDriverUntilItLeaves) {
    EXPECT_EQ(car->CurrentDriver.Get(), dummy->DriverStatus.Get());
    EXPECT_EQ(car->DummyDriver.Get(), dummy);
    (void)pool->ReturnToPool(&dummy->gameObject());
    EXPECT_EQ(car->CurrentDriver.Get(), nullptr);
    EXPECT_EQ(car->DummyDriver.Get(), nullptr);
}

// A car deep in water throws its puppet out (once) and its seat is empty.
TEST_F(DummyDriverTest, ASinkingCarThrowsItsDriverOut) {
    car->DeepInWater = true;
    car->waterDepth = 1;
    car->DrowningDummyDriver();
    EXPECT_FALSE(dummy->gameObject().ActiveInHierarchy()) << "the puppet went back to its pool";
    EXPECT_EQ(car->CurrentDriver.Get(), nullptr);
    EXPECT_EQ(traffic->CurrentPedestrianCount(), 1) << "the living driver counts as a pedestrian";
    car->DrowningDummyDriver();
    EXPECT_EQ(traffic->CurrentPedestrianCount(), 1) << "nobody is left to throw out";
}

// Taking the wheel sends the traffic driver back to its pool at once, and a traffic car that
// leaves the active world goes back through the traffic: drivers are pooled, never destroyed.
TEST_F(DummyDriverTest, TheTrafficDriverGoesBackToItsPoolWhenTheCarIsTakenOrSentAway) {
    if (!engine::Templates::IsRegistered("PooledTrafficDriver"))
        engine::Templates::Register("PooledTrafficDriver", [](GameObject& root) { root.AddComponent<TrafficDriver>(); });
    traffic->m_CitizenSpawnVehicles.m_AutoPilotPrefab = engine::Ref<GameObject>(engine::Templates::Get("PooledTrafficDriver"));
    auto spawn = [&] { return traffic->SpawnCivilianCar(engine::Templates::Get(content::kSedanTemplate), 0, 1, 1); };

    TrafficDriver* taken = spawn();
    ASSERT_NE(taken, nullptr);
    engine::Ref<TrafficDriver> first(taken);
    DrivableVehicle* takenCar = taken->Vehicle();
    takenCar->Drive(nullptr);
    ASSERT_TRUE(first) << "not destroyed";
    EXPECT_FALSE(first->gameObject().ActiveInHierarchy());
    EXPECT_EQ(takenCar->GetComponentInChildren<TrafficDriver>(), nullptr);
    takenCar->GetOut();

    TrafficDriver* sent = spawn();
    ASSERT_NE(sent, nullptr);
    engine::Ref<TrafficDriver> kept(sent);
    const int cars = traffic->CurrentVehicleCount();
    sent->Vehicle()->DestroyVehicle();
    EXPECT_EQ(traffic->CurrentVehicleCount(), cars - 1);
    ASSERT_TRUE(kept) << "not destroyed";
    EXPECT_FALSE(kept->gameObject().ActiveInHierarchy());
}

}  // namespace
