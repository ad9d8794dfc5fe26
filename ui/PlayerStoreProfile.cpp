#include "ui/PlayerStoreProfile.h"

#include "engine/core/Log.h"
#include "framework/BaseProfile.h"

void PlayerStoreProfile::SaveLoadout() { BaseProfile::StoreValue(CurrentLoadout, loadoutSavingKey); }

void PlayerStoreProfile::LoadLoadout() {
    try {
        if (BaseProfile::HasKey(loadoutSavingKey)) {
            Game::Shop::Loadout loaded = BaseProfile::GetValue<Game::Shop::Loadout>(loadoutSavingKey);
            // A stored record that lost its skin keys gets them back at 0; the weapons stay.
            for (auto& [key, slot] : Game::Shop::Loadout::SkinKeys()) loaded.Skin.try_emplace(key, 0);
            loaded.ActiveSuperpowers.resize(3, 0);
            loaded.PasiveSuperpowers.resize(5, 0);
            CurrentLoadout = std::move(loaded);
            return;
        }
    } catch (const std::exception&) {
        // Unreadable: as if none were stored.
    }
    engine::Log::Warning("Cant find saved loadout. Creating new one.");
    CurrentLoadout = Game::Shop::Loadout();
}

void PlayerStoreProfile::ClearLoadout() { BaseProfile::ClearValue(loadoutSavingKey); }
