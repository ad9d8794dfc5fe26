#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

// On a trigger collider of the player: reports the vehicles it touches to the interactions
// manager, as candidates for the Get-In button (also while seated: the manager reads them only on
// foot), as navigation obstacles while the player walks to a door; and the metro stations it
// touches, for the metro button.
class CharacterSensor : public engine::Behaviour {
public:
    void OnTriggerStay(engine::Collider& other) override;
};

// Hides its models while the player is seated in a vehicle (a roof that would hide the driver).
class HideMe : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> Models;
    bool isHiden = false;
    void Update() override;
};
