#pragma once
#include <memory>
#include <string>

#include "controls/AxisOption.h"
#include "engine/core/Behaviour.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"

// The aim pad: a pad and a stick in one. The pad part writes the finger's movement; while the
// finger rests the stick part (thumb offset from a base that follows it) keeps the aim turning.
class JoyPad : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    void UpdateVirtualAxes(const engine::Vector2& value);
    // Images back to their start, not dragging, axes at rest.
    void ResetJoyPad();
    // Thumb and base back to their start places.
    void ResetJoypadPosition();
    // Per axis: a dead zone of JoySensitivityLimit x MovementRange, then -1 .. 1.
    engine::Vector2 GetJoyValue(const engine::Vector2& localThumbPos) const;
    // The per-value dead-zone formula without the division by the range.
    static float ClampTwoSided(float subject, float maxVal, float minLimit);
    // Caches the start places once (the look/aim switcher calls it for a pad that starts off).
    void EnsureStarted();

    int MovementRange = 100;
    engine::Ref<engine::RectTransform> Thumb;
    engine::Ref<engine::RectTransform> Base;
    AxisOption AxesToUse = AxisOption::Both;
    std::string HorizontalAxisName = "Horizontal";
    std::string VerticalAxisName = "Vertical";
    ::ControlStyle PadControlStyle = ::ControlStyle::Swipe;
    bool UseJoy = true;
    float JoySensitivity = 1;
    float JoySensitivityLimit = 0;
    float Multipler = 1;
    bool UsePad = true;

    bool dragging = false;
    int pointerData = 0;
    engine::Vector3 onDownPosition;
    engine::Vector3 pointerDelta;
    engine::Vector3 previousTouchPos;
    float maxScreenSide = 1;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

private:
    bool useX = false;
    bool useY = false;
    std::shared_ptr<engine::VirtualAxis> horizontalVirtualAxis;
    std::shared_ptr<engine::VirtualAxis> verticalVirtualAxis;
    engine::Vector2 lastKnown_;
    bool started_ = false;
    engine::Vector2 thumbStart_;
    engine::Vector2 baseStart_;
};
