#pragma once
#include <array>
#include <cstdint>

#include "engine/core/ProcessState.h"
#include "framework/GameItems.h"

// The player's ability slots: 3 active, 5 passive, for the process. Slots hold item IDs, so a
// rebuilt registry never leaves a slot pointing at a gone item; the loadout keeps them.
class PlayerAbilityManager {
public:
    static constexpr int ActiveSlots = 3;
    static constexpr int PassiveSlots = 5;
    static inline std::array<int32_t, ActiveSlots> ActiveAbilities{};
    static inline std::array<int32_t, PassiveSlots> PasiveAbilities{};
    // Put back by engine::ProcessState::Reset (tests), with the rest of the process.
    static inline const bool kResetsAbilities = engine::ProcessState::OnReset([] { ActiveAbilities = {}; PasiveAbilities = {}; });

    static void LoadAbilities();
    static void SaveAbilities();
    static void EnableEbilities();
    // False (logged) for a slot outside the ability's array.
    static bool AddAbility(GameItemAbility* ability, int slotNumber);
    static void RemoveAbility(GameItemAbility* ability);
    static bool IsAbilityAdded(const GameItemAbility* ability);
    static int32_t GetSlotIndex(const GameItemAbility* ability);
    static bool SkinCanBeRemoved(const GameItemSkin* skin, const GameItemAbility* ability);
    static void Clear();
};
