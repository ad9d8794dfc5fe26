/*
 * Decides which body is the player, and swaps that body for another and back. Awake adopts the
 * first Player found in the scene as the default; SwitchPlayer puts an instance of another
 * template in its place, and ResetPlayer brings the default back. All three go through TakeParts,
 * which refills the shared references that the queries and the later set-up steps rely on. The
 * default body and its ragdoll are switched off rather than destroyed, while replacements are
 * destroyed when they are swapped out.
 */
#include "character/PlayerManager.h"

#include <algorithm>

#include "camera/CameraCollision.h"
#include "camera/CameraManager.h"
#include "character/AnimationController.h"
#include "character/DriverStatus.h"
#include "character/Player.h"
#include "character/PlayerUiHandOver.h"
#include "character/Transformer.h"
#include "character/WaterSensor.h"
#include "common/Services.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "framework/Preferences.h"
#include "common/WeaponHolder.h"

using engine::GameObject;
using engine::Vector3;

// ---------------------------------------------------------------------------------------------
// Initialiser

void PlayerInitializer::Initialaize() {
    // References already set are kept; missing ones are looked up on this object, the sensor also
    // among its children. The controller, player and sensor steps are skipped when their part is
    // not found.
    GameObject& go = gameObject();
    if (!PlayerAm) PlayerAm = engine::Ref<::AnimationController>(go.GetComponent<::AnimationController>());
    if (!PlayerStatus) PlayerStatus = engine::Ref<Player>(go.GetComponent<Player>());
    if (!WaterSensor) WaterSensor = engine::Ref<SurfaceSensor>(go.GetComponentInChildren<SurfaceSensor>());
    // The initialiser runs again when ResetPlayer brings the default body back, so the record
    // starts afresh instead of growing.
    Order.clear();
    // The controller first: the player's set-up reads its capsule, events and landing hook.
    if (PlayerAm) {
        PlayerAm->Initialization();
        Order.push_back("AnimationController");
    }
    Order.push_back("WeaponController");  // initialised where the body is armed
    if (PlayerStatus) {
        PlayerStatus->Initialization(true, true);
        Order.push_back("Player");
    }
    if (WaterSensor) {
        WaterSensor->Init();
        Order.push_back("SurfaceSensor");
    }
}

// ---------------------------------------------------------------------------------------------
// Set-up of a switched body

const std::vector<ControlsType>& PlayerSetuper::allControlsPanels() {
    // Bike has a panel name but is not in this list, so SetUpUI leaves the Bike panel's buttons as
    // they are.
    static const std::vector<ControlsType> panels = {ControlsType::Moto, ControlsType::Car, ControlsType::Copter,
                                                     ControlsType::Mech, ControlsType::Tank};
    return panels;
}

void PlayerSetuper::SetUpManagers(PlayerSetuperHelper& helper, GameObject* /*UIGO*/) {
    if (CameraManager* cm = CameraManager::Instance(); cm && helper.PlayerScript)
        cm->SetCameraTarget(&helper.PlayerScript->transform());
}

namespace {
// The path must begin with "Canvas/", because that many characters are cut off without a check:
// "Canvas/Game/Controls/Car/GetOutButton" is searched as "Game/Controls/Car/GetOutButton" from the
// canvas.
void ShowPath(const std::string& path, bool on) {
    // The HUD objects are found by path under the canvas; a HUD without them is left alone.
    if (GameObject* canvas = GameObject::Find("Canvas"))
        if (engine::Transform* t = canvas->transform().Find(path.substr(std::string("Canvas/").size()))) t->gameObject().SetActive(on);
}
}  // namespace

const char* PlayerSetuper::PanelName(ControlsType type) {
    switch (type) {
        case ControlsType::Moto: return "Moto";
        case ControlsType::Bike: return "Bike";
        case ControlsType::Car: return "Car";
        case ControlsType::Copter: return "Copter";
        case ControlsType::Mech: return "Mech";
        case ControlsType::Tank: return "Tank";
        default: return "Character";
    }
}

