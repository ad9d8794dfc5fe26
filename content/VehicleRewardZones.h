#pragma once
#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

namespace content {

struct CityLayout;

// Where the rewarded sports car stands: by the kerb of the street west of the gang's turf, facing north.
engine::Vector3 RewardCarPlace();

// Parks the rewarded car in its zone once the pool is awake, and builds the offer panel on the
// HUD: walking into the zone offers the car for a rewarded video.
class VehicleRewardParker : public engine::Behaviour {
public:
    void Start() override;
};

void BuildVehicleRewardZones(const CityLayout& city);

}  // namespace content
