// The game scene through the real window on a virtual display: the picture it draws, and the
// mouse reaching a HUD button laid over it.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "content/Scenes.h"
#include "content/Templates.h"
#include "engine/core/Application.h"
#include "engine/core/Driver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/desktop/DesktopApp.h"
#include "tests/engine/desktop/PixelCheck.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/input/Cursor.h"

namespace {

using namespace engine;
using namespace desktop_test;

class GameSceneWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fresh store: a game saved by an earlier run (an emptied pistol) must not change the picture.
        std::filesystem::remove_all(testing::TempDir() + "desktop-game-data");
        Application::SetPersistentDataPath(testing::TempDir() + "desktop-game-data");
        content::RegisterScenes();
        content::ConfirmPrivacy();  // a player past the privacy question: its panel would take the clicks
        app_ = std::make_unique<DesktopApp>(driver_.GetWorld());
        DesktopOptions o;
        o.vsync = false, o.audio = false, o.fixedFrameTime = 1.0f / 60.0f;
        ASSERT_EQ(app_->Open(o), DesktopApp::OpenError::None);
        driver_.GetWorld().Scenes().LoadScene(content::kGameScene);
        ASSERT_TRUE(app_->RunFrames(10));
        camera_ = Camera::Main();
        ASSERT_NE(camera_, nullptr) << "the game scene has a main camera";

        // A HUD button over the scene, 200 x 100 at (1000, 80) from the lower-left.
        GameObject* canvas = CreateUIObject("TestHUD");
        canvas->AddComponent<Canvas>()->SetSortingOrder(100);
        GameObject* b = CreateUIObject("TestButton", &canvas->transform());
        auto* rt = b->GetComponent<RectTransform>();
        rt->SetAnchors(Vector2(0, 0), Vector2(0, 0));
        rt->SetPivot(Vector2(0, 0));
        rt->SetAnchoredPosition(Vector2(1000, 80));
        rt->SetSizeDelta(Vector2(200, 100));
        b->AddComponent<Image>()->SetColor(kHud);
        b->AddComponent<Button>()->OnClick().AddListener([this] { ++clicks_; });
        ASSERT_TRUE(app_->RunFrames(1));
    }

    static constexpr Color kHud{0.1f, 0.3f, 0.95f, 1};
    Driver driver_;
    std::unique_ptr<DesktopApp> app_;
    Camera* camera_ = nullptr;
    int clicks_ = 0;
};

