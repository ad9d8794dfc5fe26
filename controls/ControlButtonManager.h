#pragma once
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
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
