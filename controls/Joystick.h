#pragma once
#include <memory>
#include <string>

#include "controls/AxisOption.h"
#include "engine/core/Behaviour.h"
#include "engine/input/VirtualInput.h"
#include "engine/math/AnimationCurve.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"

// The move stick: a thumb dragged around a base writes -1 .. 1 on its axes. A floating stick
// (the default) jumps to where the finger goes down.
class Joystick : public engine::Behaviour,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler {
public:
    // Writes value / MovementRange through the response curve on the used axes.
    void UpdateVirtualAxes(const engine::Vector2& value);
    // Thumb and base back to their start places, axes at rest.
    void ResetJoyStick();
    // Moves the thumb toward the pointer (kept on the rim) and gives the offset, each axis
    // clamped to the range.
    engine::Vector2 CalcInput(const engine::PointerEventData& pointer);

    bool DebugLog = false;
    int MovementRange = 100;
    engine::Ref<engine::RectTransform> Thumb;
    engine::Ref<engine::RectTransform> Base;
    bool StaticPosition = false;
    engine::AnimationCurve InputModefaer = engine::AnimationCurve::Linear(0, 0, 1, 1);
    AxisOption axesToUse = AxisOption::Both;
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationFocus(bool focused) override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

private:
    void CacheStart();
    float Written(float v) const;

    bool useX = false;
    bool useY = false;
    std::shared_ptr<engine::VirtualAxis> horizontalVirtualAxis;
    std::shared_ptr<engine::VirtualAxis> verticalVirtualAxis;
    bool started_ = false;
    bool held_ = false;  // a finger (or the mouse) is on the stick
    engine::Vector2 thumbStart_;
    engine::Vector2 baseStart_;
};
