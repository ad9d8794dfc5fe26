#pragma once
#include "controls/GameInput.h"

// A preset driven from code: the On* calls write the records directly (valid whatever their
// enabled state), and since nothing clears them the values persist from frame to frame.
class CustomInput : public GameInput {
public:
    InputPreset PresetType() const override { return InputPreset::Custom; }
    void UpdateInput(controls::InputArray&) override {}

    void OnPan(const engine::Vector2& pan) { Write(InputType::Pan, pan); }
    void OnZoom(float zoom) { Write(InputType::Zoom, zoom); }
    void OnRotate(const engine::Vector2& rotate) { Write(InputType::Rotate, rotate); }
    void OnMove(const engine::Vector2& move) { Write(InputType::Move, move); }
    void OnAim(bool aim) { Write(InputType::Aim, aim); }
    void OnFire(bool fire) { Write(InputType::Fire, fire); }
    void OnCrouch(bool crouch) { Write(InputType::Crouch, crouch); }
    void OnWalk(bool walk) { Write(InputType::Walk, walk); }
    void OnSprint(bool sprint) { Write(InputType::Sprint, sprint); }
    void OnJump(bool jump) { Write(InputType::Jump, jump); }
    void OnDie(bool die) { Write(InputType::Die, die); }
    // The ground point under the mouse, when the ray finds one.
    void OnWaypoint();

    void Awake() override;

private:
    void Write(InputType type, controls::InputValue value);
};
