// The garage: its trigger tells the vehicles standing in it from anything else, a new vehicle is
// spawned only into a clear garage (the ones standing there going back to the pool), a blocked
// spawn is retried each second, and vehicles gone without leaving stop counting.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "content/VehicleTemplates.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "framework/BaseProfile.h"
#include "framework/GameItems.h"
#include "framework/ItemsManager.h"
#include "tests/vehicles/VehicleFixture.h"
#include "vehicles/GarageManager.h"
#include "vehicles/GarageSensor.h"
#include "weapons/ObjectRespawner.h"

namespace {
using engine::GameObject;
using engine::Vector3;

// The weapon's ID is there so a test can store an ID that is registered but names no vehicle.
constexpr int32_t kSedanItem = 80, kWeaponItem = 2;
// The tests place bodies relative to this spot: 1.5 along x is still inside the trigger, which
// reaches 3 to each side, while 10 or 30 along z is well outside its depth of 3.2.
const Vector3 kSpot{0, 0.25f, 20};

// Builds one trigger volume and one respawn point and links them through GarageRespawner. The
// garage starts empty, so a test gets a vehicle only by asking the sensor for one or by placing
// one itself.
class GarageSensorTest : public vehicle_test::VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        // The garage info is static and outlives a test, so it is cleared here and again in
        // TearDown. Otherwise a vehicle stored by one test would be found by the next.
        GarageManager::ClearGarageInfo();
        GameObject* volume = GameObject::Create("GarageSensor");
        volume->SetLayer(engine::LayerMask::NameToLayer("Ignore Raycast"));
        volume->transform().SetPosition(kSpot + Vector3(0, 1, 0));
        volume->AddComponent<engine::BoxCollider>(Vector3(6, 2.2f, 3.2f))->SetIsTrigger(true);
        sensor = volume->AddComponent<GarageSensor>();
        GameObject* point = GameObject::Create("GarageVehicleSpot");
        // The spot faces along x, the trigger's long side of 6, so a car set down with this
        // rotation stands lengthways in the volume.
        point->transform().SetPositionAndRotation(kSpot, engine::Quaternion::LookRotation({1, 0, 0}));
        respawner = point->AddComponent<ControlableObjectRespawner>();
        respawner->ObjectType = RespawnedObjectType::None;
        sensor->GarageRespawner.Reset(respawner);
        Steps(2);
    }
    void TearDown() override {
        GarageManager::ClearGarageInfo();
        VehicleTest::TearDown();
    }
    static GameObject* Template(const char* name) { return engine::Templates::Get(name); }
    GameObject* Current() const { return respawner->GetControlledObject(); }
    // Searches for the template name inside the object's name, so extra text around it does not
    // matter. A null vehicle gives false, which makes this a check for existence too.
    bool IsA(GameObject* vehicle, const char* name) const {
        return vehicle && vehicle->Name().find(name) != std::string::npos;
    }
    // A body that is no vehicle (a pedestrian, the player on foot) standing at a place.
    GameObject* Walker(Vector3 at) {
        GameObject* walker = GameObject::Create("Walker");
        walker->transform().SetPosition(at);
        walker->AddComponent<engine::BoxCollider>(Vector3(0.6f, 1.8f, 0.6f));
        // Kinematic, so gravity and contacts do not move the walker; it stays where a test puts it
        // until the test moves or destroys it.
        walker->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        return walker;
    }
    GarageSensor* sensor = nullptr;
    ControlableObjectRespawner* respawner = nullptr;
};

TEST_F(GarageSensorTest, ANewVehicleTakesThePlaceOfTheOneStandingInTheGarage) {
    sensor->SpawnNewVehicle(Template(content::kSedanTemplate));
    GameObject* sedan = Current();
    ASSERT_TRUE(IsA(sedan, content::kSedanTemplate));
    EXPECT_LT((sedan->transform().Position() - kSpot).Magnitude(), 0.5f);
    Steps(10);
    ASSERT_EQ(sensor->enteredVehicles.size(), 1u) << "the trigger knows the vehicle standing in it";
    EXPECT_FALSE(sensor->garageOccupied) << "a vehicle's own colliders are no occupant";

    // The reference is taken before the second spawn because that spawn removes the sedan. The
    // check below then accepts either outcome, an object that is gone or one that is merely
    // inactive.
    engine::Ref<GameObject> old(sedan);
    sensor->SpawnNewVehicle(Template(content::kSportsCarTemplate));
    EXPECT_TRUE(IsA(Current(), content::kSportsCarTemplate));
    EXPECT_FALSE(old && old->ActiveInHierarchy()) << "the sedan went back to the pool";
    // No request is left over: the spawn happened within the call, with no retry to wait for.
    EXPECT_FALSE(sensor->spawnRequest);
    Steps(10);
    EXPECT_EQ(sensor->enteredVehicles.size(), 1u);
}

