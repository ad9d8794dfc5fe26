// The game scene's on-screen controls played with fingers alone: the move stick walks the player
// and rests when let go, the flying sub-panel's stick takes over while flying, the look/aim button
// holds aim and fire, and on the car panel the pedals and the wheel write throttle and steering.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "character/Player.h"
#include "character/PlayerManager.h"
#include "controls/Controls.h"
#include "controls/ControlsPanelManager.h"
#include "controls/SubCharacterPanel.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/RectTransform.h"
#include "tests/content/GameSceneFixture.h"

namespace {
using engine::GameObject;
using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;
using engine::VirtualInput;

class TouchControlsScenarioTest : public testing_support::GameSceneScenario {
protected:
    static constexpr int kFinger = 1;
    // The screen centre of a shown control (a screen-space canvas: world is pixels), `up` its
    // heights above it.
    static Vector2 Centre(const char* path, float up = 0) {
        GameObject* o = Control(path);
        EXPECT_NE(o, nullptr) << path;
        if (!o) return {};
        const auto c = o->GetComponent<engine::RectTransform>()->GetWorldCorners();
        return Vector2((c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2 + (c[2].y - c[0].y) * up);
    }
    static GameObject* Control(const char* path) {
        engine::Transform* t = GameObject::Find("Controls")->transform().Find(path);
        return t && t->gameObject().ActiveInHierarchy() ? &t->gameObject() : nullptr;
    }
    void Touch(TouchPhase phase, Vector2 at) {
        engine::Input::InjectTouch(kFinger, phase, at);
        Frames(1);
    }
    // A finger down on the control and dragged `up` of its height in a few frames.
    void DragUp(const char* path, float up) {
        const Vector2 from = Centre(path);
        Touch(TouchPhase::Began, from);
        for (int i = 1; i <= 4; ++i) Touch(TouchPhase::Moved, Centre(path, up * static_cast<float>(i) / 4));
    }
    void Lift() {
        Touch(TouchPhase::Ended, last_);
        Frames(2);
    }
    Vector2 last_;
};

TEST_F(TouchControlsScenarioTest, TheStickWalksThePlayerAndRestsWhenLetGo) {
    ::Player* player = PlayerManager::Instance()->Player.Get();
    ASSERT_NE(player, nullptr);
    Frames(30);
    const Vector3 start = player->transform().Position();
    DragUp("Character/OnGroundControls/MoveJoystick", 0.35f);
    EXPECT_NEAR(VirtualInput::GetAxis("Vertical"), 1.0f, 1e-3f);
    EXPECT_NEAR(VirtualInput::GetAxis("Horizontal"), 0.0f, 1e-3f);
    Frames(120);
    Vector3 walked = player->transform().Position() - start;
    walked.y = 0;
    EXPECT_GT(walked.Magnitude(), 3.0f);
    last_ = Centre("Character/OnGroundControls/MoveJoystick", 0.35f);
    Lift();
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), 0.0f);
}

TEST_F(TouchControlsScenarioTest, TheFlyingSubPanelTakesOverTheStickAndGivesItBack) {
    Controls::SetControlsSubPanel(ControlsType::Character, 1);
    Frames(1);
    ASSERT_EQ(Control("Character/OnGroundControls"), nullptr);
    ASSERT_NE(Control("Character/FlyControls/MoveJoystick"), nullptr);
    DragUp("Character/FlyControls/MoveJoystick", 0.35f);
    EXPECT_NEAR(VirtualInput::GetAxis("Vertical"), 1.0f, 1e-3f) << "the flying stick writes the move axes";
    last_ = Centre("Character/FlyControls/MoveJoystick", 0.35f);
    Lift();
    Controls::SetControlsSubPanel(ControlsType::Character, 0);
    Frames(1);
    ASSERT_NE(Control("Character/OnGroundControls/MoveJoystick"), nullptr);
    DragUp("Character/OnGroundControls/MoveJoystick", -0.35f);
    EXPECT_NEAR(VirtualInput::GetAxis("Vertical"), -1.0f, 1e-3f) << "back on foot the on-foot stick writes again";
    last_ = Centre("Character/OnGroundControls/MoveJoystick", -0.35f);
    Lift();
}

