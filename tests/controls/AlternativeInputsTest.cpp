/*
 * Drives the FPS, orbit, RPG and RTS input presets with scripted keys, mouse buttons and touches,
 * and checks the records they leave in the shared input manager. One rig object carries the
 * manager, the four presets and a small behaviour that refills the records during the frame. A
 * test therefore injects input, steps a frame, and only then reads. Each read passes a fallback
 * that differs from the expected value, so a record that was never written cannot pass for a
 * correct one. The last test leaves the presets aside and checks the search for a point under the
 * pointer against real colliders.
 */
#include "controls/AlternativeInputs.h"

#include "camera/CameraManager.h"
#include "camera/CameraRigBuilder.h"
#include "camera/CameraCollision.h"
#include "content/ServicesJoin.h"
#include "controls/InputManager.h"
#include "controls/InputWrapper.h"
#include "controls/MobileControls.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "tests/support/WorldFixture.h"

namespace {
using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;

// The camera manager's part in the frame: one refill before anyone reads.
class Refill : public engine::Behaviour {
public:
    void Update() override { InputManager::Instance()->GameUpdate(); }
};

// A manager holding every alternative preset, selected by the test.
class AlternativeInputsTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        content::JoinServices();  // the game's services, as the game scene has them
        // Round numbers make the layer's fractions easy to turn into pixels: a width of 0.2 is
        // 200, a height of 0.4 is also 200.
        engine::Screen::SetResolution(1000, 500);
        // Activation is held until the whole rig is built, so the manager wakes with all four
        // presets already beside it.
        world().HoldActivation();
        engine::GameObject* rig = engine::GameObject::Create("CameraInput");
        manager = rig->AddComponent<InputManager>();
        fps = rig->AddComponent<FPSInput>();
        orbit = rig->AddComponent<OrbitInput>();
        rpg = rig->AddComponent<RPGInput>();
        rts = rig->AddComponent<RTSInput>();
        rig->AddComponent<Refill>();
        world().ReleaseActivation();
    }
    void TearDown() override {
        // A static flag outlives the world, so it is put back by hand for the next test.
        InputWrapper::Mobile = false;
        WorldTest::TearDown();
    }
    // The manager takes up the chosen preset during a frame, so one is run before the check. A
    // failed assertion here leaves only this helper; the calling test carries on.
    void Use(InputPreset preset) {
        manager->InputPreset = preset;
        Frames(1);
        ASSERT_EQ(manager->GetInputPresetCurrent()->PresetType(), preset);
    }
    template <class T>
    T Read(InputType type, T fallback) {
        return manager->GetInput<T>(type, fallback);
    }

    // Plain pointers to components of the rig, valid only as long as the test's world.
    InputManager* manager = nullptr;
    FPSInput* fps = nullptr;
    OrbitInput* orbit = nullptr;
    RPGInput* rpg = nullptr;
    RTSInput* rts = nullptr;
};

TEST_F(AlternativeInputsTest, EachPresetIsFoundByItsKindAndWritesOnlyItsRecords) {
    struct Case {
        InputPreset preset;
        std::vector<InputType> written;
    } cases[] = {
        {InputPreset::FPS, {InputType::Rotate, InputType::Move, InputType::Aim, InputType::Fire, InputType::Crouch, InputType::Walk,
                            InputType::Jump, InputType::Sprint}},
        {InputPreset::Orbit, {InputType::Zoom, InputType::Reset, InputType::Move}},  // the mouse at rest: no pan, no turn
        {InputPreset::RPG, {InputType::Rotate, InputType::Zoom, InputType::Reset, InputType::Jump}},
        {InputPreset::RTS, {InputType::Rotate, InputType::Zoom, InputType::Reset, InputType::Jump}},
    };
    // The cases share one manager, so a record left over from the preset before shows up too: Fire
    // is valid under FPS and must be invalid again under Orbit.
    for (const Case& c : cases) {
        Use(c.preset);
        for (int i = 0; i < kInputTypeCount; ++i) {
            const auto type = static_cast<InputType>(i);
            const bool expected = std::find(c.written.begin(), c.written.end(), type) != c.written.end();
            EXPECT_EQ(manager->GetInput(type).Valid, expected) << static_cast<int>(c.preset) << " record " << i;
        }
    }
}

