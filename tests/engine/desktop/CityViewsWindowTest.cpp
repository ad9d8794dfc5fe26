// What the player sees of the city through the window: crossroads painted on the road, car bodies
// drawn once, the robot in its own colours. Each view comes from a camera placed over the game's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "city/TrafficDriver.h"
#include "city/TrafficManager.h"
#include "content/RobotTemplate.h"
#include "content/Scenes.h"
#include "content/VehicleTemplates.h"
#include "engine/core/Application.h"
#include "engine/core/Driver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/desktop/DesktopApp.h"
#include "engine/render/Camera.h"
#include "framework/PoolManager.h"
#include "tests/engine/desktop/PixelCheck.h"
#include "vehicles/DrivableVehicle.h"

namespace {

using namespace engine;
using namespace desktop_test;

class CityViewsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::SetPersistentDataPath(testing::TempDir() + "desktop-views-data");
        content::RegisterScenes();
        content::ConfirmPrivacy();  // a player past the privacy question: its panel would take the clicks
        app_ = std::make_unique<DesktopApp>(driver_.GetWorld());
        DesktopOptions o;
        o.vsync = false, o.audio = false, o.fixedFrameTime = 1.0f / 60.0f;
        ASSERT_EQ(app_->Open(o), DesktopApp::OpenError::None);
        driver_.GetWorld().Scenes().LoadScene(content::kGameScene);
        ASSERT_TRUE(app_->RunFrames(5));
        // No traffic in the views.
        auto* traffic = FindObjectOfType<TrafficManager>();
        ASSERT_NE(traffic, nullptr);
        traffic->ChangeTrafficDensity(0);
        traffic->SetEnabled(false);
        traffic->ReturnAllVehicles();
        GameObject* eye = GameObject::Create("ViewCamera");
        camera_ = eye->AddComponent<Camera>();
        camera_->SetDepth(50);  // drawn over the game's camera, seeing what it sees
        ASSERT_NE(Camera::Main(), nullptr);
        camera_->SetCullingMask(Camera::Main()->CullingMask());
    }
    ImageFile Look(const Vector3& eye, const Vector3& at, const Vector3& up = Vector3::Up()) {
        camera_->transform().SetPosition(eye);
        camera_->transform().SetRotation(Quaternion::LookRotation(at - eye, up));
        EXPECT_TRUE(app_->RunFrames(2));
        return app_->ReadPixels();
    }
    Rgb Pixel(const ImageFile& img, const Vector3& world) {
        Vector3 s = camera_->WorldToScreenPoint(world);
        EXPECT_TRUE(s.z > 0 && s.x >= 0 && s.x < img.width && s.y >= 0 && s.y < img.height) << "off screen";
        return At(img, static_cast<int>(s.x), static_cast<int>(s.y));
    }
    // A flat colour lit by the scene's light on a face with normal `n` (no fog this near).
    Color Lit(const Color& c, const Vector3& n) const {
        const auto& light = app_->GetSceneRenderer().GetLighting();
        const float diffuse = std::max(Vector3::Dot(n, (light.direction * -1.0f).Normalized()), 0.0f);
        return Color(c.r * (light.ambient.r + light.light.r * diffuse), c.g * (light.ambient.g + light.light.g * diffuse),
                     c.b * (light.ambient.b + light.light.b * diffuse), 1);
    }

    Driver driver_;
    std::unique_ptr<DesktopApp> app_;
    Camera* camera_ = nullptr;
};

