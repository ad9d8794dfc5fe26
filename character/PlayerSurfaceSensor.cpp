#include "character/PlayerSurfaceSensor.h"

#include "character/Player.h"
#include "common/Services.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

void PlayerSurfaceSensor::Start() {
    SurfaceSensor::Start();
    if (!underwaterEffect) underwaterEffect = UnderwaterEffect::Instance();
}

void PlayerSurfaceSensor::FixedUpdate() {
    engine::Ref<PlayerSurfaceSensor> self(this);
    CheckSurface();
    const IPlayerInteractions* pim = Services::Current().interactions.Get();
    if (auto* body = dynamic_cast<Player*>(player.Get()); body && pim && pim->InVehicle()) {
        CountWaterVolumesHere();
        body->CheckDrowning();
        if (!self) return;
    }
    if (UnderwaterEffect* effect = underwaterEffect.Get(); effect && (AboveWater() || InWater())) effect->SetDepth(waterHeight);
}

// What the triggers would have counted at the body's position; the volume last found stands as
// the last entered one, so the enter raised when the collider is on again counts once.
void PlayerSurfaceSensor::CountWaterVolumesHere() {
    if (WaterLayerNumber < 0) return;
    const auto volumes = engine::Physics::OverlapSphere(transform().Position(), 0.05f, 1u << WaterLayerNumber);
    waterTriggersCount = 0;
    lastEnteredTrigger = nullptr;
    for (engine::Collider* volume : volumes) {
        if (!volume || !volume->IsTrigger()) continue;
        ++waterTriggersCount;
        lastEnteredTrigger = volume;
        waterHeight = volume->GetBounds().Max().y;
    }
    currSurfaceStatePack.InWater = waterTriggersCount > 0;
    if (currSurfaceStatePack.InWater) currSurfaceStatePack.AboveWater = false;
}
