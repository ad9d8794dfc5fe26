/*
 * Polls the named virtual controls and writes their readings into the caller's input records, one
 * UpdateInput call at a time. Rotation has two possible sources, tried in order, and movement
 * passes through padFilter first. The other records are plain button readings, so they don't
 * depend on one another's order.
 */
#include "controls/ThirdPersonInput.h"

#include "controls/Controls.h"
#include "engine/input/Cursor.h"
#include "engine/math/Mathf.h"

void ThirdPersonInput::UpdateInput(controls::InputArray& inputs) {
    const engine::Vector2 look(Controls::GetAxis(HorizontalRName), Controls::GetAxis(VerticalRName));
    // Stored even when it is zero. The mouse branch then writes the same record again, so this
    // order lets the mouse replace a resting pad but not a moving one.
    SetInput(inputs, InputType::Rotate, look);
    // The mouse turns the camera only while the pointer is locked and no pad does.
    if (look.SqrMagnitude() < engine::Mathf::Epsilon && engine::Cursor::IsLocked())
        SetInput(inputs, InputType::Rotate, engine::Vector2(Controls::GetAxis(MouseXName), Controls::GetAxis(MouseYName)));
    SetInput(inputs, InputType::Reset, Controls::GetButton(ResetName));
    // The sample goes in before the value is read, so Move takes this call's stick position into
    // account.
    padFilter.AddSample(engine::Vector2(Controls::GetAxis(HorizontalName), Controls::GetAxis(VerticalName)));
    SetInput(inputs, InputType::Move, padFilter.GetValue());
    SetInput(inputs, InputType::Aim, Controls::GetButton(AimName));
    SetInput(inputs, InputType::Fire, Controls::GetButton(FireName));
    SetInput(inputs, InputType::Crouch, Controls::GetButton(CrouchName));
    SetInput(inputs, InputType::Walk, Controls::GetButton(WalkName));
    SetInput(inputs, InputType::Jump, Controls::GetButton(JumpName));
    SetInput(inputs, InputType::Sprint, Controls::GetButton(SprintName));
    SetInput(inputs, InputType::MeleeArm, Controls::GetButton(JabName));
    SetInput(inputs, InputType::MeleeFoot, Controls::GetButton(CrossName));
    SetInput(inputs, InputType::ShootRope, Controls::GetButton(ShootRopeName));
    SetInput(inputs, InputType::Fly, Controls::GetButton(FlyName));
    SetInput(inputs, InputType::Action, Controls::GetButton(ActionName));
}
