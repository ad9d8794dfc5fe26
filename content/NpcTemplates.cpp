/*
 * Builds and registers the templates that street NPCs and seated traffic drivers are made from.
 * One shared body builder takes the faction, quiet controller and temper, so civilians, officers
 * and gang members differ only in those and in their weapons. Controllers are templates of their
 * own, and the body refers to them by type. Since the builders look each other up by name,
 * registration runs from the parts to the things that use them: controllers and ragdoll, then
 * bodies, then drivers.
 */
#include "content/NpcTemplates.h"

#include "character/DriverStatus.h"
#include "character/Player.h"
#include "city/BaseNPC.h"
#include "city/DummyDriver.h"
#include "city/HumanoidStatusNPC.h"
#include "city/DummyNPCSensor.h"
#include "city/PedestrianHumanoidController.h"
#include "city/SimpleHumanoidController.h"
#include "city/SmartHumanoidController.h"
#include "city/SmartHumanoidCollisionTrigger.h"
#include "city/ForceGetOutReset.h"
#include "content/WeaponsSetup.h"
#include "content/Templates.h"
#include "content/WorldHealthBars.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Layers.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"

namespace content {
using engine::GameObject;

namespace {
// Returned by value, so the officer and gang templates each hold their own copy.
NpcWeapon NpcPistol() {
    NpcWeapon w;
    w.Archetype = NpcWeaponArchetype::Ranged;
    w.Damage = 4;
    w.AttackDelay = 1.2f;
    w.RangedFireDistanceNPC = 14;
    w.AmmoType = AmmoTypes::mm9;  // the player's pistol rounds
    return w;
}
// The quiet controllers' obstacle sensor: a trigger at waist height a step ahead of the NPC.
void AddObstacleSensor(GameObject& controller) {
    // A child of the controller's object, not of the NPC body, so it belongs to that one
    // controller.
    GameObject* sensor = GameObject::Create("ObstacleSensor", &controller.transform());
    sensor->SetLayer(engine::LayerMask::NameToLayer("Character"));
    // The box covers heights 0.5 to 1.3 and reaches from 0.6 to 0.9 ahead, so it starts clear of
    // the NPC's middle.
    sensor->transform().SetLocalPosition(engine::Vector3(0, 0.9f, 0.75f));
    // A trigger notices obstacles without pushing them; a solid box here would shove whatever the
    // NPC walks up to.
    sensor->AddComponent<engine::BoxCollider>(engine::Vector3(0.5f, 0.8f, 0.3f))->SetIsTrigger(true);
    sensor->AddComponent<DummyNPCSensor>();
}
// The fighter's obstacle volumes: a box a step ahead at chest height and one beside each shoulder,
// clear of the NPC's own capsule.
void AddObstacleVolumes(GameObject& controller, SmartHumanoidController& smart) {
    // Centres and sizes in the controller's local space. The front box runs from z 0.5 to 1.2 and
    // the side boxes from x 0.4 to 0.8 either way; moving them inwards would make them overlap the
    // NPC itself.
    struct Volume {
        const char* name;
        HumanoidSensorType type;
        engine::Vector3 centre, size;
    } const volumes[] = {
        {"FrontSensor", HumanoidSensorType::Front, {0, 1.0f, 0.85f}, {0.6f, 1.0f, 0.7f}},
        {"RightSensor", HumanoidSensorType::Right, {0.6f, 1.0f, 0.3f}, {0.4f, 1.0f, 0.6f}},
        {"LeftSensor", HumanoidSensorType::Left, {-0.6f, 1.0f, 0.3f}, {0.4f, 1.0f, 0.6f}},
    };
    for (const Volume& v : volumes) {
        GameObject* sensor = GameObject::Create(v.name, &controller.transform());
        sensor->SetLayer(engine::LayerMask::NameToLayer("Character"));
        sensor->transform().SetLocalPosition(v.centre);
        sensor->AddComponent<engine::BoxCollider>(v.size)->SetIsTrigger(true);
        auto* trigger = sensor->AddComponent<SmartHumanoidCollisionTrigger>();
        // All three triggers report to the same controller, so this type is what tells it which
        // side is blocked.
        trigger->SensorType = v.type;
        trigger->HumanoidController = engine::Ref<SmartHumanoidController>(&smart);
    }
}
// The two quiet templates differ only in the controller component. The sensor is built first, so
// it already exists when the controller is added.
template <class Controller>
void BuildQuietController(GameObject& root) {
    AddObstacleSensor(root);
    root.AddComponent<Controller>();
}

}  // namespace

// Puts the shared NPC body on `root`. The controller and ragdoll templates it names have to be
// registered beforehand, because their references are fetched here. Weapons are left to the
// caller, which sets them afterwards on the HumanoidNPC added here.
void BuildNpc(GameObject& root, Faction faction, NPCControllerType quiet, ActionType temper) {
    BuildHumanoid(root, false);
    auto* npc = root.AddComponent<HumanoidNPC>();
    root.AddComponent<engine::Animator>(engine::AnimatorController::Load(kNpcAnimator));
    // One entry for each controller type an NPC can be switched to; a type missing here would have
    // no template behind it.
    npc->Controllers = {
        {NPCControllerType::Simple, engine::Ref<GameObject>(engine::Templates::Get(kNpcSimpleControllerTemplate))},
        {NPCControllerType::Smart, engine::Ref<GameObject>(engine::Templates::Get(kNpcSmartControllerTemplate))},
        {NPCControllerType::Pedestrian, engine::Ref<GameObject>(engine::Templates::Get(kNpcPedestrianControllerTemplate))},
    };
    npc->QuietControllerType = quiet;
    npc->RootModel = engine::Ref<GameObject>(&root);
    auto* status = root.AddComponent<HumanoidStatusNPC>();
    status->Faction = faction;
    status->SmartActionType = temper;
    // Filled before the bar is attached, so the bar is given a health of 100 out of 100.
    status->Health.Setup(100, 100);
    AddWorldHealthBar(root, status->Health);
    status->Ragdoll = engine::Ref<GameObject>(engine::Templates::Get(kNpcRagdollTemplate));
    status->RagdollWakeUper = engine::Ref<GameObject>(engine::Templates::Get(kRagdollWakeUperTemplate));
    // Closes the link between the two components; it has to wait until the status exists.
    npc->StatusNpc = engine::Ref<BaseStatusNPC>(status);
}

// Keep the order when adding a template: a body needs its controllers and ragdoll, and a driver
// needs its model, hit box and the NPC that gets out.
void RegisterNpcTemplates() {
    ForceGetOutReset::Register();  // named by the NPC animator's get-out
    RegisterGuardedTemplate(kNpcSmartControllerTemplate, [](GameObject& root) {
        auto* agent = root.AddComponent<engine::NavMeshAgent>();
        agent->speed = 3.5f;
        agent->SetEnabled(false);  // while the controller drives an NPC
        auto* smart = root.AddComponent<SmartHumanoidController>();
        // Has to come before the next lookup, which fetches the blast template by name.
        RegisterWeaponTemplates();  // the smash's blast
        smart->AnimationController.SmashPrefab = engine::Ref<GameObject>(engine::Templates::Get(kBlastTemplate));
        AddObstacleVolumes(root, *smart);
    });
    RegisterGuardedTemplate(kNpcPedestrianControllerTemplate, BuildQuietController<PedestrianHumanoidController>);
    RegisterGuardedTemplate(kNpcSimpleControllerTemplate, BuildQuietController<SimpleHumanoidController>);
    RegisterGuardedTemplate(kNpcRagdollTemplate, BuildRagdoll);
    RegisterGuardedTemplate(kNpcHumanTemplate, [](GameObject& root) { BuildNpc(root, Faction::Civilian, NPCControllerType::Pedestrian, ActionType::Coward); });
    RegisterGuardedTemplate(kDriverModelTemplate, [](GameObject& root) {
        // Rebuilds the bone tree as empty objects. Paths must come parent first, because each
        // parent is looked up among the objects already made.
        for (const std::string& path : HumanoidBonePaths()) {
            // For "a/b/c" the last slash is at 3, so the parent is "a/b" and the new object is
            // "c". A path without a slash goes straight under the root.
            const size_t slash = path.find_last_of('/');
            engine::Transform* parent = slash == std::string::npos ? &root.transform() : root.transform().Find(path.substr(0, slash));
            GameObject::Create(path.substr(slash == std::string::npos ? 0 : slash + 1), parent);
        }
    });
    RegisterGuardedTemplate(kDriverHitBoxTemplate, [](GameObject& root) {
        root.SetLayer(engine::LayerMask::NameToLayer("Character"));
        // A trigger: it rides in the car without joining its physics.
        root.AddComponent<engine::BoxCollider>(engine::Vector3(0.4f, 0.6f, 0.4f))->SetIsTrigger(true);
        root.AddComponent<DriverStatus>();
    });
    RegisterGuardedTemplate(kDummyDriverTemplate, [](GameObject& root) {
        // The puppet holds only references: the seated model, the NPC that replaces it on getting
        // out, and the hit box.
        auto* dummy = root.AddComponent<DummyDriver>();
        dummy->DriverModel = engine::Ref<GameObject>(engine::Templates::Get(kDriverModelTemplate));
        dummy->DriverNPC = engine::Ref<GameObject>(engine::Templates::Get(kNpcHumanTemplate));
        dummy->DriverVehStatusPrefab = engine::Ref<GameObject>(engine::Templates::Get(kDriverHitBoxTemplate));
    });
    // An officer's quiet controller is the pedestrian one, so he walks like a civilian until
    // something switches him to Smart, as FootPatrol does right after spawning him.
    RegisterGuardedTemplate(kNpcCopTemplate, [](GameObject& root) { BuildNpc(root, Faction::Police, NPCControllerType::Pedestrian, ActionType::Agressive);
        // BuildNpc returns nothing, so the component is fetched from the root to give it the
        // pistol.
        root.GetComponent<HumanoidNPC>()->UsingWeapons = {NpcPistol()};
    });
    RegisterGuardedTemplate(kNpcGangTemplate, [](GameObject& root) {
        // Smart is the quiet controller as well, so a gang member has no calmer controller to fall
        // back on.
        BuildNpc(root, Faction::Gang, NPCControllerType::Smart, ActionType::Agressive);
        root.GetComponent<HumanoidNPC>()->UsingWeapons = {NpcPistol()};
    });
    RegisterGuardedTemplate(kCopDriverTemplate, [](GameObject& root) {
        // Shares the seated model and hit box with the ordinary driver; only the NPC that gets out
        // differs.
        auto* dummy = root.AddComponent<DummyDriver>();
        dummy->DriverModel = engine::Ref<GameObject>(engine::Templates::Get(kDriverModelTemplate));
        dummy->DriverNPC = engine::Ref<GameObject>(engine::Templates::Get(kNpcCopTemplate));
        dummy->DriverVehStatusPrefab = engine::Ref<GameObject>(engine::Templates::Get(kDriverHitBoxTemplate));
    });
}

}  // namespace content
