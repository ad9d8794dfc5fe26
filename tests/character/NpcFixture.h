#pragma once
#include "city/HumanoidStatusNPC.h"
#include "city/SmartHumanoidController.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace npc_testing {

// An NPC status whose ragdoll is a free body standing for its hips; it records how it was ragdolled.
class TestNpc : public HumanoidStatusNPC {
public:
    engine::Ref<engine::Transform> hips;
    int ragdolled = 0;
    bool wakes = false;
    float ragdollHealth = -1;
    void ReplaceOnRagdoll(bool canWakeUp, engine::GameObject*& ragdoll) override {
        ++ragdolled;
        wakes = canWakeUp;
        ragdoll = hips ? &hips->gameObject() : nullptr;
    }
    void ReplaceOnRagdoll(float health, engine::GameObject*& ragdoll) override {
        ++ragdolled;
        ragdollHealth = health;
        ragdoll = hips ? &hips->gameObject() : nullptr;
    }
    engine::Transform* GetRagdollHips() const override { return hips.Get(); }
};
class QuietController : public engine::Behaviour {};

// An NPC at `at`: a box collider, a quiet controller (current) and a disabled smart one, its
// status, and a gravity-free hips body beside it.
struct Npc {
    TestNpc* status = nullptr;
    engine::BoxCollider* collider = nullptr;
    QuietController* quiet = nullptr;
    SmartHumanoidController* smart = nullptr;
    engine::Rigidbody* hips = nullptr;

    static Npc Make(const engine::Vector3& at, bool ragdollable) {
        Npc n;
        engine::GameObject* object = engine::GameObject::Create("Npc");
        object->transform().SetPosition(at);
        n.collider = object->AddComponent<engine::BoxCollider>(engine::Vector3(0.5f, 1.8f, 0.5f));
        auto* root = object->AddComponent<BaseNPC>();
        n.quiet = object->AddComponent<QuietController>();
        n.smart = object->AddComponent<SmartHumanoidController>();
        n.smart->SetEnabled(false);
        root->Controllers = {{NPCControllerType::Dummy, engine::Ref<engine::Behaviour>(n.quiet)},
                             {NPCControllerType::Smart, engine::Ref<engine::Behaviour>(n.smart)}};
        root->currentNpcController = engine::Ref<engine::Behaviour>(n.quiet);
        n.status = object->AddComponent<TestNpc>();
        n.status->Ragdollable = ragdollable;
        n.status->BaseNPC = engine::Ref<BaseNPC>(root);
        engine::GameObject* hips = engine::GameObject::Create("hips");
        hips->transform().SetPosition(at);
        n.hips = hips->AddComponent<engine::Rigidbody>();
        n.hips->SetUseGravity(false);
        n.status->hips = engine::Ref<engine::Transform>(&hips->transform());
        return n;
    }
};

}  // namespace npc_testing
