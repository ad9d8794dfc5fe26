// The driving camera in the game scene as a player meets it: seated in a parked car, and in the
// robot's car form, the camera stands behind the car, over its roof and outside its body, and the
// car is in the lower middle of the picture.
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "tests/content/StartVehiclesWait.h"

#include "camera/CameraManager.h"
#include "camera/VehicleCameraMode.h"
#include "character/Player.h"
#include "character/PlayerManager.h"
#include "character/Transformer.h"
#include "city/TrafficDriver.h"
#include "content/RobotTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/input/VirtualInput.h"
#include "engine/math/Bounds.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "framework/PoolManager.h"
#include "tests/content/GameSceneFixture.h"
#include "vehicles/DrivableCar.h"
#include "vehicles/PlayerInteractionsManager.h"

namespace {
using engine::GameObject;
using engine::Vector3;
using engine::VirtualInput;

// Both seating helpers share one signature, so the test can run them through a member pointer.
// Each returns the object whose colliders are measured, or null when its setup failed, and the
// test asserts on that before using it.
class VehicleCameraScenarioTest : public testing_support::GameSceneScenario {
public:
    void SetUp() override {
        GameSceneScenario::SetUp();
        pim = PlayerInteractionsManager::Instance();
        cam = CameraManager::Instance()->UnityCamera.Get();
        ASSERT_NE(pim, nullptr);
        ASSERT_NE(cam, nullptr);
        // The returned buttons are kept so that Press can work them directly. TearDown unregisters
        // by the same names, so the two lists have to match.
        bodyKey = VirtualInput::RegisterButton(content::kRobotBodyButton);
        actionKey = VirtualInput::RegisterButton("Action");
    }
    void TearDown() override {
        VirtualInput::UnregisterVirtualButton(content::kRobotBodyButton);
        VirtualInput::UnregisterVirtualButton("Action");
        GameSceneScenario::TearDown();
    }
    // A frame runs between down and up so that the game's updates see the key held. The second
    // frame lets them see the release before the test goes on.
    void Press(engine::VirtualButton& key) {
        key.Pressed();
        Frames(1);
        key.Released();
        Frames(1);
    }
    // A parked car beside the player, taken at once.
    GameObject* SeatInAParkedCar() {
        // Only the first n entries are read; the rest stay null.
        DrivableCar* inUse[64] = {};
        const int n = PoolManager::Instance().GetItemInUse<DrivableCar>(std::span<DrivableCar*>(inUse));
        DrivableCar* car = nullptr;
        // A car with a TrafficDriver among its children belongs to traffic, so the search stops at
        // the first one without.
        for (int i = 0; i < n && !car; ++i)
            if (!inUse[i]->GetComponentInChildren<TrafficDriver>(true)) car = inUse[i];
        Player* player = PlayerManager::Instance()->Player.Get();
        if (!car || !player) return nullptr;
        car->transform().SetPosition(player->transform().Position() + Vector3(4, 0.1f, 0));
        Frames(10);
        pim->InstantEnterVehicle(car, false);
        return &car->gameObject();
    }
    // T into the robot body, then F into its car form.
    GameObject* BecomeTheRobotsCar() {
        Frames(30);
        Press(*bodyKey);
        // Looked up after the key press, because the press changes the player's body. Null here
        // means the current player has no Transformer, so the change did not happen.
        auto* robot = PlayerManager::Instance()->Player->GetComponent<Transformer>();
        if (!robot) return nullptr;
        Frames(60);
        Press(*actionKey);
        // Being in car form is not enough, as the change may still be running; both must hold
        // within 5 s, about 300 frames.
        if (!FramesUntil(5, 1.0f / 60.0f, [&] { return robot->InCarForm() && !robot->transformating; })) return nullptr;
        return robot->car.Get();
    }
    // The solid boxes of the car (and whatever rides in it), in the world.
    static engine::Bounds BodyOf(GameObject& car) {
        // The union starts from the first solid box, not from the default value, so whatever that
        // default covers cannot stretch the result. With no solid box the default comes back
        // unchanged.
        engine::Bounds all;
        bool first = true;
        for (auto* c : car.GetComponentsInChildren<engine::BoxCollider>()) {
            if (c->IsTrigger() || !c->IsActiveAndEnabled()) continue;
            if (first) all = c->GetBounds(), first = false;
            else all.Encapsulate(c->GetBounds());
        }
        return all;
    }

