/*
 * Turns axes, buttons, keys and touch gestures into the entries of the InputArray for the FPS,
 * orbit, RPG and RTS presets. Each UpdateInput reads its sources in order of preference, usually
 * falling back to the next when one is at rest, and writes the result with SetInput. RPG and RTS
 * share UpdateCommon and UpdateWaypoint and add their own waypoint trigger or panning. Filters and
 * timers live in the preset between calls, and each timer step adds a whole frame's time, so an
 * update belongs once in a frame.
 */
#include "controls/AlternativeInputs.h"

#include "controls/InputManager.h"
#include "controls/InputWrapper.h"
#include "engine/core/Time.h"
#include "engine/input/Cursor.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"

namespace {
using engine::Vector2;
using W = InputWrapper;

Vector2 Axes(const char* x, const char* y) { return Vector2(W::GetAxis(x), W::GetAxis(y)); }
Vector2 MouseMove() { return Axes("Mouse X", "Mouse Y"); }
Vector2 RightStick() { return Axes("Horizontal_R", "Vertical_R"); }
// Tests the squared length, so no square root is needed. The presets use it to decide when the
// next input source takes over.
bool Zero(const Vector2& v) { return v.SqrMagnitude() < engine::Mathf::Epsilon; }

// The screen point a waypoint is taken from: the first finger on a device, else the mouse.
Vector2 PointerPosition() {
    if (W::Mobile && engine::Input::TouchCount() > 0) return engine::Input::GetTouch(0).position;
    const engine::Vector3 mouse = engine::Input::MousePosition();
    return Vector2(mouse.x, mouse.y);
}

// The filtered mouse position, starting from where the drag begins so it never trails from zero.
Vector2 FilteredMouse(InputFilter& filter, bool starting) {
    const Vector2 mouse = PointerPosition();
    if (starting) filter.Reset(mouse);
    filter.AddSample(mouse);
    return filter.GetValue();
}

// The filter belongs to the preset and gets a sample even when the stick reads zero, so a released
// stick is filtered like any other movement.
void WriteMove(GameInput& preset, controls::InputArray& inputs) {
    preset.padFilter.AddSample(Axes("Horizontal", "Vertical"));
    GameInput::SetInput(inputs, InputType::Move, preset.padFilter.GetValue());
}
}  // namespace

void FPSInput::UpdateInput(controls::InputArray& inputs) {
    const Vector2 look = RightStick();
    SetInput(inputs, InputType::Rotate, look);
    // The mouse turns the view only while the stick is at rest and the cursor is locked; with a
    // free cursor Rotate keeps the stick's value.
    if (Zero(look) && engine::Cursor::IsLocked()) SetInput(inputs, InputType::Rotate, MouseMove());
    WriteMove(*this, inputs);
    // Aim and Fire accept an analogue axis or a button of the same name. The axis counts past half
    // way: 0.4 does nothing, 0.6 does.
    SetInput(inputs, InputType::Aim, AlwaysAim || W::GetAxis("Aim") > 0.5f || W::GetButton("Aim"));
    SetInput(inputs, InputType::Fire, W::GetAxis("Fire") > 0.5f || W::GetButton("Fire"));
    SetInput(inputs, InputType::Crouch, engine::Input::GetKey(engine::KeyCode::C) || W::GetButton("Crouch"));
    SetInput(inputs, InputType::Walk, W::GetButton("Walk"));
    SetInput(inputs, InputType::Jump, W::GetButton("Jump"));
    SetInput(inputs, InputType::Sprint, W::GetButton("Sprint"));
}

