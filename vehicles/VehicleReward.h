#pragma once
#include <array>
#include <cstddef>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"

namespace engine {
class Collider;
}
class DrivableVehicle;

// The four rewarded vehicles; each has its own watch and success handlers in
// PlayerInteractionsManager.
enum class VehicleRewardKind { VehicleReward = 0, VehicleRewardCar = 1, VehicleReward2 = 2, VehicleReward3 = 3 };

// A special vehicle's zone: the player walking in is offered the vehicle for a rewarded video
// (RewardedPanel shown), walking out withdraws the offer. Once the video is watched the player
// interaction's success handler seats him and destroys TriggerCube, so the offer never returns in
// this scene. One zone of each kind is the kind's instance (the last one made).
class VehicleReward : public engine::Behaviour {
public:
    VehicleRewardKind Kind = VehicleRewardKind::VehicleReward;
    engine::Ref<engine::GameObject> RewardedPanel, TriggerCube;
    // The vehicle on offer; the success handler seats the player in it.
    engine::Ref<DrivableVehicle> Vehicle;

    static VehicleReward* instance(VehicleRewardKind kind);

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    static inline std::array<engine::Ref<VehicleReward>, 4> instances_;
    static inline const bool kResetsInstances = engine::ProcessState::OnReset([] { instances_ = {}; });
};
