/*
 * Holds one clear function per reset step in a static array indexed by the enum, so the steps run
 * in the enum's order whatever order they were joined in. JoinReset fills a slot and replaces what
 * was there. RunReset walks the slots and goes on past an empty one.
 */
#include "framework/GameHooks.h"

#include <string>

#include "engine/core/Log.h"
#include "framework/PlayerInfoManager.h"

namespace {
const char* StepName(GameHooks::ResetStep step) {
    switch (step) {
        case GameHooks::ResetStep::BoughtItems: return "BoughtItems";
        case GameHooks::ResetStep::Loadout: return "Loadout";
        case GameHooks::ResetStep::PlayerRelations: return "PlayerRelations";
        case GameHooks::ResetStep::PlayerInfo: return "PlayerInfo";
        case GameHooks::ResetStep::Garage: return "Garage";
        case GameHooks::ResetStep::Properties: return "Properties";
        case GameHooks::ResetStep::Count: break;
    }
    return "?";
}
}  // namespace

std::array<std::function<void()>, static_cast<size_t>(GameHooks::ResetStep::Count)>& GameHooks::ResetSteps() {
    // Built on first use, so a join during static initialisation already finds PlayerInfo in place
    // and cannot be overwritten by it later.
    static std::array<std::function<void()>, static_cast<size_t>(ResetStep::Count)> steps = [] {
        std::array<std::function<void()>, static_cast<size_t>(ResetStep::Count)> s;
        s[static_cast<size_t>(ResetStep::PlayerInfo)] = [] { PlayerInfoManager::ClearPlayerInfo(); };
        return s;
    }();
    return steps;
}

void GameHooks::JoinReset(ResetStep step, std::function<void()> clear) {
    // Count is the array's size, so as an index it would lie one past the end.
    if (step == ResetStep::Count) return;
    ResetSteps()[static_cast<size_t>(step)] = std::move(clear);
}

void GameHooks::RunReset() {
    auto& steps = ResetSteps();
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i]) steps[i]();
        else
            engine::Log::Error(std::string("BaseProfile: nothing joined the reset step ") +
                               StepName(static_cast<ResetStep>(i)) + "; its saved values stay");
    }
}