// The HUD links are handed over first, then the buttons follow the helper's panel list. With a
// list of just Car, the on-ground transformation button shows and the get-in button hides; the Car
// panel gets the transformation button, and Moto, Copter, Mech and Tank get the get-out button.
// With an empty list the get-in button shows and all five panels get the get-out button.
void PlayerSetuper::SetUpUI(PlayerSetuperHelper& helper, PlayerSetuperHelper* defaultHelper, GameObject* /*UIGO*/) {
    HandOverPlayerUi(helper, defaultHelper);
    const auto& list = helper.TransformationControlsPanels;
    const size_t n = list.size();
    const std::string onGround = std::string(CharacterControls) + OnGroundControls + "/";
    ShowPath(onGround + TransformationButton, n > 0);
    ShowPath(onGround + GetInButton, n == 0);
    for (ControlsType type : allControlsPanels()) {
        const bool transformation = n >= 1 && std::find(list.begin(), list.end(), type) != list.end();
        const std::string panel = std::string(ControlsPanels) + PanelName(type) + "/";
        ShowPath(panel + TransformationButton, transformation);
        // Every panel without the transformation button keeps a way out of the vehicle.
        ShowPath(panel + GetOutButton, !transformation);
    }
}

// ---------------------------------------------------------------------------------------------
// Manager

void PlayerManager::Awake() {
    // The stored index has to be 0 before SetDefualtPlayer reads it back, so that the scene starts
    // on the first model whatever was chosen earlier.
    Preferences::Instance().SetCharacterModelIndex(0);
    RegisterInstance();
    SetDefualtPlayer();
    if (Player) {
        GameObject* start = GameObject::Create("PlayerStartPos");
        const engine::Transform& t = Player->collider ? Player->collider->transform() : Player->transform();
        start->transform().SetPosition(t.Position());
        start->transform().SetRotation(t.Rotation());
        playerStartPos = engine::Ref<GameObject>(start);
    }
}

void PlayerManager::OnDestroy() { UnregisterInstance(); }

// The helper may be null or have empty references; the body's own components then fill in. The
// interactions service is told here as well, so that it does not go on with the previous body.
void PlayerManager::TakeParts(PlayerSetuperHelper* helper, GameObject& body) {
    Player = engine::Ref<::Player>(helper && helper->PlayerScript ? helper->PlayerScript.Get() : body.GetComponent<::Player>());
    AnimationController = engine::Ref<::AnimationController>(helper && helper->AnimationController ? helper->AnimationController.Get()
                                                                                                  : body.GetComponent<::AnimationController>());
    currPlayerInstance = engine::Ref<GameObject>(&body);
    if (IPlayerInteractions* pim = Services::Current().interactions.Get()) pim->SetPlayer(Player.Get(), Player && Player->IsTransformer);
}

void PlayerManager::SetDefualtPlayer() {
    ::Player* first = engine::FindObjectOfType<::Player>();
    if (!first) {
        engine::Log::Error("PlayerManager: the scene has no player");
        return;
    }
    GameObject& body = first->gameObject();
    auto* helper = body.GetComponent<PlayerSetuperHelper>();
    TakeParts(helper, body);
    DefaulPlayer = Player;
    DefaulAnimationController = AnimationController;
    defaultPlayerInstance = currPlayerInstance;
    if (!playerRagdollInstance) {
        playerRagdollInstance = engine::Ref<GameObject>(PlayerRagdoll());
        defaultRagdollInstance = playerRagdollInstance;
    }
    if (playerRagdollInstance) playerRagdollInstance->SetActive(false);
    defaultHelper = engine::Ref<PlayerSetuperHelper>(helper);
    if (auto* init = body.GetComponent<PlayerInitializer>()) init->Initialaize();
    else if (helper && helper->Initializer) helper->Initializer->Initialaize();
    // Remembered because SwitchPlayer may overwrite the manager's start mode; ResetPlayer puts
    // this one back.
    if (CameraManager* cm = CameraManager::Instance()) defaulCameraMode = cm->ActivateModeOnStart;
    if (!characterModels.empty() && characterModels[0].parentOfCharacterModel) characterModels[0].parentOfCharacterModel->SetActive(false);
    currentlySelectedModelIndex = Preferences::Instance().CharacterModelIndex();
    if (!characterModels.empty()) SetCharacterModel(currentlySelectedModelIndex, true);
}

// Made on first demand, kept inactive and returned from the stored reference afterwards. To get
// one for a new body the reference must be cleared first, as SwitchPlayer does. Null when there is
// no player or he has no ragdoll template.
GameObject* PlayerManager::PlayerRagdoll() {
    if (playerRagdollInstance) return playerRagdollInstance.Get();
    if (!Player || !Player->Ragdoll) return nullptr;
    GameObject* ragdoll = engine::Instantiate(*Player->Ragdoll, Player->transform().Position(), Player->transform().Rotation());
    if (ragdoll) ragdoll->SetActive(false);
    playerRagdollInstance = engine::Ref<GameObject>(ragdoll);
    return ragdoll;
}