TEST_F(AlternativeInputsTest, FpsReadsKeysOnTheDesktopAndTheTouchLayerOnADevice) {
    Use(InputPreset::FPS);
    engine::Input::SetKey(engine::KeyCode::C, true);
    engine::Input::SetKey(engine::KeyCode::D, true);
    Frames(1);
    EXPECT_TRUE(Read(InputType::Crouch, false));
    EXPECT_NEAR(Read(InputType::Move, Vector2()).x, 0.4041f, 1e-4f);  // through the pad filter
    EXPECT_FALSE(Read(InputType::Aim, true));
    // Aim has just read false with no aim key held. It must read true below, although the layer
    // has no aim button.
    fps->AlwaysAim = true;
    // Both keys go up before the touch part, so neither is still held when Crouch is expected to
    // be false.
    engine::Input::SetKey(engine::KeyCode::C, false);
    engine::Input::SetKey(engine::KeyCode::D, false);

    MobileControls* layer = MobileControls::Instance();
    auto* fire = layer->CreateButton();
    fire->InputKey0 = "Fire";
    fire->Side = ControlSide::Arbitrary;
    fire->Position = {0, 0};
    // On the 1000 by 500 screen this covers pixels 0 to 200 both ways, so the touch at (50, 50)
    // lands on it.
    fire->Size = {0.2f, 0.4f};
    manager->MobileInput = true;
    engine::Input::InjectTouch(0, TouchPhase::Began, {50, 50});
    Frames(1);
    EXPECT_TRUE(Read(InputType::Fire, false));
    EXPECT_TRUE(Read(InputType::Aim, false));
    EXPECT_FALSE(Read(InputType::Crouch, true));
}

TEST_F(AlternativeInputsTest, OrbitResetsOnAMiddleDoubleClickWithinTheTimeout) {
    Use(InputPreset::Orbit);
    struct Case {
        int gapFrames;  // between the two clicks, at 60 frames a second
        bool reset;
    } cases[] = {{10, true}, {20, false}};  // 0.167 s and 0.333 s against 0.25 s
    for (const Case& c : cases) {
        // Half a second, twice the 0.25 s timeout, so the last click of one case cannot pair with
        // the first of the next.
        Frames(30);  // well apart from the previous case
        engine::Input::SetMouseButton(2, true);
        Frames(1);
        EXPECT_FALSE(Read(InputType::Reset, true)) << "a single click";
        engine::Input::SetMouseButton(2, false);
        // The frame run while the button was down already counts as one, so a gap of 10 is 1 + 9
        // frames from press to press.
        Frames(c.gapFrames - 1);
        engine::Input::SetMouseButton(2, true);
        Frames(1);
        EXPECT_EQ(Read(InputType::Reset, !c.reset), c.reset) << c.gapFrames;
        engine::Input::SetMouseButton(2, false);
        Frames(1);
    }
    // The R key resets by itself, with no second press needed.
    engine::Input::SetKey(engine::KeyCode::R, true);
    Frames(1);
    EXPECT_TRUE(Read(InputType::Reset, false));
}

