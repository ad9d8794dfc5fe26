// Runs on a virtual display (see run-under-xvfb.sh): a small scene drawn through the real window,
// read back as pixels, and a mouse press pushed through SDL's event queue.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/Driver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/desktop/DesktopApp.h"
#include "tests/engine/desktop/PixelCheck.h"
#include "engine/input/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using namespace engine;
using namespace desktop_test;

// A 640 by 360 window with a camera, two colliders and a small HUD, built afresh for each test
// because gtest makes a new fixture object per test. A test changes the scene, runs frames and
// reads the picture back. Picture coordinates count from the bottom left, as WorldToScreenPoint
// gives them, while pushed mouse events count from the top.
class WindowTest : public ::testing::Test {
protected:
    // The ASSERT on Open is fatal: if no window opens, SetUp returns there and gtest skips the
    // test body, so the still null camera_, box_ and button_ are not touched.
    void SetUp() override {
        app_ = std::make_unique<DesktopApp>(driver_.GetWorld());
        DesktopOptions o;
        o.width = 640, o.height = 360, o.vsync = false, o.audio = false, o.fixedFrameTime = 1.0f / 60.0f;
        ASSERT_EQ(app_->Open(o), DesktopApp::OpenError::None);

        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag(Camera::kMainCameraTag);
        // The camera stands 8 back and 1 up with no rotation, so it looks along +z. Box stays at
        // the origin and its 2-unit collider puts the front face at z = -1, the point several
        // tests project to find the box on screen.
        cam->transform().SetPosition(Vector3(0, 1, -8));
        camera_ = cam->AddComponent<Camera>();
        camera_->SetClearFlags(CameraClearFlags::Skybox);

        box_ = GameObject::Create("Box");
        box_->AddComponent<BoxCollider>(Vector3(2, 2, 2));
        GameObject* ball = GameObject::Create("Ball");
        ball->transform().SetPosition(Vector3(-3, 0, 0));
        ball->AddComponent<SphereCollider>(1.0f);

        GameObject* canvas = CreateUIObject("HUD");
        canvas->AddComponent<Canvas>();
        button_ = CreateUIObject("Fire", &canvas->transform());
        auto* rt = button_->GetComponent<RectTransform>();
        // With anchors and pivot both at the bottom left, the position is a plain offset: x runs
        // from 40 to 40 + 160 = 200 and y from 30 to 30 + 60 = 90. The middle, (120, 60), is where
        // the tests sample the colour and press.
        rt->SetAnchors(Vector2(0, 0), Vector2(0, 0));
        rt->SetPivot(Vector2(0, 0));
        rt->SetAnchoredPosition(Vector2(40, 30));
        rt->SetSizeDelta(Vector2(160, 60));
        button_->AddComponent<Image>()->SetColor(kHudRed);
        button_->AddComponent<Button>()->OnClick().AddListener([this] { ++clicks_; });
        GameObject* label = CreateUIObject("Label", &canvas->transform());
        auto* lrt = label->GetComponent<RectTransform>();
        // Hung from the top right corner: the right edge is 640 - 10 = 630 and the left 630 - 200
        // = 430, the top 360 - 10 = 350 and the bottom 350 - 40 = 310. Moving the label or
        // resizing the window means changing the pixel loop that looks for its text.
        lrt->SetAnchors(Vector2(1, 1), Vector2(1, 1));
        lrt->SetPivot(Vector2(1, 1));
        lrt->SetAnchoredPosition(Vector2(-10, -10));
        lrt->SetSizeDelta(Vector2(200, 40));
        auto* text = label->AddComponent<Text>();
        text->SetText("SCORE 42");
        text->SetFontSize(28);
        text->SetColor(Color(1, 1, 1, 1));
    }

    static constexpr Color kHudRed{0.9f, 0.1f, 0.1f, 1};
    // Members are destroyed in reverse order, so app_ goes first, while the driver's world it was
    // built on still exists. Keep driver_ declared above it.
    Driver driver_;
    std::unique_ptr<DesktopApp> app_;
    Camera* camera_ = nullptr;
    GameObject* box_ = nullptr;
    GameObject* button_ = nullptr;
    int clicks_ = 0;
};