TEST_F(GarageSensorTest, ABlockedSpawnOnlyStoresTheTemplateAndComesOnTheFirstClearTick) {
    sensor->SpawnNewVehicle(Template(content::kSedanTemplate));
    GameObject* sedan = Current();
    ASSERT_NE(sedan, nullptr);
    Steps(10);
    struct Case {
        const char* name;
        // Both actions look up Current() when they run, not when the table is built, because the
        // vehicle in the garage is a different one in the second round.
        std::function<void()> block, clear;
    } cases[] = {
        {"the player sits in the garage vehicle", [&] { player->transform().SetParent(&Current()->transform()); },
         [&] { player->transform().SetParent(nullptr); }},
        {"the garage vehicle stands outside", [&] { Current()->transform().SetPosition(kSpot + Vector3(0, 0, 30)); },
         [&] { Current()->transform().SetPosition(kSpot); }},
    };
    // Each round asks for another template than the one standing there: sports car over sedan,
    // then sedan over sports car. The name check at the end can therefore not be met by the old
    // vehicle.
    const char* next[] = {content::kSportsCarTemplate, content::kSedanTemplate};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].name);
        GameObject* before = Current();
        cases[i].block();
        // Gives the trigger a few steps to notice the change before the spawn is asked for; the
        // moved vehicle in particular has to leave the volume first.
        Steps(5);
        sensor->SpawnNewVehicle(Template(next[i]));
        EXPECT_EQ(Current(), before) << "nothing is spawned yet";
        EXPECT_EQ(respawner->ObjectPrefab.Get(), Template(next[i])) << "the choice is kept";
        EXPECT_TRUE(sensor->spawnRequest);
        Steps(3 * 50);  // three ticks: still blocked
        EXPECT_EQ(Current(), before);
        cases[i].clear();
        // A second is 50 steps and the retry comes once a second, so 56 steps hold one tick
        // wherever in the second the block was cleared.
        Steps(56);  // the next tick
        EXPECT_TRUE(IsA(Current(), next[i]));
        EXPECT_FALSE(sensor->spawnRequest);
        Steps(10);
    }
}

TEST_F(GarageSensorTest, SomeoneOnFootBlocksUntilAFullSecondWithoutThem) {
    // The height of 0.9 is half the walker's 1.8, which puts its feet level with the spot.
    GameObject* walker = Walker(kSpot + Vector3(1.5f, 0.9f, 0));
    Steps(3);
    EXPECT_TRUE(sensor->garageOccupied);
    sensor->SpawnNewVehicle(Template(content::kSedanTemplate));
    EXPECT_EQ(Current(), nullptr);
    Steps(2 * 50);
    EXPECT_EQ(Current(), nullptr) << "still standing there";
    walker->transform().SetPosition(kSpot + Vector3(0, 0.9f, 10));
    // Moving away is not enough at once. The wait covers the second that must pass without anyone
    // inside, up to one more until the next retry, and five steps to spare.
    Steps(2 * 50 + 5);
    EXPECT_TRUE(IsA(Current(), content::kSedanTemplate));
}