// The on-foot controls are a sub-panel of the character panel: the panel manager lists only the
// character panel, and coming back from flying opens them with the aim pad off.
TEST_F(TouchControlsScenarioTest, TheOnFootSubPanelOpensThroughTheCharacterPanelOnly) {
    ControlsPanelManager* manager = ControlsPanelManager::Instance();
    ASSERT_NE(manager, nullptr);
    manager->SetUpPanels();
    EXPECT_EQ(manager->panels.count(ControlsType::OnFoot), 0u);
    EXPECT_EQ(manager->panels.count(ControlsType::Character), 1u);
    Controls::SetControlsSubPanel(ControlsType::Character, 1);
    Frames(1);
    Controls::SetControlsSubPanel(ControlsType::Character, 0);
    Frames(1);
    GameObject* o = Control("Character/OnGroundControls");
    ASSERT_NE(o, nullptr);
    auto* onFoot = o->GetComponent<Game::SubCharacterPanel>();
    ASSERT_NE(onFoot, nullptr);
    EXPECT_FALSE(onFoot->AimJoystick->Enabled());
    EXPECT_TRUE(onFoot->RotatePad->Enabled());
    EXPECT_TRUE(onFoot->MoveJoystick->Enabled());
}

TEST_F(TouchControlsScenarioTest, TheFireButtonHoldsAimAndFireAndTheSameFingerTurnsTheView) {
    const char* button = "Character/OnGroundControls/LookAimButton";
    Touch(TouchPhase::Began, Centre(button));
    EXPECT_TRUE(VirtualInput::GetButton("Aim"));
    EXPECT_TRUE(VirtualInput::GetButton("Fire"));
    float turned = 0;
    for (int i = 1; i <= 4; ++i) {
        Touch(TouchPhase::Moved, Centre(button) + Vector2(30.0f * static_cast<float>(i), 0));
        turned += VirtualInput::GetAxis("Horizontal_R");
    }
    EXPECT_GT(turned, 0.0f) << "dragging right turns the view right";
    last_ = Centre(button) + Vector2(120, 0);
    Lift();
    EXPECT_FALSE(VirtualInput::GetButton("Aim"));
    EXPECT_FALSE(VirtualInput::GetButton("Fire"));
    // The look pad is back: a drag on it turns the view.
    const Vector2 pad = Centre("Character/OnGroundControls/LookPad");
    Touch(TouchPhase::Began, pad);
    Touch(TouchPhase::Moved, pad + Vector2(-40, 0));
    EXPECT_LT(VirtualInput::GetAxis("Horizontal_R"), 0.0f);
    last_ = pad + Vector2(-40, 0);
    Lift();
}

TEST_F(TouchControlsScenarioTest, OnTheCarPanelThePedalsAndTheWheelWriteThrottleAndSteering) {
    Controls::SetControlsByType(ControlsType::Car);
    Frames(1);
    ASSERT_NE(Control("Car/Pedals/GasPedal"), nullptr);
    struct Pedal {
        const char* path;
        float value;
    };
    for (const Pedal& p : {Pedal{"Car/Pedals/GasPedal", 1}, Pedal{"Car/Pedals/BrakePedal", -1}}) {
        SCOPED_TRACE(p.path);
        Touch(TouchPhase::Began, Centre(p.path));
        Frames(5);
        EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), p.value);
        last_ = Centre(p.path);
        Lift();
        EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), 0.0f);
    }
    // A finger on the wheel's right rim moving up: counter-clockwise, steering left.
    const char* wheel = "Car/SteeringWheel";
    const Vector2 centre = Centre(wheel);
    const float r = 150;
    Touch(TouchPhase::Began, centre + Vector2(r, 0));
    for (int i = 1; i <= 6; ++i) {
        const float a = 0.2f * static_cast<float>(i);
        Touch(TouchPhase::Moved, centre + Vector2(r * std::cos(a), r * std::sin(a)));
    }
    EXPECT_LT(VirtualInput::GetAxis("Horizontal"), -0.05f) << "as the A key steers";
    last_ = centre + Vector2(r * std::cos(1.2f), r * std::sin(1.2f));
    Lift();
    Frames(120);
    EXPECT_NEAR(VirtualInput::GetAxis("Horizontal"), 0.0f, 0.01f) << "the wheel springs back when let go";

    Controls::SetControlsByType(ControlsType::Character);
    Frames(1);
    EXPECT_NE(Control("Character/OnGroundControls/MoveJoystick"), nullptr);
}

}  // namespace
