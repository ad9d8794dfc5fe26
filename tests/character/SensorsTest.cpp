/*
 * Moves kinematic bodies into and out of trigger volumes and checks what the sensors on them, or
 * around an NPC, remember. SensorsTest supplies the water and ground slabs, the sensor bodies and
 * MoveTo, which runs frames after each move so that the trigger events arrive before the checks.
 * NPCSensorTest adds a controller with a trigger sphere on a child object, and its tests read the
 * controller's target lists instead of the sensor. A few checks call the trigger handlers
 * directly, to produce event orders that movement alone would not give.
 */
#include <string>
#include <vector>

#include "character/HitEntity.h"
#include "city/NPCSensor.h"
#include "character/WaterSensor.h"
#include "city/SmartHumanoidController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/WorldFixture.h"
#include "vehicles/DrivableVehicle.h"
#include "vehicles/VehicleStatus.h"

namespace {
using engine::GameObject;
using engine::Vector3;

class SensorsTest : public testing_support::WorldTest {
protected:
    static int Layer(const char* name) { return engine::LayerMask::NameToLayer(name); }

    // A box with its top at `top`, `depth` deep; a water trigger or a ground slab.
    GameObject* Slab(const std::string& name, float top, float depth, bool water, Vector3 at = {}) {
        GameObject* o = GameObject::Create(name);
        o->SetLayer(Layer(water ? "Water" : "Terrain"));
        // The box is placed by its centre, half the depth below the wanted top: top 0.5 and depth
        // 4 give a centre at -1.5 and a span from -3.5 to 0.5. Along x and z it reaches 10 either
        // way from `at`.
        o->transform().SetPosition(at + Vector3(0, top - depth * 0.5f, 0));
        auto* box = o->AddComponent<engine::BoxCollider>(Vector3(20, depth, 20));
        box->SetIsTrigger(water);
        return o;
    }

    // A kinematic body with a small sphere: what a character's sensor rides on.
    template <class T>
    T* Body(Vector3 at) {
        GameObject* o = GameObject::Create("Body");
        o->SetLayer(Layer("Character"));
        o->transform().SetPosition(at);
        o->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
        // Kinematic, so gravity does not pull the body away from where a test has put it.
        o->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        return o->AddComponent<T>();
    }

