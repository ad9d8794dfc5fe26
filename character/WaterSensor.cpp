/*
 * Tracks whether a body is in water, and in SurfaceSensor also what lies below it. Trigger enters
 * and exits on the water layer keep a count, and CheckSurface turns that count into state on each
 * physics step. SurfaceSensor replaces that check with one that adds a downward ray, so both the
 * triggers and the ray can write waterHeight.
 */
#include "character/WaterSensor.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/math/Ray.h"
#include "engine/physics/Physics.h"
#include "framework/GameManager.h"

int WaterSensor::WaterLayerNumber = -1;

void WaterSensor::Awake() {
    // The layer number is shared by all sensors; while it is still -1, the next sensor to wake
    // looks again.
    if (WaterLayerNumber == -1) WaterLayerNumber = engine::LayerMask::NameToLayer("Water");
    if (!sensorCollider) sensorCollider = GetComponent<engine::Collider>();
}

void WaterSensor::Start() { gameIsStarted = true; }

void WaterSensor::OnEnable() {
    if (DebugLog && GameManager::ShowDebugs) engine::Log::Info("Сенсор воды проснулся.");
}

void WaterSensor::Init() { CheckSurface(); }

void WaterSensor::Reset() {
    waterTriggersCount = 0;
    lastEnteredTrigger = nullptr;
    currSurfaceStatePack = SurfaceStatePack{};
    // Until a new contact sets it, the reported height is the far-down default and not the last
    // pool's surface.
    waterHeight = defaultSurfaceHeight;
}

void WaterSensor::FixedUpdate() { CheckSurface(); }

void WaterSensor::CheckSurface() { currSurfaceStatePack.InWater = waterTriggersCount > 0; }

void WaterSensor::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().Layer() != WaterLayerNumber || lastEnteredTrigger.Get() == &other) return;
    // The surface is the volume's top (our water volumes are placed by their centre).
    waterHeight = other.GetBounds().Max().y;
    lastEnteredTrigger = &other;
    ++waterTriggersCount;
    if (DebugLog)
        engine::Log::Info("Вошел в триггер: " + std::to_string(waterTriggersCount) + " " + other.Name());
}

void WaterSensor::OnTriggerExit(engine::Collider& other) {
    if (other.gameObject().Layer() != WaterLayerNumber) return;
    // Forgetting the collider lets a later enter of the same volume count again.
    if (lastEnteredTrigger.Get() == &other) lastEnteredTrigger = nullptr;
    waterTriggersCount = std::max(0, waterTriggersCount - 1);
    if (DebugLog && GameManager::ShowDebugs)
        engine::Log::Info("Вышел из триггера: " + std::to_string(waterTriggersCount));
}

void SurfaceSensor::CheckSurface() {
    currSurfaceStatePack.InWater = waterTriggersCount > 0;
    const engine::Ray ray(transform().Position() + TransformPositionOffset, engine::Vector3::Down());
    const int count = engine::Physics::RaycastNonAlloc(ray, currentHits, CheckingRayLenght, SurfaceLayerMask);
    // Cleared before the loop because the flags also tell whether a height from this cast exists
    // yet.
    currSurfaceStatePack.AboveGround = false;
    currSurfaceStatePack.AboveWater = false;
    for (int i = 0; i < count; ++i) {
        const engine::RaycastHit& hit = currentHits[static_cast<size_t>(i)];
        engine::GameObject* object = hit.gameObject();
        if (!object) continue;
        const float height = hit.point.y;
        if (object->Layer() == WaterLayerNumber) {
            // The first water hit replaces the height of earlier steps and further hits keep the
            // highest: 0.4 then 1.2 gives 1.2. Without a hit the old height stays, so read it
            // together with the flag.
            waterHeight = currSurfaceStatePack.AboveWater ? std::max(waterHeight, height) : height;
            currSurfaceStatePack.AboveWater = true;
        } else {
            groundHeight = currSurfaceStatePack.AboveGround ? std::max(groundHeight, height) : height;
            currSurfaceStatePack.AboveGround = true;
        }
    }
    // A body in water can still have a water surface in the ray's reach; being in it takes
    // precedence.
    if (currSurfaceStatePack.InWater) currSurfaceStatePack.AboveWater = false;
}
