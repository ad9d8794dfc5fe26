#pragma once
#include <memory>
#include <string>

#include "controls/AxisOption.h"
#include "engine/core/Behaviour.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/EventHandlers.h"

// The look pad: while a finger is on it, writes the finger's movement on its axes every frame.
class TouchPad : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    void UpdateVirtualAxes(const engine::Vector2& value);

    AxisOption AxesToUse = AxisOption::Both;
    float Sensitivity = 1;
    ::ControlStyle ControlType = ::ControlStyle::Look;
    std::string HorizontalAxisName = "Horizontal";
    std::string VerticalAxisName = "Vertical";

    bool dragging = false;
    int pointerData = 0;  // the pointer being followed
    engine::Vector3 onDownPosition;
    engine::Vector3 previousTouchPos;
    engine::Vector3 pointerDelta;
    engine::Vector3 lastInput;
    float maxScreenSide = 1;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

private:
    bool useX = false;
    bool useY = false;
    std::shared_ptr<engine::VirtualAxis> horizontalVirtualAxis;
    std::shared_ptr<engine::VirtualAxis> verticalVirtualAxis;
    engine::Vector2 lastKnown_;
};

namespace controls {
// The per-frame movement of a pad by its style; p, previous and onDown are screen points.
engine::Vector2 PadDelta(ControlStyle style, const engine::Vector2& p, const engine::Vector2& previous,
                         const engine::Vector2& onDown, float maxScreenSide);
}  // namespace controls
