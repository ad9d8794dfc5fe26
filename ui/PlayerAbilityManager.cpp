/*
 * Keeps the equipped abilities as item IDs in two fixed arrays, 0 meaning an empty slot, and
 * enables or disables an ability as it enters or leaves. Adding and removing change the slot
 * first, then copy both arrays into the current loadout and store it. LoadAbilities goes the other
 * way, so the current loadout must be filled before it runs. It enables nothing itself:
 * EnableEbilities has to follow.
 */
#include "ui/PlayerAbilityManager.h"

#include <algorithm>
#include <span>

#include "engine/core/Log.h"
#include "framework/ItemsManager.h"
#include "ui/PlayerStoreProfile.h"

namespace {
// The ability's own IsActive flag picks the array. The span is a view of the static array, so
// writing through it changes the slot itself.
std::span<int32_t> SlotsOf(const GameItemAbility& a) {
    if (a.IsActive) return PlayerAbilityManager::ActiveAbilities;
    return PlayerAbilityManager::PasiveAbilities;
}
// Null for an empty slot as well as for an ID that is no ability item, so callers pass raw slot
// values.
GameItemAbility* AbilityOf(int32_t id) { return id ? ItemsManager::Instance().GetItemAs<GameItemAbility>(id) : nullptr; }
bool Holds(std::span<const int32_t> slots, int32_t id) { return std::find(slots.begin(), slots.end(), id) != slots.end(); }
}  // namespace

void PlayerAbilityManager::Clear() {
    ActiveAbilities.fill(0);
    PasiveAbilities.fill(0);
}

bool PlayerAbilityManager::AddAbility(GameItemAbility* ability, int slot) {
    if (!ability) return false;
    std::span<int32_t> slots = SlotsOf(*ability);
    if (slot < 0 || slot >= static_cast<int>(slots.size())) {
        engine::Log::Error("PlayerAbilityManager: slot " + std::to_string(slot) + " is outside the " +
                           (ability->IsActive ? "active" : "passive") + " slots; " + ability->ShopVariables.Name + " is not added");
        return false;
    }
    // The old occupant is looked up before its ID is overwritten, or nothing could disable it.
    // Putting an ability into the slot it already holds skips the Disable.
    if (GameItemAbility* previous = AbilityOf(slots[slot]); previous && previous != ability) previous->Disable();
    slots[slot] = ability->ID;
    ability->Enable();
    SaveAbilities();
    return true;
}

// Only an ability found in its slots is disabled, but the loadout is saved on every path, even for
// null.
void PlayerAbilityManager::RemoveAbility(GameItemAbility* ability) {
    if (ability) {
        std::span<int32_t> slots = SlotsOf(*ability);
        auto it = std::find(slots.begin(), slots.end(), ability->ID);
        if (it != slots.end()) {
            *it = 0;
            ability->Disable();
        }
    }
    SaveAbilities();
}

bool PlayerAbilityManager::IsAbilityAdded(const GameItemAbility* ability) {
    if (!ability) return false;
    if (Holds(PasiveAbilities, ability->ID)) return true;
    return ability->IsActive && Holds(ActiveAbilities, ability->ID);
}

int32_t PlayerAbilityManager::GetSlotIndex(const GameItemAbility* ability) {
    if (!ability) return -1;
    std::span<int32_t> slots = SlotsOf(*ability);
    auto it = std::find(slots.begin(), slots.end(), ability->ID);
    return it == slots.end() ? -1 : static_cast<int32_t>(it - slots.begin());
}

void PlayerAbilityManager::SaveAbilities() {
    auto& loadout = PlayerStoreProfile::CurrentLoadout;
    // Zeros are copied too, so positions survive a reload: {0, 7, 0} comes back with 7 in slot 1.
    loadout.ActiveSuperpowers.assign(ActiveAbilities.begin(), ActiveAbilities.end());
    loadout.PasiveSuperpowers.assign(PasiveAbilities.begin(), PasiveAbilities.end());
    PlayerStoreProfile::SaveLoadout();
}

void PlayerAbilityManager::LoadAbilities() {
    // A saved list may be shorter than the array; the slots past its end then stay at the 0 set
    // here. Surplus saved entries are ignored.
    Clear();
    auto load = [](const std::vector<int32_t>& saved, std::span<int32_t> slots) {
        for (size_t i = 0; i < std::min(saved.size(), slots.size()); ++i) {
            if (saved[i] == 0) continue;
            if (AbilityOf(saved[i])) slots[i] = saved[i];
            else engine::Log::Error("PlayerAbilityManager: saved ability " + std::to_string(saved[i]) + " is not an ability item; slot left empty");
        }
    };
    load(PlayerStoreProfile::CurrentLoadout.ActiveSuperpowers, ActiveAbilities);
    load(PlayerStoreProfile::CurrentLoadout.PasiveSuperpowers, PasiveAbilities);
}

void PlayerAbilityManager::EnableEbilities() {
    for (int32_t id : ActiveAbilities)
        if (GameItemAbility* a = AbilityOf(id)) a->Enable();
    for (int32_t id : PasiveAbilities)
        if (GameItemAbility* a = AbilityOf(id)) a->Enable();
}

// False while a slotted ability other than the given one lists the skin in RelatedSkins. With a
// null ability no slot is passed over.
bool PlayerAbilityManager::SkinCanBeRemoved(const GameItemSkin* skin, const GameItemAbility* ability) {
    if (!skin) return false;
    for (std::span<int32_t> slots : {std::span<int32_t>(ActiveAbilities), std::span<int32_t>(PasiveAbilities)}) {
        for (int32_t id : slots) {
            GameItemAbility* other = AbilityOf(id);
            if (!other || other == ability) continue;
            if (std::find(other->RelatedSkins.begin(), other->RelatedSkins.end(), skin->ID) != other->RelatedSkins.end()) return false;
        }
    }
    return true;
}
