/*
 * Runs InputManager on a rig with two presets and checks what its typed records hold from frame to
 * frame. Tests put values into VirtualInput, Refill calls GameUpdate once a frame so that the
 * current preset writes the records, and Read fetches them with a default. A change in
 * VirtualInput is therefore visible only after Frames has run. A second fixture starts without a
 * rig and covers creation by Instance and the touch flag.
 */
#include "controls/InputManager.h"

#include <gtest/gtest.h>

#include "controls/CustomInput.h"
#include "controls/ThirdPersonInput.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Cursor.h"
#include "engine/input/VirtualInput.h"
#include "tests/support/WorldFixture.h"

namespace {
using engine::Vector2;
using engine::VirtualInput;

// The camera manager's part in the frame: one refill before anyone reads.
class Refill : public engine::Behaviour {
public:
    void Update() override { InputManager::Instance()->GameUpdate(); }
};

class InputManagerTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The manager and both presets are on the object before any of them wakes, so the manager
        // can find its presets whatever the order they were added in.
        world().HoldActivation();
        engine::GameObject* rig = engine::GameObject::Create("CameraInput");
        manager = rig->AddComponent<InputManager>();
        preset = rig->AddComponent<ThirdPersonInput>();
        custom = rig->AddComponent<CustomInput>();
        rig->AddComponent<Refill>();
        world().ReleaseActivation();
    }
    // T follows from the fallback, so the default also picks the kind that is asked for: false
    // reads a bool, 7.0f a float.
    template <class T>
    T Read(InputType type, T fallback) {
        return manager->GetInput<T>(type, fallback);
    }

    InputManager* manager = nullptr;
    ThirdPersonInput* preset = nullptr;
    CustomInput* custom = nullptr;
};

TEST_F(InputManagerTest, RecordsAreMadeForEveryTypeAndStartEnabledAndInvalid) {
    ASSERT_EQ(manager->GetInputArray().size(), 19u);
    for (int i = 0; i < kInputTypeCount; ++i) {
        const controls::Input& record = manager->GetInput(static_cast<InputType>(i));
        // Records are indexed by the numeric value of their type, so entry i has to carry type i.
        EXPECT_EQ(record.Type, static_cast<InputType>(i));
        EXPECT_FALSE(record.Valid);
        EXPECT_TRUE(record.Enabled);
        EXPECT_TRUE(std::holds_alternative<std::monostate>(record.Value));
    }
    EXPECT_EQ(manager->GetInputPresetCurrent(), preset);
}

TEST_F(InputManagerTest, ButtonsAreCopiedEveryFrameAndUnwrittenRecordsReadTheirDefault) {
    // The button name is not always the type's name: "Jab" feeds MeleeArm and "Cross" feeds
    // MeleeFoot.
    struct Case {
        const char* button;
        InputType type;
    } cases[] = {{"Reset", InputType::Reset},   {"Aim", InputType::Aim},         {"Fire", InputType::Fire},
                 {"Crouch", InputType::Crouch}, {"Walk", InputType::Walk},       {"Jump", InputType::Jump},
                 {"Sprint", InputType::Sprint}, {"Jab", InputType::MeleeArm},    {"Cross", InputType::MeleeFoot},
                 {"ShootRope", InputType::ShootRope}, {"Fly", InputType::Fly},    {"Action", InputType::Action}};
    for (const auto& c : cases) {
        VirtualInput::SetButtonDown(c.button);
        Frames(1);
        EXPECT_TRUE(Read(c.type, false)) << c.button;
        EXPECT_FALSE(Read(InputType::Die, false));
        Frames(1);
        EXPECT_TRUE(Read(c.type, false)) << c.button << " is held, not only pressed";
        VirtualInput::SetButtonUp(c.button);
        Frames(1);
        // The fallback is true here, so reading false proves that the record was written and is
        // not just missing.
        EXPECT_FALSE(Read(c.type, true)) << c.button;
        EXPECT_TRUE(manager->GetInput(c.type).Valid);
    }
    for (InputType never : {InputType::Pan, InputType::Zoom, InputType::Die, InputType::WaypointPos}) {
        EXPECT_FALSE(manager->GetInput(never).Valid);
        EXPECT_TRUE(Read(never, true));  // the caller's default
    }
}

TEST_F(InputManagerTest, MoveGoesThroughThePadFilterAndRotateIsValidZeroAtRest) {
    VirtualInput::SetAxis("Horizontal", 1);
    Frames(1);
    // The same step response as a ten-sample filter with decay 0.6: 0.4041 after one frame, 0.6465
    // after two.
    EXPECT_NEAR(Read(InputType::Move, Vector2()).x, 0.4041f, 1e-4f);
    Frames(1);
    EXPECT_NEAR(Read(InputType::Move, Vector2()).x, 0.6465f, 1e-4f);
    EXPECT_TRUE(manager->GetInput(InputType::Rotate).Valid);
    // The fallback (9, 9) can't be mistaken for a written zero.
    EXPECT_EQ(Read(InputType::Rotate, Vector2(9, 9)), Vector2(0, 0));
}

