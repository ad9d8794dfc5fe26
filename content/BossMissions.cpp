/*
 * Sets up the city's boss fight: an arena scene, a boss template with its weapons, the mission
 * that ties them together and the screens that show it. BuildBossMissions drives the setup: it
 * registers the scene and templates, fills an inactive mission manager, wakes it, then builds the
 * screens and puts a tracker on the player. The boss's decision graph and that tracker share one
 * decision object per World, which is how the boss learns where the player is. Registration has to
 * come before the mission is made, since the mission looks the boss template up by name.
 */
#include "content/BossMissions.h"

#include "content/HudStyle.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "character/PlayerManager.h"
#include "missions/BossAI.h"
#include "missions/BossBody.h"
#include "missions/GameEventManager.h"
#include "missions/MissionManager.h"
#include "missions/MissionViewController.h"
#include "ui/MarkForMiniMap.h"
#include "weapons/BossWeapons.h"

namespace content {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// The middle of the floor's top face. The walls, the player's landing spot, the boss's spawn and
// the level points are offsets from it, so changing this one value moves the whole fight.
constexpr Vector3 kArenaCentre{8.5f, 200, 200};

// The shape has no collider, so it plays no part in physics. Position and scale go on a child,
// which leaves the parent unscaled for its own collider and other children. Each call makes a new
// material, so recolouring one shape leaves the rest alone.
void Visual(GameObject& parent, engine::PrimitiveType shape, const Vector3& local, const Vector3& scale, const engine::Color& color) {
    GameObject* visual = GameObject::Create("Visual", &parent.transform());
    visual->transform().SetLocalPosition(local);
    visual->transform().SetLocalScale(scale);
    visual->AddComponent<engine::MeshFilter>(engine::Mesh::Primitive(shape));
    auto material = engine::Material::Create("Standard", "Boss");
    material->SetColor(color);
    visual->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
}

// The collider takes the size directly and the drawn cube is scaled by the same value, so what is
// seen and what is walked on coincide.
void Slab(const char* name, const Vector3& centre, const Vector3& size, const engine::Color& color) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(engine::LayerMask::NameToLayer("Terrain"));
    go->transform().SetPosition(centre);
    go->AddComponent<engine::BoxCollider>(size);
    Visual(*go, engine::PrimitiveType::Cube, {}, size, color);
}

void BuildArena(engine::Scene) {
    const engine::Color floor{0.32f, 0.3f, 0.36f, 1}, wall{0.55f, 0.18f, 0.16f, 1};
    // The floor fills heights 199 to 200. The walls run from 199.5 to 202.5, sunk into the floor
    // so that no gap shows at the bottom, and their inner faces are 19.5 from the centre, which
    // leaves 39 by 39 inside.
    Slab("ArenaFloor", kArenaCentre + Vector3{0, -0.5f, 0}, {40, 1, 40}, floor);
    Slab("ArenaWallN", kArenaCentre + Vector3{0, 1, 20}, {40, 3, 1}, wall);
    Slab("ArenaWallS", kArenaCentre + Vector3{0, 1, -20}, {40, 3, 1}, wall);
    Slab("ArenaWallE", kArenaCentre + Vector3{20, 1, 0}, {1, 3, 40}, wall);
    Slab("ArenaWallW", kArenaCentre + Vector3{-20, 1, 0}, {1, 3, 40}, wall);
}

engine::AnimationClip AttackClip(const char* name, float length) {
    engine::AnimationClip clip;
    clip.name = name;
    clip.length = length;
    clip.events = {{0, "StartAction", {}}, {0.5f, "Action", {}}, {0.95f, "EndAction", {}}};
    return clip;
}

// Makes a shot that serves as a prefab: an inactive child of the boss, so the original neither
// shows nor runs while the weapons point at it.
template <class T>
T* ShotTemplate(GameObject& root, const char* name) {
    GameObject* go = GameObject::Create(name, &root.transform());
    go->SetActive(false);
    return go->AddComponent<T>();
}

