/*
 * Assembles the playable city scene by running an ordered table of build steps, each handed the
 * same city layout. BuildGameScene first joins the services, registers the templates and makes
 * sure the kept-alive managers exist, then walks GameSceneSteps from top to bottom. Steps return
 * nothing to one another: a later step looks up what an earlier one made by object name, such as
 * "Managers", "UI", "HUD" or the player template's name. The table order is therefore a dependency
 * order, and a step moved ahead of the object it looks up often skips its work silently instead of
 * failing. The layout is generated once per World and shared by reference.
 */
#include "content/GameScene.h"
#include "content/DialogPanel.h"
#include "content/HudBadges.h"
#include "content/Properties.h"
#include "content/VehicleRewardZones.h"
#include "content/HelpOffers.h"
#include "content/Achievements.h"

#include <map>
#include <string>

#include "camera/CameraCollision.h"
#include "common/CameraInstance.h"
#include "camera/CameraRigBuilder.h"
#include "camera/CameraEffect.h"
#include "camera/EffectManager.h"
#include "character/PlayerManager.h"
#include "content/CharacterModels.h"
#include "content/CheatsPanel.h"
#include "content/ShopJoins.h"
#include "content/ProgressPanels.h"
#include "content/Wardrobe.h"
#include "content/PlayerTemplate.h"
#include "content/AbilityButtons.h"
#include "content/StatBars.h"
#include "content/RobotTemplate.h"
#include "city/FactionsManager.h"
#include "city/TrafficLight.h"
#include "city/TrafficManager.h"
#include "content/AudioQuality.h"
#include "content/AdsDialogs.h"
#include "content/CityBuilder.h"
#include "content/Garage.h"
#include "content/CityTraffic.h"
#include "content/Cutscenes.h"
#include "content/CutsceneHud.h"
#include "content/MetroLine.h"
#include "content/NpcGangs.h"
#include "content/FrameworkHooks.h"
#include "content/BossMissions.h"
#include "content/GameHud.h"
#include "content/HudStyle.h"
#include "content/ItemsSetup.h"
#include "content/QuestHud.h"
#include "content/ServicesJoin.h"
#include "content/WeaponsSetup.h"
#include "content/Templates.h"
#include "content/HeavyVehicleTemplates.h"
#include "content/OnFootHud.h"
#include "content/Phone.h"
#include "content/MapHud.h"
#include "content/VehicleHud.h"
#include "content/StartVehicles.h"
#include "content/VehicleTemplates.h"
#include "controls/InputManager.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "framework/DeveloperTools.h"
#include "framework/GameManager.h"
#include "framework/LevelManager.h"
#include "framework/MainThreadExecuter.h"
#include "framework/PlayerInfoManager.h"
#include "framework/PoolManager.h"
#include "framework/SectorManager.h"
#include "missions/GameEventManager.h"
#include "missions/QwestTimerManager.h"
#include "missions/SpontaneousQuests.h"
#include "services/Quillora.h"
#include "ui/MenuPanelManager.h"
#include "ui/PlayerStoreProfile.h"
#include "engine/nav/NavMesh.h"
#include "ui/ShopManager.h"
#include "ui/UIGame.h"
#include "vehicles/PlayerInteractionsManager.h"

