#include "content/FrameworkHooks.h"

#include "camera/CameraManager.h"
#include "character/HitEntity.h"
#include "city/FactionsManager.h"
#include "city/ModeSpawners.h"
#include "city/TrafficManager.h"
#include "character/HitEntity.h"
#include "content/CityBuilder.h"
#include "content/ItemsSetup.h"
#include "content/ServicesJoin.h"
#include "content/Templates.h"
#include "engine/core/GameObject.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "framework/DeveloperTools.h"
#include "framework/GameHooks.h"
#include "framework/SoundManager.h"
#include "framework/GameItems.h"
#include "framework/ItemHooks.h"
#include "missions/DataMaster.h"
#include "missions/GameEventManager.h"
#include "services/Quillora.h"
#include "ui/GameplayUtils.h"
#include "ui/InGameLogManager.h"
#include "ui/MenuPanelManager.h"
#include "ui/PlayerStoreProfile.h"
#include "ui/ShopManager.h"
#include "weapons/AmmoManager.h"
#include "ui/UIGame.h"
#include "vehicles/GarageManager.h"
#include "vehicles/PlayerInteractionsManager.h"

namespace content {

namespace {
TrafficManager* Traffic() {
    if (TrafficManager::IsInitialized()) return &TrafficManager::Instance();
    engine::Log::Error("TrafficManager is not initialized");
    return nullptr;
}

// The game-mode switch, the stash listing and the developer aids.
void JoinGameModeHooks() {
    GameHooks::AnalyticsEvent = [](std::string_view name) { Quillora::logEvent(name); };
    GameHooks::CloseMobile = [] {
        if (MenuPanelManager* menu = MenuPanelManager::Instance()) menu->CloseMobile();
    };
    GameHooks::QuestsShown = [](bool shown) {
        if (!GameEventManager::IsInitialized()) {
            engine::Log::Error("GameEventManager is not initialized");
            return;
        }
        if (shown) GameEventManager::Instance().DelayedQuestEnable();
        else GameEventManager::Instance().DelayedQuestDisable();
    };
    GameHooks::SetTrafficDensity = [](float density) {
        if (TrafficManager* t = Traffic()) t->ChangeTrafficDensity(density);
    };
    GameHooks::SetTrafficLimits = [](int32_t pedestrians, int32_t vehicles) {
        if (TrafficManager* t = Traffic()) {
            t->MaxCountPedestrians = pedestrians;
            t->MaxCountVehicles = vehicles;
        }
    };
    // The settings' vehicle and pedestrian counts reach the traffic as they change.
    GameHooks::TrafficLimitsChanged = [] {
        if (TrafficManager::IsInitialized()) TrafficManager::Instance().ApplyQualityLimits();
    };
    GameHooks::AddModeSpawner = [](engine::GameObject& holder, int32_t mode) {
        if (mode == 1) holder.AddComponent<ZombieSpawner>();
        else if (mode == 2) holder.AddComponent<DinosaurSpawner>();
    };
    GameHooks::PlayerBody = [] { return engine::GameObject::Find(kPlayerTemplate); };
    GameHooks::PlayerStartPoint = []() -> engine::Transform* {
        engine::GameObject* start = engine::GameObject::Find(kStartPoint);
        return start ? &start->transform() : nullptr;
    };
    GameHooks::StashableSceneObjects = [] {
        std::vector<engine::GameObject*> out;
        for (TrafficLight* light : engine::FindObjectsOfType<TrafficLight>(true)) out.push_back(&light->gameObject());
        return out;
    };
    GameHooks::KillPlayer = [] {
        engine::GameObject* player = engine::GameObject::Find(kPlayerTemplate);
        HitEntity* entity = player ? player->GetComponent<HitEntity>() : nullptr;
        if (!entity) {
            engine::Log::Error("PlayerKiller: no player entity to kill");
            return;
        }
        entity->Die();
    };
    static_assert(static_cast<int32_t>(MessageType::Gems) == TestUI::GemsMessageType);
    GameHooks::PostMessage = [](int32_t type, std::string_view text) {
        if (InGameLogManager::IsInitialized())
            InGameLogManager::Instance().RegisterNewMessage(static_cast<MessageType>(type), std::string(text));
    };
}
}  // namespace

void JoinFrameworkHooks() {
    if (engine::World::Exists()) JoinServices();  // the current World's table of services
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

    // The item kinds read the shop's owned-item tables.
    ItemHooks::BoughtValue = [](int32_t id, bool inGems) { return ShopManager::GetBIValue(id, inGems); };
    ItemHooks::BoughtAlready = [](const GameItem& item) { return ShopManager::BoughtAlredy(&item); };
    ItemHooks::CreateAmmoContainer = [](GameItem& item) {
        auto* ammo = dynamic_cast<GameItemAmmo*>(&item);
        if (AmmoManager* manager = AmmoManager::Instance(); manager && ammo)
            manager->CreateContainer(AmmoItem{ammo->ID, static_cast<AmmoTypes>(ammo->AmmoType), ammo->ShopVariables.PerStackAmount});
    };

    JoinGameModeHooks();
    JoinQuestServices();
    JoinItemHooks();

    // The global pause mutes the game's sound: the listener's pause stops what plays, and the
    // sound manager's in-game mute tells the sounds that follow the game-sound volume.
    GameplayUtils::SoundMuteSink = [](bool muted) {
        engine::AudioListener::SetPause(muted);
        SoundManager::instance().SetGameSoundMuted(muted);
    };

    // Sound, radio, quality and the benchmark.
    GameHooks::PlayerTransform = []() -> engine::Transform* {
        PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
        HitEntity* player = interactions ? interactions->Player.Get() : nullptr;
        return player ? &player->transform() : nullptr;
    };
    GameHooks::RadioNameMessage = [](const std::string& name) {
        if (InGameLogManager::IsInitialized()) InGameLogManager::Instance().RegisterNewMessage(MessageType::RadioName, name);
    };
    // Every vehicle of the game has a radio until the vehicle specifics say otherwise.
    GameHooks::PlayerInRadioVehicle = [] {
        PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
        return interactions && interactions->inVehicle;
    };
    GameHooks::RigCamera = []() -> engine::Camera* {
        if (CameraManager* rig = CameraManager::Instance())
            if (engine::Camera* camera = rig->UnityCamera.Get()) return camera;
        return engine::Camera::Main();
    };
    GameHooks::BenchmarkResult = [](const std::string& name, int value) {
        Quillora::logEventWithIntValueParameter(name, "P", value);
    };
    GameHooks::ShowBenchmarkInterstitial = [] {
        if (Quillora* facade = Quillora::Instance()) facade->ShowInterestitial(Placeholders::GamePlay, "Inter Ad");
    };
    GameHooks::HideMenuFirstPanel = [] {
        MenuPanelManager* menu = MenuPanelManager::Instance();
        if (!menu) return;
        if (engine::Animator* first = menu->FirstOpen.Get()) first->gameObject().SetActive(false);
        menu->FirstOpen = {};
    };
}

}  // namespace content
