#pragma once
#include <vector>

#include "character/BaseStatusNPC.h"
#include "city/SmartHumanoidController.h"
#include "common/RopePull.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"

enum class NPCControllerType : int32_t { Dummy = 0, Smart = 1 };

// The root of an NPC: its controllers, one of them active.
class BaseNPC : public engine::Behaviour {
public:
    engine::Ref<engine::Behaviour> currentNpcController;
    // The controllers by type; ChangeController switches between them.
    std::vector<std::pair<NPCControllerType, engine::Ref<engine::Behaviour>>> Controllers;

    // Switches to the controller of the type and returns it; null (nothing switched) without one.
    engine::Behaviour* ChangeController(NPCControllerType type) {
        for (auto& [kind, controller] : Controllers) {
            if (kind != type || !controller) continue;
            if (engine::Behaviour* current = currentNpcController.Get(); current && current != controller.Get())
                current->SetEnabled(false);
            controller->SetEnabled(true);
            currentNpcController = controller;
            return controller.Get();
        }
        return nullptr;
    }
};

// The status of a humanoid NPC. Its body and ragdoll come with the NPCs; until then the ragdoll
// operations are hooks a body overrides (none of them does anything here).
class HumanoidStatusNPC : public BaseStatusNPC, public IRopePullable {
public:
    bool Ragdollable = true;
    engine::Ref<::BaseNPC> BaseNPC;

    // Replaces the NPC by its ragdoll, one that may wake up / one with the given health; `ragdoll`
    // is the ragdoll object, or null.
    virtual void ReplaceOnRagdoll(bool canWakeUp, engine::GameObject*& ragdoll) { (void)canWakeUp, ragdoll = nullptr; }
    virtual void ReplaceOnRagdoll(float health, engine::GameObject*& ragdoll) { (void)health, ragdoll = nullptr; }
    // Replaces the NPC by its ragdoll and throws it with `force` (a blast); the NPC bodies fill it in.
    virtual void ReplaceOnRagdoll(bool canWakeUp, const engine::Vector3& force) { (void)canWakeUp, (void)force; }
    // The hips of the current ragdoll, or null.
    virtual engine::Transform* GetRagdollHips() const { return nullptr; }

    // The NPC turns on `attacker`: its smart controller, when it has one, takes it as a target and
    // arms the return to the quiet controller afterwards.
    void TurnOn(HitEntity* attacker) {
        ::BaseNPC* root = BaseNPC.Get();
        if (!root) return;
        if (auto* smart = dynamic_cast<SmartHumanoidController*>(root->ChangeController(NPCControllerType::Smart))) {
            smart->AddTarget(attacker, false);
            smart->InitBackToDummyLogic();
        }
    }

    // The player's rope pulls the NPC over: unless it cannot fall, it turns on the puller and is
    // pulled by the hips of a ragdoll that may wake up.
    engine::Rigidbody* FallForRopePull(HitEntity* puller) override {
        if (!Ragdollable) return nullptr;
        TurnOn(puller);
        engine::GameObject* ragdoll = nullptr;
        ReplaceOnRagdoll(true, ragdoll);
        engine::Transform* hips = GetRagdollHips();
        return hips ? hips->gameObject().GetComponent<engine::Rigidbody>() : nullptr;
    }
};