void BuildBoss(GameObject& root) {
    root.SetLayer(engine::LayerMask::NameToLayer("Character"));
    auto* hit = root.AddComponent<BossHitEntity>();
    hit->Faction = Faction::BossMafia;
    auto* body = root.AddComponent<engine::BoxCollider>(Vector3{2, 3.2f, 2});
    // Raised by half its height, the box stands on the root, from 0 to 3.2. The first cube below
    // repeats the same centre and size and must follow any change.
    body->SetCenter({0, 1.6f, 0});
    hit->MainCollider = body;
    Visual(root, engine::PrimitiveType::Cube, {0, 1.6f, 0}, {2, 3.2f, 2}, {0.7f, 0.12f, 0.1f, 1});
    Visual(root, engine::PrimitiveType::Cube, {0, 2.6f, 1.02f}, {1.2f, 0.3f, 0.1f}, {1, 0.85f, 0.2f, 1});
    root.AddComponent<BossAnimationController>();
    root.AddComponent<BossMovment>();
    auto* shooting = root.AddComponent<BossShooting>();
    auto* ai = root.AddComponent<StateController>();
    GameObject* eyes = GameObject::Create("Eyes", &root.transform());
    // At z 1.2 the eyes are in front of the body's face at z 1, outside the boss's own collider.
    eyes->transform().SetLocalPosition({0, 2.6f, 1.2f});
    ai->eyes = &eyes->transform();
    // Without the graph text the boss is still built, but no graph is set here. The graph receives
    // the shared decision object, not one of its own, so it sees what the player's tracker writes.
    if (auto graph = engine::Resources::LoadText(kBossGraphPath)) ai->m_AiGragh = AIGraph::FromJson(*graph, PlayerDecision());
    auto* manager = root.AddComponent<BossManager>();
    manager->m_HitEntityConfig.m_BaseHp = 600;

    // Shots: a blow round the boss, a rocket at the player, a ring of five rockets.
    auto* blow = ShotTemplate<SmashShot>(root, "SmashShot");
    blow->m_Damage = 25;
    blow->m_ExplosionRadius = 5;
    auto* rocket = ShotTemplate<RocketShot>(root, "RocketShot");
    rocket->m_Damage = 15;
    rocket->m_ExplosionRadius = 2.5f;
    // The offset climbs to 3 halfway and returns to 0 at the end, so the rocket flies in an arc
    // yet finishes on its line.
    rocket->m_Yoffset = engine::AnimationCurve({engine::Keyframe(0, 0), engine::Keyframe(0.5f, 3), engine::Keyframe(1, 0)});
    GameObject* model = GameObject::Create("Model", &rocket->transform());
    Visual(*model, engine::PrimitiveType::Sphere, {}, {0.5f, 0.5f, 0.5f}, {1, 0.5f, 0.1f, 1});
    GameObject* blast = GameObject::Create("Explosion", &rocket->transform());
    Visual(*blast, engine::PrimitiveType::Sphere, {}, {3, 3, 3}, {1, 0.8f, 0.2f, 0.6f});
    // The blast starts hidden and the model visible; the rocket is handed both so that it can swap
    // them.
    blast->SetActive(false);
    rocket->m_Model = model;
    rocket->m_Explotion = blast;
    rocket->m_MaxLifeTime = 6;
    auto* ring = ShotTemplate<LaserRingShot>(root, "LaserRingShot");
    // The ring uses the same rocket template as the Launcher, so a change to the rocket's damage
    // of 15 or radius of 2.5 alters both weapons.
    ring->m_ShotPrefab = rocket;

    // All three weapons are the same component and differ only in shot, reload time and clip. The
    // holder doubles as the firing point, 0.5 in front of the body's face.
    auto weapon = [&](const char* name, ShotWeapon* shot, float reload, float clipLength) {
        GameObject* holder = GameObject::Create(name, &root.transform());
        holder->transform().SetLocalPosition({0, 1, 1.5f});
        auto* w = holder->AddComponent<Smash>();
        w->reloadTime = reload;
        w->m_ShotPrefab = shot;
        w->m_ShotPosition = &holder->transform();
        w->weaponAnimationClip = std::make_shared<engine::AnimationClip>(AttackClip(name, clipLength));
        shooting->weapons.push_back(w);
    };
    // The order of these calls fixes the places in the weapon list: Fists 0, Launcher 1, Ring 2.
    weapon("Fists", blow, 1.5f, 0.8f);
    weapon("Launcher", rocket, 2.5f, 0.6f);
    weapon("Ring", ring, 6, 1);
}

