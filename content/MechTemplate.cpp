/*
 * Registers the templates of two walking vehicles, both built by the same functions from a short
 * MechDesc. For each one there is a controller, a specific part and the mech itself, and the two
 * share one gun template. BuildMech assembles the body, the guns, the animation and the driver's
 * points under one root and looks the other templates up by name, so the names it asks for must
 * match the registered ones.
 */
#include <string>

#include "content/HeavyVehicleTemplates.h"
#include "content/Templates.h"
#include "content/VehicleParts.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/physics/Rigidbody.h"
#include "vehicles/MechController.h"
#include "vehicles/VehicleKinds.h"
#include "vehicles/VehicleStatus.h"
#include "weapons/MechGunController.h"

namespace content {
using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vector3;
using vehicle_parts::Child;
using vehicle_parts::Visual;

namespace {

constexpr const char* kMechAnimator = "Animators/Mech";
const Color kPlate{0.55f, 0.5f, 0.42f, 1};
const Color kJoint{0.18f, 0.18f, 0.2f, 1};

// The two kinds: a biped that turns in steps, and a low spider that clings to slopes.
struct MechDesc {
    const char* name;
    const char* controller;
    VehicleList model;
    Vector3 size;  // the body's box, standing on the ground
    bool spider;
};
const MechDesc kBigfoot{kMechTemplate, kMechControllerTemplate, VehicleList::Bigfoot, {2.6f, 4.6f, 2.0f}, false};
const MechDesc kSpider{kSpiderMechTemplate, kSpiderControllerTemplate, VehicleList::Spider, {3.6f, 1.8f, 3.6f}, true};

void BuildLegs(GameObject& body, const MechDesc& d) {
    if (d.spider) {
        for (int i = 0; i < 4; ++i) {
            // The index walks the corners: 0 is left front, 1 right front, 2 left back, 3 right
            // back.
            const float x = i % 2 ? 1.0f : -1.0f, z = i < 2 ? 1.0f : -1.0f;
            Visual(body, "Leg" + std::to_string(i), {x * d.size.x * 0.45f, -d.size.y * 0.2f, z * d.size.z * 0.45f},
                   {0.35f, d.size.y * 0.8f, 0.35f}, kJoint);
        }
        // The spider gets no torso here; its collision box stays visible in BuildMech and serves
        // as the body.
        return;
    }
    for (float x : {-0.75f, 0.75f}) {
        Visual(body, x < 0 ? "LegL" : "LegR", {x, -d.size.y * 0.25f, 0}, {0.7f, d.size.y * 0.5f, 0.9f}, kJoint);
        Visual(body, x < 0 ? "FootL" : "FootR", {x, -d.size.y * 0.5f + 0.15f, 0.3f}, {0.9f, 0.3f, 1.6f}, kJoint);
    }
    // On the biped this spans about -0.02 to 2.05, and the legs end at 0, so no gap shows at the
    // hips.
    Visual(body, "Torso", {0, d.size.y * 0.22f, 0}, {d.size.x, d.size.y * 0.45f, d.size.z}, kPlate);
    Visual(body, "Cockpit", {0, d.size.y * 0.3f, d.size.z * 0.5f}, {1.2f, 0.6f, 0.1f}, {0.3f, 0.5f, 0.6f, 1});
}

void BuildMech(GameObject& root, const MechDesc& d) {
    root.SetLayer(engine::LayerMask::NameToLayer("BigDynamic"));
    root.AddComponent<engine::Rigidbody>()->SetMass(6000);
    auto* mech = root.AddComponent<DrivableMech>();
    mech->m_vType = VehicleType::Mech;
    mech->MaxSpeed = 15;
    mech->DamagingFromCollision = false;  // it walks into things on purpose
    mech->ExitLeftMinDistance = mech->ExitRightMinDistance = d.size.x / 2 + 1.5f;
    const Vector3 centre{0, d.size.y / 2, 0};
    // The drawn body is the legs and torso, so the box that collides draws nothing of its own.
    VehicleStatus* vs = vehicle_parts::StatusBox(root, centre, d.size, 3000, kPlate);
    vs->Explosion = engine::Templates::Get("CarExplosion");
    if (engine::Transform* box = vs->transform().Find("Body"); box && !d.spider) box->gameObject().SetActive(false);
    BuildLegs(vs->gameObject(), d);
    vehicle_parts::SourceTrigger(root, centre, d.size);

    // The height the guns hang at: on top of the spider at 1.8, and at three quarters of the
    // biped, 3.45.
    GameObject* upper = Child(root, "Upper", {0, d.size.y * (d.spider ? 1.0f : 0.75f), 0});
    if (d.spider) {
        Visual(*upper, "Turret", {0, 0.3f, 0}, {1.6f, 0.6f, 1.6f}, kPlate);
        // The guns and the pod are children of Upper, so turning this part turns them too. The
        // biped's rotatedPart is left unset.
        mech->rotatedPart = upper->transform();
    }
    const float gunsY = d.spider ? 0.3f : 0;
    for (float x : {-1.0f, 1.0f}) {
        // The gun's middle lies outside what it is mounted beside: x is 1.55 on the biped, whose
        // body ends at 1.3, and 0.9 on the spider, whose turret ends at 0.8.
        GameObject* point = Child(*upper, x < 0 ? "LasergunPoint1" : "LasergunPoint2", {x * (d.spider ? 0.9f : d.size.x / 2 + 0.25f), gunsY, 0.6f});
        Visual(*point, "Barrel", {0, 0, 0.3f}, {0.25f, 0.25f, 1.2f}, {0.7f, 0.15f, 0.1f, 1});
        (x < 0 ? mech->LasergunPoint1 : mech->LasergunPoint2) = point->transform();
    }
    GameObject* pod = Child(*upper, "LauncherPod", {0, d.spider ? 0.8f : d.size.y * 0.28f, -0.2f});
    Visual(*pod, "Pod", Vector3::Zero(), {1.0f, 0.5f, 0.9f}, kJoint);
    mech->LauncherPoint1 = Child(*pod, "LauncherPoint1", {0, 0.1f, 0.5f})->transform();

    auto* animator = root.AddComponent<engine::Animator>(engine::AnimatorController::Load(kMechAnimator));
    animator->SetEnabled(false);  // on while driven
    auto* anim = root.AddComponent<MechAnimationController>();
    anim->isSpider = d.spider;
    anim->animator = animator;
    mech->AnimationController = anim;

    GameObject* points = Child(root, "Points");
    // Below the middle of the box, 1.61 up on the biped against 2.3, which makes it harder to tip
    // over.
    mech->VehiclePoints.CenterOfMass = Child(*points, "CenterOfMass", {0, d.size.y * 0.35f, 0})->transform();
    mech->VehiclePoints.DriverPosition = Child(*points, "DriverPosition", {0, d.size.y * 0.7f, 0.3f})->transform();
    mech->VehiclePoints.TrafficDriverPosition = mech->VehiclePoints.DriverPosition;
    // Left then right, 1.0 beyond the body at ground height; the jump-out point lies 0.5 further
    // out on the left.
    mech->VehiclePoints.EnterFromPositions = {Child(*points, "EnterLeft", {-d.size.x / 2 - 1.0f, 0, 0})->transform(),
                                              Child(*points, "EnterRight", {d.size.x / 2 + 1.0f, 0, 0})->transform()};
    mech->VehiclePoints.JumpOutPosition = Child(*points, "JumpOut", {-d.size.x / 2 - 1.5f, 0, 0})->transform();

    mech->VehicleControllerPrefab = engine::Templates::Get(d.controller);
    // A template that is not there leaves the prefab unset instead of being dereferenced.
    if (GameObject* s = engine::Templates::Get(std::string(d.name) + "_Specific")) mech->VehicleSpecificPrefab = s->GetComponent<VehicleSpecific>();
    mech->GunControllerPrefab = engine::Templates::Get(kMechGunsTemplate);
}

void BuildSpecific(GameObject& root, const MechDesc& d) {
    auto* s = root.AddComponent<VehicleSpecific>();
    s->Name = d.model;
    s->MaxLength = d.size.z;
    s->MaxHeight = d.size.y;
    s->MaxWidth = d.size.x;
    s->HasRadio = false;
    // The same spot as DriverPosition in BuildMech; change both together, or the seated skeleton
    // and the driver's point drift apart.
    GameObject* seat = Child(root, "Skeleton", {0, d.size.y * 0.7f, 0.3f});
    Child(*Child(*seat, "metarig"), "hips", {0, 0.1f, 0});
    s->Skeleton = seat->transform();
    s->SkeletonDead = s->Skeleton;
}

template <class ControllerType>
void BuildController(GameObject& root) {
    auto* c = root.AddComponent<ControllerType>();
    c->EngineAudioSource = root.AddComponent<engine::AudioSource>();
}

void BuildGuns(GameObject& root) {
    auto* guns = root.AddComponent<MechGunController>();
    guns->audioSource = root.AddComponent<engine::AudioSource>();
    guns->RangedWeaponPrefab = engine::Templates::Get(kMechLaserTemplate);
    guns->LauncherPrefab = engine::Templates::Get(kMechLauncherTemplate);
    guns->LimitedShotDirections = true;  // the lasers are fixed to the body: they fire ahead only
}

}  // namespace

void RegisterMechTemplates() {
    RegisterGuardedTemplate(kMechControllerTemplate, BuildController<MechBigfootController>);
    RegisterGuardedTemplate(kSpiderControllerTemplate, BuildController<MechSpiderController>);
    RegisterGuardedTemplate(kMechGunsTemplate, BuildGuns);
    for (const MechDesc* d : {&kBigfoot, &kSpider}) {
        // The pointer is copied into the builder and refers to a constant at namespace scope, so
        // it stays valid however late the builder runs.
        RegisterGuardedTemplate(std::string(d->name) + "_Specific", [d](GameObject& root) { BuildSpecific(root, *d); });
        RegisterGuardedTemplate(d->name, [d](GameObject& root) { BuildMech(root, *d); });
    }
}

}  // namespace content
