#pragma once
#include <functional>
#include <string>

#include "camera/Modes2.h"
#include "character/HitEntity.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "vehicles/VehicleSpecific.h"
#include "common/VehicleType.h"

class DrivableVehicle;

// The pooled driving controller of the vehicle the player drives. The body takes it from the pool
// in Drive and calls Init; GetOut calls DeInit with the callback that hands it back. Kinds derive
// (the car's is CarController). Fields named after a type carry a lower-case first letter.
class VehicleController : public engine::Behaviour {
public:
    Modes2::Type CameraModeType = Modes2::Type::ThirdPersonVehicle;
    std::string ConfigName = "Default";
    VehicleType vehicleType = VehicleType::Car;
    engine::Ref<engine::AudioSource> EngineAudioSource;
    engine::Ref<engine::AudioSource> BrakeAudioSource;

    engine::Ref<HitEntity> player;
    bool IsInitialized = false;
    engine::Ref<engine::Rigidbody> MainRigidbody;
    engine::Ref<DrivableVehicle> drivableVehicle;
    engine::Vector3 primordialCenterOfMass;
    engine::Ref<VehicleSpecific> vehicleSpecific;
    bool engineEnabled = true;

    virtual VehicleType GetVehicleType() const { return vehicleType; }
    // Takes the specific, switches the HUD controls and the camera, starts the engine clip.
    virtual void Init(DrivableVehicle& vehicle);
    virtual void Animate(DrivableVehicle& /*vehicle*/) {}
    void DeInit() { DeInit(nullptr); }
    // Gives the specific back, then runs the callback (at once here; a car after its door).
    virtual void DeInit(std::function<void()> callbackAfterDeInit);
    // Finishes a DeInit that is still waiting, at once (the body is returned or destroyed).
    virtual void CompleteDeInit() {}
    virtual void StopVehicle(bool /*inMoment*/) {}
    virtual void Particles(const engine::Collision& /*collision*/) {}
    virtual void EnableEngine() { engineEnabled = true; }
    // A dead engine silences the car radio too.
    virtual void DisableEngine();
    virtual bool EnabledToExit() { return true; }
    virtual void DropFrom() {}
    virtual void Drowning() { DisableEngine(); }
    virtual void SetCameraFollowTarget(DrivableVehicle& vehicle);

    // The base physics step: the engine goes off in deep water and on again out of it.
    void FixedUpdate() override;
};