TEST_F(GameSceneWindowTest, PictureShowsSkyPlayerAndHud) {
    // The quest's marker is a column of light with no collider: where it stands, a ray that hits
    // nothing does not meet sky.
    for (GameObject* marker = GameObject::Find("Marker"); marker; marker = GameObject::Find("Marker")) marker->SetActive(false);
    // The login calendar opens over the middle of the city at the start; this picture is of the city.
    if (GameObject* calendar = GameObject::Find("DailyReward")) calendar->SetActive(false);
    ASSERT_TRUE(app_->RunFrames(1));
    ImageFile img = app_->ReadPixels();
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);
    EXPECT_GT(ColourCount(img, 9), 10u) << "the frame is (nearly) one colour";

    // Sky: pixels of the upper half whose ray through the scene hits nothing show the fog colour
    // (the city has haze) or, without fog, the sky colour.
    const Color sky = RenderSettings::Fog() ? RenderSettings::FogColor() : SceneRenderer::kSkyColor;
    int skyChecked = 0;
    for (int y = img.height - 10; y > img.height / 2 && skyChecked < 5; y -= 40)
        for (int x = 10; x < img.width && skyChecked < 5; x += 97) {
            Ray ray = camera_->ScreenPointToRay(Vector3(x + 0.5f, y + 0.5f, 0));
            if (Physics::Raycast(ray.origin, ray.direction, camera_->FarClipPlane(), LayerMask::Everything())) continue;
            ExpectNear(At(img, x, y), sky, 2, "sky at " + std::to_string(x) + "," + std::to_string(y));
            ++skyChecked;
        }
    EXPECT_GT(skyChecked, 0) << "the camera sees some sky";

    // The player's body at its projected centre, in the lit colour of the point facing the camera.
    GameObject* player = GameObject::FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    auto* body = player->GetComponentInChildren<CapsuleCollider>();
    ASSERT_NE(body, nullptr);
    auto shape = SceneRenderer::ShapeOf(*body);
    ASSERT_TRUE(shape);
    const Matrix4x4& m = shape->model;
    const Vector3 centre(m.m03, m.m13, m.m23);
    Vector3 s = camera_->WorldToScreenPoint(centre);
    ASSERT_GT(s.z, 0);
    ASSERT_TRUE(s.x >= 0 && s.x < img.width && s.y >= 0 && s.y < img.height) << "the camera sees the player";
    // On the unit sphere of the shape, the point towards the eye; its normal taken to the world.
    const Matrix4x4 inv = m.Inverse();
    const Vector3 local = inv.MultiplyPoint(camera_->transform().Position()).Normalized();
    const Vector3 n = inv.Transpose().MultiplyVector(local).Normalized();
    const auto& light = app_->GetSceneRenderer().GetLighting();
    const float diffuse = std::max(Vector3::Dot(n, (light.direction * -1.0f).Normalized()), 0.0f);
    const Color& c = SceneRenderer::kColliderColor;
    const Color want(c.r * (light.ambient.r + light.light.r * diffuse), c.g * (light.ambient.g + light.light.g * diffuse),
                     c.b * (light.ambient.b + light.light.b * diffuse), 1);
    ExpectNear(At(img, static_cast<int>(s.x), static_cast<int>(s.y)), want, 6, "player body");

    // The HUD button at its canvas rectangle, and the scene beside it.
    ExpectNear(At(img, 1100, 130), kHud, 2, "HUD button");
    Rgb beside = At(img, 995, 130);
    EXPECT_GT(std::abs(beside.b - Byte(kHud.b)) + std::abs(beside.r - Byte(kHud.r)), 40) << "left of the button is the scene";
    EXPECT_TRUE(img.WritePng(testing::TempDir() + "game-scene-window.png"));
}

TEST_F(GameSceneWindowTest, MousePressReachesTheHudButton) {
    PushMouse(true, 1100, 720 - 130);
    ASSERT_TRUE(app_->RunFrames(1));
    PushMouse(false, 1100, 720 - 130);
    ASSERT_TRUE(app_->RunFrames(1));
    EXPECT_EQ(clicks_, 1);
}

// Tab locks the cursor for aiming; a held left click fires the pistol: its flash bursts at the
// muzzle, a tracer shows and the ammunition counter drops.
TEST_F(GameSceneWindowTest, TabThenALeftClickFiresWithAFlashAndTheCounterDrops) {
    GameObject::Find("TestHUD")->SetActive(false);  // the counter sits under the test's button
    ASSERT_TRUE(app_->RunFrames(60));  // the player is armed and on the ground
    auto* ammo = GameObject::Find("AmmoText")->GetComponent<Text>();
    const std::string before = ammo->GetText();
    auto* flash = GameObject::Find("GunShotSfx")->GetComponent<ParticleSystem>();
    ASSERT_NE(flash, nullptr);
    const long long flashes = flash->EmittedCount();

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_TAB;
    key.key.keysym.scancode = SDL_SCANCODE_TAB;
    SDL_PushEvent(&key);
    key.type = SDL_KEYUP;
    SDL_PushEvent(&key);
    ASSERT_TRUE(app_->RunFrames(2));
    EXPECT_TRUE(Cursor::IsLocked());

    PushMouse(true, 640, 360);
    bool fired = false;
    for (int i = 0; i < 60 && !fired; ++i) {
        ASSERT_TRUE(app_->RunFrames(1));
        fired = ammo->GetText() != before;
    }
    EXPECT_TRUE(fired) << "the counter still reads " << ammo->GetText();
    EXPECT_GT(flash->EmittedCount(), flashes);
    EXPECT_TRUE(app_->Screenshot(testing::TempDir() + "game-scene-fire.png"));
    PushMouse(false, 640, 360);
    ASSERT_TRUE(app_->RunFrames(1));
}

}  // namespace
