#pragma once
#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

// A muzzle effect object of the weapon manager (gunshots, laser shots): placed at the muzzle and
// aimed along the shot for each shot; its own particles do the rest.
class GunSFX : public engine::Behaviour {
public:
    // Moves the object to `pos` and turns its forward axis to `direction`.
    void Emit(const engine::Vector3& pos, const engine::Vector3& direction);
};
