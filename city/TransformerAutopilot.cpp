#include "city/TransformerAutopilot.h"

#include "character/HitEntity.h"
#include "character/PlayerManager.h"
#include "character/Transformer.h"
#include "city/BaseNPC.h"
#include "city/PoolTake.h"
#include "city/TrafficManager.h"
#include "engine/core/Log.h"
#include "framework/PoolManager.h"
#include "vehicles/DrivableVehicle.h"

namespace {
void ReturnOrDestroy(engine::GameObject* object) {
    if (!object) return;
    if (!PoolManager::IsInitialized() || !PoolManager::Instance().ReturnToPool(object)) engine::Destroy(object);
}
}  // namespace

void TransformerAutopilot::DropPassangers() {
    DrivableVehicle* vehicle = Vehicle();
    HaltForDrop();
    const CarTransformer* marker = vehicle ? vehicle->GetComponent<CarTransformer>() : nullptr;
    engine::GameObject* robotTemplate = marker ? marker->NPCRobotPrefab.Get() : nullptr;
    engine::GameObject* robot =
        robotTemplate ? TakeFromPool(robotTemplate, vehicle->transform().Position(), vehicle->transform().Rotation()) : nullptr;
    Transformer* body = robot ? robot->GetComponent<Transformer>() : nullptr;
    if (!body) {
        // No robot to stand up: the car stays where it stopped, as a car without a driver.
        engine::Log::Error("Robot car '" + (vehicle ? vehicle->gameObject().Name() : std::string("?")) + "' has no robot to become");
        ReturnOrDestroy(robot);
        return;
    }
    transformer = robot;
    PoolManager& pool = PoolManager::Instance();
    engine::Ref<Transformer> bodyRef(body);
    pool.AddBeforeReturnEvent(robot, [bodyRef](engine::GameObject*) {
        if (TrafficManager::IsInitialized()) TrafficManager::Instance().FreeTransformerVehicleSlot();
        if (Transformer* t = bodyRef.Get()) t->DeInit();
    });
    if (HitEntity* status = robot->GetComponent<HitEntity>()) {
        engine::Ref<TransformerAutopilot> self(this);
        engine::Ref<engine::GameObject> robotRef(robot);
        // A pilot reused from the pool hears only the death of its own latest robot.
        status->DiedEvent.Add(*this, [self, robotRef] {
            if (TransformerAutopilot* a = self.Get(); a && a->transformer.Get() == robotRef.Get()) a->DropedCopKillEvent();
        });
    }
    if (BaseNPC* npc = robot->GetComponent<BaseNPC>(); npc && npc->WaterSensor) npc->WaterSensor->Reset();
    PlayerManager* players = PlayerManager::Instance();
    HitEntity* player = players ? players->Player.Get() : nullptr;
    // Off the car first: the car goes back to its pool as the robot stands up, and would take its
    // seated pilot with it.
    transform().SetParent(nullptr, true);
    body->currentForm = TransformerForm::Car;
    body->transformationTryTime = -body->transformationTryCD;  // a fresh robot's first change is never refused as too soon
    body->Transform(vehicle ? &vehicle->gameObject() : nullptr, player);
    if (TrafficManager::IsInitialized()) TrafficManager::Instance().TakeTransformerVehicleSlot();
    // The pilot's work is done: back to its pool (its before-return event frees the car's slot).
    ReturnOrDestroy(&gameObject());
}

void TransformerAutopilot::ChangeDropedCopKillEvent() {
    if (engine::GameObject* robot = transformer.Get())
        if (HitEntity* status = robot->GetComponent<HitEntity>()) status->DiedEvent.RemoveOwner(*this);
    transformer = {};
}
