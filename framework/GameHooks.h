#pragma once
#include <array>
#include <cstddef>
#include <functional>

// The profile reset's clear operations of the game folders above framework, which cannot call a
// shop, a garage or the relations itself; content/ joins the owners at start-up
// (content::JoinFrameworkHooks). Every other call of framework upward goes through the World's
// services (common/Services.h).
struct GameHooks {
    // The clear operations of the profile reset, run in this order after the plain values are
    // deleted. PlayerInfo is framework's own and is joined from the start.
    enum class ResetStep : size_t {
        BoughtItems,      // the shop's bought-item lists
        Loadout,          // the player's saved loadout
        PlayerRelations,  // the saved faction relations
        PlayerInfo,       // the counters, lifetime totals kept
        Garage,           // the saved main vehicle
        Properties,       // the bought properties
        Count,
    };
    static void JoinReset(ResetStep step, std::function<void()> clear);
    // Runs every joined step in order; an unjoined one is logged as an error (its saved values
    // would silently survive the reset).
    static void RunReset();

private:
    static std::array<std::function<void()>, static_cast<size_t>(ResetStep::Count)>& ResetSteps();
};
