/*
 * Sends each query to the touch layer or to the engine's input, as one static flag says. The flag
 * is read on every call, so a change of mode counts from the next query.
 */
#include "controls/InputWrapper.h"

#include "controls/MobileControls.h"
#include "engine/input/Input.h"

float InputWrapper::GetAxis(const std::string& name) {
    // Only the chosen side is evaluated, so the touch layer's instance is not requested while
    // Mobile is false.
    return Mobile ? MobileControls::Instance()->GetAxis(name) : engine::Input::GetAxis(name);
}

bool InputWrapper::GetButton(const std::string& name) {
    return Mobile ? MobileControls::Instance()->GetButton(name) : engine::Input::GetButton(name);
}

bool InputWrapper::GetButtonDown(const std::string& name) {
    return Mobile ? MobileControls::Instance()->GetButtonDown(name) : engine::Input::GetButtonDown(name);
}

bool InputWrapper::GetButtonUp(const std::string& name) {
    return Mobile ? MobileControls::Instance()->GetButtonUp(name) : engine::Input::GetButtonUp(name);
}

// Zoom, like rotation and pan below, reads as zero outside touch mode.
float InputWrapper::GetZoom(const std::string& name) { return Mobile ? MobileControls::Instance()->GetZoom(name) : 0.0f; }

float InputWrapper::GetRotation(const std::string& name) { return Mobile ? MobileControls::Instance()->GetRotation(name) : 0.0f; }

engine::Vector2 InputWrapper::GetPan(const std::string& name) {
    return Mobile ? MobileControls::Instance()->GetPan(name) : engine::Vector2();
}
