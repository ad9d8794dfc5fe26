#pragma once
#include <string>
#include <vector>

#include "controls/ButtonHandler.h"
#include "controls/JoyPad.h"
#include "controls/TouchPad.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/EventHandlers.h"

// The look/aim button: while held, the look pad gives way to the aim pad, driven by the same
// finger, and its buttons ("Aim" and "Fire") are held.
class LookControlsSwitcher : public engine::Behaviour,
                             public engine::IPointerDownHandler,
                             public engine::IPointerUpHandler {
public:
    // Back to looking: aim pad off and at rest, look pad on, every button released.
    void ResertLookControlsSwitcher();

    engine::Ref<::TouchPad> TouchPad;
    engine::Ref<::JoyPad> JoyPad;
    engine::Ref<::ButtonHandler> ButtonHandler;
    std::vector<std::string> InputButtons{"Aim", "Fire"};

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationFocus(bool focused) override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

private:
    bool pressed_ = false;
};
