/*
 * Marks its side as blocked on every stay event. The controller clears its side flags after each
 * move, so the mark has to be renewed for as long as the obstacle stays inside.
 */
#include "city/SmartHumanoidCollisionTrigger.h"

#include "city/BaseNPC.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

void SmartHumanoidCollisionTrigger::Awake() {
    if (!HumanoidController) HumanoidController = GetComponentInParent<SmartHumanoidController>();
}

void SmartHumanoidCollisionTrigger::OnTriggerStay(engine::Collider& other) {
    SmartHumanoidController* controller = HumanoidController.Get();
    if (!controller || !controller->IsInited || other.IsTrigger()) return;
    // The NPC's own body (its capsule, its bones) never blocks its way.
    if (BaseNPC* npc = controller->CurrentControlledNpc(); npc && other.transform().IsChildOf(npc->transform())) return;
    controller->UpdateSensorInfo(SensorType);
}
