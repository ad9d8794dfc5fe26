/*
 * Runs the on-screen touch controls: it turns fingers into stick axes, camera movement, button
 * states, pan, zoom and rotation. GameUpdate first lets DetectTouches start or end a touch, which
 * calls OnTouchDown or OnTouchUp, and the derived control then computes its output from the touch
 * it holds. Controls share one TouchProcessor; sticks, panels, buttons and pans claim their
 * touches there, while the two-finger areas use touches without claiming them. Positions and sizes
 * are fractions of the screen, saved and loaded through SerializeJSON and DeserializeJSON, with
 * live touches left out.
 */
#include "controls/BaseControl.h"

#include <cmath>

#include "controls/InputManager.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/math/Mathf.h"
#include "engine/persist/Convert.h"
#include "engine/persist/SerialError.h"
#include "engine/persist/TypeRegistry.h"

namespace {
using engine::SerialValue;
using engine::Vector2;

// Layout readers: a missing key or a value of the wrong kind leaves the field as it was.
template <class T, class Convert>
void ReadKey(const SerialValue& dict, const char* key, T& field, Convert convert) {
    const SerialValue* v = dict.Find(key);
    if (!v || v->IsNull()) return;
    try {
        // The conversion runs before the assignment, so a throw can't leave a half-written field,
        // and the keys after this one are still read.
        field = static_cast<T>(convert(*v));
    } catch (const engine::SerialError&) {
        engine::Log::Warning(std::string("MobileControls: layout key \"") + key + "\" has a value of the wrong kind");
    }
}
void Read(const SerialValue& d, const char* k, float& f) { ReadKey(d, k, f, engine::convert::ToSingle); }
void Read(const SerialValue& d, const char* k, bool& f) { ReadKey(d, k, f, engine::convert::ToBool); }
void Read(const SerialValue& d, const char* k, int& f) { ReadKey(d, k, f, engine::convert::ToInt32); }
void Read(const SerialValue& d, const char* k, std::string& f) { ReadKey(d, k, f, engine::convert::ToString); }
// Reads into an int copy first, so a number outside lo to hi never reaches the enum. A "Side" of 7
// with the range 0 to 2 keeps the current side.
template <class E>
void ReadEnum(const SerialValue& d, const char* k, E& f, int lo, int hi) {
    int v = static_cast<int>(f);
    Read(d, k, v);
    if (v >= lo && v <= hi) f = static_cast<E>(v);
}

SerialValue F(float v) { return SerialValue::Single(v); }
SerialValue B(bool v) { return SerialValue::Bool(v); }
SerialValue I(int v) { return SerialValue::Int32(v); }
SerialValue S(const std::string& v) { return SerialValue::String(v); }

// The array is indexed by the enum's value, so its order, its length and the bound of 7 must
// change together with ControlType.
const char* TypeName(ControlType type) {
    static const char* names[] = {"None", "Stick", "CameraPanel", "Button", "Zoom", "Rotate", "Pan"};
    const int i = static_cast<int>(type);
    return i >= 0 && i < 7 ? names[i] : "None";
}

float ScreenW() { return static_cast<float>(engine::Screen::Width()); }
float ScreenH() { return static_cast<float>(engine::Screen::Height()); }
}  // namespace

// ---- BaseControl ----

void BaseControl::Init(std::shared_ptr<TouchProcessor> processor) {
    touchProcessor = std::move(processor);
    // Empties the slots without giving up claims, so a control that holds a touch needs Release
    // before it is set up again.
    TouchIndex = TouchIndexAux = -1;
    Operating = false;
}

SerialValue BaseControl::SerializeJSON() const {
    SerialValue d = SerialValue::Object(engine::TypeRegistry::ObjectMap());
    // DeserializeJSON doesn't read the type back; the object it is called on must already be of
    // the right class.
    d.Set("Type", S(TypeName(Type())));
    d.Set("PositionX", F(Position.x));
    d.Set("PositionY", F(Position.y));
    d.Set("SizeX", F(Size.x));
    d.Set("SizeY", F(Size.y));
    d.Set("PreserveTextureRatio", B(PreserveTextureRatio));
    d.Set("Side", I(static_cast<int>(Side)));
    d.Set("InputGroup", I(static_cast<int>(DisableInputGroup)));
    d.Set("TouchIndex", I(-1));
    d.Set("TouchIndexAux", I(-1));
    d.Set("InputKey0", S(InputKey0));
    d.Set("InputKey1", S(InputKey1));
    d.Set("HideGUI", B(HideGUI));
    d.Set("Priority", I(Priority));
    return d;
}

