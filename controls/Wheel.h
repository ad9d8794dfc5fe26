#pragma once
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"

namespace controls {

// The steering wheel: the finger turns it about its centre, up to MaxMinRotationAngle either
// way, and "Horizontal" follows the angle (-1 .. 1, positive when turned clockwise: right).
// Released, it springs back to straight.
class Wheel : public engine::Behaviour,
              public engine::IPointerDownHandler,
              public engine::IPointerUpHandler,
              public engine::IDragHandler {
public:
    // axis = -value / MaxMinRotationAngle (value counter-clockwise, the axis to the right).
    void UpdateVirtualAxes(float value);
    // One physics step of the spring back and of the wheel image's turn.
    void TurnWheel();
    // World units per local unit of the rectangle.
    static float ScaleRatio(const engine::RectTransform& rect);

    float CurrentAngle() const { return _currWheelAngle; }
    bool IsSteering() const { return _isSteering; }

    int MovementRange = 100;
    engine::Ref<engine::GameObject> WheelImage;
    float MaxMinRotationAngle = 540;
    float WheelMoveSmoothness = 1;
    std::string horizontalAxisName = "Horizontal";

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void FixedUpdate() override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;

private:
    std::shared_ptr<engine::VirtualAxis> horizontalVirtualAxis;
    engine::Vector3 _startPos;
    engine::Vector3 _tempWheelPos;
    engine::Vector3 _wheelStartPos;
    float _wheelRadius = 0;
    bool _isSteering = false;
    float _currWheelAngle = 0;
    float _angleOld = 0;
    float _angleNew = 0;
    engine::Ref<engine::Transform> wheelTransform;
};

}  // namespace controls
