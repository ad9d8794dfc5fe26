#pragma once
#include "engine/core/GameObject.h"

class CharacterStat;

namespace content {

inline constexpr const char* kWorldHealthBar = "WorldHealthBar";

// A health bar floating over a character's head, turned to the camera, shown only while the
// stat is neither full nor empty; the stat drives it.
void AddWorldHealthBar(engine::GameObject& character, CharacterStat& health);

}  // namespace content