// Texts and panels of the boss missions, on a canvas above the HUD.
engine::Text* Label(GameObject& parent, const char* name, Vector2 anchor, Vector2 position, Vector2 size, int fontSize) {
    GameObject* o = engine::CreateUIObject(name, &parent.transform());
    hud::Place(*o, anchor, position, size);
    auto* text = o->AddComponent<engine::Text>();
    hud::Readable(*text, fontSize);
    return text;
}

GameObject* Panel(GameObject& parent, const char* name, Vector2 size) {
    GameObject* o = engine::CreateUIObject(name, &parent.transform());
    hud::Place(*o, {0.5f, 0.5f}, {0, 0}, size);
    o->AddComponent<engine::Image>()->SetColor(hud::kBox);
    return o;
}

engine::Button* Button(GameObject& parent, const char* name, Vector2 position, const char* text) {
    GameObject* o = engine::CreateUIObject(name, &parent.transform());
    hud::Place(*o, {0.5f, 0}, position, {300, 90});
    o->AddComponent<engine::Image>()->SetColor(hud::kAccent);
    auto* button = o->AddComponent<engine::Button>();
    Label(*o, "Label", {0.5f, 0.5f}, {0, 0}, {300, 90}, 36)->SetText(text);
    return button;
}

// Builds the part that the briefing and the defeat window have in common and returns the view with
// its labels filled in. Any View used here needs the four members assigned below. The window is
// left hidden, and the caller adds its own buttons and extras.
template <class View>
View* TextsWindow(GameObject& canvas, const char* name) {
    GameObject* window = Panel(canvas, name, {1000, 640});
    auto* view = window->AddComponent<View>();
    GameObject* icon = engine::CreateUIObject("Icon", &window->transform());
    hud::Place(*icon, {0, 1}, {40, -40}, {120, 120});
    view->m_Icon = icon->AddComponent<engine::Image>();
    // Shifted 60 to the right of centre and narrower than the other lines, to leave the top left
    // corner to the icon.
    view->m_TitleLabel = Label(*window, "Title", {0.5f, 1}, {60, -60}, {760, 80}, 52);
    view->m_DefinitionLabel = Label(*window, "Definition", {0.5f, 1}, {0, -190}, {900, 120}, 32);
    view->m_ObjectiveLabel = Label(*window, "Objective", {0.5f, 1}, {0, -290}, {900, 60}, 32);
    window->SetActive(false);
    return view;
}