// The crossroad at the origin from above: asphalt in the middle, and on its crossings light
// stripes with asphalt between them, none of it burnt out to white.
TEST_F(CityViewsWindowTest, CrossroadsAreRoadWithPaintedStripes) {
    ImageFile img = Look({0, 30, 0}, {0, 0, 0}, {0, 0, 1});
    const Color street = Lit(Color(0.19f, 0.19f, 0.21f), Vector3::Up());
    ExpectNear(Pixel(img, {-3, 0.02f, -3}), street, 3, "the crossroad");  // beside the HUD's crosshair
    // The crossing north of the middle spans x -7..7, z 7..10: 1-unit stripes every 2 units from
    // half a unit in.
    ExpectNear(Pixel(img, {5, 0.03f, 8.5f}), street, 3, "between two stripes");
    const Rgb stripe = Pixel(img, {6, 0.03f, 8.5f});
    ExpectNear(stripe, Lit(Color(0.78f, 0.78f, 0.76f), Vector3::Up()), 3, "a stripe");
    EXPECT_LT(std::max({stripe.r, stripe.g, stripe.b}), 250) << "the paint reads as paint, not as a hole";
    EXPECT_TRUE(img.WritePng(testing::TempDir() + "city-view-crossroad.png"));
}

// A parked truck's side: every point of the body's face in the one lit paint colour, with no
// stand-in box of its collider showing through.
TEST_F(CityViewsWindowTest, CarBodiesAreDrawnOnce) {
    GameObject* truck = PoolManager::Instance().GetFromPool(engine::Templates::Get(content::kTruckTemplate), {40, 0.1f, -3},
                                                            Quaternion::Identity());
    ASSERT_NE(truck, nullptr);
    ASSERT_TRUE(app_->RunFrames(20));
    auto paint = truck->GetComponent<DrivableVehicle>()->GetVehicleColor();
    ASSERT_TRUE(paint);
    const Vector3 at = truck->transform().Position();
    ImageFile img = Look(at + Vector3(9, 1.6f, 1), at + Vector3(0, 3.4f, 0));  // the crosshair above the truck
    const Color want = Lit(*paint, truck->transform().Right());
    // The body spans x ±1.2, height 0.65..2.45 over the root and z ±3.5 (truck: wheels of 0.5).
    int checked = 0;
    for (float y = 1.1f; y <= 2.3f; y += 0.3f)
        for (float z = -3.0f; z <= 3.0f; z += 0.5f) {
            ExpectNear(Pixel(img, at + Vector3(1.2f, y, z)), want, 3, "body side at y " + std::to_string(y) + " z " + std::to_string(z));
            ++checked;
        }
    EXPECT_GT(checked, 40);
    EXPECT_TRUE(img.WritePng(testing::TempDir() + "city-view-truck.png"));
}

// The robot is not the human: where the human's chest shows the grey stand-in of his capsule,
// the robot's shows its blue plate.
TEST_F(CityViewsWindowTest, RobotIsDrawnInItsOwnColours) {
    auto chest = [&] {
        GameObject* body = GameObject::FindWithTag("Player");
        EXPECT_NE(body, nullptr);
        const Vector3 facing = Vector3(-1, 0, -1).Normalized();  // towards the crossroad
        body->transform().SetRotation(Quaternion::LookRotation(facing));
        EXPECT_TRUE(app_->RunFrames(2));
        const Vector3 at = body->transform().Position();
        ImageFile img = Look(at + facing * 3 + Vector3(0, 1.3f, 0), at + Vector3(0, 2.2f, 0));  // the crosshair above the head
        return std::make_pair(Pixel(img, at + Vector3(0, 1.25f, 0) + facing * 0.21f), img);
    };
    const Rgb human = chest().first;
    EXPECT_LT(std::abs(human.b - human.r), 12) << "the human's stand-in is grey";
    EXPECT_GT(human.r, 60) << "the human is in the picture";
    content::RobotBodySwitch::Toggle();
    ASSERT_TRUE(app_->RunFrames(10));
    ASSERT_EQ(GameObject::FindWithTag("Player")->Name().rfind(content::kRobotTemplate, 0), 0u) << "the robot plays";
    auto [robot, img] = chest();
    EXPECT_GT(robot.b - robot.r, 60) << "the robot's chest is blue";
    EXPECT_TRUE(img.WritePng(testing::TempDir() + "city-view-robot.png"));
}

}  // namespace