TEST_F(WindowTest, PictureShowsSkyBoxAndHud) {
    ASSERT_TRUE(app_->RunFrames(3));
    ImageFile img = app_->ReadPixels();
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 360);

    EXPECT_GT(ColourCount(img, 7), 3u) << "the frame is (nearly) one colour";

    // Top centre: the camera sees no geometry there.
    ExpectNear(At(img, 320, 340), SceneRenderer::kSkyColor, 2, "sky where nothing is");

    // The box's centre projects onto a lit grey face, neither sky nor black.
    Vector3 p = camera_->WorldToScreenPoint(box_->transform().Position() + Vector3(0, 0, -1));
    // A positive z means the point lies in front of the camera; without that, x and y would not
    // name a pixel where the box can be seen.
    ASSERT_GT(p.z, 0);
    Rgb face = At(img, static_cast<int>(p.x), static_cast<int>(p.y));
    EXPECT_GT(face.r, 40);
    EXPECT_NEAR(face.r, face.g, 20) << "the stand-in shapes are neutral grey";
    EXPECT_GT(std::abs(face.b - Byte(SceneRenderer::kSkyColor.b)), 30) << "box, not sky";

    // The HUD button at its canvas rectangle (40..200, 30..90), over the scene.
    ExpectNear(At(img, 120, 60), kHudRed, 2, "HUD image");
    // Two pixels left of the button's edge at x = 40, so an image drawn too wide or shifted left
    // fails here even though its middle is red.
    ExpectNear(At(img, 38, 60), SceneRenderer::kSkyColor, 2, "left of the HUD image");

    // The label's rectangle (430..630, 310..350) holds white glyph pixels.
    int white = 0;
    // Counts near-white pixels instead of comparing shapes, so the check does not hang on the
    // exact glyphs. Red and blue must both be high; the sky or a tinted pixel should not pass for
    // text.
    for (int y = 310; y < 350; ++y)
        for (int x = 430; x < 630; ++x) white += At(img, x, y).r > 240 && At(img, x, y).b > 240;
    EXPECT_GT(white, 50) << "text drawn in its rectangle";
    EXPECT_TRUE(img.WritePng(testing::TempDir() + "desktop-window.png"));
}

TEST_F(WindowTest, SolidColourClearAndCullingMask) {
    camera_->SetClearFlags(CameraClearFlags::SolidColor);
    camera_->SetBackgroundColor(Color(0.2f, 0.6f, 0.3f, 1));
    box_->SetLayer(5);
    // All mask bits but bit 5 stay set, so the camera skips just the box's layer and still draws
    // the others.
    camera_->SetCullingMask(~(1u << 5));
    ASSERT_TRUE(app_->RunFrames(2));
    ImageFile img = app_->ReadPixels();
    Vector3 p = camera_->WorldToScreenPoint(box_->transform().Position());
    ExpectNear(At(img, static_cast<int>(p.x), static_cast<int>(p.y)), camera_->BackgroundColor(), 2, "culled box leaves the background");
}