// Builds the screens under the UI root and hands each one to the controller that shows and hides
// it. The manager's mission list must be filled before this is called, because it is taken over
// here.
void BuildScreens(GameObject& uiRoot, MissionManager& manager) {
    GameObject* canvasObject = engine::CreateUIObject("BossMissions", &uiRoot.transform());
    hud::ScaleCanvas(*canvasObject->AddComponent<engine::Canvas>());
    auto* canvas = canvasObject->GetComponent<engine::Canvas>();
    // Without the override the canvas would sort with its parent and the order of 15 would have no
    // effect.
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(15);
    auto* screens = canvasObject->AddComponent<MissionViewController>();
    screens->m_Manager = manager.m_Variables;
    screens->m_MissionList = manager.m_MissionsConfigs;

    StartMissionView* start = TextsWindow<StartMissionView>(*canvasObject, "Briefing");
    GameObject* rewards = engine::CreateUIObject("Rewards", &start->transform());
    hud::Place(*rewards, {0.5f, 0}, {0, 150}, {900, 100});
    start->m_RewardHolder = &rewards->transform();
    auto* row = rewards->AddComponent<engine::HorizontalLayoutGroup>();  // the rewards side by side
    row->spacing = 40;
    row->childAlignment = engine::TextAnchor::MiddleCenter;
    // One hidden reward line to be copied for each reward. It is a child of the window, outside
    // the Rewards row, so the row holds nothing but the copies.
    GameObject* rewardTemplate = engine::CreateUIObject("RewardTemplate", &start->transform());
    rewardTemplate->SetActive(false);
    auto* reward = rewardTemplate->AddComponent<RewardView>();
    hud::Place(*rewardTemplate, {0.5f, 0.5f}, {0, 0}, {400, 60});
    GameObject* rewardIcon = engine::CreateUIObject("Icon", &rewardTemplate->transform());
    hud::Place(*rewardIcon, {0, 0.5f}, {0, 0}, {56, 56});
    reward->m_Icon = rewardIcon->AddComponent<engine::Image>();
    reward->m_Label = Label(*rewardTemplate, "Label", {0, 0.5f}, {70, 0}, {330, 60}, 34);
    screens->m_RewardViewObject = reward;
    // The button handlers keep this reference and test it before each call, so a click after the
    // controller has gone does nothing.
    engine::Ref<MissionViewController> ref(screens);
    Button(start->gameObject(), "Fight", {-180, 30}, "FIGHT")
        ->OnClick().AddListener(*screens, [ref] { if (ref) ref->Confirm(); });
    Button(start->gameObject(), "Later", {180, 30}, "LATER")->OnClick().AddListener(*screens, [ref] { if (ref) ref->Reject(); });
    screens->m_StartMissionView = start;

    DefeatMissionView* defeat = TextsWindow<DefeatMissionView>(*canvasObject, "Defeat");
    Label(defeat->gameObject(), "Verdict", {0.5f, 0}, {0, 170}, {900, 70}, 44)->SetText("DEFEATED");
    Button(defeat->gameObject(), "Retry", {-180, 30}, "RETRY")->OnClick().AddListener(*screens, [ref] { if (ref) ref->ConfirmRestartMission(); });
    Button(defeat->gameObject(), "Leave", {180, 30}, "LEAVE")->OnClick().AddListener(*screens, [ref] { if (ref) ref->RejectRestartMission(); });
    screens->m_DefeatMissionView = defeat;

    GameObject* wait = Panel(*canvasObject, "Wait", {700, 160});
    Label(*wait, "Label", {0.5f, 0.5f}, {0, 0}, {700, 160}, 44)->SetText("Entering the arena...");
    wait->SetActive(false);
    screens->m_WaitPanel = wait;
    GameObject* complete = Panel(*canvasObject, "Complete", {800, 200});
    Label(*complete, "Label", {0.5f, 0.5f}, {0, 0}, {800, 200}, 56)->SetText("BOSS DEFEATED!");
    complete->SetActive(false);
    screens->m_CompletePanel = complete;

    // The boss bar at the top centre: icon, name and a slider that shakes on hits.
    GameObject* barRoot = engine::CreateUIObject("BossBar", &canvasObject->transform());
    hud::Place(*barRoot, {0.5f, 1}, {0, -30}, {900, 110});
    auto* bar = barRoot->AddComponent<BossView>();
    // The contents hang on an inner holder so that a shake can move them while the bar's root
    // keeps its place on the screen.
    GameObject* holder = engine::CreateUIObject("Holder", &barRoot->transform());
    hud::Place(*holder, {0.5f, 0.5f}, {0, 0}, {900, 110});
    bar->m_Holder = &holder->transform();
    bar->m_Label = Label(*holder, "Name", {0.5f, 1}, {0, 0}, {900, 50}, 38);
    GameObject* sliderObject = engine::CreateUIObject("Health", &holder->transform());
    hud::Place(*sliderObject, {0.5f, 0}, {0, 10}, {900, 40});
    sliderObject->AddComponent<engine::Image>()->SetColor({0.1f, 0.1f, 0.1f, 0.8f});
    GameObject* fill = engine::CreateUIObject("Fill", &sliderObject->transform());
    auto* fillRect = fill->GetComponent<engine::RectTransform>();
    // The slider's anchors alone size the fill: from the left edge to the health fraction.
    fillRect->SetAnchorMin({0, 0});
    fillRect->SetAnchorMax({1, 1});
    fillRect->SetPivot({0.5f, 0.5f});
    fillRect->SetAnchoredPosition({0, 0});
    // With no size of its own the fill follows its anchors exactly: at a slider value of 0.5 it is
    // 450 of the 900 wide.
    fillRect->SetSizeDelta({0, 0});
    fill->AddComponent<engine::Image>()->SetColor({0.85f, 0.15f, 0.12f, 1});
    auto* slider = sliderObject->AddComponent<engine::Slider>();
    slider->SetFillRect(fillRect);
    // The bar only displays health; the player must not be able to drag it.
    slider->SetInteractable(false);
    slider->SetValue(1);
    bar->m_Slider = slider;
    GameObject* icon = engine::CreateUIObject("Icon", &holder->transform());
    hud::Place(*icon, {0, 1}, {0, 0}, {50, 50});
    bar->m_Icon = icon->AddComponent<engine::Image>();
    // The swings shrink from 12 through -10, 6 and -3 to 0. Both curves start and end at 0, so a
    // finished shake leaves the bar where it was.
    bar->m_OffsetX = engine::AnimationCurve({engine::Keyframe(0, 0), engine::Keyframe(0.1f, 12), engine::Keyframe(0.25f, -10),
                                             engine::Keyframe(0.45f, 6), engine::Keyframe(0.7f, -3), engine::Keyframe(1, 0)});
    bar->m_OffsetY = engine::AnimationCurve({engine::Keyframe(0, 0), engine::Keyframe(0.15f, 5), engine::Keyframe(0.35f, -4), engine::Keyframe(1, 0)});
    barRoot->SetActive(false);
    screens->m_BossHpBar = bar;
    // Comes last, when the views, panels and bar assigned above are in place.
    screens->Bind(manager);
}

}  // namespace