    // The object jumps to the new place. The frames are needed because trigger enters and exits
    // are raised by the physics steps, not by setting the position.
    void MoveTo(engine::Component* c, Vector3 p) {
        c->transform().SetPosition(p);
        Frames(2, 0.02f);
    }
};

TEST_F(SensorsTest, OverlappingWaterVolumesKeepTheBodyInWaterUntilItHasLeftBoth) {
    GameObject* a = Slab("WaterA", 0, 4, true, {0, 0, 0});
    Slab("WaterB", 0.5f, 4, true, {15, 0, 0});  // overlaps A for x in 5..10
    auto* sensor = Body<WaterSensor>({-5, 10, 0});
    Frames(2, 0.02f);
    EXPECT_FALSE(sensor->InWater());

    MoveTo(sensor, {-5, -1, 0});
    EXPECT_TRUE(sensor->InWater());
    EXPECT_FLOAT_EQ(sensor->CurrWaterSurfaceHeight(), 0);
    // A covers x from -10 to 10 and B from 5 to 25, so 7 is in both, 20 in B only and 40 in
    // neither. The height expected here is B's 0.5, which is both the higher surface and the one
    // entered later.
    MoveTo(sensor, {7, -1, 0});  // inside both
    EXPECT_EQ(sensor->WaterTriggersCount(), 2);
    EXPECT_FLOAT_EQ(sensor->CurrWaterSurfaceHeight(), 0.5f);
    MoveTo(sensor, {20, -1, 0});  // left A only
    EXPECT_TRUE(sensor->InWater());
    MoveTo(sensor, {40, -1, 0});
    EXPECT_FALSE(sensor->InWater());
    EXPECT_EQ(sensor->WaterTriggersCount(), 0);

    // A volume switched off under the body raises no exit; the next exit of another volume would
    // otherwise take the count below zero.
    MoveTo(sensor, {-5, -1, 0});
    a->SetActive(false);
    // The body was in A alone, so the first exit takes the count from 1 to 0 and the second must
    // leave it there.
    sensor->OnTriggerExit(*a->GetComponent<engine::Collider>());
    sensor->OnTriggerExit(*a->GetComponent<engine::Collider>());
    EXPECT_EQ(sensor->WaterTriggersCount(), 0);
    // The same trigger entered twice in a row counts once.
    a->SetActive(true);
    // No frame runs after A is switched on again, so the two direct calls below are the only
    // enters counted after the reset.
    sensor->Reset();
    sensor->OnTriggerEnter(*a->GetComponent<engine::Collider>());
    sensor->OnTriggerEnter(*a->GetComponent<engine::Collider>());
    EXPECT_EQ(sensor->WaterTriggersCount(), 1);
}

// The first three flags build the scene, and the last two are the answers expected from the
// sensor.
struct RayCase {
    const char* name;
    bool water;        // a water surface 1 below the body
    bool ground;       // ground 2.5 below
    bool insideWater;  // the body sits in another water trigger
    bool aboveWater, aboveGround;
};

TEST_F(SensorsTest, TheDownRayClassifiesWhatLiesBelow) {
    const RayCase cases[] = {
        {"water over ground", true, true, false, true, true},
        {"ground only", false, true, false, false, true},
        {"water only", true, false, false, true, false},
        {"nothing within 3 m", false, false, false, false, false},
        {"inside a water volume the ray's water does not count", true, true, true, false, true},
    };
    // All the cases share one world. At 100 apart, slabs reaching 10 to each side cannot touch the
    // next case's body.
    const float x[] = {0, 100, 200, 300, 400};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const RayCase& c = cases[i];
        SCOPED_TRACE(c.name);
        const Vector3 at(x[i], 0, 0);
        // The surface slab spans -1.5 to -1, clear of the body's 0.2 sphere at 0, so only the ray
        // can find it. The "Around" slab spans -1 to 1 and does hold the body, which is what sets
        // InWater.
        if (c.water) Slab("Surface", -1, 0.5f, true, at);
        if (c.ground) Slab("Ground", -2.5f, 1, false, at);
        if (c.insideWater) Slab("Around", 1, 2, true, at);
        auto* sensor = Body<SurfaceSensor>(at);
        sensor->SurfaceLayerMask = engine::LayerMask::GetMask({"Water", "Terrain"});
        Frames(3, 0.02f);
        EXPECT_EQ(sensor->AboveWater(), c.aboveWater);
        EXPECT_EQ(sensor->AboveGround(), c.aboveGround);
        EXPECT_EQ(sensor->InWater(), c.insideWater);
        // With no ground ever found, the height stays at the default constant.
        const float ground = c.ground ? -2.5f : WaterSensor::defaultSurfaceHeight;
        EXPECT_NEAR(sensor->CurrGroundSurfaceHeight(), ground, 1e-3f);
        // Inside a volume the ray's water does not count, so its height of -1 is not expected
        // there.
        if (c.water && !c.insideWater) {
            EXPECT_NEAR(sensor->CurrWaterSurfaceHeight(), -1, 1e-3f);
        }
    }
}

TEST_F(SensorsTest, HeightsFoundEarlierStayWhenTheRayFindsNothing) {
    Slab("Ground", -2, 1, false);
    Slab("Surface", -1, 0.5f, true);
    auto* sensor = Body<SurfaceSensor>({0, 0, 0});
    sensor->SurfaceLayerMask = engine::LayerMask::GetMask({"Water", "Terrain"});
    Frames(2, 0.02f);
    ASSERT_TRUE(sensor->AboveGround());
    // At 50 up both slabs are far beyond the 3 m ray. The flags drop but the heights keep their
    // last values, so a height describes what lies below now only while its flag is true.
    MoveTo(sensor, {0, 50, 0});
    EXPECT_FALSE(sensor->AboveGround());
    EXPECT_FALSE(sensor->AboveWater());
    EXPECT_NEAR(sensor->CurrGroundSurfaceHeight(), -2, 1e-3f);
    EXPECT_NEAR(sensor->CurrWaterSurfaceHeight(), -1, 1e-3f);
}

