#include "content/PlayerTemplate.h"

#include "character/AnimationController.h"
#include "character/ClimbingSensors.h"
#include "weapons/SuperKick.h"
#include "character/TriggerableVFX.h"
#include "character/Rope.h"
#include "content/HudStyle.h"
#include "content/LevelUpBurst.h"
#include "engine/render/LineRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "character/DontGoThroughThings.h"
#include "character/Player.h"
#include "character/PlayerDieManager.h"
#include "character/PlayerManager.h"
#include "content/CityBuilder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/MenuPanelManager.h"
#include "character/PlayerSurfaceSensor.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Layers.h"
#include "engine/fx/ParticleSystem.h"
#include "framework/OnLevelUpEffectEnabler.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/SphereCollider.h"
#include "vehicles/CharacterSensor.h"
#include "character/ShootinIKHandler.h"
#include "weapons/ShootingAssistant.h"
#include "weapons/MeleeHitAssistant.h"

namespace content {
using engine::LayerMask;

uint32_t PlayerGroundMask() {
    return LayerMask::GetMask({"Default", "Terrain", "SimpleStaticObject", "ComplexStaticObject", "BigDynamic"});
}
uint32_t PlayerSurfaceMask() { return PlayerGroundMask() | LayerMask::GetMask({"Water"}); }

void AddAnimationParts(engine::GameObject& root, bool player) {
    // The animator's shooting and swing states name these; they must be known before it binds.
    ShootingAssistant::Register();
    MeleeHitAssistant::Register();
    auto* animator = root.AddComponent<engine::Animator>(engine::AnimatorController::Load(kPlayerAnimator));
    animator->SetUpdateMode(engine::AnimatorUpdateMode::AnimatePhysics);
    SurfaceSensor* sensor = player ? root.AddComponent<PlayerSurfaceSensor>() : root.AddComponent<SurfaceSensor>();
    // A short ray from just above the feet: the body counts as on the ground within 0.3 of it.
    sensor->TransformPositionOffset = engine::Vector3(0, 0.3f, 0);
    sensor->CheckingRayLenght = 0.6f;
    sensor->SurfaceLayerMask = PlayerSurfaceMask();
    auto* controller = root.AddComponent<AnimationController>();
    controller->advancedSettings.GroundLayerMask = PlayerGroundMask();
}

namespace {
// Vaulting over low obstacles is always on; hanging on walls waits for its item (EnableClimbWalls).
void AddClimbingParts(engine::GameObject& root, AnimationController& controller) {
    const uint32_t statics = LayerMask::GetMask({"SimpleStaticObject", "ComplexStaticObject"});
    controller.EnableClimbOverObstacles = true;
    controller.ObstaclesLayerMask = statics;
    controller.WallsLayerMask = statics;
    if (engine::Transform* holder = root.transform().Find("ClimbingSensors"))
        holder->gameObject().AddComponent<ClimbingSensors>()->HookLayerMask = statics;
}

// The kick's trigger volume in front of the body; its HUD button is scene data of the HUD.
void AddSuperKick(engine::GameObject& root) {
    engine::GameObject* volume = engine::GameObject::Create("SuperKick", &root.transform());
    volume->SetLayer(LayerMask::NameToLayer("Ignore Raycast"));
    volume->transform().SetLocalPosition(engine::Vector3(0, 1, 1.2f));
    auto* box = volume->AddComponent<engine::BoxCollider>(engine::Vector3(1.6f, 1.8f, 1.6f));
    box->SetIsTrigger(true);
    volume->AddComponent<SuperKick>()->GroundLayerMask = PlayerGroundMask();
}
// The drawn rope: a thin line from the right hand's hook, in the rope object's own axes.
void AddRope(engine::GameObject& root, AnimationController& controller) {
    engine::GameObject* object = engine::GameObject::Create("Rope", &root.transform());
    auto* line = object->AddComponent<engine::LineRenderer>();
    line->SetUseWorldSpace(false);
    line->SetWidths(0.03f, 0.03f);
    line->SetColors(engine::Color(0.75f, 0.65f, 0.45f, 1), engine::Color(0.75f, 0.65f, 0.45f, 1));
    auto* rope = object->AddComponent<RopeNamespace::Rope>();
    rope->lr = engine::Ref<engine::LineRenderer>(line);
    if (engine::Transform* hook = root.transform().FindDeep("HookPlaceholder")) rope->HookPlaceholder = engine::Ref<engine::Transform>(hook);
    controller.rope = engine::Ref<RopeNamespace::Rope>(rope);
}
// A faint trail behind the back while the body super-flies.
void AddFlightEffect(engine::GameObject& root) {
    engine::GameObject* object = engine::GameObject::Create("FlyVFX", &root.transform());
    object->transform().SetLocalPosition(engine::Vector3(0, 1, -0.35f));
    auto* trail = object->AddComponent<engine::ParticleSystem>();
    trail->SetPlayOnAwake(false);
    trail->SetLoop(true);
    trail->SetDuration(1);
    trail->SetStartLifetime(0.4f);
    trail->SetRateOverTime(40);
    trail->SetStartSize(0.12f);
    trail->SetStartColor(engine::Color(0.6f, 0.85f, 1, 0.8f));
    trail->SetMaxParticles(32);
    object->AddComponent<VFXTriggerableOnFly>()->ParticleSystems = {engine::Ref<engine::ParticleSystem>(trail)};
}
// A golden burst around the body when the player reaches a new level.
void AddLevelUpEffect(engine::GameObject& root) {
    engine::GameObject* object = engine::GameObject::Create("LevelUpVFX", &root.transform());
    object->transform().SetLocalPosition(engine::Vector3(0, 1, 0));
    auto* burst = object->AddComponent<engine::ParticleSystem>();
    burst->SetPlayOnAwake(false);
    burst->SetLoop(false);
    burst->SetDuration(1);
    burst->SetStartLifetime(1.2f);
    burst->SetRateOverTime(0);
    burst->SetStartSize(0.15f);
    burst->SetStartColor(engine::Color(1, 0.82f, 0.25f, 0.9f));
    burst->SetMaxParticles(64);
    object->AddComponent<LevelUpBurst>()->Particles = engine::Ref<engine::ParticleSystem>(burst);
    object->SetActive(false);
    root.AddComponent<OnLevelUpEffectEnabler>()->Effect = engine::Ref<engine::GameObject>(object);
}
}  // namespace

void AddPlayerParts(engine::GameObject& root) {
    engine::GameObject* model = engine::GameObject::Create("Model_0", &root.transform());
    model->SetLayer(root.Layer());
    AddAnimationParts(root, true);
    auto* controller = root.GetComponent<AnimationController>();
    controller->CharacterModel = engine::Ref<engine::GameObject>(model);
    // A jump of 9 up peaks at about 4 and lands below the fall-damage speed of 10; the
    // controller's own 12 would hurt the jumper on every landing.
    controller->jumpPower = 9;
    AddClimbingParts(root, *controller);
    AddSuperKick(root);
    AddRope(root, *controller);
    AddFlightEffect(root);
    AddLevelUpEffect(root);
    auto* agent = root.AddComponent<engine::NavMeshAgent>();
    agent->SetEnabled(false);
    auto* player = root.AddComponent<Player>();
    player->BlockedLayerMask = PlayerGroundMask();
    auto* sensor = root.GetComponent<PlayerSurfaceSensor>();
    sensor->player = engine::Ref<HitEntity>(player);
    player->waterSensor = engine::Ref<WaterSensor>(sensor);
    player->surfaceSensor = engine::Ref<SurfaceSensor>(sensor);
    player->Faction = Faction::Player;
    root.AddComponent<DontGoThroughThings>()->layerMask = PlayerGroundMask();
    // The vehicles around the player, for the Get-In button; out of the default ray layers.
    engine::GameObject* vehicles = engine::GameObject::Create("VehicleSensor", &root.transform());
    vehicles->SetLayer(LayerMask::NameToLayer("Ignore Raycast"));
    vehicles->AddComponent<engine::SphereCollider>(1.0f, engine::Vector3(0, 1, 0))->SetIsTrigger(true);
    vehicles->AddComponent<CharacterSensor>();
    // The left hand's goal and elbow hint; a two-handed gun's grip drags them and switches it on.
    auto* leftHand = root.AddComponent<ShootinIKHandler>();
    leftHand->DoIKAnimation = false;
    leftHand->leftIKHandTarget = engine::Ref<engine::Transform>(&engine::GameObject::Create("LeftHandIKTarget", &root.transform())->transform());
    leftHand->leftIKHandHint = engine::Ref<engine::Transform>(&engine::GameObject::Create("LeftHandIKHint", &root.transform())->transform());
    root.AddComponent<PlayerInitializer>();
    auto* helper = root.AddComponent<PlayerSetuperHelper>();
    helper->PlayerScript = engine::Ref<Player>(player);
    helper->AnimationController = engine::Ref<AnimationController>(root.GetComponent<AnimationController>());
}

void BuildPlayerDieManager(engine::GameObject& parent) {
    auto* die = engine::GameObject::Create("PlayerDieManager", &parent.transform())->AddComponent<PlayerDieManager>();
    auto point = [](const char* name) {
        engine::GameObject* go = engine::GameObject::Find(name);
        return go ? engine::Ref<engine::Transform>(&go->transform()) : engine::Ref<engine::Transform>();
    };
    die->HospitalRessurectPoint = point(kHospitalPoint);
    die->PoliceRessurectPoint = point(kPolicePoint);
    if (engine::GameObject* ports = engine::GameObject::Find(kPortsObject))
        for (int i = 0; i < ports->transform().ChildCount(); ++i) die->Ports.emplace_back(ports->transform().GetChild(i));
    die->Links.MenuManager = engine::Ref<MenuPanelManager>(MenuPanelManager::Instance());
    engine::GameObject* hud = engine::GameObject::Find("HUD");
    if (!hud) return;
    engine::GameObject* screen = engine::CreateUIObject("DeathScreen", &hud->transform());
    auto* rect = screen->GetComponent<engine::RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    auto* black = screen->AddComponent<engine::Image>();
    black->SetColor(engine::Color(0, 0, 0, 0));
    // It lies over the whole HUD; as a ray cast target it would take every click meant for the
    // buttons under it (the pause button among them), even while fully transparent.
    black->SetRaycastTarget(false);
    engine::GameObject* message = engine::CreateUIObject("DeadMessage", &screen->transform());
    auto* mrect = message->GetComponent<engine::RectTransform>();
    mrect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    mrect->SetSizeDelta({800, 120});
    auto* text = message->AddComponent<engine::Text>();
    hud::Readable(*text, 72);
    text->SetColor(engine::Color(0.9f, 0.12f, 0.1f, 1));
    text->SetRaycastTarget(false);
    die->Links.BlackScreen = engine::Ref<engine::Image>(black);
    die->Links.DeadMessageText = engine::Ref<engine::Text>(text);
}

}  // namespace content
