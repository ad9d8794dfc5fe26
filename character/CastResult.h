#pragma once
#include <cstdint>

#include "character/HitEntity.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

// How the aiming ray classes what it hit.
enum class TargetType : int32_t {
    Enemy = 0,
    Default = 1,
    UseObject = 2,
    None = 3,
};

// The outcome of one aiming ray. A fresh record has hit nothing (`None`), so a caller that checks
// for an enemy never acts on it.
struct CastResult {
    engine::Ref<engine::GameObject> TargetObject;
    engine::Vector3 HitPosition;
    ::TargetType TargetType = ::TargetType::None;
    engine::Ref<::HitEntity> HitEntity;
    engine::Vector3 HitVector;
    float RayLength = 0;
};
