/*
 * Tracks water through trigger events and finds the ground or water surface below with one
 * downward ray. The triggers keep a count that CheckSurface turns into inWater_, while the ray
 * sets the heights and the two "above" flags.
 */
#include "character/SurfaceSensor.h"

#include <algorithm>
#include <array>
#include <span>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

namespace {
int WaterLayer() {
    static const int layer = engine::LayerMask::NameToLayer("Water");
    return layer;
}
}  // namespace

void WaterSensor::Reset() {
    waterTriggersCount = 0;
    lastEnteredTrigger = {};
    inWater_ = aboveWater_ = false;
    waterHeight = defaultSurfaceHeight;
}

void WaterSensor::OnTriggerEnter(engine::Collider& other) {
    // A repeated enter from the latest trigger is not counted twice.
    if (other.gameObject().Layer() != WaterLayer() || lastEnteredTrigger.Get() == &other) return;
    waterHeight = other.transform().Position().y;
    lastEnteredTrigger = engine::Ref<engine::Collider>(&other);
    ++waterTriggersCount;
}

void WaterSensor::OnTriggerExit(engine::Collider& other) {
    if (other.gameObject().Layer() != WaterLayer()) return;
    if (lastEnteredTrigger.Get() == &other) lastEnteredTrigger = {};
    // Held at zero because an exit can arrive for a trigger entered before Reset cleared the
    // count.
    waterTriggersCount = std::max(0, waterTriggersCount - 1);
}

void SurfaceSensor::CheckSurface() {
    inWater_ = waterTriggersCount > 0;
    std::array<engine::RaycastHit, 10> hits;
    engine::Ray ray(transform().Position() + TransformPositionOffset, engine::Vector3::Down());
    int n = engine::Physics::RaycastNonAlloc(ray, std::span<engine::RaycastHit>(hits), CheckingRayLenght, SurfaceLayerMask);
    AboveGround = aboveWater_ = false;
    // Hits are not assumed to be sorted, so the highest point wins: ground at 1.0 and 2.5 gives
    // 2.5. The first hit of each kind replaces the old height, and with no hit the old height
    // stays while its flag is false.
    for (int i = 0; i < n; ++i) {
        engine::GameObject* go = hits[i].gameObject();
        if (!go || go == &gameObject()) continue;
        const float h = hits[i].point.y;
        if (go->Layer() == WaterLayer()) {
            waterHeight = aboveWater_ ? std::max(waterHeight, h) : h;
            aboveWater_ = true;
        } else {
            groundHeight = AboveGround ? std::max(groundHeight, h) : h;
            AboveGround = true;
        }
    }
    // Being in water excludes being above it.
    if (inWater_) aboveWater_ = false;
}