TEST_F(WindowTest, RenderersLightFogLinesAndParticles) {
    // A red cube renderer lit head-on by a white directional light, no ambient: exactly red.
    GameObject* cube = GameObject::Create("RedCube");
    // The cube mesh is one unit wide, so at z = 0 its front face lies at z = -0.5, which is the
    // point projected below.
    cube->transform().SetPosition(Vector3(3, 1, 0));
    cube->AddComponent<MeshFilter>()->SetSharedMesh("Cube");
    cube->AddComponent<MeshRenderer>()->GetMaterial()->SetColor(Color(1, 0, 0, 1));
    GameObject* sun = GameObject::Create("Sun");
    auto* light = sun->AddComponent<Light>();
    light->SetType(LightType::Directional);  // travels along +z, into the cube's front face
    // With ambient light black, the red can come from the directional light alone; a light that
    // does nothing would leave the face dark.
    RenderSettings::SetAmbientLight(Color(0, 0, 0, 1));

    GameObject* line = GameObject::Create("Line");
    auto* lr = line->AddComponent<LineRenderer>();
    // The line runs level at y = 3 from x = -2 to 2, so its middle, (0, 3, 0), is the sample
    // point, and the width of 0.4 leaves room for rounding to a pixel.
    lr->SetPositions({Vector3(-2, 3, 0), Vector3(2, 3, 0)});
    lr->SetWidths(0.4f, 0.4f);
    lr->SetColors(Color(1, 1, 0, 1), Color(1, 1, 0, 1));

    GameObject* sparks = GameObject::Create("Sparks");
    sparks->transform().SetPosition(Vector3(-3, 2.5f, 0));
    auto* ps = sparks->AddComponent<ParticleSystem>();
    ps->SetStartColor(Color(0, 0, 1, 1));
    ps->SetStartSize(0.3f);
    ps->Emit(40);
    ASSERT_TRUE(app_->RunFrames(2));
    ImageFile img = app_->ReadPixels();

    Vector3 front = camera_->WorldToScreenPoint(Vector3(3, 1, -0.5f));
    ExpectNear(At(img, static_cast<int>(front.x), static_cast<int>(front.y)), Color(1, 0, 0, 1), 3, "lit red cube");
    Vector3 mid = camera_->WorldToScreenPoint(Vector3(0, 3, 0));
    ExpectNear(At(img, static_cast<int>(mid.x), static_cast<int>(mid.y)), Color(1, 1, 0, 1), 3, "line renderer");
    Vector3 spark = camera_->WorldToScreenPoint(Vector3(-3, 2.5f, 0));
    int blue = 0;
    // Particles scatter, so an 80 by 80 pixel square round the system is searched for nearly pure
    // blue instead of testing one pixel.
    for (int y = -40; y < 40; ++y)
        for (int x = -40; x < 40; ++x) {
            Rgb px = At(img, static_cast<int>(spark.x) + x, static_cast<int>(spark.y) + y);
            blue += px.b > 240 && px.r < 15 && px.g < 15;
        }
    EXPECT_GT(blue, 100) << "particles as quads round their system";

    // Linear fog ending before the cube: the cube and the sky both show the fog colour.
    RenderSettings::SetFog(true);
    RenderSettings::SetFogColor(Color(0.2f, 0.8f, 0.4f, 1));
    RenderSettings::SetFogStartDistance(0);
    // The camera is at z = -8 and the cube's face at z = -0.5, a depth of 7.5, well past the fog's
    // end at 4, so the fog hides the red completely. The camera has not moved, so the point
    // projected earlier still holds.
    RenderSettings::SetFogEndDistance(4);
    ASSERT_TRUE(app_->RunFrames(1));
    img = app_->ReadPixels();
    ExpectNear(At(img, static_cast<int>(front.x), static_cast<int>(front.y)), RenderSettings::FogColor(), 3, "fogged cube");
    ExpectNear(At(img, 320, 340), RenderSettings::FogColor(), 2, "sky takes the fog colour");
}

// The box gets renderers below it that draw nothing (a disabled cube, a skinned renderer with no
// mesh yet, like empty outfit slots): its stand-in stays. Once one of them draws, the stand-in
// goes and the renderer shows.
TEST_F(WindowTest, ColliderStandInStaysUntilSomethingBelowDraws) {
    GameObject* slots = GameObject::Create("Slots", &box_->transform());
    GameObject* hidden = GameObject::Create("Hidden", &slots->transform());
    hidden->AddComponent<MeshFilter>()->SetSharedMesh("Cube");
    auto* cube = hidden->AddComponent<MeshRenderer>();
    cube->GetMaterial()->SetColor(Color(1, 0, 0, 1));
    cube->SetEnabled(false);
    GameObject::Create("Empty", &slots->transform())->AddComponent<SkinnedMeshRenderer>();
    ASSERT_TRUE(app_->RunFrames(2));
    const Vector3 p = camera_->WorldToScreenPoint(box_->transform().Position() + Vector3(0, 0, -1));
    Rgb face = At(app_->ReadPixels(), static_cast<int>(p.x), static_cast<int>(p.y));
    EXPECT_NEAR(face.r, face.g, 20) << "the grey stand-in, not sky or red";
    EXPECT_GT(std::abs(face.b - Byte(SceneRenderer::kSkyColor.b)), 30) << "box, not sky";

    cube->SetEnabled(true);
    ASSERT_TRUE(app_->RunFrames(1));
    face = At(app_->ReadPixels(), static_cast<int>(p.x), static_cast<int>(p.y));
    EXPECT_GT(face.r, face.g + 40) << "the red cube is drawn in place of the stand-in";
}

