#pragma once
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/ui/EventHandlers.h"

// A HUD button of the virtual-input layer: presses its named virtual button while a finger is on
// it. Other widgets use it to press and release names of their own.
class ButtonHandler : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    void SetDownState(std::string_view name);
    void SetUpState(std::string_view name);

    std::string Name;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    // A button hidden while held would stay held for ever.
    void OnDisable() override;

private:
    bool pressed_ = false;
};
