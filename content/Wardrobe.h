#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace content {

// A wardrobe by the street: stepping into it puts on its character-model item (the shop gives
// it the first time), stepping in again takes it off. It works once per visit: the player
// walks out of it before it works again.
class WardrobeSpot : public engine::Behaviour {
public:
    static constexpr float kRearmDistance = 2.5f;
    int32_t ItemId = 0;

    void OnTriggerEnter(engine::Collider& other) override;
    void FixedUpdate() override;
    // The player's visit: the item is given or switched.
    void Use();

private:
    bool armed_ = true;
};

// The wardrobe of the second character model, on the sidewalk 11 m up the street from the start.
engine::GameObject* PlaceWardrobe(engine::GameObject& body);

}  // namespace content
