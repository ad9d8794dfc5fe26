/*
 * Builds a complete camera rig around a target object and drives it with input that a test sets
 * directly. RigTest creates the target first, since the rig builder takes its transform, then
 * attaches ScriptedInput to the rig's input object. Values set on that component are written again
 * at each input update until the test changes them. The pointers and the rig are usable only after
 * SetUp has run.
 */
#pragma once
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "camera/CameraCollision.h"
#include "camera/CameraManager.h"
#include "camera/CameraRigBuilder.h"
#include "camera/OtherCameraModes.h"
#include "camera/ThirdPersonCameraMode.h"
#include "camera/VehicleCameraMode.h"
#include "controls/GameInput.h"
#include "controls/InputManager.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "tests/support/WorldFixture.h"
#include "camera/EffectManager.h"

namespace camera_test {

// A preset whose records the test sets; unset records stay invalid.
class ScriptedInput : public GameInput {
public:
    InputPreset PresetType() const override { return InputPreset::ThirdPerson; }
    void UpdateInput(controls::InputArray& inputs) override {
        // An empty optional writes nothing, which differs from writing a zero vector. The three
        // buttons below have no such state and are written on every update, even when false.
        if (rotate) SetInput(inputs, InputType::Rotate, *rotate);
        if (move) SetInput(inputs, InputType::Move, *move);
        SetInput(inputs, InputType::Aim, aim);
        SetInput(inputs, InputType::Crouch, crouch);
        SetInput(inputs, InputType::Reset, reset);
    }
    std::optional<engine::Vector2> rotate;
    std::optional<engine::Vector2> move;
    bool aim = false, crouch = false, reset = false;
};

inline bool Finite(const engine::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A rig following a target object at the origin (facing +z), with scripted input.
class RigTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        target = engine::GameObject::Create("Player");
        camera::CameraRigOptions options;
        // Leaves the test's own component to supply the input.
        options.keyboardInput = false;
        rig = camera::BuildCameraRig(&target->transform(), options);
        input = rig.input->gameObject().AddComponent<ScriptedInput>();
        // Only the look record gets a default; move stays unset until a test assigns it.
        input->rotate = engine::Vector2::Zero();  // the game's presets always write the look record
    }
    engine::Camera& Cam() { return *rig.camera; }
    engine::Vector3 CamPos() { return rig.camera->transform().Position(); }
    // Adds an obstacle whose box is centred on the given point, with size as its full component
    // argument. The world owns the object, and the returned pointer lets a test move it later.
    static engine::GameObject* Wall(const engine::Vector3& center, const engine::Vector3& size, std::string name = "Wall") {
        engine::GameObject* go = engine::GameObject::Create(std::move(name));
        go->transform().SetPosition(center);
        go->AddComponent<engine::BoxCollider>(size);
        return go;
    }

    engine::GameObject* target = nullptr;
    camera::CameraRig rig;
    ScriptedInput* input = nullptr;
};

}  // namespace camera_test
