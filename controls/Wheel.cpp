#include "controls/Wheel.h"

#include <cmath>

#include "controls/WidgetAxes.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

namespace controls {
namespace {
// Unit direction in the screen plane, or none when the points coincide (no angle to take).
bool DirectionOf(const engine::Vector2& to, const engine::Vector3& from, engine::Vector2& direction) {
    const engine::Vector2 d(to.x - from.x, to.y - from.y);
    if (d.Magnitude() <= 1e-5f) return false;
    direction = d / d.Magnitude();
    return true;
}
}  // namespace

float Wheel::ScaleRatio(const engine::RectTransform& rect) {
    const engine::Vector3 step = engine::Vector3::One();
    const engine::Vector3 local = rect.transform().InverseTransformVector(step);
    const float m = local.Magnitude();
    return m > 0 ? step.Magnitude() / m : 1.0f;
}

void Wheel::OnEnable() { horizontalVirtualAxis = RegisterAxis(horizontalAxisName); }

void Wheel::OnDisable() { RemoveAxis(horizontalVirtualAxis); }

void Wheel::Start() {
    if (!WheelImage) return;
    wheelTransform.Reset(&WheelImage->transform());
    _startPos = _wheelStartPos = wheelTransform->Position();
    if (auto* rect = WheelImage->GetComponent<engine::RectTransform>())
        _wheelRadius = rect->GetRect().height / 2.0f * ScaleRatio(*rect);
}

void Wheel::UpdateVirtualAxes(float value) {
    const float limit = MaxMinRotationAngle != 0 ? MaxMinRotationAngle : 1.0f;
    // The angle counts counter-clockwise, the steering axis to the right (as the D key and the
    // move stick): a wheel turned left steers left.
    WriteAxis(horizontalVirtualAxis, -value / limit);
}

void Wheel::OnPointerDown(engine::PointerEventData& eventData) {
    engine::Vector2 direction;
    if (!DirectionOf(eventData.position, _startPos, direction)) direction = engine::Vector2::Zero();
    // The wheel slides so that its rim lies under the finger.
    _tempWheelPos = engine::Vector3(eventData.position.x - direction.x * _wheelRadius,
                                    eventData.position.y - direction.y * _wheelRadius, _startPos.z);
    if (wheelTransform) wheelTransform->SetPosition(_tempWheelPos);
    OnDrag(eventData);
}

void Wheel::OnDrag(engine::PointerEventData& eventData) {
    engine::Vector2 direction;
    if (!DirectionOf(eventData.position, _tempWheelPos, direction)) return;  // on the centre: no angle
    const float b = std::atan2(direction.y, direction.x) * engine::Mathf::Rad2Deg;
    _angleOld = _isSteering ? _angleNew : b;
    _isSteering = true;
    _angleNew = b;
    float delta = b - _angleOld;
    if (delta > 180.0f) delta -= 360.0f;
    else if (delta < -180.0f) delta += 360.0f;
    if (std::fabs(delta) > 90.0f) delta = 0;  // a jump, not a turn
    _currWheelAngle = engine::Mathf::Clamp(_currWheelAngle + delta, -MaxMinRotationAngle, MaxMinRotationAngle);
    UpdateVirtualAxes(_currWheelAngle);
}

void Wheel::OnPointerUp(engine::PointerEventData&) {
    _isSteering = false;
    transform().SetPosition(_startPos);
    if (wheelTransform) wheelTransform->SetPosition(_wheelStartPos);
}

void Wheel::FixedUpdate() { TurnWheel(); }

void Wheel::TurnWheel() {
    if (!_isSteering && _currWheelAngle != 0) {
        const float fraction = engine::Mathf::Clamp(engine::Time::FixedDeltaTime() * WheelMoveSmoothness, 0.0f, 1.0f);
        _currWheelAngle -= _currWheelAngle * fraction;
        UpdateVirtualAxes(_currWheelAngle);
    }
    if (wheelTransform) wheelTransform->SetLocalRotation(engine::Quaternion::Euler(0, 0, _currWheelAngle));
}

}  // namespace controls