TEST_F(InputManagerTest, TheMouseTurnsOnlyWhileTheCursorIsLockedAndThePadRests) {
    VirtualInput::SetAxis("Mouse X", 0.3f);
    Frames(1);
    EXPECT_EQ(Read(InputType::Rotate, Vector2(9, 9)), Vector2(0, 0));
    engine::Cursor::SetLockState(engine::CursorLockMode::Locked);
    Frames(1);
    EXPECT_EQ(Read(InputType::Rotate, Vector2()), Vector2(0.3f, 0));
    VirtualInput::SetAxis("Horizontal_R", -0.5f);
    Frames(1);
    // The mouse axis still holds 0.3, yet the result is -0.5 and not the sum -0.2: the pad
    // replaces the mouse.
    EXPECT_EQ(Read(InputType::Rotate, Vector2()), Vector2(-0.5f, 0));
}

TEST_F(InputManagerTest, ADisabledGroupKeepsItsLastStateUntilTheNextReset) {
    VirtualInput::SetButtonDown("Fire");
    VirtualInput::SetButtonDown("Aim");
    Frames(1);
    manager->EnableInputGroup(InputGroup::Character, false);
    // Written before the switch and not yet reset: still there.
    EXPECT_TRUE(Read(InputType::Fire, false));
    Frames(1);
    // Relies on the Character types lying next to each other in the enum, from Fire to Action.
    for (int i = static_cast<int>(InputType::Fire); i <= static_cast<int>(InputType::Action); ++i)
        EXPECT_FALSE(manager->GetInput(static_cast<InputType>(i)).Valid) << i;
    EXPECT_FALSE(Read(InputType::Fire, false));
    EXPECT_TRUE(Read(InputType::Aim, false));  // CameraMove still updates
    EXPECT_TRUE(manager->GetInput(InputType::Move).Valid);
    // Neither None nor a value outside the enum names a group, so both calls leave the records
    // enabled.
    manager->EnableInputGroup(InputGroup::None, false);
    manager->EnableInputGroup(static_cast<InputGroup>(7), false);
    EXPECT_TRUE(manager->GetInput(InputType::Move).Enabled);
    manager->EnableInputGroup(InputGroup::All, false);
    Frames(1);
    EXPECT_FALSE(manager->GetInput(InputType::Aim).Valid);
    // Turning one group on after All was turned off brings back that group only. Fire is still
    // held and reads true again, while Move stays invalid.
    manager->EnableInputGroup(InputGroup::Character, true);
    Frames(1);
    EXPECT_TRUE(Read(InputType::Fire, false));
    EXPECT_FALSE(manager->GetInput(InputType::Move).Valid);
}

TEST_F(InputManagerTest, PresetsSwitchOnlyToOnesThatExist) {
    // The rig has no RTS preset, so the request is dropped and both the current preset and the
    // field keep their values.
    manager->SetInputPreset(InputPreset::RTS);
    EXPECT_EQ(manager->GetInputPresetCurrent(), preset);
    EXPECT_EQ(manager->InputPreset, InputPreset::ThirdPerson);

    // The custom preset never clears, so what it wrote persists across frames.
    manager->InputPreset = InputPreset::Custom;
    // The field was written directly, without SetInputPreset, so the manager gets a frame to pick
    // it up.
    Frames(1);
    EXPECT_EQ(manager->GetInputPresetCurrent(), custom);
    custom->OnDie(true);
    custom->OnMove(Vector2(0.5f, 0.5f));
    Frames(3);
    EXPECT_TRUE(Read(InputType::Die, false));
    EXPECT_EQ(Read(InputType::Move, Vector2()), Vector2(0.5f, 0.5f));
}

TEST_F(InputManagerTest, AReadOfTheWrongKindGivesTheDefault) {
    // After this frame Fire holds a valid bool, so the default below comes from the mismatched
    // kind and not from an unwritten record.
    Frames(1);
    EXPECT_EQ(Read(InputType::Fire, 7.0f), 7.0f);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "another kind"));
}

class InputManagerInstanceTest : public testing_support::WorldTest {};

TEST_F(InputManagerInstanceTest, InstanceMakesTheRigObjectsOnceWhenTheSceneHasNone) {
    InputManager* made = InputManager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().Name(), "CameraInput");
    ASSERT_NE(made->transform().Parent(), nullptr);
    EXPECT_EQ(made->transform().Parent()->gameObject().Name(), "GameCamera");
    // A second call returns the same object and does not build another rig.
    EXPECT_EQ(InputManager::Instance(), made);
    // Without a preset beside it the refill does nothing and the reads give their defaults.
    made->GameUpdate();
    EXPECT_FALSE(made->GetInput<bool>(InputType::Jump, false));
}

}  // namespace

namespace {

TEST_F(InputManagerInstanceTest, TouchModeIsSetAtStartOnADeviceOnly) {
    const std::string previous = engine::Application::Platform();
    struct Case {
        const char* platform;
        bool mobile;
    } cases[] = {{"Android", true}, {"iOS", true}, {"Linux", false}};
    for (const auto& c : cases) {
        engine::Application::SetPlatform(c.platform);
        auto* manager = engine::GameObject::Create(std::string("Rig") + c.platform)->AddComponent<InputManager>();
        // Adding the component leaves the flag false; it is set when the object starts, in the
        // next frame. That is why each platform gets a new manager.
        EXPECT_FALSE(manager->MobileInput);
        Frames(1);
        EXPECT_EQ(manager->MobileInput, c.mobile) << c.platform;
    }
    // The platform outlives this test, so it is put back. The checks in the loop are EXPECT, which
    // don't return early, so this line is reached even when one fails.
    engine::Application::SetPlatform(previous);
}

}  // namespace
