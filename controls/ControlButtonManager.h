#pragma once
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/EventHandlers.h"
#include "engine/input/VirtualInput.h"

// A pedal axis written by HUD button events (press: SetAxis(1), release: SetAxis(0) and the
// like, set with the HUD); registered only while enabled.
class ControlButtonManager : public engine::Behaviour {
public:
    void SetAxis(float value);

    std::string AxisName = "Vertical";
    std::shared_ptr<engine::VirtualAxis> VirtualAxis;

    const engine::MessageTable* Messages() const override;
    void OnEnable() override;
    void OnDisable() override;
};

// A HUD button driving a ControlButtonManager: while a finger is on it the axis reads `Value` (the
// gas pedal 1, the brake -1). Lifting it, or hiding it while held, puts the axis back to 0 unless
// another button has written it since.
class ControlButtonPress : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    engine::Ref<ControlButtonManager> Manager;
    float Value = 1;

    bool IsPressed() const { return pressed_; }
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnDisable() override;

private:
    void Release();
    bool pressed_ = false;
};