// Picks the entity that stands for the player right now: the driver status while he is in a
// vehicle, then a HitEntity on his ragdoll, then the player himself. A seated player without a
// driver status falls through to the later choices.
HitEntity* PlayerManager::PlayerAsTarget() const {
    if (!Player) return nullptr;
    const IPlayerInteractions* pim = Services::Current().interactions.Get();
    if (pim && pim->InVehicle() && Player->InitiatedDriverStatus) return Player->InitiatedDriverStatus.Get();
    if (GameObject* ragdoll = Player->GetCurrentRagdoll())
        if (auto* status = ragdoll->GetComponentInChildren<HitEntity>()) return status;
    return Player.Get();
}

bool PlayerManager::IsGettingInOrOut() const { return AnimationController && AnimationController->IsGettingInOrOut(); }

PlayerSetuperHelper* PlayerManager::GetDefaultHelper() {
    if (!defaultHelper) SetDefualtPlayer();
    return defaultHelper.Get();
}

// Swaps the skin on the current body. The old model is hidden before the new one is shown, so
// choosing the same index again leaves it visible; in the reverse order it would end hidden. An
// index outside the list, such as 3 with three models, only logs and changes nothing.
void PlayerManager::SetCharacterModel(int characterIndex, bool permaEquip) {
    if (characterIndex < 0 || characterIndex >= static_cast<int>(characterModels.size())) {
        engine::Log::Info("Character Index out of range");
        return;
    }
    if (currentlySelectedModelIndex >= 0 && currentlySelectedModelIndex < static_cast<int>(characterModels.size()))
        if (auto& old = characterModels[currentlySelectedModelIndex].parentOfCharacterModel) old->SetActive(false);
    CharacterModelDataContainer& model = characterModels[characterIndex];
    if (AnimationController) {
        if (AnimationController->MainAnimator && model.characterAvatar) AnimationController->MainAnimator->SetAvatar(model.characterAvatar);
        AnimationController->CharacterModel = model.parentOfCharacterModel;
    }
    if (Player) Player->rootModel = model.parentOfCharacterModel;
    RewireWeaponHands(model);
    if (model.parentOfCharacterModel) model.parentOfCharacterModel->SetActive(true);
    if (Player) Player->ActivateFists();
    // A permanent choice is written to the preferences, and models 1 and 2 also have their unlock
    // flag set.
    if (permaEquip) {
        Preferences& prefs = Preferences::Instance();
        prefs.SetCharacterModelIndex(characterIndex);
        if (characterIndex == 1) prefs.SetCharacterValdrekUnlocked(1);
        if (characterIndex == 2) prefs.SetCharacterTerrinUnlocked(1);
    }
    currentlySelectedModelIndex = characterIndex;
}

void PlayerManager::RewireWeaponHands(const CharacterModelDataContainer& model) {
    if (IWeaponHolder* weapons = Player ? Player->Weapons() : nullptr)
        weapons->RewireHands(model.fistWeaponReference.Get(), model.fistsPlaceHolder.Get(), model.meleePlaceHolder.Get(),
                             model.universalPlaceHolder.Get());
}

// Gets the player back on his own feet before a body change: robot form first, then out of the
// vehicle, then out of the ragdoll. SwitchPlayer and ResetPlayer read his position only after
// this.
void PlayerManager::LeaveVehicleAndRagdoll() {
    if (auto* robot = currPlayerInstance ? currPlayerInstance->GetComponent<Transformer>() : nullptr; robot && robot->InCarForm())
        robot->ResetToRobotForm();
    IPlayerInteractions* pim = Services::Current().interactions.Get();
    if (pim && pim->InVehicle()) pim->InstantExitVehicle(false);
    if (Player) Player->ResetRagdoll();
}