    PlayerInteractionsManager* pim = nullptr;
    engine::Camera* cam = nullptr;
    std::shared_ptr<engine::VirtualButton> bodyKey, actionKey;
};

TEST_F(VehicleCameraScenarioTest, SeatedTheCameraIsBehindAndAboveTheCarOutsideItsBody) {
    // Without this wait the pool may hold no parked car yet, and the first case would get null.
    ASSERT_TRUE(FramesUntil(20, 0.05f, testing_support::StartVehiclesPlaced));
    struct Case {
        const char* name;
        GameObject* (VehicleCameraScenarioTest::*seat)();
    };
    for (const Case& c : {Case{"a parked car", &VehicleCameraScenarioTest::SeatInAParkedCar},
                          Case{"the robot's car form", &VehicleCameraScenarioTest::BecomeTheRobotsCar}}) {
        SCOPED_TRACE(c.name);
        GameObject* car = (this->*c.seat)();
        ASSERT_NE(car, nullptr);
        ASSERT_TRUE(FramesUntil(5, 1.0f / 60.0f, [&] { return pim->inVehicle; }));
        // Gives the camera time to settle behind the car, since everything below measures a single
        // moment.
        Seconds(3);
        ASSERT_NE(dynamic_cast<VehicleCameraMode*>(CameraManager::Instance()->GetCurrentCameraMode()), nullptr);

        const engine::Bounds body = BodyOf(*car);
        const Vector3 at = cam->transform().Position();
        // Height is dropped from both vectors so that only the direction on the ground is
        // compared. A camera behind the car looks the way the car faces, so the dot product nears
        // 1; 0.9 allows about 26 degrees to either side.
        Vector3 toCar = body.center - at;
        toCar.y = 0;
        Vector3 facing = car->transform().Forward();
        facing.y = 0;
        EXPECT_GT(Vector3::Dot(toCar.Normalized(), facing.Normalized()), 0.9f) << "behind the car";
        EXPECT_FALSE(body.Contains(at)) << "inside the car";
        EXPECT_GT(at.y, body.Max().y + 0.5f) << "above the roof";
        // With y zeroed this is the ground distance to the centre, so the longer half of the body
        // is added to the margin: a half length of 2.2 asks for more than 4.2.
        EXPECT_GT(toCar.Magnitude(), std::max(body.extents.x, body.extents.z) + 2.0f) << "back far enough to see the whole car";
        // The car in the lower middle of the picture, all of it in front of the camera.
        const Vector3 middle = cam->WorldToViewportPoint(body.center);
        // In viewport coordinates z is the depth in front of the camera, while x and y run from 0
        // to 1 across the picture.
        EXPECT_GT(middle.z, 0.0f);
        EXPECT_NEAR(middle.x, 0.5f, 0.1f);
        EXPECT_GT(middle.y, 0.1f);
        EXPECT_LT(middle.y, 0.5f);
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                // The signs pick the four upper corners of the world-aligned box. They must lie
                // within the picture's sides and below 0.9 of its height; the lower edge is not
                // tested.
                const Vector3 corner = body.center + Vector3(sx * body.extents.x, body.extents.y, sz * body.extents.z);
                const Vector3 v = cam->WorldToViewportPoint(corner);
                EXPECT_GT(v.z, 0.0f);
                EXPECT_GT(v.x, 0.0f);
                EXPECT_LT(v.x, 1.0f);
                EXPECT_LT(v.y, 0.9f);
            }
        // The robot case runs next and needs a player on foot, so only the parked car is left
        // here. The last case can end seated.
        if (c.seat == &VehicleCameraScenarioTest::SeatInAParkedCar) {
            pim->GetOutFromVehicle(false);
            ASSERT_TRUE(FramesUntil(6, 1.0f / 60.0f, [&] { return !pim->inVehicle; }));
            Seconds(1);
        }
    }
}

}  // namespace
