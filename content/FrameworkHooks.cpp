/*
 * Connects the framework's service interfaces to the game's own managers, so framework code can
 * reach traffic, quests, menus and the player without knowing their classes. Small adapters
 * implement the interfaces; JoinFrameworkServices puts them into a table of services, and
 * JoinFrameworkHooks adds the steps that clear saved progress on a reset. The adapters keep no
 * state and look their manager up at the time of the call, so they can be joined before the
 * managers exist. A manager that is absent makes a call do nothing or return null or false, in
 * some cases with an error logged.
 */
#include "content/FrameworkHooks.h"

#include "character/HitEntity.h"
#include "city/FactionsManager.h"
#include "city/ModeSpawners.h"
#include "city/TrafficManager.h"
#include "city/TrafficSlider.h"
#include "common/Services.h"
#include "content/CityBuilder.h"
#include "content/HostileModes.h"
#include "content/ItemsSetup.h"
#include "content/ServicesJoin.h"
#include "content/Templates.h"
#include "engine/core/GameObject.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/DeveloperTools.h"
#include "framework/GameHooks.h"
#include "framework/SoundManager.h"
#include "framework/GameItems.h"
#include "missions/DataMaster.h"
#include "missions/GameEventManager.h"
#include "services/Quillora.h"
#include "ui/InGameLogManager.h"
#include "ui/MenuPanelManager.h"
#include "ui/PlayerStoreProfile.h"
#include "ui/ShopManager.h"
#include "weapons/AmmoManager.h"
#include "weapons/ObjectRespawner.h"
#include "ui/UIGame.h"
#include "vehicles/DrivableVehicle.h"
#include "vehicles/GarageManager.h"
#include "vehicles/VehicleSpecific.h"
#include "vehicles/PlayerInteractionsManager.h"