void RegisterBossArena() {
    // Each registration is guarded by a check of its name, so the function may be called again, as
    // happens each time the missions are built.
    if (!engine::SceneManager::IsRegistered(kBossArenaScene)) engine::SceneManager::Register(kBossArenaScene, 5, BuildArena);
    if (!engine::Templates::IsRegistered(kBossTemplate)) engine::Templates::Register(kBossTemplate, BuildBoss);
    if (!engine::Templates::IsRegistered("BossStartPoint"))
        engine::Templates::Register("BossStartPoint", [](GameObject& root) {
            root.AddComponent<TriggerPoint>();
            auto* sphere = root.AddComponent<engine::SphereCollider>();
            // Only this sphere reacts to the player, within 1.5 of the point; the red column is
            // just drawn.
            sphere->SetRadius(1.5f);
            sphere->SetIsTrigger(true);
            Visual(root, engine::PrimitiveType::Cylinder, {0, 2, 0}, {1.4f, 2, 1.4f}, {0.85f, 0.1f, 0.1f, 0.7f});
        });
}

// The module is found by its type, so callers in the same World get the same object and another
// World has its own. Returning a new decision per call would leave the boss's graph reading one
// that the tracker never fills.
std::shared_ptr<SelectPlayerTransformDecision> PlayerDecision() {
    struct Shared : engine::WorldModule {
        std::shared_ptr<SelectPlayerTransformDecision> decision = std::make_shared<SelectPlayerTransformDecision>();
    };
    return engine::World::Current().Module<Shared>().decision;
}

