/*
 * Assembles the camera rig as child objects of one root and hands back references to its parts.
 * BuildCameraRig holds activation while it creates objects, adds components and links them, then
 * releases it, so creation order decides the order in which the hooks run. The camera comes first
 * because the collision, effects and manager are given a reference to it, and the manager comes
 * last because it refers to a mode built before it.
 */
#include "camera/CameraRigBuilder.h"

#include "camera/CameraCollision.h"
#include "camera/CameraConfigs.h"
#include "common/CameraInstance.h"
#include "camera/CameraManager.h"
#include "camera/OtherCameraModes.h"
#include "camera/ThirdPersonCameraMode.h"
#include "camera/VehicleCameraMode.h"
#include "camera/TransparencyManager.h"
#include "controls/InputManager.h"
#include "controls/ThirdPersonInput.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "camera/EffectManager.h"

using engine::GameObject;

namespace camera {

namespace {
template <class Mode, class Cfg>
Mode* AddMode(engine::Transform& root, const char* name) {
    // The configuration is added before the mode, so its creation hook runs before the mode's.
    GameObject* go = GameObject::Create(name, &root);
    go->AddComponent<Cfg>();
    return go->AddComponent<Mode>();
}
}  // namespace

CameraRig BuildCameraRig(engine::Transform* target, const CameraRigOptions& options) {
    engine::World& world = engine::World::Current();
    world.HoldActivation();
    CameraRig rig;
    GameObject* root = CameraInstance::GetCameraRoot();
    engine::Transform& rt = root->transform();
    rig.root = root;

    GameObject* camObject = GameObject::Create("MainCamera", &rt);
    camObject->SetTag(engine::Camera::kMainCameraTag);
    rig.camera = camObject->AddComponent<engine::Camera>();

    GameObject* collisionObject = GameObject::Create("CameraCollision", &rt);
    collisionObject->AddComponent<CollisionConfig>();
    rig.collision = collisionObject->AddComponent<CameraCollision>();
    rig.collision->unityCamera = rig.camera;

    rig.thirdPerson = AddMode<ThirdPersonCameraMode, ThirdPersonConfig>(rt, "ThirdPerson");
    rig.thirdPersonBig = AddMode<ThirdPersonCameraModeBIG, ThirdPersonConfigBIG>(rt, "ThirdPersonBig");
    rig.vehicle = AddMode<VehicleCameraMode, CarConfig>(rt, "Vehicle");
    rig.fly = AddMode<FlyCameraMode, FlyConfig>(rt, "Fly");
    rig.dead = AddMode<DeadCameraMode, DeadConfig>(rt, "Dead");

    GameObject* inputObject = GameObject::Create("CameraInput", &rt);
    // Goes on before InputManager so that the preset's creation hook runs first; with the option
    // off, the object carries no such preset.
    if (options.keyboardInput) inputObject->AddComponent<ThirdPersonInput>();
    rig.input = inputObject->AddComponent<InputManager>();

    rig.transparency = GameObject::Create("TransparencyManager", &rt)->AddComponent<TransparencyManager>();
    rig.effects = GameObject::Create("CameraEffects", &rt)->AddComponent<EffectManager>();
    rig.effects->UnityCamera = rig.camera;

    CameraManager* manager = GameObject::Create("CameraManager", &rt)->AddComponent<CameraManager>();
    manager->UnityCamera = rig.camera;
    manager->CameraTarget = target;
    // Both modes exist whichever is chosen; the casts give the two branches one common pointer
    // type.
    manager->ActivateModeOnStart = options.bigCharacter ? static_cast<CameraMode*>(rig.thirdPersonBig.Get())
                                                        : static_cast<CameraMode*>(rig.thirdPerson.Get());
    rig.manager = manager;
    // Every field a creation hook reads must be assigned above this call.
    world.ReleaseActivation();
    return rig;
}

}  // namespace camera
