/*
 * Checks the surface once, then binds the sensor to its entity.
 */
#include "character/CharacterWaterSensor.h"

#include "character/HitEntity.h"

void CharacterWaterSensor::Init(HitEntity* hitEntity) {
    CheckSurface();
    currentHitEntity = hitEntity;
}
