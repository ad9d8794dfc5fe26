/*
 * Builds a small NPC for tests. Npc::Make puts a collider, a root and a status on one object,
 * gives the root two controller templates to choose from, and creates a separate hips object that
 * takes the place of a ragdoll. The status overrides both ragdoll replacements, so a test can
 * count the calls and read their arguments. The controller accessors ask the root on each call, so
 * they follow a switch made after Make has returned.
 */
#pragma once
#include "city/BaseNPC.h"
#include "city/HumanoidStatusNPC.h"
#include "city/SmartHumanoidController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace npc_testing {

// An NPC status whose ragdoll is a free body standing for its hips; it records how it was ragdolled.
class TestNpc : public HumanoidStatusNPC {
public:
    engine::Ref<engine::Transform> hips;
    int ragdolled = 0;
    bool wakes = false;
    // Stays at -1 until the health overload runs, so a recorded health of 0 differs from no call.
    float ragdollHealth = -1;
    using HumanoidStatusNPC::ReplaceOnRagdoll;
    // Hands out the object that owns the hips, so the ragdoll and GetRagdollHips lead to the same
    // body. With no hips set, the ragdoll becomes null.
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
class QuietController : public BaseControllerNPC {};

inline engine::GameObject* ControllerTemplate(const char* name, bool smart) {
    // A name is registered once and then reused, so the smart flag counts only on the first call
    // for that name.
    if (!engine::Templates::IsRegistered(name))
        engine::Templates::Register(name, [smart](engine::GameObject& root) {
            if (smart) root.AddComponent<SmartHumanoidController>();
            else root.AddComponent<QuietController>();
        });
    return engine::Templates::Get(name);
}

// An NPC at `at`: a box collider, a quiet controller (current; the smart one comes when it is
// switched to), its status, and a gravity-free hips body beside it.
struct Npc {
    TestNpc* status = nullptr;
    BaseNPC* root = nullptr;
    engine::BoxCollider* collider = nullptr;
    engine::Rigidbody* hips = nullptr;

    BaseControllerNPC* controller() const { return root->CurrentController(); }
    // Null while the current controller is of another type, as it is right after Make.
    SmartHumanoidController* smart() const { return dynamic_cast<SmartHumanoidController*>(controller()); }

    static Npc Make(const engine::Vector3& at, bool ragdollable) {
        Npc n;
        engine::GameObject* object = engine::GameObject::Create("Npc");
        object->transform().SetPosition(at);
        n.collider = object->AddComponent<engine::BoxCollider>(engine::Vector3(0.5f, 1.8f, 0.5f));
        n.root = object->AddComponent<BaseNPC>();
        n.root->Controllers = {{NPCControllerType::Simple, engine::Ref<engine::GameObject>(ControllerTemplate("TestQuietController", false))},
                               {NPCControllerType::Smart, engine::Ref<engine::GameObject>(ControllerTemplate("TestSmartController", true))}};
        n.root->ChangeController(NPCControllerType::Simple);
        n.status = object->AddComponent<TestNpc>();
        n.status->Ragdollable = ragdollable;
        // The status and the root point at each other, so both components must exist before these
        // two links are made.
        n.status->BaseNPC = engine::Ref<BaseNPC>(n.root);
        n.root->StatusNpc = engine::Ref<BaseStatusNPC>(n.status);
        engine::GameObject* hips = engine::GameObject::Create("hips");
        hips->transform().SetPosition(at);
        n.hips = hips->AddComponent<engine::Rigidbody>();
        n.hips->SetUseGravity(false);
        n.status->hips = engine::Ref<engine::Transform>(&hips->transform());
        return n;
    }
};

}  // namespace npc_testing
