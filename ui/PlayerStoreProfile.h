#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/ProcessState.h"
#include "engine/core/SceneInstance.h"
#include "ui/Loadout.h"

// Holds the one current loadout and saves it as the JSON value "Loadout" of the profile store.
// The weapon controller, the equipment and the abilities change CurrentLoadout in place and call
// SaveLoadout; the shop reloads the saved record on closing, which drops unsaved try-ons.
class PlayerStoreProfile : public engine::Behaviour,
                           public engine::SceneInstance<PlayerStoreProfile, engine::Registration::LastWins, engine::WhenMissing::Throw> {
public:
    static constexpr const char* loadoutSavingKey = "Loadout";
    static inline Game::Shop::Loadout CurrentLoadout;
    // Put back by engine::ProcessState::Reset (tests), with the rest of the process.
    static inline const bool kResetsLoadout = engine::ProcessState::OnReset([] { CurrentLoadout = {}; });

    static void SaveLoadout();
    // A missing or unreadable value gives a new record (not stored until the next save).
    static void LoadLoadout();
    // Deletes the value "Loadout".
    static void ClearLoadout();

    void Awake() override { RegisterInstance(); }
    void OnDestroy() override { UnregisterInstance(); }
};