// Overwrites only what the layout holds, so values set by a constructor serve as defaults. Derived
// controls call this first and then read their own keys.
void BaseControl::DeserializeJSON(const SerialValue& d) {
    Read(d, "PositionX", Position.x);
    Read(d, "PositionY", Position.y);
    Read(d, "SizeX", Size.x);
    Read(d, "SizeY", Size.y);
    Read(d, "PreserveTextureRatio", PreserveTextureRatio);
    ReadEnum(d, "Side", Side, 0, 2);
    ReadEnum(d, "InputGroup", DisableInputGroup, 0, 3);
    Read(d, "InputKey0", InputKey0);
    Read(d, "InputKey1", InputKey1);
    Read(d, "HideGUI", HideGUI);
    Read(d, "Priority", Priority);
    // Touch slots are live state: a layout never hands a control a touch.
    TouchIndex = TouchIndexAux = -1;
}

engine::Rect BaseControl::ScreenRect() const {
    const float w = Size.x * ScreenW();
    // With the ratio kept, the height copies the width in pixels and Size.y is ignored: Size.x =
    // 0.1 on a screen 1920 wide gives a box of 192 by 192.
    const float h = PreserveTextureRatio ? w : Size.y * ScreenH();
    return {Position.x * ScreenW(), Position.y * ScreenH(), w, h};
}

// Edges count as inside. The side test cuts the box at the middle of the screen, and a point
// exactly on that line belongs to both sides.
bool BaseControl::Contains(const Vector2& p) const {
    const engine::Rect r = ScreenRect();
    if (p.x < r.XMin() || p.x > r.XMax() || p.y < r.YMin() || p.y > r.YMax()) return false;
    switch (Side) {
        case ControlSide::Left: return p.x <= ScreenW() * 0.5f;
        case ControlSide::Right: return p.x >= ScreenW() * 0.5f;
        default: return true;
    }
}

// Gives null once the finger is no longer held, and also before Init. Callers pass -1 for an empty
// slot, so GetTouch must answer that with null.
SimTouch* BaseControl::HeldTouch(int index) const {
    if (!touchProcessor) return nullptr;
    SimTouch* t = touchProcessor->GetTouch(index);
    return t && t->Held() ? t : nullptr;
}

int BaseControl::FindStartingTouch(int except) const {
    if (!touchProcessor) return -1;
    for (int i = 0; i < touchProcessor->GetTouchCount(); ++i) {
        const SimTouch& t = touchProcessor->touches[static_cast<size_t>(i)];
        // Only a touch in its Start state qualifies, so a finger that slides in from outside
        // doesn't trigger the control. Skipping claimed touches means that, where areas overlap,
        // the control updated first gets the finger.
        if (i != except && t.Status == TouchStatus::Start && !touchProcessor->IsClaimed(i) && Contains(t.Position)) return i;
    }
    return -1;
}

void BaseControl::TakeTouch(int& slot, int index) {
    slot = index;
    // Needs a processor; the callers have an index only from FindStartingTouch, which returns -1
    // without one.
    touchProcessor->Claim(index, true);
}

void BaseControl::ReleaseTouch(int& slot) {
    if (slot >= 0 && touchProcessor) touchProcessor->Claim(slot, false);
    slot = -1;
}

void BaseControl::DetectTouches() {
    // The lifted finger is let go before the search, so a new finger can take over in the same
    // call, with OnTouchUp running before OnTouchDown.
    if (TouchIndex >= 0 && !HeldTouch(TouchIndex)) {
        ReleaseTouch(TouchIndex);
        OnTouchUp();
    }
    if (TouchIndex < 0) {
        const int index = FindStartingTouch();
        if (index >= 0) {
            TakeTouch(TouchIndex, index);
            OnTouchDown();
        }
    }
}

