#include "content/FrameworkHooks.h"

#include "city/FactionsManager.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "framework/GameHooks.h"
#include "missions/DataMaster.h"
#include "missions/GameEventManager.h"
#include "ui/GameplayUtils.h"
#include "ui/PlayerStoreProfile.h"
#include "ui/ShopManager.h"
#include "ui/UIGame.h"
#include "vehicles/GarageManager.h"
#include "vehicles/PlayerInteractionsManager.h"

namespace content {

void JoinFrameworkHooks() {
    using Step = GameHooks::ResetStep;
    GameHooks::JoinReset(Step::BoughtItems, [] { ShopManager::ClearBI(false); });
    GameHooks::JoinReset(Step::Loadout, [] { PlayerStoreProfile::ClearLoadout(); });
    GameHooks::JoinReset(Step::PlayerRelations, [] { FactionsManager::ClearPlayerRelations(); });
    GameHooks::JoinReset(Step::Garage, [] { GarageManager::ClearGarageInfo(); });
    GameHooks::JoinReset(Step::Properties, [] { DataMaster::DeleteAllPropertys(); });

    // A missing hub must not stop the level-up: it is logged and the level-up goes on.
    GameHooks::LevelReached = [](int32_t level) {
        if (!GameEventManager::IsInitialized()) {
            engine::Log::Error("GameEventManager is not initialized");
            return;
        }
        if (auto& sink = GameEventManager::Instance().Event) sink->GetLevelEvent(level);
    };
    GameHooks::PlayerInVehicle = [] {
        PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
        return interactions && interactions->inVehicle;
    };
    GameHooks::PausePanelOpen = []() -> engine::Event<>* {
        UIGame* ui = UIGame::Instance();
        return ui ? &ui->OnPausePanelOpen : nullptr;
    };

    // The global pause mutes the game's sound through the listener's pause.
    GameplayUtils::SoundMuteSink = [](bool muted) { engine::AudioListener::SetPause(muted); };
}

}  // namespace content
