#include "ui/PlayerStoreProfile.h"

#include <optional>

#include "engine/core/Log.h"
#include "framework/BaseProfile.h"

namespace {
std::optional<Loadout>& Current() {
    static std::optional<Loadout> loadout;
    return loadout;
}
}  // namespace

Loadout& PlayerStoreProfile::CurrentLoadout() {
    if (!Current()) LoadLoadout();
    return *Current();
}

void PlayerStoreProfile::LoadLoadout() {
    try {
        Current() = BaseProfile::GetValue<Loadout>("Loadout");
    } catch (const std::exception&) {
        engine::Log::Warning("Cant find saved loadout. Creating new one.");
        Current() = Loadout{};
    }
}

void PlayerStoreProfile::SaveLoadout() { BaseProfile::StoreValue(CurrentLoadout(), "Loadout"); }

void PlayerStoreProfile::ClearLoadout() {
    BaseProfile::ClearValue("Loadout");
    Current().reset();
}