// The trigger sphere has radius 5 and sits at the origin under the NPC, so tests use 20 as outside
// and 0 or 1 as inside. The controller is linked by hand and left uninitialised; a test that
// expects targets must set IsInited first.
class NPCSensorTest : public SensorsTest {
protected:
    void SetUp() override {
        SensorsTest::SetUp();
        GameObject* npc = GameObject::Create("Npc");
        controller = npc->AddComponent<SmartHumanoidController>();
        GameObject* area = GameObject::Create("SensorArea", &npc->transform());
        area->AddComponent<engine::SphereCollider>()->SetRadius(5);
        area->GetComponent<engine::SphereCollider>()->SetIsTrigger(true);
        area->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        sensor = area->AddComponent<NPCSensor>();
        sensor->SmartNpcController = controller;
    }
    // Something that walks in: a person, or a car with a driver.
    HitEntity* Person(Vector3 at) {
        GameObject* o = GameObject::Create("Person");
        o->transform().SetPosition(at);
        o->AddComponent<engine::CapsuleCollider>();
        o->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        return o->AddComponent<HitEntity>();
    }
    SmartHumanoidController* controller = nullptr;
    NPCSensor* sensor = nullptr;
};

TEST_F(NPCSensorTest, AnUninitialisedOrMissingControllerIgnoresEverything) {
    HitEntity* person = Person({20, 0, 0});
    Frames(2, 0.02f);
    MoveTo(person, {1, 0, 0});
    EXPECT_TRUE(controller->SightLineTargets().empty());

    controller->IsInited = true;
    // The person is already inside, and an enter is raised only on crossing the edge. It has to
    // leave and come back for the controller, now initialised, to be told of it.
    MoveTo(person, {20, 0, 0});
    MoveTo(person, {1, 0, 0});
    EXPECT_EQ(controller->SightLineTargets(), std::vector<HitEntity*>{person});
    MoveTo(person, {20, 0, 0});
    EXPECT_TRUE(controller->SightLineTargets().empty());

    sensor->SmartNpcController = nullptr;
    MoveTo(person, {1, 0, 0});
    EXPECT_TRUE(controller->SightLineTargets().empty());
}

TEST_F(NPCSensorTest, DriversAndVehiclesGoToTheListsTheirVulnerabilityDecides) {
    controller->IsInited = true;
    controller->VehiclesAsTargets = true;
    // The driver stands 100 away, so its own collider never meets the sphere and it can reach the
    // lists only through the car.
    HitEntity* driver = Person({100, 0, 0});
    GameObject* car = GameObject::Create("Car");
    car->transform().SetPosition({20, 0, 0});
    car->AddComponent<engine::BoxCollider>(Vector3(2, 1, 4));
    car->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    auto* vehicle = car->AddComponent<DrivableVehicle>();
    auto* status = GameObject::Create("Status", &car->transform())->AddComponent<VehicleStatus>();
    vehicle->CurrentDriver = driver;

    vehicle->DriverIsVulnerable = true;
    Frames(2, 0.02f);
    MoveTo(vehicle, {0, 0, 0});
    // The comparison includes the order: the driver comes first, then the status found on the
    // car's child object.
    EXPECT_EQ(controller->SecondaryTargets(), (std::vector<HitEntity*>{driver, status}));

    MoveTo(vehicle, {20, 0, 0});
    // Both entries are taken out by hand, so what the second pass finds was added by that pass and
    // not left from the first.
    controller->RemoveTarget(driver, false);
    controller->RemoveTarget(status, false);
    vehicle->DriverIsVulnerable = false;
    MoveTo(vehicle, {0, 0, 0});
    // With a driver who cannot be hurt, the car's status alone goes into both lists and the driver
    // into neither.
    EXPECT_EQ(controller->SightLineTargets(), std::vector<HitEntity*>{status});
    EXPECT_EQ(controller->SecondaryTargets(), std::vector<HitEntity*>{status});
}

}  // namespace