void OrbitInput::UpdateInput(controls::InputArray& inputs) {
    // Time since the last press of mouse button 2, in unscaled time so that a changed time scale
    // doesn't alter the double click.
    doubleClickTimeout += engine::Time::UnscaledDeltaTime();
    if (W::Mobile) {
        const Vector2 pan = W::GetPan("Pan");
        // A pan gesture wins: while it moves, this call writes neither Zoom nor Rotate.
        if (!Zero(pan)) {
            SetInput(inputs, InputType::Pan, pan);
        } else {
            SetInput(inputs, InputType::Zoom, W::GetZoom("Zoom"));
            const float turn = W::GetRotation("Rotate");
            SetInput(inputs, InputType::Rotate, turn != 0 ? Vector2(turn, 0) : RightStick());
        }
    } else {
        // Here Pan carries a filtered screen position, not a movement as a delta; the filter
        // restarts on the frame the button goes down.
        if (W::GetButton("Pan")) SetInput(inputs, InputType::Pan, FilteredMouse(mouseFilter, W::GetButtonDown("Pan")));
        SetInput(inputs, InputType::Zoom, W::GetAxis("Mouse ScrollWheel"));
        const Vector2 stick = RightStick();
        if (!Zero(stick)) SetInput(inputs, InputType::Rotate, stick);
        else if (engine::Input::GetMouseButton(1)) SetInput(inputs, InputType::Rotate, MouseMove());
        bool reset = engine::Input::GetKeyDown(engine::KeyCode::R);
        if (engine::Input::GetMouseButtonDown(2)) {
            // The gap is compared before it is zeroed. With a limit of 0.3 s, presses at 0, 0.2
            // and 0.4 s make both the second and the third a reset.
            reset = reset || doubleClickTimeout < InputManager::DoubleClickTimeout;
            doubleClickTimeout = 0;
        }
        SetInput(inputs, InputType::Reset, reset);
    }
    WriteMove(*this, inputs);
}

void RPGInput::UpdateCommon(controls::InputArray& inputs) {
    // Rotation: one mouse axis while "RotatePan" is held, the right stick, or the turn buttons.
    Vector2 rotate;
    if (W::GetButton("RotatePan")) {
        const Vector2 mouse = MouseMove();
        const int dir = static_cast<int>(MouseRotateDirection);
        // The size of the enum value picks the mouse axis (1 for x, 2 for y) and its sign the
        // direction. With Vertical_D (-2), a mouse y of 3 gives rotate.x = -3.
        rotate.x = (dir == 1 || dir == -1 ? mouse.x : mouse.y) * (dir < 0 ? -1.0f : 1.0f);
    }
    if (Zero(rotate)) rotate = RightStick();
    // Both turn buttons held together cancel out to zero.
    if (Zero(rotate)) rotate.x = (W::GetButton("RotateRight") ? 1.0f : 0.0f) - (W::GetButton("RotateLeft") ? 1.0f : 0.0f);
    SetInput(inputs, InputType::Rotate, rotate);

    // A zoom button gives 0.1 in each update. Holding both gives 0, which lets the pinch or the
    // wheel through below.
    float zoom = ((W::GetButton("ZoomIn") ? 1.0f : 0.0f) - (W::GetButton("ZoomOut") ? 1.0f : 0.0f)) * 0.1f;
    if (zoom == 0) zoom = W::Mobile ? W::GetZoom("Zoom") : W::GetAxis("Mouse ScrollWheel");
    SetInput(inputs, InputType::Zoom, zoom);
    SetInput(inputs, InputType::Reset, W::GetButton("Reset"));
    SetInput(inputs, InputType::Jump, W::GetButton("Jump"));
    if (MoveOption == MoveMethod::Stick) WriteMove(*this, inputs);
}

void RPGInput::UpdateWaypoint(controls::InputArray& inputs, bool trigger) {
    if (MoveOption != MoveMethod::Waypoint || !trigger) return;
    engine::Vector3 position;
    // When no world position is found under the pointer, WaypointPos is not written in this call.
    if (FindWaypointPosition(PointerPosition(), position)) SetInput(inputs, InputType::WaypointPos, position);
}

void RPGInput::UpdateInput(controls::InputArray& inputs) {
    UpdateCommon(inputs);
    // Tests the held button, so the waypoint follows the pointer for as long as it is down.
    UpdateWaypoint(inputs, W::GetButton("Waypoint"));
}

void RTSInput::UpdateInput(controls::InputArray& inputs) {
    UpdateCommon(inputs);
    if (W::Mobile) {
        SetInput(inputs, InputType::Pan, W::GetPan("Pan"));
    } else if (W::GetButton("Pan")) {
        // A short click is not a pan: the drag counts once the button has been held a moment.
        const bool starting = panTimeout <= 0.01f;
        // The start flag is taken before this addition, so the filter restarts on the very call
        // that first pans. With 4 ms frames the timer reads 4, 8, then 12 ms: the third call pans,
        // and its flag is still true because 8 ms is within the limit.
        panTimeout += engine::Time::UnscaledDeltaTime();
        if (panTimeout > 0.01f) SetInput(inputs, InputType::Pan, FilteredMouse(mouseFilter, starting));
    } else {
        panTimeout = 0;
    }
    UpdateWaypoint(inputs, W::GetButtonUp("Waypoint"));
}