namespace content {

namespace {
// Null, with an error logged, while there is no traffic manager; the callers then drop the request
// and do not keep it for later.
TrafficManager* Traffic() {
    if (TrafficManager::IsInitialized()) return &TrafficManager::Instance();
    engine::Log::Error("TrafficManager is not initialized");
    return nullptr;
}

// The game-mode switch: analytics, the phone, the quests, the traffic, the spawners, the player.
class GameModeSwitch final : public IGameModeSwitch {
public:
    void LogEvent(std::string_view name) override { Quillora::logEvent(name); }
    void CloseMobile() override {
        if (MenuPanelManager* menu = MenuPanelManager::Instance()) menu->CloseMobile();
    }
    void ShowQuests(bool shown) override {
        if (!GameEventManager::IsInitialized()) {
            engine::Log::Error("GameEventManager is not initialized");
            return;
        }
        if (shown) GameEventManager::Instance().DelayedQuestEnable();
        else GameEventManager::Instance().DelayedQuestDisable();
    }
    void SetTrafficDensity(float density) override {
        if (TrafficManager* t = Traffic()) t->ChangeTrafficDensity(density);
    }
    // Writes the two limits straight into the manager, whereas a settings change goes through
    // ApplyQualityLimits in TrafficLimitsView.
    void SetTrafficLimits(int32_t pedestrians, int32_t vehicles) override {
        if (TrafficManager* t = Traffic()) {
            t->MaxCountPedestrians = pedestrians;
            t->MaxCountVehicles = vehicles;
        }
    }
    // The spawner lives on `holder`, and so goes with it. Mode 1 also needs its HUD built; a mode
    // other than 1 or 2 adds nothing.
    void AddModeSpawner(engine::GameObject& holder, int32_t mode) override {
        if (mode == 1) {
            holder.AddComponent<ZombieSpawner>();
            BuildZombieHud(holder);
        }
        else if (mode == 2) holder.AddComponent<DinosaurSpawner>();
    }
    // Found by the template's name in the scene on each call, so a renamed player object would no
    // longer be found here or by KillPlayer.
    engine::GameObject* PlayerBody() const override { return engine::GameObject::Find(kPlayerTemplate); }
    engine::Transform* PlayerStartPoint() const override {
        engine::GameObject* start = engine::GameObject::Find(kStartPoint);
        return start ? &start->transform() : nullptr;
    }
};

// The settings' vehicle and pedestrian counts reach the traffic and the density slider as they change.
class TrafficLimitsView final : public ITrafficLimitsView {
public:
    // The slider is refreshed after the limits are applied, and also when there is no traffic
    // manager. That case is not logged here, unlike in Traffic().
    void TrafficLimitsChanged() override {
        if (TrafficManager::IsInitialized()) TrafficManager::Instance().ApplyQualityLimits();
        TrafficSlider::UpdteValue();
    }
};

class StashableObjects final : public IStashableObjects {
public:
    // Passing true takes in inactive objects as well, so one that is already switched off is still
    // listed. The pointers are not owned by the list and should not be kept beyond the objects'
    // lives.
    std::vector<engine::GameObject*> StashableSceneObjects() const override {
        std::vector<engine::GameObject*> out;
        for (TrafficLight* light : engine::FindObjectsOfType<TrafficLight>(true)) out.push_back(&light->gameObject());
        for (ObjectRespawner* point : engine::FindObjectsOfType<ObjectRespawner>(true)) out.push_back(&point->gameObject());
        return out;
    }
};

class DeveloperAids final : public IDeveloperAids {
public:
    // Goes through the entity's own Die() and does not touch the object itself, so the death runs
    // as the entity defines it.
    void KillPlayer() override {
        engine::GameObject* player = engine::GameObject::Find(kPlayerTemplate);
        HitEntity* entity = player ? player->GetComponent<HitEntity>() : nullptr;
        if (!entity) {
            engine::Log::Error("PlayerKiller: no player entity to kill");
            return;
        }
        entity->Die();
    }
    void PostMessage(int32_t type, std::string_view text) override {
        // The framework passes the type as a plain number that is cast unchecked below. This stops
        // the build if the gems value drifts apart on the two sides; other values are not covered.
        static_assert(static_cast<int32_t>(MessageType::Gems) == TestUI::GemsMessageType);
        if (InGameLogManager::IsInitialized())
            InGameLogManager::Instance().RegisterNewMessage(static_cast<MessageType>(type), std::string(text));
    }
};

bool PlayerInVehicle() {
    PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
    return interactions && interactions->inVehicle;
}

class PlayerPresence final : public IPlayerPresence {
public:
    bool InVehicle() const override { return PlayerInVehicle(); }
    // Null when there is no interactions manager or it holds no player, so callers have to test
    // it.
    engine::Transform* PlayerTransform() const override {
        PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
        HitEntity* player = interactions ? interactions->Player.Get() : nullptr;
        return player ? &player->transform() : nullptr;
    }
};

class RadioHud final : public IRadioHud {
public:
    void StationNameMessage(const std::string& name) override {
        if (InGameLogManager::IsInitialized()) InGameLogManager::Instance().RegisterNewMessage(MessageType::RadioName, name);
    }
    // The vehicle's specifics say whether it has a radio, as they do when the player gets in.
    bool PlayerInRadioVehicle() const override {
        PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
        // The last vehicle is read only while the player is inside one, so on foot the answer is
        // false whatever was driven before. A vehicle without specifics also counts as having no
        // radio.
        DrivableVehicle* vehicle = interactions && interactions->inVehicle ? interactions->LastDrivableVehicle.Get() : nullptr;
        return vehicle && vehicle->VehicleSpecificPrefab && vehicle->VehicleSpecificPrefab->HasRadio;
    }
};

// A missing hub must not stop the level-up: it is logged and the level-up goes on.
class LevelReports final : public ILevelReports {
public:
    void LevelReached(int32_t level) override {
        if (!GameEventManager::IsInitialized()) {
            engine::Log::Error("GameEventManager is not initialized");
            return;
        }
        // The event sink is optional: with none set the level passes without a report or an error.
        if (auto& sink = GameEventManager::Instance().Event) sink->GetLevelEvent(level);
    }
};

class PausePanel final : public IPausePanel {
public:
    // Points into the UIGame object, so it is null without one and must not be used after that
    // object is gone.
    engine::Event<>* PausePanelOpen() const override {
        UIGame* ui = UIGame::Instance();
        return ui ? &ui->OnPausePanelOpen : nullptr;
    }
};

// The global pause mutes the game's sound: the listener's pause stops what plays, and the sound
// manager's in-game mute tells the sounds that follow the game-sound volume.
class GameSoundMute final : public IGameSoundMute {
public:
    // Both calls take the same flag, for muting and unmuting alike; changing one alone would leave
    // the listener and the sound manager disagreeing.
    void SetGameSoundMuted(bool muted) override {
        engine::AudioListener::SetPause(muted);
        SoundManager::instance().SetGameSoundMuted(muted);
    }
};

class BenchmarkFlow final : public IBenchmarkFlow {
public:
    void ReportResult(const std::string& name, int value) override { Quillora::logEventWithIntValueParameter(name, "P", value); }
    void HideMenuFirstPanel() override {
        MenuPanelManager* menu = MenuPanelManager::Instance();
        if (!menu) return;
        // The panel is switched off first, while the reference still leads to it. Clearing
        // FirstOpen then leaves the menu with no first panel to refer to.
        if (engine::Animator* first = menu->FirstOpen.Get()) first->gameObject().SetActive(false);
        menu->FirstOpen = {};
    }
};
}  // namespace

// An adapter is put in the table only by its line here: a new one needs its class above, a field
// in Services and a line pairing the two.
void JoinFrameworkServices(Services& table) {
    JoinOnce<IGameModeSwitch, GameModeSwitch>(table.gameMode);
    JoinOnce<IStashableObjects, StashableObjects>(table.stashables);
    JoinOnce<ITrafficLimitsView, TrafficLimitsView>(table.trafficLimitsView);
    JoinOnce<IDeveloperAids, DeveloperAids>(table.developerAids);
    JoinOnce<IPlayerPresence, PlayerPresence>(table.playerPresence);
    JoinOnce<IRadioHud, RadioHud>(table.radio);
    JoinOnce<ILevelReports, LevelReports>(table.levelReports);
    JoinOnce<IPausePanel, PausePanel>(table.pausePanel);
    JoinOnce<IBenchmarkFlow, BenchmarkFlow>(table.benchmark);
    JoinOnce<IGameSoundMute, GameSoundMute>(table.soundMute);
}

// Without a World the services are skipped, but the reset steps are still joined.
void JoinFrameworkHooks() {
    if (engine::World::Exists()) JoinServices();  // the current World's table of services
    using Step = GameHooks::ResetStep;
    // The steps capture nothing and call static functions, so they hold no pointer to a manager
    // that could be gone by the time of a reset.
    GameHooks::JoinReset(Step::BoughtItems, [] { ShopManager::ClearBI(false); });
    GameHooks::JoinReset(Step::Loadout, [] { PlayerStoreProfile::ClearLoadout(); });
    GameHooks::JoinReset(Step::PlayerRelations, [] { FactionsManager::ClearPlayerRelations(); });
    GameHooks::JoinReset(Step::Garage, [] { GarageManager::ClearGarageInfo(); });
    GameHooks::JoinReset(Step::Properties, [] { DataMaster::DeleteAllPropertys(); });

}

}  // namespace content
