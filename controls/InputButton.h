#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"

// Clicks its UI button whenever the named virtual button goes down (a key or another control
// standing in for a tap).
class InputButton : public engine::Behaviour {
public:
    std::string InputButtonName;

    void Update() override;

private:
    engine::Ref<engine::Button> button;
    bool lookedUp_ = false;
};