void PlayerManager::SwitchPlayer(GameObject* newPlayerPrefab) {
    if (!newPlayerPrefab || !Player) return;
    LeaveVehicleAndRagdoll();
    const Vector3 pos = Player->transform().Position();
    const engine::Quaternion rot = Player->transform().Rotation();
    // The default body is only switched off, since ResetPlayer needs it again.
    if (!IsOriginalPlayer()) engine::Destroy(currPlayerInstance.Get());
    else if (defaultPlayerInstance) defaultPlayerInstance->SetActive(false);
    GameObject* body = engine::Instantiate(*newPlayerPrefab, pos, rot);
    if (!body) return;
    auto* helper = body->GetComponent<PlayerSetuperHelper>();
    TakeParts(helper, *body);
    if (playerRagdollInstance && playerRagdollInstance != defaultRagdollInstance) engine::Destroy(playerRagdollInstance.Get());
    else if (playerRagdollInstance) playerRagdollInstance->SetActive(false);
    // Cleared so that PlayerRagdoll builds one from the new body's template instead of returning
    // the old one.
    playerRagdollInstance = {};
    PlayerRagdoll();
    if (helper) {
        PlayerSetuper::SetUpManagers(*helper);
        PlayerSetuper::SetUpUI(*helper, defaultHelper.Get());
    }
    if (auto* init = body->GetComponent<PlayerInitializer>()) init->Initialaize();
    if (CameraCollision* collision = CameraCollision::Instance()) collision->SetCollisionConfig(helper ? helper->CollisionConfigName : "Default");
    if (CameraManager* cm = CameraManager::Instance()) {
        // The mode is set before the reset, and only if the manager has it; otherwise the start
        // mode stays as it was.
        if (helper && cm->Modes().count(helper->CameraModeType)) cm->ActivateModeOnStart = cm->Modes().at(helper->CameraModeType);
        cm->ResetCameraMode();
    }
}

void PlayerManager::ResetPlayer() {
    if (IsOriginalPlayer() || !defaultPlayerInstance || !Player) return;
    LeaveVehicleAndRagdoll();
    // The pose is copied while the replacement still exists, so the default body reappears where
    // the player stands.
    defaultPlayerInstance->transform().SetPosition(Player->transform().Position());
    defaultPlayerInstance->transform().SetForward(Player->transform().Forward());
    engine::Destroy(currPlayerInstance.Get());
    defaultPlayerInstance->SetActive(true);
    TakeParts(defaultHelper.Get(), *defaultPlayerInstance);
    if (playerRagdollInstance && playerRagdollInstance != defaultRagdollInstance) engine::Destroy(playerRagdollInstance.Get());
    playerRagdollInstance = defaultRagdollInstance;
    if (playerRagdollInstance) playerRagdollInstance->SetActive(false);
    if (defaultHelper) {
        PlayerSetuper::SetUpManagers(*defaultHelper);
        // Passing the same helper twice skips the copying of HUD links and just refreshes the
        // displays and buttons.
        PlayerSetuper::SetUpUI(*defaultHelper, defaultHelper.Get());
    }
    if (auto* init = defaultPlayerInstance->GetComponent<PlayerInitializer>()) init->Initialaize();
    if (CameraCollision* collision = CameraCollision::Instance()) collision->SetCollisionConfig("Default");
    if (CameraManager* cm = CameraManager::Instance()) {
        if (defaulCameraMode) cm->ActivateModeOnStart = defaulCameraMode;
        cm->ResetCameraMode();
    }
}

bool PlayerManager::OnPlayerSignline(const engine::Transform& target) const {
    if (!Player) return false;
    return !engine::Physics::Linecast(Player->transform().Position(), target.Position(), PlayerSignlineMask);
}

namespace {
// The offset is measured along the entity's own axes: (0.2, 1.6, 0.1) means 1.6 up, 0.2 right and
// 0.1 forward, however the body is turned.
Vector3 EyePoint(const HitEntity& e) {
    const engine::Transform& t = e.transform();
    const Vector3 a = e.NpcShootVectorOffset;
    return t.Position() + t.Up() * a.y + t.Right() * a.x + t.Forward() * a.z;
}
}  // namespace

// Only the first maxDistance of the line is tested: with a target 80 away and a limit of 50, an
// obstacle at 60 does not count.
bool PlayerManager::OnPlayerSignline(const HitEntity& target, float maxDistance) const {
    if (!Player) return false;
    const Vector3 from = EyePoint(*Player), to = EyePoint(target);
    const Vector3 d = to - from;
    const float length = std::min(d.Magnitude(), maxDistance);
    // Coinciding eye points, or a limit of zero or less, count as visible and never reach the ray,
    // which would have no direction or length.
    if (length <= 0) return true;
    return !engine::Physics::Raycast(from, d.Normalized(), length, PlayerSignlineMask);
}