namespace content {
using engine::GameObject;
using engine::Vector3;

namespace {

// Looks the common parent up by name on each call and creates it on the first one, so no step has
// to run first to provide it. Another object named "Managers" would be picked up as the parent
// instead.
GameObject* Managers() {
    if (GameObject* m = GameObject::Find("Managers")) return m;
    return GameObject::Create("Managers");
}

// Creates an active child of "Managers" and puts the component on it. Fields the caller sets on
// the returned pointer are thus set after the component was added to an active object. A component
// that must find its data ready when it wakes needs the longer form used in Factions and Players:
// an inactive object, the data, then SetActive(true).
template <class T>
T* Manager(const char* name) {
    return GameObject::Create(name, &Managers()->transform())->AddComponent<T>();
}

// The steps share one signature so that they fit the table; those that need nothing from the
// layout leave the parameter unnamed.
void Pool(const CityLayout&) { Manager<PoolManager>("PoolManager"); }
// Builds the quest hub and what hangs on it. The trigger and map mark helpers get the hub before
// LoadQwests runs, so both are in place by the time the quests are loaded.
void Events(const CityLayout&) {
    auto* hub = Manager<GameEventManager>("GameEventManager");
    Manager<QwestTimerManager>("QwestTimerManager");
    UseVisibleQuestTriggers(*hub);
    BuildQuestMapMarks(*hub);
    // LoadQwests takes no argument, so the path has to be on the hub before the call.
    hub->SerializedQwestsPath = kQwestsPath;
    hub->LoadQwests();
    // Now and then a timed quest comes up on its own, without a start point.
    auto* spontaneous = Manager<StartSpontaiousQuest>("StartSpontaiousQuest");
    // The list is replaced, not extended: the one branch named here is the whole choice.
    spontaneous->spontaneousQuestBranches = {kSpontaneousQuest};
    spontaneous->probability = 0.5f;
    spontaneous->timeBeforQuestRun = 300;  // a first job played through in one go is not interrupted
    Manager<questTimer>("QuestTimer");
}
void Factions(const CityLayout&) {
    GameObject* holder = GameObject::Create("FactionsManager", &Managers()->transform());
    holder->SetActive(false);  // the tables are set before it wakes
    // The relation table is assigned while the holder is inactive. With the holder active from the
    // start, the component could wake with no table, and hits and NPCs read relations from their
    // creation.
    holder->AddComponent<FactionsManager>()->m_RelationManager = RelationManager::Load(kRelationManagerResource);
    holder->SetActive(true);
}
void Levels(const CityLayout&) { Manager<LevelManager>("LevelManager"); }
void Interactions(const CityLayout&) { Manager<PlayerInteractionsManager>("PlayerInteractionsManager"); }
// The root stands at the top of the scene, not under "Managers", and later steps find it by the
// name "UI". UIGame has to be on it before BuildGameHud, which fetches that component from the
// root and wires the pause, resume and menu buttons only if it is there.
void Ui(const CityLayout&) {
    GameObject* ui = GameObject::Create("UI");
    BuildVehicleHud(*ui);  // before the root's menu manager, which stays the scene's
    ui->AddComponent<MenuPanelManager>();
    ui->AddComponent<UIGame>();
    ui->AddComponent<PlayerStoreProfile>();
    // The shop's visits and purchases are joined to the quest hub here, so the Events step must
    // have run earlier.
    JoinQuestShop(*ui->AddComponent<ShopManager>());
    BuildGameHud(*ui);
    BuildQuestHud(*ui);
}
// Without a "UI" object the phone is left out and the scene still builds; the other steps that
// look up "UI" or "HUD" treat a missing one the same way.
void Phone(const CityLayout& city) {
    if (GameObject* ui = GameObject::Find("UI")) BuildPhone(*ui, city);
}
void Weapons(const CityLayout&) {
    if (GameObject* ui = GameObject::Find("UI")) {
        BuildWeapons(*ui);
        WatchOnFootHud(*ui);
    }
}
void City(const CityLayout& city) { BuildCity(city); }
// The walking areas: ground, streets and sidewalks, with the buildings, walls and obstacles cut
// out. Built once per city and kept in the data folder; an unchanged city loads the file.
void Navigation(const CityLayout&) {
    engine::NavMeshBuildSettings settings;
    settings.cellSize = 0.5f;
    settings.cacheName = "city";
    // Only these three layers go into the build. Static geometry placed on another layer is
    // neither walkable ground nor an obstacle cut out of it, so a new kind of city piece needs one
    // of these layers or an addition to the mask.
    engine::NavMesh::BuildFromScene(settings, engine::LayerMask::GetMask({"Terrain", "SimpleStaticObject", "ComplexStaticObject"}));
}
void Sectors(const CityLayout& city) {
    GameObject* go = GameObject::Create("SectorManager", &Managers()->transform());
    // The manager takes the City root's position so that its grid and the city share one centre.
    // If the root is not found, it stays where it was created, under "Managers".
    if (GameObject* root = GameObject::Find(kCityRoot)) go->transform().SetPosition(root->transform().Position());
    auto* sectors = go->AddComponent<SectorManager>();
    // Size and line count come from the same description the city was generated from, which keeps
    // the streaming grid in step with the placed pieces.
    sectors->SectorSize = city.desc.sectorSize;
    sectors->SectorLineCount = city.desc.sectorLineCount;
}

void Vehicles(const CityLayout& city) { BuildStartVehicles(city); }
void Player(const CityLayout& city) {
    // Spawn can give null, so each use below is guarded; the scene then goes on without a player.
    GameObject* player = Spawn(kPlayerTemplate, city.desc.start.V());
    // CameraRig and Players look the body up under exactly this name, so it must be set before
    // those steps run.
    if (player) player->SetName(kPlayerTemplate);  // set up by the PlayerManager step
    if (player) WireAbilityButtons(*player);
    if (player) WireStatBars(*player);
}
// The spring shakes of the rig's "CameraEffects": a landing's dip, a blast's push, a stomp's
// bounce. Untuned springs refuse to play.
void TuneCameraEffects(EffectManager& effects) {
    // The landing's dip starts with no displacement and is given a force of 5 for one frame, while
    // the two springs below start from a distance and are given no force here. With a length of
    // 0.6 and a fade-out of 0.3, the fade takes up half of the effect.
    Fall* fall = effects.Create<Fall>();
    fall->Mass = 1, fall->Distance = 0, fall->Strength = 60, fall->Damping = 9, fall->Force = 5, fall->ForceFrames = 1;
    fall->Length = 0.6f, fall->FadeIn = 0, fall->FadeOut = 0.3f;
    ExplosionCFX* blast = effects.Create<ExplosionCFX>();
    blast->Mass = 1, blast->Distance = 0.4f, blast->Strength = 80, blast->Damping = 6;
    blast->Length = 0.8f, blast->FadeIn = 0, blast->FadeOut = 0.5f;
    Stomp* stomp = effects.Create<Stomp>();
    stomp->Mass = 1, stomp->Distance = 0.3f, stomp->Strength = 120, stomp->Damping = 8;
    stomp->Length = 0.5f, stomp->FadeIn = 0, stomp->FadeOut = 0.3f;
    // Unlike the three above, this one loops and is given a size and a speed in place of a mass,
    // strength and damping.
    SprintShake* sprint = effects.Create<SprintShake>();
    sprint->Loop = true, sprint->Size = 0.4f, sprint->Speed = 6;
}

void CameraRig(const CityLayout& city) {
    // A missing player becomes a null target here, so the rig is built either way, only with
    // nothing to follow.
    GameObject* player = GameObject::Find(kPlayerTemplate);
    camera::CameraRig rig = camera::BuildCameraRig(player ? &player->transform() : nullptr);
    if (EffectManager* effects = rig.effects.Get()) TuneCameraEffects(*effects);
    if (rig.camera) {
        // The ears ride with the eye: without a listener the mixer plays nothing.
        if (!rig.camera->GetComponent<engine::AudioListener>()) rig.camera->gameObject().AddComponent<engine::AudioListener>();
        // The first view is from behind and above the start point, tilted down. The direction
        // drops 0.25 for each unit forward, so over the 4.5 units back to the start it falls
        // 1.125, and the line of sight passes about 1.08 above the start point (2.2 - 1.125).
        rig.camera->transform().SetPosition(city.desc.start.V() + Vector3(0, 2.2f, -4.5f));
        rig.camera->transform().SetForward(Vector3(0, -0.25f, 1));
        // The traffic lights' blockers stop cars, not the eye: the window would draw them as walls.
        const int blockers = engine::LayerMask::NameToLayer(TrafficLight::TrafficObstaclesLayerName);
        // A layer that does not exist gives a negative number, and shifting by that is undefined,
        // hence the test first. For a layer number of 9 the shift gives 512, and the inverted mask
        // clears that single bit while the other layers stay visible.
        if (blockers >= 0) rig.camera->SetCullingMask(rig.camera->CullingMask() & ~(1u << blockers));
        // Map marks are for a map's eye.
        if (const int map = engine::LayerMask::NameToLayer("MiniMap"); map >= 0)
            rig.camera->SetCullingMask(rig.camera->CullingMask() & ~(1u << map));
    }
    // The traffic lights' stop lines stand across the lanes for the cars' look-ahead sensors
    // alone; people walk through them, and so does the camera.
    uint32_t trafficOnly = 0;
    // Gathers the layers that exist into one mask; a missing name adds nothing. With layers 9 and
    // 12, for example, the result is 512 + 4096 = 4608. If neither exists the mask stays 0.
    for (const char* name : {TrafficLight::TrafficObstaclesLayerName, "CollisionSensor"})
        if (const int layer = engine::LayerMask::NameToLayer(name); layer >= 0) trafficOnly |= 1u << layer;
    if (rig.collision) rig.collision->SetIgnoredLayers(trafficOnly);
}
void Input(const CityLayout&) { CameraInstance::CreateInstance<InputManager>("InputManager"); }
void Players(const CityLayout&) {
    // The models are listed before the manager wakes: waking puts on the stored one.
    GameObject* object = GameObject::Create("PlayerManager", &Managers()->transform());
    object->SetActive(false);
    auto* players = object->AddComponent<PlayerManager>();
    GameObject* body = GameObject::Find(kPlayerTemplate);
    // The body comes from the Player step. Without it the manager still wakes, but with no models
    // given to it here, and the wardrobe is not placed.
    if (body) GiveCharacterModels(*players, *body);
    object->AddComponent<RobotBodySwitch>();
    object->SetActive(true);
    // Placed only after the manager has woken, as waking is what puts the stored model on the
    // body.
    if (body) PlaceWardrobe(*body);
}
void PlayerDeath(const CityLayout&) { BuildPlayerDieManager(*Managers()); }
void Stuff(const CityLayout&) { BuildStuff(*Managers()); }
void Traffic(const CityLayout& city) {
    BuildCityTraffic(*Manager<TrafficManager>("TrafficManager"), city);
}
void StreetFighters(const CityLayout& city) { BuildStreetFighters(*Managers(), city.desc.start.V()); }
void Cutscenes(const CityLayout& city) {
    if (GameObject* ui = GameObject::Find("UI")) {
        BuildCutscenePanel(*ui);
        HideHudDuringCutscenes(*ui);
    }
    // Stands outside the test because it takes only the city: the quests' cutscenes are built even
    // when there is no UI root for the panel.
    BuildQuestCutscenes(city);
}
void MetroLine(const CityLayout&) { BuildMetroLine(*Managers()); }
void QuestExtras(const CityLayout&) {
    BuildDialogPanel(*Managers());
    if (GameObject* hud = GameObject::Find("HUD")) {
        BuildHudBadges(*hud);
        BuildFollowUsPanel(*hud);
    }
}
void Modes(const CityLayout&) { Manager<GameManager>("GameManager"); }
void AdExtras(const CityLayout&) {
    if (GameObject* hud = GameObject::Find("HUD")) BuildGameAdExtras(*hud);
}
void ShopPages(const CityLayout&) {
    if (GameObject* hud = GameObject::Find("HUD")) BuildProgressPanels(*hud);
}
void ShopJoins(const CityLayout&) {
    if (GameObject* hud = GameObject::Find("HUD")) JoinShopScreen(*hud);
}
void Cheats(const CityLayout&) { BuildCheatsPanel(*Managers()); }
void DeveloperAids(const CityLayout&) {
    GameObject* aids = GameObject::Create("DeveloperAids", &Managers()->transform());
    // If the HUD is missing, the killer still wakes at the end of this step, with KillButton left
    // unset.
    aids->SetActive(false);  // the killer wakes with its button set
    auto* killer = aids->AddComponent<PlayerKiller>();
    aids->AddComponent<SkyboxRotate>();
    // The kill button sits left of the pause button; the killer shows it in development builds only.
    if (GameObject* hud = GameObject::Find("HUD")) {
        // Both this button and the pause button hang from the top-right corner and are 100 wide.
        // The pause button is at -24 and this one at -140, so they lie 116 apart with a gap of 16
        // between them.
        engine::Button* button = hud::ButtonWith(*hud, "KillButton", {1, 1}, {-140, -24}, {100, 100}, "Kill", {0.55f, 0.1f, 0.1f, 0.85f});
        killer->KillButton.Reset(&button->gameObject());
        // The click handler keeps a Ref and tests it before the call, so the button holds no raw
        // pointer to the killer.
        engine::Ref<PlayerKiller> k(killer);
        button->OnClick().AddListener(*killer, [k] {
            if (k) k->KillPlayer();
        });
    }
    aids->SetActive(true);
}

}  // namespace

// The scene's build order as data: each entry has a name, the reason for its place and the
// function to run. The table is made on the first call and lives until the program ends, so the
// returned reference may be kept. A new step belongs after the steps whose objects it looks up and
// before those that look up its own; the reason text is not checked by anything here, so keep it
// true when moving entries.
const std::vector<GameSceneStep>& GameSceneSteps() {
    static const std::vector<GameSceneStep> steps = {
        {"PoolManager", "pooled objects of every later step come from it", Pool},
        {"GameEventManager", "the game mode, quests and the entity registry report to it", Events},
        {"FactionsManager", "relations are read by hits and NPCs from their creation", Factions},
        {"LevelManager", "reads the counters of PlayerInfoManager (kept alive)", Levels},
        {"PlayerInteractionsManager", "the player body registers with it", Interactions},
        {"UI", "MenuPanelManager, UIGame, the loadout, the shop and the HUD: the game mode and the counters hook into them", Ui},
        {"Weapons", "ammunition, shot feedback, targeting and the weapon HUD; once awake, the player is armed from the loadout", Weapons},
        {"Garage", "the carport by the start with the main vehicle's respawn point (listed by the city's stash, so before it) and the garage manager; after the pool", BuildGarage},
        {"City", "the sector grid centre, static colliders, water, ports, respawn and start points", City},
        {"Achievements", "the quest and achievement pop-ups on the HUD and the achievements below the quest hub; after the collectibles", BuildAchievements},
        {"NavMesh", "from the city's static colliders, before anything plans a path", Navigation},
        {"SectorManager", "at the City root's position, before the player; the camera is taken as viewer at the first run", Sectors},
        {"Vehicles", "the starter weapon, then one a second the helicopter on its pad, the tank and the mech by the start, the two-wheelers and the cars at the city's parking places; after the weapons and the pickups", Vehicles},
        {"Player", "the humanoid body at the start point, after the pool and the city", Player},
        {"CameraRig", "the main camera follows the player; sector streaming takes it as viewer", CameraRig},
        {"InputManager", "on the camera rig; the camera and the player read its records", Input},
        {"PlayerManager", "finds the player body and runs its initialiser (animation, weapons, player, sensor) once the camera and input exist", Players},
        {"StuffManager", "the saved outfit, weapons and abilities go on the body the player manager took; power-up timers", Stuff},
        {"HelpfullAdsManager", "the help offers for a rewarded video; the player, the weapons and the death screen ask it", BuildHelpOffers},
        {"PlayerDieManager", "the respawn points of the city and the death screen on the HUD", PlayerDeath},
        {"BossMissions", "the boss point in the city, the mission manager and its screens on the UI; after the player and the quest hub", BuildBossMissions},
        {"Cutscenes", "the cutscene panel over the control panels and the first quest's opening shots; after the UI and the quest hub", Cutscenes},
        {"Phone", "the phone button, the dialer, the car phone and the phone jobs; after the player and the UI", Phone},
        {"Metro", "two stations, the metro button over Fire and Jump and the station choice; after the cutscene panel", MetroLine},
        {"QuestExtras", "the quests' dialog panel over the control panels, the HUD badges and the follow-us strip of the pause panel; after the UI, before a quest can start", QuestExtras},
        {"TrafficManager", "its limits are set by the quality settings and the game mode; road maps, the crossings' lights and the test cars", Traffic},
        {"StreetFighters", "the gang by the start and the police on foot; after the pool, the player and the factions", StreetFighters},
        {"GameManager", "reads the mode flags; needs the quest hub, the UI, the traffic and the player", Modes},
        {"Sound", "PointSoundManager (pooled, after the pool), ambient zones (find the player), radio and music", BuildSound},
        {"Quality", "QualityManager and its waiting panel; applies the stored settings to the rig's camera", BuildQuality},
        {"MiniMap", "the map on the HUD follows the player and turns with the camera; the waypoint snaps to the traffic's road maps", BuildMapHud},
        {"Properties", "the properties' clock, the kiosk's mark and the property panel; after the map, whose marks open the panel", BuildProperties},
        {"VehicleRewards", "the sports car offered for a video in its zone, parked as the player comes near; after the HUD and the pool", BuildVehicleRewardZones},
        {"AdExtras", "the ad break's countdown, the cross-promotion banner, the daily reminder and the rating offer on the HUD", AdExtras},
        {"ShopPages", "the weapon slot dialog, the VIP and level pages by the pause card, the shop highlights; after the player's weapons", ShopPages},
        {"ShopJoins", "the shop screen's slot dialogs, VIP and level pages, highlights and fixed weapon button; after the shop pages", ShopJoins},
        {"Cheats", "the developer cheats panel (development builds); after the player, the quests and the map", Cheats},
        {"DeveloperAids", "the kill key and the sky rotation, last: they act on the player and need nothing after them", DeveloperAids},
    };
    return steps;
}

// Creates each manager only if it has no instance yet, so building the scene again does not add a
// second one. They are made outside "Managers" and before the steps, since LevelManager reads
// PlayerInfoManager's counters.
void EnsureKeptAliveManagers() {
    if (!PlayerInfoManager::Instance()) GameObject::Create("PlayerInfoManager")->AddComponent<PlayerInfoManager>();
    if (!MainThreadExecuter::Instance()) GameObject::Create("MainThreadExecuter")->AddComponent<MainThreadExecuter>();
    if (!Quillora::Instance()) GameObject::Create("Quillora")->AddComponent<Quillora>();
}

// Loads the description and generates the city on the first call in a World, then hands back the
// same layout on later calls. The reference points into that World's cache, so it must not outlive
// the World.
const CityLayout& DefaultCityLayout() {
    // Per World: a test may swap the resources between Worlds.
    struct Cache : engine::WorldModule {
        bool made = false;
        CityLayout layout;
    };
    auto& cache = engine::World::Current().Module<Cache>();
    if (!cache.made) {
        cache.layout = GenerateCity(LoadCityDesc(kDefaultCityPath));
        // Set only once the layout is stored, so a load or generation that throws leaves the cache
        // unmade and the next call tries again.
        cache.made = true;
    }
    return cache.layout;
}

// The scene argument is unused: objects go into the current World. Templates must be registered
// before the loop, because the Player step spawns one by name.
void BuildGameScene(engine::Scene) {
    JoinServices();  // before the managers wake: they may call through the table
    RegisterTemplates();
    EnsureKeptAliveManagers();
    const CityLayout& city = DefaultCityLayout();
    // The steps run one after another within this call and report no result, so one that skipped
    // its work does not stop those after it.
    for (const GameSceneStep& step : GameSceneSteps()) step.build(city);
    // The piece and prop counts come from the layout, while the last number counts the live
    // objects of the whole World, including the managers, the HUD and objects that were there
    // before.
    engine::Log::Info("Game scene: " + std::to_string(city.boxes.size()) + " city pieces, " +
                      std::to_string(city.props.size()) + " props, " + std::to_string(engine::World::Current().LiveObjectCount()) +
                      " live objects");
}

}  // namespace content
