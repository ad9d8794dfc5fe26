#pragma once
#include <string>

#include "engine/core/ProcessState.h"
#include "engine/math/Vector2.h"

// The alternative presets' door to input: the touch-layout layer while Mobile, else the engine's
// own named axes and buttons. Zoom, rotation and pan exist only on the touch layer.
class InputWrapper {
public:
    static inline bool Mobile = false;  // copied from InputManager::MobileInput every frame
    // Put back by engine::ProcessState::Reset (tests), with the rest of the process.
    static inline const bool kResetsMobile = engine::ProcessState::OnReset([] { Mobile = false; });

    static float GetAxis(const std::string& name);
    static bool GetButton(const std::string& name);      // held
    static bool GetButtonDown(const std::string& name);  // went down this frame
    static bool GetButtonUp(const std::string& name);    // went up this frame
    static float GetZoom(const std::string& name);
    static float GetRotation(const std::string& name);
    static engine::Vector2 GetPan(const std::string& name);
};