// Describes the mission as data only; nothing is spawned here. Positions in the city are written
// out, while those in the arena are offsets from its centre.
std::shared_ptr<MissionConfigBase> BruteMission() {
    auto mission = std::make_shared<SimpleMission>();
    mission->missionId = kBossMissionId;
    mission->title = "The Brute";
    mission->definition = "The gang's enforcer waits in his arena above the city.";
    mission->objective = "Bring him down.";
    mission->icon = "Fists";
    mission->sceneName = kBossArenaScene;
    mission->startPosition.position = {-40.5f, 0.2f, 8.5f};
    // The player lands at z 188 and the boss stands at z 206, 18 apart. The 0.2 of height keeps
    // the player from starting inside the floor.
    mission->teleportPosition.position = kArenaCentre + Vector3{0, 0.2f, -12};
    // Eight units from the start position, well beyond the start trigger's radius of 1.5, so
    // leaving the arena does not set the trigger off again.
    mission->exitPosition.position = {-32.5f, 0.2f, 8.5f};
    mission->bossSpawnPosition.position = kArenaCentre + Vector3{0, 0, 6};
    // Half a turn makes the boss face towards negative z, where the player arrives.
    mission->bossSpawnPosition.rotation = engine::Quaternion::Euler(0, 180, 0);
    mission->m_LevelPoints = {{kArenaCentre + Vector3{-10, 0, 6}, {}}, {kArenaCentre + Vector3{10, 0, 6}, {}}};
    // If the boss template is not registered, the mission is still returned, but without a boss
    // object.
    if (GameObject* boss = engine::Templates::Get(kBossTemplate)) mission->bossObject = boss->GetComponent<BossManager>();
    auto money = std::make_shared<SimpleReward>();
    money->amount = 1500;
    money->rewardType = PlayerInfoType::Money;
    // The title is plain text and does not follow the amount, so the two are changed together; the
    // same goes for the gems.
    money->title = "1500 money";
    money->icon = "Coin";
    auto gems = std::make_shared<SimpleReward>();
    gems->amount = 10;
    gems->rewardType = PlayerInfoType::Gems;
    gems->title = "10 gems";
    gems->icon = "Gem";
    mission->m_RewardList = {money, gems};
    // A red mark on the map, with an arrow on the small map's rim while it lies beyond.
    mission->m_MarkMapConfig.icon = "MapMark";
    mission->m_MarkMapConfig.arrowIcon = "MapArrow";
    mission->m_MarkMapConfig.iconColor = {0.95f, 0.15f, 0.15f, 1};
    mission->m_MarkMapConfig.iconScale = 24;
    mission->m_MarkMapConfig.arrowScale = 16;
    return mission;
}

void BuildBossMissions(const CityLayout&) {
    RegisterBossArena();
    GameObject* holder = GameObject::Create("MissionManager");
    // Kept inactive while it is filled, so that the manager wakes with its missions, trigger and
    // mark already set.
    holder->SetActive(false);
    auto* manager = holder->AddComponent<MissionManager>();
    manager->m_MissionsConfigs->m_Details = {BruteMission()};
    if (GameObject* trigger = engine::Templates::Get("BossStartPoint")) manager->m_TriggerPointObject = trigger->GetComponent<TriggerPoint>();
    manager->m_TriggerHolder = &holder->transform();
    // The start points' map marks: copies of a mark that takes each mission's look.
    GameObject* mark = GameObject::Create("BossMapMark", &holder->transform());
    // The mark is switched off itself and so stays hidden when its holder is activated below.
    mark->SetActive(false);
    mark->AddComponent<MarkForMiniMap>();
    manager->m_MarkObject = mark;
    manager->m_MarkHolder = &holder->transform();
    holder->SetActive(true);
    // The remaining links are optional: with no quest hub, no UI object or no player, that step is
    // skipped and the others still run.
    if (GameEventManager::IsInitialized()) GameEventManager::Instance().missionManager = manager;
    if (GameObject* ui = GameObject::Find("UI")) BuildScreens(*ui, *manager);
    // The player must already exist at this point. The tracker is added only here, and without it
    // nothing in this setup feeds the shared decision.
    if (PlayerManager* players = PlayerManager::Instance(); players && players->Player) {
        auto* tracker = players->Player->gameObject().AddComponent<PlayerTransformTracker>();
        tracker->m_PlayerTransformDecision = PlayerDecision();
    }
}

}  // namespace content
