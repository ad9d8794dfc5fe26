/*
 * Ties a pooled controller to the body the player drives and unties it afterwards. Init takes the
 * body's specific object from the pool, stores the rigidbody and switches controls and camera;
 * DeInit drops those references and runs the callback last. In between, the physics step switches
 * the engine through virtual calls that derived kinds may replace.
 */
#include "vehicles/VehicleController.h"

#include "camera/CameraManager.h"
#include "camera/CameraMode.h"
#include "controls/Controls.h"
#include "framework/PoolManager.h"
#include "framework/RadioManager.h"
#include "ui/DangerIndicator.h"
#include "vehicles/DrivableVehicle.h"
#include "vehicles/PlayerInteractionsManager.h"

using namespace engine;

void VehicleController::Init(DrivableVehicle& vehicle) {
    if (vehicle.VehicleSpecificPrefab && PoolManager::IsInitialized()) {
        if (GameObject* s = PoolManager::Instance().GetFromPool(&vehicle.VehicleSpecificPrefab->gameObject())) {
            s->transform().SetParent(&transform(), false);
            s->transform().SetLocalPosition(Vector3::Zero());
            s->transform().SetLocalRotation(Quaternion::Identity());
            vehicleSpecific = s->GetComponent<VehicleSpecific>();
        }
    }
    MainRigidbody = vehicle.MainRigidbody();
    // Saved before ApplyCenterOfMass below can change it.
    if (MainRigidbody) primordialCenterOfMass = MainRigidbody->CenterOfMass();
    drivableVehicle = &vehicle;
    Controls::SetControlsByVehicle(GetVehicleType());
    SetCameraFollowTarget(vehicle);
    if (auto* pim = PlayerInteractionsManager::Instance()) player = pim->Player;
    vehicle.ApplyCenterOfMass(vehicle.VehiclePoints.CenterOfMass.Get());
    // Other kinds of specific fail this cast, and their EngineAudioSource is not started here.
    auto* carSpecific = dynamic_cast<CarSpecific*>(vehicle.VehicleSpecificPrefab.Get());
    if (EngineAudioSource && vehicle.SoundsPrefab && !vehicle.SoundsPrefab->EngineSounds.empty() &&
        vehicle.SoundsPrefab->EngineSounds[0] && carSpecific && !carSpecific->EngineSounds.empty()) {
        EngineAudioSource->SetClip(carSpecific->EngineSounds[0]);
        EngineAudioSource->Play();
    }
    IsInitialized = true;
}

void VehicleController::DeInit(std::function<void()> callbackAfterDeInit) {
    // Cleared first, so derived steps that test it stop acting on a body being released.
    IsInitialized = false;
    if (EngineAudioSource) {
        EngineAudioSource->Stop();
        EngineAudioSource->SetClip(nullptr);
    }
    MainRigidbody = nullptr;
    drivableVehicle = nullptr;
    if (vehicleSpecific) {
        // The local copy keeps the object reachable for the pool after the field is cleared.
        Ref<VehicleSpecific> s = vehicleSpecific;
        vehicleSpecific = nullptr;
        if (PoolManager::IsInitialized()) (void)PoolManager::Instance().ReturnToPool(&s->gameObject());
    }
    // Runs after the references are gone, since it may hand this controller to its next user.
    if (callbackAfterDeInit) callbackAfterDeInit();
}

void VehicleController::SetCameraFollowTarget(DrivableVehicle& vehicle) {
    CameraManager* cameras = CameraManager::Instance();
    if (!cameras) return;
    cameras->SetCameraTarget(&vehicle.transform());
    cameras->SetMode(CameraModeType, true);
    // The config applies to the current mode, so the mode must be switched first.
    if (CameraMode* mode = cameras->GetCurrentCameraMode()) mode->SetCameraConfigMode(ConfigName);
}

void VehicleController::DisableEngine() {
    // Repeated calls in deep water end here, so the radio is turned off once rather than on each
    // step.
    if (!engineEnabled) return;
    engineEnabled = false;
    if (RadioManager* radio = RadioManager::Instance()) radio->DisableRadio();
}

void VehicleController::FixedUpdate() {
    if (!drivableVehicle) return;
    // The player drives through this controller: a sinking vehicle warns him on screen.
    DangerIndicator* danger = DangerIndicator::Instance();
    // Both flags are needed: shallow water leaves the engine running and the warning off.
    if (drivableVehicle->InWater && drivableVehicle->DeepInWater) {
        Drowning();
        if (danger) danger->Activate();
    } else {
        EnableEngine();
        if (danger) danger->Deactivate();
    }
}
