#include "vehicles/GarageManager.h"

#include "framework/BaseProfile.h"

void GarageManager::ClearGarageInfo() { BaseProfile::ClearValue("MainVehicle"); }
