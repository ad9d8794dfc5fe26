#pragma once
#include "framework/BaseListScriptable.h"

class DrivableVehicle;  // vehicles: a drivable vehicle component on its template

// Vehicle templates for traffic and spawning, written in JSON as template names.
class CarList : public BaseListScriptable<engine::Ref<DrivableVehicle>> {
public:
    static constexpr const char* AssetName = "CarList";
};