void BaseControl::OnTouchDown() {
    Operating = true;
    // Counts presses, while the timer below restarts with each one.
    ++Operations;
    OperationTimer = 0;
    // The chosen input group is off while the control is in use; OnTouchUp turns it on again, so
    // the two calls must stay paired.
    SetGroupEnabled(false);
}

void BaseControl::OnTouchUp() {
    Operating = false;
    SetGroupEnabled(true);
}

void BaseControl::Release() {
    const bool had = TouchIndex >= 0 || TouchIndexAux >= 0;
    // Zoom and Rotate never claim their touches. Giving up the claim here would free a finger that
    // another control may be holding.
    if (Type() != ControlType::Zoom && Type() != ControlType::Rotate) {
        ReleaseTouch(TouchIndex);
        ReleaseTouch(TouchIndexAux);
    }
    TouchIndex = TouchIndexAux = -1;
    // Runs after the slots are empty, and only if a press was under way, so the input group is
    // turned on again without a stray touch-up.
    if (had && Operating) OnTouchUp();
}

void BaseControl::SetGroupEnabled(bool enabled) const {
    if (DisableInputGroup == InputGroup::None) return;
    // The game's HUD input is left alone off the touch devices.
    InputManager* manager = InputManager::Instance();
    if (manager && manager->MobileInput) manager->EnableInputGroup(DisableInputGroup, enabled);
}

void BaseControl::GameUpdate() {
    // An inactive control doesn't look at touches, so its slots and claims stay as they are until
    // Release or until it is active again.
    if (!Active) return;
    DetectTouches();
    // Unscaled time keeps hold times the same when the game's time scale changes.
    if (Operating) OperationTimer += engine::Time::UnscaledDeltaTime();
}

void BaseControl::Draw(std::vector<ControlBox>& out) const {
    // HideGUI affects drawing alone; a hidden control still reacts to touches.
    if (!HideGUI) out.push_back({ScreenRect(), "", ""});
}