TEST_F(WindowTest, CrosshatchInksTheSceneButNotTheHud) {
    // Counts nearly black pixels in a 30 by 30 square (900 pixels) on the box's front face, and
    // returns the HUD button's middle pixel from the same picture, so that both answers describe
    // one frame.
    auto inkInBox = [&] {
        ImageFile img = app_->ReadPixels();
        Vector3 p = camera_->WorldToScreenPoint(box_->transform().Position() + Vector3(0, 0, -1));
        int ink = 0;
        for (int y = -15; y < 15; ++y)
            for (int x = -15; x < 15; ++x) {
                Rgb c = At(img, static_cast<int>(p.x) + x, static_cast<int>(p.y) + y);
                ink += c.r < 10 && c.g < 10 && c.b < 10;
            }
        return std::pair{ink, At(img, 120, 60)};
    };
    ASSERT_TRUE(app_->RunFrames(1));
    EXPECT_EQ(inkInBox().first, 0);
    // The camera's own effect component, by the game's shader name.
    camera_->gameObject().AddComponent<ImageEffect>("PostEffect/Drawing_Crosshatch");
    // No frame is run after the effect is added: the check counts on ReadPixels drawing the scene
    // as it now stands.
    auto [ink, hud] = inkInBox();
    EXPECT_GT(ink, 60) << "hatching over the grey box";
    ExpectNear(hud, kHudRed, 2, "the HUD draws after the effect");
    // The camera still has its hatching component, yet the ink must vanish: the list given to the
    // app takes the place of the camera's effects. A name it does not know draws no effect and
    // leaves a warning.
    app_->SetImageEffects({"NoSuchEffect"});
    EXPECT_EQ(inkInBox().first, 0);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "NoSuchEffect"));
    EXPECT_TRUE(app_->Screenshot(testing::TempDir() + "desktop-crosshatch.png"));
}

TEST_F(WindowTest, MousePressThroughSdlReachesTheButtonUnderIt) {
    ASSERT_TRUE(app_->RunFrames(1));
    // Screen (120, 60) from the bottom of a 360 high window.
    PushMouse(true, 120, 300);
    // Frames run between press and release so that the button sees them as separate events. The
    // count must be exactly 1, so neither a held button nor the release may click a second time.
    ASSERT_TRUE(app_->RunFrames(2));
    PushMouse(false, 120, 300);
    ASSERT_TRUE(app_->RunFrames(2));
    EXPECT_EQ(clicks_, 1);

    // A press beside the button clicks nothing.
    PushMouse(true, 300, 300);
    ASSERT_TRUE(app_->RunFrames(1));
    PushMouse(false, 300, 300);
    ASSERT_TRUE(app_->RunFrames(1));
    EXPECT_EQ(clicks_, 1);
}

TEST_F(WindowTest, WindowSizeIsTheScreenAndQuitEndsTheLoop) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    // SDL copies the event into its queue, so the local may go out of scope. The quit waits there
    // before any frame has run, and the first Frame must already report the end.
    SDL_PushEvent(&e);
    EXPECT_FALSE(app_->Frame());
    EXPECT_EQ(Screen::Width(), 640);
    EXPECT_EQ(Screen::Height(), 360);
}

}  // namespace