TEST_F(GarageSensorTest, AVehicleDestroyedOrPooledInTheGarageNoLongerCounts) {
    struct Case {
        const char* name;
        // The actions return void because ASSERT_TRUE needs that in the function it is used in. A
        // failure there leaves only the lambda, and the test goes on to the checks.
        void (*gone)(GameObject&);
    } cases[] = {
        {"destroyed", [](GameObject& v) { engine::Destroy(&v); }},
        {"taken back by the pool", [](GameObject& v) { ASSERT_TRUE(PoolManager::Instance().ReturnToPool(&v)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This car comes straight from the pool and not through the respawner, so the trigger
        // alone can make it count. Neither way of removing it moves it out of the volume first.
        DrivableCar* stranger = TakeCar(content::kSedanTemplate, kSpot);
        Steps(10);
        ASSERT_EQ(sensor->enteredVehicles.size(), 1u);
        c.gone(stranger->gameObject());
        Steps(1);
        EXPECT_TRUE(sensor->CheckSpawnAvaible());
        EXPECT_TRUE(sensor->enteredVehicles.empty());
    }
    // The garage's own vehicle driven off and lost: it stops holding the garage.
    sensor->SpawnNewVehicle(Template(content::kSedanTemplate));
    GameObject* sedan = Current();
    sedan->transform().SetPosition(kSpot + Vector3(0, 0, 30));
    Steps(10);
    // The sedan is outside the trigger but still controlled by the respawner, and that alone
    // blocks a new spawn.
    EXPECT_FALSE(sensor->CheckSpawnAvaible());
    ASSERT_TRUE(PoolManager::Instance().ReturnToPool(sedan));
    // No step runs between the return to the pool and this check, so the answer has to change at
    // once and not on a later tick.
    EXPECT_TRUE(sensor->CheckSpawnAvaible());
}

TEST_F(GarageSensorTest, DisablingDropsTheRetryAndEnablingTriesAgainAtOnce) {
    GameObject* walker = Walker(kSpot + Vector3(1.5f, 0.9f, 0));
    Steps(3);
    sensor->SpawnNewVehicle(Template(content::kSedanTemplate));
    ASSERT_TRUE(sensor->spawnRequest);
    sensor->SetEnabled(false);
    EXPECT_FALSE(sensor->spawnRequest);
    engine::Destroy(walker);
    // Set by hand so that enabling finds a clear garage without the second of waiting. Since no
    // step follows, the sedan must be spawned inside SetEnabled itself, from the template that was
    // kept when the request was dropped.
    sensor->garageOccupied = false;
    sensor->SetEnabled(true);
    EXPECT_TRUE(IsA(Current(), content::kSedanTemplate));
}

// Adds the manager on top of the same sensor and respawner, with one vehicle item and one weapon
// item registered, so stored IDs can be resolved to either kind.
class GarageManagerTest : public GarageSensorTest {
protected:
    void SetUp() override {
        GarageSensorTest::SetUp();
        GameObject* o = GameObject::Create("GarageManager");
        manager = o->AddComponent<GarageManager>();
        manager->MainRespawner.Reset(respawner);
        manager->GarageSensor.Reset(sensor);
        auto item = std::make_shared<GameItemVehicle>();
        item->ID = kSedanItem;
        item->VehiclePrefab = content::kSedanTemplate;
        item->ShopVariables.Name = "Sedan";
        // A plain pointer without ownership: the local shared pointer ends with SetUp, so this one
        // is valid only while the items manager holds the item.
        sedan = item.get();
        ItemsManager::Instance().AddItem(item);
        auto weapon = std::make_shared<GameItemWeapon>();
        weapon->ID = kWeaponItem;
        ItemsManager::Instance().AddItem(weapon);
        Steps(1);  // the manager's start: nothing is stored yet
    }
    GarageManager* manager = nullptr;
    GameItemVehicle* sedan = nullptr;
};

TEST_F(GarageManagerTest, TheChosenVehicleIsStoredAndSpawnedOnceAndResetBringsItBack) {
    EXPECT_FALSE(manager->HoldsVehicle());
    manager->SetVehicle(*sedan);
    EXPECT_EQ(GarageManager::MainVehicle(), kSedanItem);
    GameObject* first = Current();
    ASSERT_TRUE(IsA(first, content::kSedanTemplate));
    EXPECT_TRUE(manager->HoldsVehicle());

    // The same vehicle again: no save, no spawn.
    GarageManager::SetMainVehicle(0);
    manager->SetVehicle(*sedan);
    // The 0 stored just before is a marker. Had the second call saved again, 80 would be back
    // here.
    EXPECT_EQ(GarageManager::MainVehicle(), 0);
    EXPECT_EQ(Current(), first);
    // The real ID has to be restored, because ResetVehicle looks up the stored one to know what to
    // spawn.
    GarageManager::SetMainVehicle(kSedanItem);

    // Lost: reset brings a new one, but not while someone stands in the garage.
    ASSERT_TRUE(PoolManager::Instance().ReturnToPool(first));
    EXPECT_FALSE(manager->HoldsVehicle());
    GameObject* walker = Walker(kSpot + Vector3(1.5f, 0.9f, 0));
    Steps(3);
    EXPECT_TRUE(sensor->garageOccupied);
    manager->ResetVehicle();
    EXPECT_FALSE(manager->HoldsVehicle());
    engine::Destroy(walker);
    // 60 steps are 1.2 seconds, enough for the garage to count as clear again once the walker is
    // gone.
    Steps(60);
    manager->ResetVehicle();
    EXPECT_TRUE(IsA(Current(), content::kSedanTemplate));
}

TEST_F(GarageManagerTest, TheSceneStartSpawnsTheStoredVehicleAndNothingWithoutOne) {
    manager->ResetVehicle(false);
    EXPECT_EQ(Current(), nullptr) << "none chosen";
    GarageManager::SetMainVehicle(kSedanItem);
    manager->ResetVehicle(false);
    EXPECT_TRUE(IsA(Current(), content::kSedanTemplate));
    GarageManager::SetMainVehicle(kWeaponItem);
    // The sedan from the previous step has to go first; with it still controlled, Current() could
    // not be null whatever the reset did.
    ASSERT_TRUE(PoolManager::Instance().ReturnToPool(Current()));
    manager->ResetVehicle(false);
    EXPECT_EQ(Current(), nullptr) << "an ID of another kind brings nothing";
}

}  // namespace
