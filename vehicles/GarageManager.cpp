#include "vehicles/GarageManager.h"

#include "framework/BaseProfile.h"

#include <exception>

#include "engine/core/Log.h"

void GarageManager::ClearGarageInfo() { BaseProfile::ClearValue("MainVehicle"); }

void GarageManager::SetMainVehicle(int32_t itemId) { BaseProfile::StoreValue<int32_t>(itemId, "MainVehicle"); }

int32_t GarageManager::MainVehicle() {
    if (!BaseProfile::HasKey("MainVehicle")) return 0;
    try {
        return BaseProfile::GetValue<int32_t>("MainVehicle");
    } catch (const std::exception&) {
        engine::Log::Error("GarageManager: the stored main vehicle is unreadable; none is chosen");
        return 0;
    }
}
