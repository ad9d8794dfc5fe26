#pragma once
#include "common/VehicleType.h"

class DrivableVehicle;
class Player;
class PlayerInteractionsManager;

// One vehicle kind's halves of getting in and out. An entry prepares the vehicle and sends the
// player walking to a door (the walk seats him on arrival); tank and mech seat at once. An exit
// chooses between the calm get-out and a jump out of a moving vehicle; the manager does the common
// rest (camera, controls, driver hit box, buttons).
class GetInOutSequence {
public:
    virtual ~GetInOutSequence() = default;
    virtual void In(PlayerInteractionsManager& pim, Player& player, DrivableVehicle& vehicle) const = 0;
    virtual void Out(PlayerInteractionsManager& pim, Player& player, DrivableVehicle& vehicle, bool isRagdoll) const = 0;
    // Whether the player walks to a door (the vehicle then becomes a navigation obstacle).
    virtual bool WalksToTheDoor() const { return true; }
};

// Jump-out speeds (magnitude of the body's velocity).
inline constexpr float CarJumpOutSpeed = 15;
inline constexpr float MotoJumpOutSpeed = 7;
inline constexpr float MotoRagdollJumpSpeed = 20;

class CarGetInOut : public GetInOutSequence {
public:
    void In(PlayerInteractionsManager& pim, Player& player, DrivableVehicle& vehicle) const override;
    void Out(PlayerInteractionsManager& pim, Player& player, DrivableVehicle& vehicle, bool isRagdoll) const override;
};

// The motorbike walks to the door on the rider's side: point 1 from its left, 0 from its right.
class MotoGetInOut : public GetInOutSequence {
public:
    void In(PlayerInteractionsManager& pim, Player& player, DrivableVehicle& vehicle) const override;
    void Out(PlayerInteractionsManager& pim, Player& player, DrivableVehicle& vehicle, bool isRagdoll) const override;
};

class BikeGetInOut : public GetInOutSequence {
public:
    void In(PlayerInteractionsManager& pim, Player& player, DrivableVehicle& vehicle) const override;
    void Out(PlayerInteractionsManager& pim, Player& player, DrivableVehicle& vehicle, bool isRagdoll) const override;
};

// Tank and mech: the body is hidden and the player is seated at once.
class TankGetInOut : public GetInOutSequence {
public:
    void In(PlayerInteractionsManager& pim, Player& player, DrivableVehicle& vehicle) const override;
    void Out(PlayerInteractionsManager& pim, Player& player, DrivableVehicle& vehicle, bool isRagdoll) const override;
    bool WalksToTheDoor() const override { return false; }
};

class MechGetInOut : public TankGetInOut {
public:
    void Out(PlayerInteractionsManager& pim, Player& player, DrivableVehicle& vehicle, bool isRagdoll) const override;
};

class HelicopterGetInOut : public GetInOutSequence {
public:
    void In(PlayerInteractionsManager& pim, Player& player, DrivableVehicle& vehicle) const override;
    void Out(PlayerInteractionsManager& pim, Player& player, DrivableVehicle& vehicle, bool isRagdoll) const override;
};

// The sequence of a kind; null for kinds without one (boat, plane, any).
const GetInOutSequence* SequenceFor(VehicleType type);
