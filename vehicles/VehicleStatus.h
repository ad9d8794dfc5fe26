#pragma once
#include "character/HitEntity.h"

// The damage status of a vehicle. So far only its place among the damageable entities; the
// vehicle's health, smoke, fire and wreck are built on top of this. It sits on a child of the
// vehicle's root object, which is what goes back to the pool.
class VehicleStatus : public HitEntity {};
