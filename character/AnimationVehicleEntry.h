#pragma once
#include "common/VehicleType.h"

namespace engine {
class GameObject;
}
class AnimationControllerData;

// Getting into and out of vehicles for the animation controller: the animator's entry and exit
// values, and the body handed back to the player when the exit animation ends.
class AnimationVehicleEntry {
public:
    // Part of `owner` and works on its data; made with it, never copied.
    explicit AnimationVehicleEntry(AnimationControllerData& owner) : c_(owner) {}
    AnimationVehicleEntry(const AnimationVehicleEntry&) = delete;
    AnimationVehicleEntry& operator=(const AnimationVehicleEntry&) = delete;

    void SetGetInTrigger(VehicleType type);
    void GetInOutVehicle(VehicleType vehicleType, bool isGettingIn, bool force, bool isLeft, bool jump, bool jumpInAir);
    void ExitAnimStart();
    void ExitAnimEnd();
    void StartInCar(VehicleType vehicleType, bool force, bool driverDead);
    static void NotAnimatedGetInOutVehicle(bool on, engine::GameObject* hidedObject);

private:
    AnimationControllerData& c_;
};
