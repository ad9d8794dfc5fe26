/*
 * Stores display settings in InputSystem; reads without that module give its defaults, and setters
 * create it only after their checks pass.
 */
#include "engine/input/Screen.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace engine {

int Screen::Width() {
    const InputSystem* in = InputSystem::Find();
    return in ? in->screenWidth : InputSystem::kDefaultScreenWidth;
}

int Screen::Height() {
    const InputSystem* in = InputSystem::Find();
    return in ? in->screenHeight : InputSystem::kDefaultScreenHeight;
}

float Screen::Dpi() {
    const InputSystem* in = InputSystem::Find();
    return in ? in->screenDpi : InputSystem::kDefaultScreenDpi;
}

void Screen::SetResolution(int width, int height) {
    if (width < 1 || height < 1) {
        Log::Error("Screen resolution " + std::to_string(width) + " x " + std::to_string(height) +
                   " refused: both sides must be at least 1");
        return;
    }
    InputSystem& in = InputSystem::Current();
    in.screenWidth = width;
    in.screenHeight = height;
}

void Screen::SetDpi(float dpi) {
    // A NaN is not less than 0, so the finite test is what keeps it out; 0 itself is accepted.
    if (!std::isfinite(dpi) || dpi < 0) {
        Log::Error("Screen dpi refused: must be 0 (unknown) or more");
        return;
    }
    InputSystem::Current().screenDpi = dpi;
}

int Screen::SleepTimeout() {
    const InputSystem* in = InputSystem::Find();
    // The fallback equals the -2 that sleepTimeout starts with, so the answer does not change when
    // another call first creates the module.
    return in ? in->sleepTimeout : kSystemSetting;
}

void Screen::SetSleepTimeout(int value) { InputSystem::Current().sleepTimeout = value; }

}  // namespace engine
