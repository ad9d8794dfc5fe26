#pragma once
#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "framework/PoolManager.h"

// An object of the template from the pool, or null when there is no pool manager or the pool is
// exhausted (its maximum is handed out): the city then spawns or swaps nothing instead of failing.
inline engine::GameObject* TakeFromPool(engine::GameObject* templ, const engine::Vector3& position,
                                        const engine::Quaternion& rotation) {
    if (!templ || !PoolManager::IsInitialized()) return nullptr;
    try {
        return PoolManager::Instance().GetFromPool(templ, position, rotation);
    } catch (const PoolManager::Error&) {
        return nullptr;  // the pool logged its limit
    }
}
