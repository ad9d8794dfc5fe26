/*
 * Shows the offer panel when a collider tagged Player enters the zone and hides it when one
 * leaves.
 */
#include "vehicles/VehicleReward.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

// The kind is the array index itself, so its values must stay within 0 to 3.
VehicleReward* VehicleReward::instance(VehicleRewardKind kind) { return instances_[static_cast<size_t>(kind)].Get(); }

void VehicleReward::Awake() { instances_[static_cast<size_t>(Kind)] = this; }

void VehicleReward::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    if (engine::GameObject* panel = RewardedPanel.Get()) panel->SetActive(true);
}

void VehicleReward::OnTriggerExit(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    if (engine::GameObject* panel = RewardedPanel.Get()) panel->SetActive(false);
}