TEST_F(AlternativeInputsTest, RtsPansOnTheTouchLayerAndRpgTurnsWithItsButtonsAndZoomsByATenth) {
    MobileControls* layer = MobileControls::Instance();
    auto* pan = layer->CreatePan();
    pan->InputKey0 = "Pan";
    pan->Side = ControlSide::Arbitrary;
    pan->Position = {0, 0};
    pan->Size = {1, 1};
    auto* zoomIn = layer->CreateButton();
    zoomIn->InputKey0 = "ZoomIn";
    zoomIn->Side = ControlSide::Arbitrary;
    zoomIn->Position = {0.9f, 0.8f};
    // Covers pixels 900 to 1000 across and 400 to 500 up, inside the area of the pan.
    zoomIn->Size = {0.1f, 0.2f};
    zoomIn->Priority = 5;  // before the pan, which covers the screen
    manager->MobileInput = true;
    Use(InputPreset::RTS);
    engine::Input::InjectTouch(0, TouchPhase::Began, {100, 100});
    Frames(1);
    // The pan reports movement since the touch's last position, which is why the touch needed a
    // frame of its own first: 130 - 100 = 30 and 90 - 100 = -10.
    engine::Input::InjectTouch(0, TouchPhase::Moved, {130, 90});
    Frames(1);
    EXPECT_EQ(Read(InputType::Pan, Vector2()), Vector2(30, -10));
    engine::Input::InjectTouch(0, TouchPhase::Ended, {130, 90});
    Frames(2);
    // The fallback of (1, 1) shows that RTS still writes the record after the finger lifts, with a
    // value of zero.
    EXPECT_EQ(Read(InputType::Pan, Vector2(1, 1)), Vector2());

    Use(InputPreset::RPG);
    // A new finger at a point both controls cover; the button's higher priority wins it, so the
    // result is a zoom.
    engine::Input::InjectTouch(1, TouchPhase::Began, {950, 450});
    Frames(1);
    EXPECT_FLOAT_EQ(Read(InputType::Zoom, 0.0f), 0.1f);
    // The pan control is still on the layer and RTS did write this record, but RPG does not, so it
    // must be invalid after the switch.
    EXPECT_FALSE(manager->GetInput(InputType::Pan).Valid);
}

TEST_F(AlternativeInputsTest, AWaypointIsTheNearestSolidHitUnderThePointer) {
    camera::CameraRigOptions options;
    options.keyboardInput = false;
    camera::CameraRig cameraRig = camera::BuildCameraRig(nullptr, options);
    Frames(1);
    engine::Transform& cam = cameraRig.camera->transform();
    cam.SetPosition({0, 10, 0});
    // The small z offset keeps the view from being exactly vertical, where the direction would
    // line up with the up axis and leave the rotation undefined.
    cam.LookAt(Vector3(0, 0, 0.001f));
    engine::GameObject* ground = engine::GameObject::Create("Ground");
    ground->AddComponent<engine::BoxCollider>(Vector3(50, 1, 50));
    // A box 1 high centred at -0.5 has its top at y = 0, the height expected of the hit.
    ground->transform().SetPosition({0, -0.5f, 0});
    engine::GameObject* glass = engine::GameObject::Create("Glass");
    glass->AddComponent<engine::BoxCollider>(Vector3(50, 0.2f, 50));
    glass->transform().SetPosition({0, 5, 0});
    // This component is what marks the pane as see-through. Its top, at y = 5.1, is nearer to the
    // camera than the ground.
    glass->AddComponent<TransparentCollision>();
    Frames(1);
    // Placed again because the rig may have moved its own camera during the frame.
    cam.SetPosition({0, 10, 0});
    cam.LookAt(Vector3(0, 0, 0.001f));

    Vector3 at(1, 1, 1);
    // The middle of the 1000 by 500 screen, so the ray runs almost straight down from (0, 10, 0).
    ASSERT_TRUE(GameInput::FindWaypointPosition({500, 250}, at));
    EXPECT_NEAR(at.y, 0.0f, 1e-3f);  // through the see-through pane to the ground
    EXPECT_NEAR(at.x, 0.0f, 1e-2f);
    engine::DestroyImmediate(ground);
    EXPECT_TRUE(GameInput::FindWaypointPosition({500, 250}, at)) << "the pane is still hit";
    // With only the pane left the call still returns true, but the position is exactly zero, not
    // the point on the pane. A true result alone does not mean that solid ground was found.
    EXPECT_EQ(at, Vector3());
}

}  // namespace