namespace mobile {

// ---- Stick ----

SerialValue Stick::SerializeJSON() const {
    SerialValue d = BaseControl::SerializeJSON();
    d.Set("CircleSize", F(CircleSize));
    d.Set("HitSize", F(HitSize));
    d.Set("MoveControlsCircle", S(MoveControlsCircle));
    d.Set("MoveControlsHit", S(MoveControlsHit));
    d.Set("Sensitivity", F(Sensitivity));
    return d;
}

void Stick::DeserializeJSON(const SerialValue& d) {
    BaseControl::DeserializeJSON(d);
    Read(d, "CircleSize", CircleSize);
    Read(d, "HitSize", HitSize);
    Read(d, "MoveControlsCircle", MoveControlsCircle);
    Read(d, "MoveControlsHit", MoveControlsHit);
    Read(d, "Sensitivity", Sensitivity);
}

void Stick::GameUpdate() {
    BaseControl::GameUpdate();
    const SimTouch* touch = HeldTouch(TouchIndex);
    const float radius = CircleSize * ScreenW() * 0.5f;
    // The radius test also guards the division below when CircleSize is zero.
    if (!touch || radius <= 0) {
        axis_ = Vector2();
        return;
    }
    const engine::Rect r = ScreenRect();
    // Measured from the centre of the box, not from where the finger went down. With a radius of
    // 100 pixels, a finger 50 to the right gives 0.5, and one 150 to the right gives 1.5, which is
    // cut to 1.
    Vector2 offset = (touch->Position - Vector2(r.x + r.width * 0.5f, r.y + r.height * 0.5f)) / radius;
    if (offset.Magnitude() > 1) offset = offset.Normalized();
    // Sensitivity is applied after the cut, so it sets the length of the axis at full deflection.
    axis_ = offset * Sensitivity;
}

void Stick::OnTouchUp() {
    BaseControl::OnTouchUp();
    // Release can end a touch outside GameUpdate, so the axis is zeroed here as well.
    axis_ = Vector2();
}

void Stick::Draw(std::vector<ControlBox>& out) const {
    if (HideGUI) return;
    const engine::Rect r = ScreenRect();
    const Vector2 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    const float circle = CircleSize * ScreenW(), hit = HitSize * ScreenW();
    const float radius = circle * 0.5f;
    const Vector2 knob = centre + axis_ * radius;
    out.push_back({{centre.x - radius, centre.y - radius, circle, circle}, "", MoveControlsCircle});
    out.push_back({{knob.x - hit * 0.5f, knob.y - hit * 0.5f, hit, hit}, "", MoveControlsHit});
}

// ---- CameraPanel ----

CameraPanel::CameraPanel() {
    PreserveTextureRatio = true;
    // Dragging the camera switches off no input group, so other input keeps working meanwhile.
    DisableInputGroup = InputGroup::None;
    Priority = 1;
}

SerialValue CameraPanel::SerializeJSON() const {
    SerialValue d = BaseControl::SerializeJSON();
    d.Set("SensitivityX", F(Sensitivity.x));
    d.Set("SensitivityY", F(Sensitivity.y));
    return d;
}

void CameraPanel::DeserializeJSON(const SerialValue& d) {
    BaseControl::DeserializeJSON(d);
    Read(d, "SensitivityX", Sensitivity.x);
    Read(d, "SensitivityY", Sensitivity.y);
}

void CameraPanel::GameUpdate() {
    BaseControl::GameUpdate();
    const SimTouch* touch = HeldTouch(TouchIndex);
    const Vector2 move = touch ? touch->DeltaPosition : Vector2();
    // The filter gets a zero sample in each update without a finger, so old movement doesn't stay
    // in it as the latest input.
    cameraFilter.AddSample(Vector2(move.x * Sensitivity.x, move.y * Sensitivity.y));
}

// ---- Button ----

SerialValue Button::SerializeJSON() const {
    SerialValue d = BaseControl::SerializeJSON();
    d.Set("Toggle", B(Toggle));
    d.Set("HoldDrag", B(HoldDrag));
    d.Set("InvalidateOnDrag", B(InvalidateOnDrag));
    d.Set("HoldTimeout", F(HoldTimeout));
    d.Set("TextureDefault", S(TextureDefault));
    d.Set("TexturePressed", S(TexturePressed));
    return d;
}

void Button::DeserializeJSON(const SerialValue& d) {
    BaseControl::DeserializeJSON(d);
    Read(d, "Toggle", Toggle);
    Read(d, "HoldDrag", HoldDrag);
    Read(d, "InvalidateOnDrag", InvalidateOnDrag);
    Read(d, "HoldTimeout", HoldTimeout);
    Read(d, "TextureDefault", TextureDefault);
    Read(d, "TexturePressed", TexturePressed);
}

void Button::GameUpdate() {
    // Begin and End last one frame.
    if (State == ButtonState::Begin) State = ButtonState::Pressed;
    else if (State == ButtonState::End) State = ButtonState::None;
    // Must follow the step above, since it may call OnTouchDown or OnTouchUp. The other way round,
    // a new Begin would turn into Pressed within the same call and no reader would see it.
    BaseControl::GameUpdate();
    const SimTouch* touch = HeldTouch(TouchIndex);
    // After a cancel the button ignores its finger but keeps the claim until the finger lifts.
    if (!touch || cancelled_) return;
    const bool dragged = touch->Status == TouchStatus::Moving;
    // Two ways to cancel: any movement when InvalidateOnDrag is set, or leaving the box unless
    // HoldDrag allows it.
    if ((InvalidateOnDrag && dragged) || (!HoldDrag && !Contains(touch->Position))) {
        // A cancelled press ends without a release in the toggle's sense.
        cancelled_ = true;
        if (State != ButtonState::None) State = ButtonState::End;
        // Undoes the flip made in OnTouchDown: a toggle that was off goes on with the press and
        // off again with the cancel.
        if (Toggle) toggled_ = !toggled_;
    }
}

void Button::OnTouchDown() {
    BaseControl::OnTouchDown();
    cancelled_ = false;
    State = ButtonState::Begin;
    // A toggle changes when the finger goes down, not when it lifts.
    if (Toggle) toggled_ = !toggled_;
}

void Button::OnTouchUp() {
    BaseControl::OnTouchUp();
    // A cancelled press has already had its End, so lifting the finger must not give a second one.
    if (!cancelled_) State = ButtonState::End;
    cancelled_ = false;
}

// A toggle ignores the hold time. Otherwise the press must last HoldTimeout: with 0.5 s, a button
// down for 0.3 s is not held yet, and with 0 it is held from the first frame.
bool Button::IsHeld() const {
    if (Toggle) return toggled_;
    const bool down = State == ButtonState::Begin || State == ButtonState::Pressed;
    return down && OperationTimer >= HoldTimeout;
}

void Button::Draw(std::vector<ControlBox>& out) const {
    if (!HideGUI) out.push_back({ScreenRect(), InputKey0, IsHeld() ? TexturePressed : TextureDefault});
}

// ---- Pan ----

SerialValue Pan::SerializeJSON() const {
    SerialValue d = BaseControl::SerializeJSON();
    d.Set("Sensitivity", F(Sensitivity));
    d.Set("DoublePan", B(DoublePan));
    return d;
}

void Pan::DeserializeJSON(const SerialValue& d) {
    BaseControl::DeserializeJSON(d);
    Read(d, "Sensitivity", Sensitivity);
    Read(d, "DoublePan", DoublePan);
}

void Pan::DetectTouches() {
    BaseControl::DetectTouches();
    if (!DoublePan) return;
    // The second finger is let go on its own, without OnTouchUp, because the first finger alone
    // decides whether the control is operating.
    if (TouchIndexAux >= 0 && !HeldTouch(TouchIndexAux)) ReleaseTouch(TouchIndexAux);
    // A second finger is looked for only while the first is held.
    if (TouchIndex >= 0 && TouchIndexAux < 0) {
        const int aux = FindStartingTouch(TouchIndex);
        if (aux >= 0) TakeTouch(TouchIndexAux, aux);
    }
}

void Pan::GameUpdate() {
    BaseControl::GameUpdate();
    // Cleared in each update so that a missing finger stops the pan instead of repeating the last
    // movement.
    PanPosition = Vector2();
    const SimTouch* a = HeldTouch(TouchIndex);
    if (!a) return;
    if (!DoublePan) {
        PanPosition = a->DeltaPosition * Sensitivity;
        return;
    }
    // Averages the two movements: 4 and 2 to the right pan by 3 at Sensitivity 1, while a pinch of
    // 5 and -5 cancels to 0.
    if (const SimTouch* b = HeldTouch(TouchIndexAux)) PanPosition = (a->DeltaPosition + b->DeltaPosition) * (0.5f * Sensitivity);
}

void Pan::OnTouchUp() {
    BaseControl::OnTouchUp();
    PanPosition = Vector2();
}

// With DoublePan, one finger alone doesn't hold back the other controls; that starts when the
// second finger lands.
bool Pan::AbortUpdateOtherControls() const { return Operating && (!DoublePan || TouchIndexAux >= 0); }

// ---- two-finger areas ----

void TwoTouchControl::Init(std::shared_ptr<TouchProcessor> processor) {
    BaseControl::Init(std::move(processor));
    // Init replaces the side and the priority set by a constructor or a layout read before it: the
    // 1 that Zoom and Rotate set becomes 2.
    Side = ControlSide::Arbitrary;
    Priority = 2;
}

void TwoTouchControl::DetectTouches() {
    // Shared touches: a two-finger area takes any touch starting inside it, held by others or not.
    for (int* slot : {&TouchIndex, &TouchIndexAux})
        if (*slot >= 0 && !HeldTouch(*slot)) *slot = -1;
    if (!touchProcessor) return;
    for (int i = 0; i < touchProcessor->GetTouchCount(); ++i) {
        const SimTouch& t = touchProcessor->touches[static_cast<size_t>(i)];
        // The index checks keep one finger from filling both slots.
        if (t.Status != TouchStatus::Start || !Contains(t.Position) || i == TouchIndex || i == TouchIndexAux) continue;
        if (TouchIndex < 0) TouchIndex = i;
        else if (TouchIndexAux < 0) TouchIndexAux = i;
    }
    // The area operates only with two fingers, so one press here means a pair, and lifting either
    // finger ends it.
    const bool both = TouchIndex >= 0 && TouchIndexAux >= 0;
    if (both && !Operating) OnTouchDown();
    else if (!both && Operating) OnTouchUp();
}

// Writes a and b only when it returns true.
bool TwoTouchControl::BothHeld(Vector2& a, Vector2& b) const {
    const SimTouch* ta = HeldTouch(TouchIndex);
    const SimTouch* tb = HeldTouch(TouchIndexAux);
    if (!ta || !tb) return false;
    a = ta->Position;
    b = tb->Position;
    return true;
}

bool TwoTouchControl::AbortUpdateOtherControls() const { return Operating; }

void TwoTouchControl::Draw(std::vector<ControlBox>& out) const {
    if (!HideGUI) out.push_back({ScreenRect(), Label(), ""});
}

Zoom::Zoom() {
    PreserveTextureRatio = true;
    DisableInputGroup = InputGroup::None;
    Priority = 1;
}

SerialValue Zoom::SerializeJSON() const {
    SerialValue d = BaseControl::SerializeJSON();
    d.Set("Sensitivity", F(Sensitivity));
    d.Set("ReverseZoom", B(ReverseZoom));
    return d;
}

void Zoom::DeserializeJSON(const SerialValue& d) {
    BaseControl::DeserializeJSON(d);
    Read(d, "Sensitivity", Sensitivity);
    Read(d, "ReverseZoom", ReverseZoom);
}

void Zoom::GameUpdate() {
    BaseControl::GameUpdate();
    Vector2 a, b;
    if (!Operating || !BothHeld(a, b)) {
        ZoomDelta = 0;
        // A negative value means there is no distance to compare with yet. Clearing it here makes
        // the next pinch start from its own finger distance.
        smoothed_ = -1;
        return;
    }
    const float distance = (a - b).Magnitude();
    // The first update of a pinch only records the distance; otherwise the zoom would jump by the
    // whole gap between the fingers.
    if (smoothed_ < 0) {
        smoothed_ = distance;
        ZoomDelta = 0;
        return;
    }
    const float before = smoothed_;
    // Moves part of the way to the real distance: a fifth in a 0.02 s frame, all of it from 0.1 s
    // on. The clamp stops a long frame from overshooting.
    smoothed_ += (distance - smoothed_) * engine::Mathf::Clamp01(10 * engine::Time::DeltaTime());
    // Spreading the fingers gives a negative value. From 200 towards 300 pixels in 0.02 s, the
    // smoothed distance becomes 220 and ZoomDelta is -0.2 at Sensitivity 1, or 0.2 with
    // ReverseZoom.
    ZoomDelta = (before - smoothed_) * 0.01f * Sensitivity * (ReverseZoom ? -1.0f : 1.0f);
}

Rotate::Rotate() {
    PreserveTextureRatio = true;
    DisableInputGroup = InputGroup::None;
    Priority = 1;
}

SerialValue Rotate::SerializeJSON() const {
    SerialValue d = BaseControl::SerializeJSON();
    d.Set("Sensitivity", F(Sensitivity));
    return d;
}

void Rotate::DeserializeJSON(const SerialValue& d) {
    BaseControl::DeserializeJSON(d);
    Read(d, "Sensitivity", Sensitivity);
}

void Rotate::GameUpdate() {
    BaseControl::GameUpdate();
    Vector2 a, b;
    // Two fingers on the same point have no direction between them, so this counts as no angle.
    if (!Operating || !BothHeld(a, b) || (b - a).SqrMagnitude() <= 0) {
        RotateAngle = 0;
        hasAngle_ = false;
        return;
    }
    const float angle = engine::Mathf::Atan2(b.y - a.y, b.x - a.x);
    // The first update of a twist has no earlier angle and gives no turn.
    float step = hasAngle_ ? angle - lastAngle_ : 0;
    // The line's angle wraps at ±π; a step across it is the short way round.
    if (step > engine::Mathf::PI) step -= 2 * engine::Mathf::PI;
    // Going from 3.1 to -3.1 gives a raw step of -6.2, which becomes about 0.08 here.
    if (step < -engine::Mathf::PI) step += 2 * engine::Mathf::PI;
    lastAngle_ = angle;
    hasAngle_ = true;
    // The turn since the last update, not a total: a step of 0.05 radians gives 1 at Sensitivity
    // 1.
    RotateAngle = step * 20 * Sensitivity;
}

}  // namespace mobile
