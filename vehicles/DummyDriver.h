#pragma once
#include "engine/core/Behaviour.h"

// The seated dummy driver of a traffic car (its model and animation come with the NPCs): the
// driver the player drags out when he takes the car.
class DummyDriver : public engine::Behaviour {};
