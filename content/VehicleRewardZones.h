#pragma once
#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

namespace content {

struct CityLayout;

// Where the rewarded sports car stands: on the sidewalk west of the street at x = -100, half-way
// between the metro's West Park and the garage, out of the traffic's lanes, facing north.
engine::Vector3 RewardCarPlace();

// Parks the rewarded car in its zone as the player comes within kParkDistance (as a streamed
// sector fills; a run that never comes near draws nothing for it), and builds the offer panel on
// the HUD: walking into the zone offers the car for a rewarded video.
class VehicleRewardParker : public engine::Behaviour {
public:
    static constexpr float kParkDistance = 40;
    void Update() override;
    void Park();
};

void BuildVehicleRewardZones(const CityLayout& city);

}  // namespace content
