#pragma once
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "common/WeaponEnumerations.h"

// What the weapons take of the shop's items until the item registry exists: a weapon item is its
// ID and its weapon template, an ammunition item its ID, type and stack size.
struct WeaponItem {
    int32_t ID = 0;
    engine::Ref<engine::GameObject> WeaponPrefab;  // a template carrying a Weapon
};

struct AmmoItem {
    int32_t ID = 0;
    AmmoTypes AmmoType = AmmoTypes::None;
    int32_t PerStackAmount = 0;
};
