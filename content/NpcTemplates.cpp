#include "content/NpcTemplates.h"

#include "city/BaseNPC.h"
#include "city/HumanoidStatusNPC.h"
#include "city/PedestrianHumanoidController.h"
#include "city/SmartHumanoidController.h"
#include "content/Templates.h"
#include "engine/core/Resources.h"

namespace content {
using engine::GameObject;

namespace {
void BuildNpc(GameObject& root, Faction faction, NPCControllerType quiet) {
    BuildHumanoid(root, false);
    auto* npc = root.AddComponent<HumanoidNPC>();
    npc->Controllers = {
        {NPCControllerType::Smart, engine::Ref<GameObject>(engine::Templates::Get(kNpcSmartControllerTemplate))},
        {NPCControllerType::Pedestrian, engine::Ref<GameObject>(engine::Templates::Get(kNpcPedestrianControllerTemplate))},
    };
    npc->QuietControllerType = quiet;
    npc->RootModel = engine::Ref<GameObject>(&root);
    auto* status = root.AddComponent<HumanoidStatusNPC>();
    status->Faction = faction;
    status->Health.Setup(100, 100);
    status->Ragdoll = engine::Ref<GameObject>(engine::Templates::Get(kNpcRagdollTemplate));
    status->RagdollWakeUper = engine::Ref<GameObject>(engine::Templates::Get(kRagdollWakeUperTemplate));
    npc->StatusNpc = engine::Ref<BaseStatusNPC>(status);
}
}  // namespace

void RegisterNpcTemplates() {
    RegisterGuardedTemplate(kNpcSmartControllerTemplate, [](GameObject& root) { root.AddComponent<SmartHumanoidController>(); });
    RegisterGuardedTemplate(kNpcPedestrianControllerTemplate,
                            [](GameObject& root) { root.AddComponent<PedestrianHumanoidController>(); });
    RegisterGuardedTemplate(kNpcRagdollTemplate, BuildRagdoll);
    RegisterGuardedTemplate(kNpcHumanTemplate, [](GameObject& root) { BuildNpc(root, Faction::Civilian, NPCControllerType::Pedestrian); });
    RegisterGuardedTemplate(kNpcCopTemplate, [](GameObject& root) { BuildNpc(root, Faction::Police, NPCControllerType::Pedestrian); });
}

}  // namespace content
