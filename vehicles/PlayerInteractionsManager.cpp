/*
 * Runs the player's side of using vehicles. While he is on foot, a timed check picks
 * LastDrivableVehicle from the listed nearby ones and offers the Get-In button; GetIntoVehicle
 * then plays the sequence of that vehicle's kind, and InteractionWithVehicle hands the vehicle
 * over. After that Update glides the body to an entry point, while LateUpdate blends the bones
 * onto the seat's skeleton or sets the body model by offsets. The flags inVehicle,
 * MovePlayerToVehicle and the animation controller's tweakStart guard these phases: a new entry or
 * a normal exit is refused while one is running. Leaving gives back radio, camera, controls and
 * driver status, and outFromCar then holds button changes back for a while.
 */
#include "vehicles/PlayerInteractionsManager.h"

#include <algorithm>

#include "camera/CameraManager.h"
#include "camera/CameraMode.h"
#include "character/AnimationController.h"
#include "character/Player.h"
#include "character/PlayerDieManager.h"
#include "character/PlayerManager.h"
#include "character/DriverStatus.h"
#include "common/Services.h"
#include "controls/Controls.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/ui/Image.h"
#include "framework/Preferences.h"
#include "framework/RadioManager.h"
#include "ui/MiniMap.h"
#include "vehicles/GetInOutSequences.h"
#include "vehicles/VehicleController.h"
#include "vehicles/VehicleKinds.h"

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

// The body model decides the bone names used below: model 0 has a "metarig" skeleton with "hips"
// in it, the others start at "mixamorig:Hips".
bool DefaultBodyModel() { return Preferences::Instance().CharacterModelIndex() == 0; }

void SetShown(const engine::Ref<engine::GameObject>& o, bool shown) {
    if (o) o->SetActive(shown);
}

bool HasRadio(const DrivableVehicle& v) { return v.VehicleSpecificPrefab && v.VehicleSpecificPrefab->HasRadio; }

IVehicleSeatNews* SeatNews() { return Services::Current().seatNews.Get(); }

// The feed names the model the player sat in; the quest arrow points anew; the map follows
// the vehicle.
void TellSatIn(DrivableVehicle& v) {
    if (IVehicleSeatNews* news = SeatNews()) {
        news->SatInVehicle(v.ModelName());
        news->SeatChanged();
    }
    if (MiniMap* map = MiniMap::Instance()) map->SetTarget(&v.transform());
}

void TellGotOut() {
    if (IVehicleSeatNews* news = SeatNews()) news->SeatChanged();
    if (MiniMap* map = MiniMap::Instance()) map->ResetTarget();
}

void Radio(bool on) {
    if (RadioManager* radio = RadioManager::Instance()) on ? radio->EnableRadio() : radio->DisableRadio();
}

// A seated traffic driver who is dragged out when the player takes the car.
SeatedDriver* SeatedNpc(const DrivableVehicle& v) { return v.GetComponentInChildren<SeatedDriver>(); }
// An empty seat and a dead driver both give false; a dead one still has to be taken out, which is
// why InteractionWithVehicle asks SeatedNpc separately.
bool HasLivingDriver(const DrivableVehicle& v) {
    const SeatedDriver* seated = SeatedNpc(v);
    return seated && !seated->IsDriverDead();
}

engine::Animator* PlayerAnimator(const PlayerInteractionsManager& pim) {
    AnimationController* ac = pim.animationController();
    return ac ? ac->MainAnimator.Get() : nullptr;
}

// Back to the on-foot camera following the player, and the on-foot controls.
void CameraAndControlsToFoot(Player* player, bool targetPlayer) {
    if (CameraManager* cameras = CameraManager::Instance()) {
        cameras->ResetCameraMode();
        // With targetPlayer false the camera mode is still reset but its target stays what it was.
        // LeaveCommon asks for that on a ragdoll exit.
        if (targetPlayer && player) cameras->SetCameraTarget(&player->transform());
    }
    Controls::SetControlsByType(ControlsType::Character);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Lifecycle

void PlayerInteractionsManager::Awake() { RegisterInstance(); }
void PlayerInteractionsManager::OnDestroy() { UnregisterInstance(); }

void PlayerInteractionsManager::Start() {
    // LastDrivableVehicle is both the vehicle on offer and the one being driven, so the check
    // rests while inVehicle is set; otherwise a car passing by could take the place of the driven
    // one.
    slowUpdateProc = SlowUpdateProc(
        [this] {
            if (!inVehicle) NearestVehicleCheck();
        },
        0.1f);
    // Keeps the configured blend step, because SeatBlendStep overwrites TweakingTic with the value
    // of the current vehicle.
    defoultTic = TweakingTic;
}

void PlayerInteractionsManager::FixedUpdate() { slowUpdateProc.ProceedOnFixedUpdate(); }

void PlayerInteractionsManager::Update() {
    // Comes before the key test, which returns on frames without a press; placed after it, the
    // glide to the vehicle would move on only when the key goes down.
    FinalMoveStep();
    // The key map's enter / leave key does what the HUD buttons do.
    if (!Controls::GetButtonDown(GetInOutButtonName)) return;
    if (inVehicle) {
        // A robot leaves its car form only by changing back.
        if (!PlayerIsTransformer && IsPossibleGetOut()) GetOutFromVehicle(false);
    } else if (GetInVehicleButton ? GetInButtonShown() : currentStateForGetInButton) {
        GetIntoVehicle();
    }
}

void PlayerInteractionsManager::LateUpdate() {
    // The blend goes first: it clears tweakStart when its time is up, and the placement step,
    // which stands back while that flag is set, can then take over in the same frame.
    SeatBlendStep();
    BodyModelPlacementStep();
}

// ---------------------------------------------------------------------------------------------
// Derived values

Player* PlayerInteractionsManager::PlayerBody() const { return dynamic_cast<::Player*>(Player.Get()); }

AnimationController* PlayerInteractionsManager::animationController() const {
    ::Player* p = PlayerBody();
    return p ? p->Controller() : nullptr;
}

bool PlayerInteractionsManager::InteractionsAllowed() const {
    if (!IsAllowedInteraction) return false;
    // A service that is not there does not forbid anything: without an event hub there is no
    // massacre task to respect.
    if (const IGameEventHub* hub = Services::Current().gameEvents.Get(); hub && hub->MassacreTaskActive()) return false;
    // The weapon check (Services::playerWeapon); unjoined: never reloading.
    const IPlayerWeaponState* weapon = Services::Current().playerWeapon.Get();
    return !(weapon && weapon->PlayerWeaponReloading());
}

bool PlayerInteractionsManager::IsAbleToInteractWithVehicle() { return LastDrivableVehicle && LastDrivableVehicle->IsAbleToEnter(); }

bool PlayerInteractionsManager::IsPossibleGetOut() const {
    AnimationController* ac = animationController();
    // Leaving is refused during the seat blend and during the glide to the entry point, when bones
    // and body are between two places. A missing animation controller does not block the exit.
    // DieInCar ends both phases itself before it gets out.
    return LastDrivableVehicle && !(ac && ac->tweakStart) && inVehicle && !MovePlayerToVehicle;
}

// LastDrivableVehicle stays set after the player has left, so the answer depends on whether that
// vehicle has a controller, not on inVehicle.
bool PlayerInteractionsManager::IsDrivingAVehicle() const { return LastDrivableVehicle && LastDrivableVehicle->controller; }

Vector3 PlayerInteractionsManager::GetPlayerPosition() const {
    // The sources are tried in order: the driven vehicle, the ragdoll's hips, then the player
    // object itself. The zero vector means there is no player at all, so a caller cannot tell it
    // from a real position at the origin.
    if (IsDrivingAVehicle()) return LastDrivableVehicle->transform().Position();
    ::Player* p = PlayerBody();
    if (p)
        if (Transform* hips = p->GetRagdollHips()) return hips->Position();
    return Player ? Player->transform().Position() : Vector3::Zero();
}

// ---------------------------------------------------------------------------------------------
// Sensor and nearest vehicle

void PlayerInteractionsManager::AddObstacle(DrivableVehicle* vehicle) {
    // A vehicle is listed only if its AddObstacle returned true, so RemoveObstacles takes back
    // exactly what was added here.
    if (vehicle && vehicle->AddObstacle()) vehiclesWithObstacles.emplace_back(vehicle);
}

void PlayerInteractionsManager::NewNearestVehicle(DrivableVehicle* vehicle) {
    if (!vehicle) return;
    // A vehicle reported twice keeps its first place. The order of the list matters, since
    // NearestVehicleCheck measures the others against the first entry.
    for (const auto& v : nearestVehicles)
        if (v.Get() == vehicle) return;
    nearestVehicles.emplace_back(vehicle);
}

void PlayerInteractionsManager::RemoveObstacles() {
    for (const auto& v : vehiclesWithObstacles)
        if (v) v->RemoveObstacle();
    vehiclesWithObstacles.clear();
}

// The pick: every listed vehicle not farther than the first listed one qualifies, and the last
// qualifying one in list order wins (the first distance is never lowered during the pass).
void PlayerInteractionsManager::NearestVehicleCheck() {
    // Vehicles gone back to the pool or destroyed drop out of the list.
    std::erase_if(nearestVehicles, [](const engine::Ref<DrivableVehicle>& v) { return !v || !v->gameObject().ActiveInHierarchy(); });
    ::Player* player = PlayerBody();
    if (nearestVehicles.empty() || !InteractionsAllowed() || !Player) {
        SwitchInOutVehicleButtons(false, false, false);
        return;
    }
    const Vector3 at = Player->transform().Position();
    auto distance = [&](DrivableVehicle& v) { return Vector3::Distance(at, v.transform().Position()); };
    // A lone vehicle that can be entered is settled here without a comparison. One that refuses
    // entry falls through to the general pass, which can then only drop it for being too far away.
    if (nearestVehicles.size() == 1 && nearestVehicles[0]->IsAbleToEnter()) {
        DrivableVehicle& only = *nearestVehicles[0];
        if (distance(only) >= NearestVehicleDistance) {
            nearestVehicles.clear();
            SwitchInOutVehicleButtons(false, false, false);
        } else {
            LastDrivableVehicle = &only;
            SwitchInOutVehicleButtons(true, false, false);
        }
        return;
    }
    // While the player is already on his way to a car, the choice among several vehicles is
    // frozen, so the target cannot change under him.
    if (player && player->MoveToCar) return;
    // For example, with enterable vehicles at 3, 5, 2 and 2.5 and a larger limit, the first is
    // taken, 5 is passed over, 2 replaces the first, and 2.5 replaces that in turn because it is
    // still not above 3.
    const float first = distance(*nearestVehicles[0]);
    // The vehicles out of range are collected here and erased after the loop, as erasing from the
    // vector during the loop would invalidate its iterators.
    std::vector<DrivableVehicle*> far;
    for (const auto& ref : nearestVehicles) {
        DrivableVehicle& v = *ref;
        const float d = distance(v);
        if (d >= NearestVehicleDistance) {
            far.push_back(&v);
        } else if (d <= first && v.IsAbleToEnter()) {
            LastDrivableVehicle = &v;
            SwitchInOutVehicleButtons(true, false, false);
        }
    }
    std::erase_if(nearestVehicles, [&](const engine::Ref<DrivableVehicle>& v) {
        return std::find(far.begin(), far.end(), v.Get()) != far.end();
    });
}

// ---------------------------------------------------------------------------------------------
// Buttons

bool PlayerInteractionsManager::GetInAllowedByTag(const DrivableVehicle& vehicle) const {
    // Two tags tie the offer to a flag of their own; a vehicle with any other tag may be offered
    // freely.
    const engine::GameObject& go = vehicle.gameObject();
    if (go.CompareTag("SpawnerVehicle")) return firstVehicleCheck;
    if (go.CompareTag("SpawnerVehicleCar")) return secondVehicleCheck;
    return true;
}

void PlayerInteractionsManager::ApplyGetIn(bool vehicleIn) {
    // Without a vehicle there is nothing to offer or withdraw: the button stays as it is.
    if (LastDrivableVehicle) GetInVehicleButton->SetActive(vehicleIn && GetInAllowedByTag(*LastDrivableVehicle));
}

void PlayerInteractionsManager::SetGetInIcon(VehicleType type) {
    if (!m_EnterButtonIcon) return;
    const SpritesForGetInButton& s = GetInSprites;
    switch (type) {
        case VehicleType::Car: m_EnterButtonIcon->SetSprite(s.Car); break;
        case VehicleType::Motorbike: m_EnterButtonIcon->SetSprite(s.Motorbike); break;
        case VehicleType::Bicycle: m_EnterButtonIcon->SetSprite(s.Bicycle); break;
        case VehicleType::Tank: m_EnterButtonIcon->SetSprite(s.Tank); break;
        case VehicleType::Copter: m_EnterButtonIcon->SetSprite(s.Copter); break;
        case VehicleType::Boat: m_EnterButtonIcon->SetSprite(s.Boat); break;
        case VehicleType::Mech: m_EnterButtonIcon->SetSprite(s.Mech); break;
        // A kind without a sprite leaves the previous icon in place.
        default: break;
    }
}

void PlayerInteractionsManager::SwitchInOutVehicleButtons(bool vehicleIn, bool vehicleOut, bool wait) {
    if (PlayerIsTransformer) return;
    if (!GetInVehicleButton || !GetOutVehicleButton) {
        // Asked ten times a second on foot: said once.
        if (!warnedButtons_) engine::Log::Warning("GetOutButton or GetInButton is not set");
        warnedButtons_ = true;
        return;
    }
    // Stored before the waiting branch, so that DelayedButtons applies the latest wish and not the
    // one that started the wait. If the player gets out, which asks for true, and then walks off,
    // which asks for false, the button stays hidden at the end.
    currentStateForGetInButton = vehicleIn;
    if (LastDrivableVehicle) SetGetInIcon(LastDrivableVehicle->GetVehicleType());
    // Two things hold a change back: a caller that asks to wait, and the exit lock outFromCar,
    // which stays set until the pending change has been applied.
    if (!wait && !outFromCar) {
        ApplyGetIn(vehicleIn);
        GetOutVehicleButton->SetActive(vehicleOut);
        return;
    }
    // One pending change at a time. A call that asks to wait starts the 5 s afresh; calls held back
    // only by the exit lock join the pending change (they come ten times a second and would
    // otherwise push it back for ever). The latest Get-Out request wins.
    pendingGetOut_ = vehicleOut;
    if (pendingButtons_ && !wait) return;
    if (pendingButtons_) StopCoroutine(pendingButtons_);
    pendingButtons_ = StartCoroutine(DelayedButtons());
}

engine::Routine PlayerInteractionsManager::DelayedButtons() {
    co_await engine::WaitForSeconds{ButtonDelay};
    // The handle is cleared once the wait is over, so a later request starts a new routine instead
    // of joining or stopping this one. The exit lock is released last, and from then on requests
    // act at once again.
    pendingButtons_ = {};
    if (GetInVehicleButton) ApplyGetIn(currentStateForGetInButton);
    SetShown(GetOutVehicleButton, pendingGetOut_);
    outFromCar = false;
}

void PlayerInteractionsManager::ResetGetInOutButtons() {
    // The button change goes through the delay, whereas the flags below change immediately: the
    // player counts as on foot before the buttons show it.
    SwitchInOutVehicleButtons(true, false, true);
    outFromCar = true;
    inVehicle = false;
    sitInVehicle = false;
}

// ---------------------------------------------------------------------------------------------
// Getting in

void PlayerInteractionsManager::GetIntoVehicle() {
    DrivableVehicle* v = LastDrivableVehicle.Get();
    ::Player* player = PlayerBody();
    AnimationController* ac = animationController();
    // No entry begins while an earlier one is still blending or gliding, or while the player is
    // seated. The next line also wants a vehicle that accepts him, an active player and, where
    // there is an animation controller, feet on the ground.
    if (!v || !player || (ac && ac->tweakStart) || inVehicle || MovePlayerToVehicle) return;
    if (!v->IsAbleToEnter() || (ac && !ac->AnimOnGround) || !player->IsActiveAndEnabled()) return;
    const VehicleType type = v->GetVehicleType();
    if (auto* heli = dynamic_cast<DrivableHelicopter*>(v); heli && heli->IsInWater()) return;
    const GetInOutSequence* sequence = SequenceFor(type);
    if (!sequence) return;
    if (ThugPlayer) ThugPlayer->SetEnabled(true);
    sequence->In(*this, *player, *v);
    // For kinds whose sequence walks to the door, the vehicle is an obstacle during the walk.
    // InteractionWithVehicle removes it again on arrival.
    if (sequence->WalksToTheDoor()) AddObstacle(v);
}

// Finds the two skeletons that the seat blend works with: the player's own (skeletonOfCharacter,
// characterHips) and the one in the seat (skeletonInVehicle, driverHips). For anything but a
// DrivableBike the seat is reached through v.controller, so both callers call Drive first; without
// a controller no seat skeleton is found.
void PlayerInteractionsManager::FindSeatSkeleton(DrivableVehicle& v) {
    ::Player* player = PlayerBody();
    engine::GameObject* root = player && player->rootModel ? player->rootModel.Get() : nullptr;
    const bool defaultModel = DefaultBodyModel();
    if (root) {
        if (defaultModel) {
            skeletonOfCharacter = root->transform().Find("metarig");
            characterHips = skeletonOfCharacter ? skeletonOfCharacter->Find("hips") : nullptr;
        } else {
            // In these models the hips bone is itself the top of the skeleton, so both references
            // name one transform. ResetCharacterHipsPlace tests for this so as not to parent a
            // bone to itself.
            skeletonOfCharacter = characterHips = root->transform().Find("mixamorig:Hips");
        }
    }
    if (auto* bike = dynamic_cast<DrivableBike*>(&v)) {
        skeletonInVehicle = bike->metarig;
    } else {
        VehicleSpecific* specific = v.controller ? v.controller->vehicleSpecific.Get() : nullptr;
        Transform* seat = specific ? specific->PlayerSkeleton() : nullptr;
        skeletonInVehicle = seat ? seat->Find("metarig") : nullptr;
    }
    // For the other models the sample is looked up under the player's own root and is the same
    // bone as characterHips, so blending toward it changes no pose. BodyModelPlacementStep seats
    // those models by offsets instead.
    if (defaultModel) driverHips = skeletonInVehicle ? skeletonInVehicle->Find("hips") : nullptr;
    else driverHips = root ? root->transform().Find("mixamorig:Hips") : nullptr;
}

void PlayerInteractionsManager::InteractionWithVehicle() {
    if (!InteractionsAllowed()) return;
    ::Player* player = PlayerBody();
    DrivableVehicle* v = LastDrivableVehicle.Get();
    if (!player || !v || inVehicle) return;
    player->MoveToCar = false;
    RemoveObstacles();
    // A vehicle still handing back its previous driver's controller refuses to be driven: the
    // player stays on foot rather than sitting in a vehicle that does not answer.
    if (v->IsReleasePending()) return;
    // Read before the driver is told to leave, because it records how the entry began. It later
    // sends the player to entry point 3 in FinalMoveStep and is passed on to GetInOutVehicle.
    forceEnter = HasLivingDriver(*v);
    // The seated NPC gets out: pulled out alive (thrown off a motorbike), or falls out dead.
    if (SeatedDriver* seated = SeatedNpc(*v))
        seated->InitOutOfVehicle(forceEnter, player, v->GetVehicleType() == VehicleType::Motorbike);
    v->Drive(player);
    if (HasRadio(*v)) Radio(true);
    // Starts the glide that FinalMoveStep carries on in the following frames. Until it ends, the
    // player can neither get out nor begin another entry.
    MovePlayerToVehicle = true;
    FindSeatSkeleton(*v);
    // The local pose of the hips has to be saved before SeatAtOnce, which may reparent and move
    // the bone. ResetCharacterHipsPlace restores it when the player leaves.
    if (characterHips) {
        hipsLocalPos_ = characterHips->LocalPosition();
        hipsLocalRot_ = characterHips->LocalRotation();
    }
    player->transform().SetParent(&v->transform());
    player->GetInOutVehicle(true, forceEnter, v, false);
    SeatAtOnce(*v);
    if (v->controller) v->controller->Animate(*v);
    // Asked again after the seated driver was told to get out: if a motorbike still has a living
    // one now, the player's driver status follows two seconds later.
    const bool delayedStatus = v->GetVehicleType() == VehicleType::Motorbike && HasLivingDriver(*v);
    player->ProceedDriverStatus(v, true, delayedStatus ? 2.0f : 0.0f);
    ClearNearestVehicle();
    SwitchInOutVehicleButtons(false, true, true);
    inVehicle = true;
    TellSatIn(*v);
    // Makes BodyModelPlacementStep record the model's resting pose afresh for this ride.
    alsoOnce = true;
}

void PlayerInteractionsManager::FinalMoveStep() {
    if (!MovePlayerToVehicle) return;
    DrivableVehicle* v = LastDrivableVehicle.Get();
    ::Player* player = PlayerBody();
    // If the vehicle or the player is gone, the glide is called off. A flag left standing would
    // block further entries and normal exits.
    if (!v || !v->gameObject().ActiveInHierarchy() || !player) {
        MovePlayerToVehicle = false;
        return;
    }
    Transform& t = player->transform();
    // A motorbike is mounted from the side the player stands on, point 0 on the left and 1 on the
    // right. Dragging out a driver uses point 3, and other entries use 0. A missing point falls
    // back to 0, and without that one there is no glide.
    size_t i = 0;
    if (v->GetVehicleType() == VehicleType::Motorbike) i = v->PointOnTheLeft(t.Position()) ? 0 : 1;
    else if (forceEnter) i = 3;
    const auto& points = v->VehiclePoints.EnterFromPositions;
    if (i >= points.size() || !points[i]) i = 0;  // a template without the dragged-out driver's point
    if (points.empty() || !points[i]) {
        MovePlayerToVehicle = false;
        return;
    }
    const Transform& target = *points[i];
    // The share of the remaining way covered in this frame. With a speed of 5 and a frame of 0.02
    // s it is 0.1, a tenth of the gap; the clamp keeps a long frame from overshooting.
    const float k = engine::Mathf::Clamp01(engine::Time::DeltaTime() * MovePlayerToVehicleSpeed);
    t.SetPosition(Vector3::Lerp(t.Position(), target.Position(), k));
    t.SetRotation(Quaternion::Slerp(t.Rotation(), target.Rotation(), RotatePlayerToVehicleSpeed));
    // A share below 1 never closes the gap completely, so the body snaps to the point once it is
    // near. The limit is on the squared distance: 0.1 means about 0.32 units.
    if ((t.Position() - target.Position()).SqrMagnitude() < 0.1f) {
        t.SetPosition(target.Position());
        t.SetRotation(target.Rotation());
        MovePlayerToVehicle = false;
        if (auto* agent = player->GetComponent<engine::NavMeshAgent>()) agent->SetEnabled(false);
    }
}

// ---------------------------------------------------------------------------------------------
// The seat blend

void PlayerInteractionsManager::SeatBlendStep() {
    AnimationController* ac = animationController();
    if (!ac || !ac->tweakStart) return;
    // The animator is switched off while the blend writes the bones, since it would pose the same
    // bones itself.
    if (engine::Animator* a = PlayerAnimator(*this)) a->SetEnabled(false);
    // On time-out the flag is cleared, yet the rest of this call still runs, so the blend takes
    // one last step in the frame in which it ends.
    if (tweakTimer > tweakTimeOut) {
        ac->tweakStart = false;
        tweakTimer = 0;
    } else {
        tweakTimer += engine::Time::DeltaTime();
    }
    if (LastDrivableVehicle) TweakingTic = LastDrivableVehicle->ToSitPositionLerpTic;
    // Records that a blend has taken place. BodyModelPlacementStep detaches the player on foot
    // only once this is set.
    doOnce = true;
    if (!driverHips) {
        engine::Log::Info("Seat blend: the vehicle has no driver hips");
        return;
    }
    // The order matters: the hips move to the seat first, then the bones below them take the
    // sample's rotations, and last the whole figure is placed to suit the seat's hips.
    MoveCharacterToSitPosition(characterHips.Get(), driverHips.Get(), TweakingTic);
    TweakingSkeleton(characterHips.Get(), driverHips.Get(), TweakingTic);
    PlaceFigureOnSeat();
}

void PlayerInteractionsManager::SeatAtOnce(DrivableVehicle& vehicle) {
    // Serves vehicles that neither animate the entry nor control the player's animations: a step
    // of 1 copies the seated pose in one go instead of blending over several frames.
    if (vehicle.AnimateGetInOut || vehicle.IsControlsPlayerAnimations()) return;
    MoveCharacterToSitPosition(characterHips.Get(), driverHips.Get(), 1);
    TweakingSkeleton(characterHips.Get(), driverHips.Get(), 1);
    PlaceFigureOnSeat();
}

namespace {
// The humanoid rig's hips stand this far over its feet.
const Vector3 kFigureHips{0, 1.0f, 0};

Transform* OwnFigure(::Player* player) {
    if (!player || !player->rootModel || !DefaultBodyModel()) return nullptr;
    Transform& model = player->rootModel->transform();
    // Null when the model is the player's own transform, because placing the figure would then
    // move the player himself. Callers treat null as nothing to place.
    return &model == &player->transform() ? nullptr : &model;
}
}  // namespace

void PlayerInteractionsManager::PlaceFigureOnSeat() {
    Transform* figure = OwnFigure(PlayerBody());
    const VehicleType type = LastDrivableVehicle ? LastDrivableVehicle->GetVehicleType() : VehicleType::None;
    if (!figure || !driverHips || type == VehicleType::Bicycle || type == VehicleType::Motorbike) return;
    figure->SetRotation(driverHips->Rotation());
    // Works back from the hips to the feet, turning the offset with the seat. With an upright seat
    // and hips at (2, 1.5, 0) the figure goes to (2, 0.5, 0), so hips one unit above its origin
    // land on the seat's hips; a tilted seat tilts that unit as well.
    figure->SetPosition(driverHips->Position() - driverHips->Rotation() * kFigureHips);
}

void PlayerInteractionsManager::ResetFigurePlace() {
    if (Transform* figure = OwnFigure(PlayerBody())) {
        figure->SetLocalPosition(Vector3::Zero());
        figure->SetLocalRotation(Quaternion::Identity());
    }
}

void PlayerInteractionsManager::MoveCharacterToSitPosition(Transform* character, Transform* sample, float tic) {
    if (!character || !sample) return;
    // Under the same parent as the sample, the bone is carried along by the vehicle between blend
    // steps.
    character->SetParent(sample->Parent());
    if (tic >= 1) {
        character->SetPosition(sample->Position());
        character->SetRotation(sample->Rotation());
    } else {
        // The step is a share of the gap left at each call, so the approach slows down: with 0.25
        // a gap of 1 becomes 0.75, then 0.5625. A step of 1 or more takes the exact copy above.
        character->SetPosition(Vector3::Lerp(character->Position(), sample->Position(), engine::Mathf::Clamp01(tic)));
        character->SetRotation(Quaternion::Slerp(character->Rotation(), sample->Rotation(), tic));
    }
}

void PlayerInteractionsManager::TweakingSkeleton(Transform* character, Transform* sample, float tic) {
    if (!character || !sample) return;
    // Walks both skeletons together, pairing children by name; a child without a namesake keeps
    // its local pose, and so does everything below it. A bone is turned before its children
    // because turning it carries them along. The lambda receives itself as self, since it cannot
    // call itself by name.
    auto match = [tic](auto& self, Transform& bone, const Transform& like) -> void {
        bone.SetRotation(tic >= 1 ? like.Rotation() : Quaternion::Slerp(bone.Rotation(), like.Rotation(), tic));
        for (int i = 0; i < bone.ChildCount(); ++i) {
            Transform* child = bone.GetChild(i);
            for (int j = 0; j < like.ChildCount(); ++j)
                if (Transform* other = like.GetChild(j); other->gameObject().Name() == child->gameObject().Name()) {
                    self(self, *child, *other);
                    break;
                }
        }
    };
    match(match, *character, *sample);
    const VehicleType type = LastDrivableVehicle ? LastDrivableVehicle->GetVehicleType() : VehicleType::None;
    // Set from the first blend step on, not at the end of the blend. Two-wheelers are left out.
    if (type != VehicleType::Bicycle && type != VehicleType::Motorbike) sitInVehicle = true;
}

void PlayerInteractionsManager::StopTweakingSkeleton() {
    if (AnimationController* ac = animationController()) ac->tweakStart = false;
}

void PlayerInteractionsManager::ResetCharacterHipsPlace() {
    ResetFigurePlace();
    if (!characterHips || !skeletonOfCharacter || characterHips.Get() == skeletonOfCharacter.Get()) return;
    // The parent comes first: the saved pose is local and means the right place only under the
    // skeleton it was taken from.
    characterHips->SetParent(skeletonOfCharacter.Get());
    // The bones' pose from before the seat blend: the body stands where the player stands.
    characterHips->SetLocalPosition(hipsLocalPos_);
    characterHips->SetLocalRotation(hipsLocalRot_);
}

void PlayerInteractionsManager::SwitchSkeletons(bool on, bool isAnimatorRebind) {
    ::Player* player = PlayerBody();
    if (on) {
        if (!skeletonOfCharacter || !skeletonInVehicle) return;
        Transform* seatParent = skeletonInVehicle->Parent();
        skeletonOfCharacter->SetParent(seatParent);
        // Lifted out and put back under the same parent, so its parent does not change in the end.
        // What this can change is its place among the siblings, which now include the player's
        // skeleton.
        skeletonInVehicle->SetParent(&transform());
        skeletonInVehicle->SetParent(seatParent);
        if (isAnimatorRebind)
            if (auto* bike = dynamic_cast<DrivableBike*>(LastDrivableVehicle.Get()); bike && bike->animator) bike->animator->Rebind();
        return;
    }
    if (!skeletonOfCharacter || !player || !player->rootModel) return;
    skeletonOfCharacter->SetParent(&player->rootModel->transform());
    // Without a rebind only the parent is restored, and the skeleton's local pose is left to the
    // caller.
    if (!isAnimatorRebind) return;
    if (engine::Animator* a = PlayerAnimator(*this)) a->Rebind();
    skeletonOfCharacter->SetLocalPosition(Vector3::Zero());
    skeletonOfCharacter->SetLocalRotation(Quaternion::Identity());
}

void PlayerInteractionsManager::BodyModelPlacementStep() {
    AnimationController* ac = animationController();
    ::Player* player = PlayerBody();
    // Concerns the models other than the default one, which is seated by its bones. It waits for
    // the blend to end so that the two do not write the same body at once.
    if ((ac && ac->tweakStart) || !player || !player->rootModel || DefaultBodyModel()) return;
    Transform& model = player->rootModel->transform();
    const bool moto = LastDrivableVehicle && LastDrivableVehicle->GetVehicleType() == VehicleType::Motorbike;
    if (inVehicle) {
        // Taken once per ride, so that the offset is added to the resting pose and not to last
        // frame's result. With an offset of 0.2 the model stays at 0.2; added to the current
        // position, it would be at 0.4 one frame later.
        if (alsoOnce) {
            origPos = model.LocalPosition();
            origRot = model.LocalRotation();
            alsoOnce = false;
        }
        if (moto && LastDrivableVehicle) player->transform().SetParent(&LastDrivableVehicle->transform());
        model.SetLocalPosition(origPos + (moto ? bikePosOffset : posOffset));
        model.SetLocalRotation(origRot * Quaternion::Euler(moto ? bikeRotOffset : rotOffset));
    } else if (doOnce) {
        player->transform().SetParent(nullptr);
        model.SetLocalPosition(Vector3::Zero());
        // Arms the recording for the next ride.
        alsoOnce = true;
    }
}

// ---------------------------------------------------------------------------------------------
// Getting out

void PlayerInteractionsManager::GetOutFromVehicle(bool isRaggdol) {
    if (!IsPossibleGetOut()) {
        engine::Log::Error("Not Possible To Get Out");
        return;
    }
    DrivableVehicle& v = *LastDrivableVehicle;
    ::Player* player = PlayerBody();
    if (!player) return;
    // In deep water the kind's exit sequence is skipped and the body is freed directly: detached
    // from the vehicle, hips restored, model shown. LeaveCommon below still runs, as on any other
    // exit.
    if (v.DeepInWater) {
        player->transform().SetParent(nullptr);
        ResetCharacterHipsPlace();
        if (player->rootModel) player->rootModel->SetActive(true);
        player->GetInOutVehicle(false, false, &v, true);
        player->ResetRotation();
    } else if (const GetInOutSequence* sequence = SequenceFor(v.GetVehicleType())) {
        sequence->Out(*this, *player, v, isRaggdol);
    }
    SetShown(disableFlightBtn, false);
    SetShown(speedEffectCanvas, false);
    LeaveCommon(v, isRaggdol);
    // By now LeaveCommon has set the exit lock, and the call asks to wait as well, so the vehicle
    // just left is offered again only after the button delay.
    if (v.IsAbleToEnter()) SwitchInOutVehicleButtons(true, false, true);
}

void PlayerInteractionsManager::LeaveCommon(DrivableVehicle& v, bool isRaggdol) {
    ::Player* player = PlayerBody();
    if (HasRadio(v)) Radio(false);
    if (ThugPlayer) ThugPlayer->SetEnabled(false);
    CameraAndControlsToFoot(player, !isRaggdol);
    v.GetOut();
    if (player) player->ProceedDriverStatus(&v, false, 0);
    outFromCar = true;
    // The flag changes before the news goes out, so a listener that asks this manager in response
    // finds the player on foot. Entering keeps the same order.
    inVehicle = false;
    TellGotOut();
    sitInVehicle = false;
}

// ---------------------------------------------------------------------------------------------
// Death, instant entry and exit

void PlayerInteractionsManager::DieInCar() {
    if (!inVehicle) return;
    if (PlayerDieManager* die = PlayerDieManager::Instance()) {
        die->dieInCar = true;
        die->OnPlayerDie();
    }
    if (CameraManager* cameras = CameraManager::Instance(); cameras && cameras->Modes().count(Modes2::Type::Dead))
        cameras->SetMode(Modes2::Type::Dead, false);
    // Both phases are ended by hand because GetOutFromVehicle refuses to act during either.
    // Without this, a player who dies while getting in would remain in the vehicle.
    MovePlayerToVehicle = false;
    StopTweakingSkeleton();
    if (PlayerIsTransformer) {
        InstantExitVehicle(true);
        return;
    }
    ::Player* player = PlayerBody();
    // Vehicle and kind are held in locals, so the steps after the exit do not depend on what
    // GetOutFromVehicle leaves in LastDrivableVehicle.
    engine::Ref<DrivableVehicle> vehicle = LastDrivableVehicle;
    if (!player || !vehicle) return;
    const VehicleType type = vehicle->GetVehicleType();
    GetOutFromVehicle(false);
    switch (type) {
        case VehicleType::Car:
            ResetCharacterHipsPlace();
            // A car ends here without ReplaceOnRagdoll, with a delay of 1.05 s where there is an
            // exit animation and none otherwise. Motorbike, helicopter and bicycle restore the
            // skeleton and go on to the ragdoll below; the remaining kinds need no further step
            // here.
            player->JumpOutFromVehicle(false, vehicle->HasExitAnimation() ? 1.05f : 0.0f, true, false, false, false, vehicle.Get());
            return;
        case VehicleType::Motorbike:
        case VehicleType::Copter:
            player->transform().SetParent(nullptr);
            ResetCharacterHipsPlace();
            break;
        case VehicleType::Bicycle: SwitchSkeletons(false, true); break;
        default: return;
    }
    player->ReplaceOnRagdoll(false, false);
}

void PlayerInteractionsManager::InstantEnterVehicle(DrivableVehicle* vehicle, bool isTransformer) {
    ::Player* player = PlayerBody();
    if (!vehicle || !player) return;
    LastDrivableVehicle = vehicle;
    skeletonOfCharacter = player->GetMetarig();
    characterHips = player->rootModel ? Human::GetHipsTransform(player->rootModel.Get()) : nullptr;
    // The hips pose is saved while the bones are still on the player, before Drive and the
    // reparenting below. There is no walk and no glide on this path, so MovePlayerToVehicle is not
    // set.
    if (characterHips) {
        hipsLocalPos_ = characterHips->LocalPosition();
        hipsLocalRot_ = characterHips->LocalRotation();
    }
    vehicle->Drive(player);
    if (HasRadio(*vehicle)) Radio(true);
    // A transformer is not parented to his vehicle form and takes no seat; InstantExitVehicle
    // therefore cannot find that vehicle through the player's parent.
    if (!isTransformer) {
        FindSeatSkeleton(*vehicle);
        player->transform().SetParent(&vehicle->transform());
        if (characterHips && skeletonInVehicle) characterHips->SetParent(skeletonInVehicle.Get());
    }
    player->GetInOutVehicle(true, forceEnter, vehicle, false);
    if (!isTransformer) SeatAtOnce(*vehicle);
    player->ProceedDriverStatus(vehicle, true, 0);
    ClearNearestVehicle();
    SwitchInOutVehicleButtons(false, true, true);
    inVehicle = true;
    TellSatIn(*vehicle);
}

DrivableVehicle* PlayerInteractionsManager::InstantExitVehicle(bool /*isTransformer*/) {
    ::Player* player = PlayerBody();
    if (!player) return nullptr;
    // The vehicle the player sits in; a transformer is not parented to his vehicle form, so his
    // is the last one driven. Either is checked before use.
    Transform* parent = player->transform().Parent();
    DrivableVehicle* v = parent ? parent->gameObject().GetComponentInParent<DrivableVehicle>() : nullptr;
    if (!v && inVehicle) v = LastDrivableVehicle.Get();
    if (!v) return nullptr;
    LastDrivableVehicle = v;
    // Stopped before GetOut, while the controller can still be reached through the vehicle.
    if (v->controller) v->controller->StopVehicle(true);
    MovePlayerToVehicle = false;
    ResetCharacterHipsPlace();
    player->transform().SetParent(nullptr);
    SwitchSkeletons(false, true);
    player->GetInOutVehicle(false, false, v, false);
    player->ResetRotation();
    if (HasRadio(*v)) Radio(false);
    CameraAndControlsToFoot(player, true);
    v->GetOut();
    player->ProceedDriverStatus(v, false, 0);
    outFromCar = true;
    inVehicle = false;
    TellGotOut();
    sitInVehicle = false;
    return v;
}

// ---------------------------------------------------------------------------------------------
// Teleport and stabilising

bool PlayerInteractionsManager::TeleportPlayerToPosition(const Vector3& position, const Quaternion& rotation) {
    if (!Player) return false;
    // A newer request replaces one that is still waiting. The true returned below means that the
    // teleport has been started, not that the player has arrived.
    if (m_TeleportCoroutine) StopCoroutine(m_TeleportCoroutine);
    m_TeleportCoroutine = StartCoroutine(Teleport(position, rotation));
    return true;
}

bool PlayerInteractionsManager::TeleportPlayerToPosition(const Vector3& position) {
    return TeleportPlayerToPosition(position, Player ? Player->transform().Rotation() : Quaternion::Identity());
}

bool PlayerInteractionsManager::TeleportPlayerToPosition(const Transform& target) {
    return TeleportPlayerToPosition(target.Position(), target.Rotation());
}

// Position and rotation are taken by value because the routine outlives the call that starts it;
// references to the caller's temporaries would dangle after the first wait.
engine::Routine PlayerInteractionsManager::Teleport(Vector3 position, Quaternion rotation) {
    auto busy = [this] {
        ::Player* p = PlayerBody();
        PlayerManager* players = PlayerManager::Instance();
        return inVehicle || (players && players->IsGettingInOrOut()) || (p && p->GetCurrentRagdoll());
    };
    while (busy()) co_await engine::WaitForSeconds{0.25f};
    if (!Player) co_return;
    // Held for the rest of the routine, so the object switched off here is the one switched on
    // again, even if Player is assigned anew during a wait.
    engine::Ref<HitEntity> target = Player;
    target->gameObject().SetActive(false);
    target->transform().SetPosition(position);
    target->transform().SetRotation(rotation);
    // Normally passed straight through. If something has put the body more than 5 units away from
    // the goal, it is placed again each frame, still inactive, until it stays.
    while (target && Vector3::Distance(target->transform().Position(), position) > 5) {
        co_await engine::NextFrame{};
        if (!target) co_return;
        target->transform().SetPosition(position);
        target->transform().SetRotation(rotation);
    }
    if (target) target->gameObject().SetActive(true);
}

void PlayerInteractionsManager::StablizeVehicle(engine::GameObject* vehicle) {
    if (vehicle) StartCoroutine(Stabilize(engine::Ref<engine::GameObject>(vehicle)));
}

engine::Routine PlayerInteractionsManager::Stabilize(engine::Ref<engine::GameObject> vehicle) {
    auto* rb = vehicle ? vehicle->GetComponent<engine::Rigidbody>() : nullptr;
    if (!rb) co_return;
    // The weak point is the wait below, in which the vehicle may be destroyed: the reference can
    // be tested afterwards, whereas the raw pointer cannot.
    engine::Ref<engine::Rigidbody> body(rb);
    body->SetIsKinematic(true);
    co_await engine::WaitForSeconds{0.5f};
    if (body) body->SetIsKinematic(false);
}

// ---------------------------------------------------------------------------------------------
// The per-kind halves and their animator resets

namespace {
// Runs just the sequence of the kind the caller names, whatever kind the vehicle is. The entry
// checks of GetIntoVehicle and the closing steps of LeaveCommon are not part of it, and a missing
// player, vehicle or sequence makes it do nothing.
void RunKind(PlayerInteractionsManager& pim, VehicleType type, bool isIn, bool isRagdoll) {
    ::Player* p = pim.PlayerBody();
    DrivableVehicle* v = pim.LastDrivableVehicle.Get();
    const GetInOutSequence* s = SequenceFor(type);
    if (!p || !v || !s) return;
    isIn ? s->In(pim, *p, *v) : s->Out(pim, *p, *v, isRagdoll);
}
}  // namespace

void PlayerInteractionsManager::GetInOutCar(bool isIn) { RunKind(*this, VehicleType::Car, isIn, false); }
void PlayerInteractionsManager::GetInOutMoto(bool isIn, bool isRagdoll) { RunKind(*this, VehicleType::Motorbike, isIn, isRagdoll); }
void PlayerInteractionsManager::GetInOutBike(bool isIn) { RunKind(*this, VehicleType::Bicycle, isIn, false); }
void PlayerInteractionsManager::GetInOutTank(bool isIn) { RunKind(*this, VehicleType::Tank, isIn, false); }
void PlayerInteractionsManager::GetInOutHelicopter(bool isIn) { RunKind(*this, VehicleType::Copter, isIn, false); }
void PlayerInteractionsManager::GetInOutMech(bool isIn) { RunKind(*this, VehicleType::Mech, isIn, false); }

engine::Routine PlayerInteractionsManager::DelayedBikeEnterAnimatorParameterChange(bool stateOfBool) {
    co_await engine::WaitForSeconds{2};
    if (engine::Animator* a = PlayerAnimator(*this)) a->SetBool("CustomEnterBikeNow", stateOfBool);
    // Started with true, this makes a pulse: the parameter goes on after 2 s, and a second run
    // turns it off 2 s later. Started with false, it ends after the one change.
    if (stateOfBool) StartCoroutine(DelayedBikeEnterAnimatorParameterChange(false));
}

engine::Routine PlayerInteractionsManager::DelayedBikeExitAnimatorParameterChange(bool stateOfBool) {
    if (engine::Animator* a = PlayerAnimator(*this)) a->SetBool("CharacterLeftFromVehicle", false);
    co_await engine::WaitForSeconds{1.1f};
    // Looked up again, because the player or his animator may have gone during the wait; in that
    // case the chain stops here.
    engine::Animator* a = PlayerAnimator(*this);
    if (!a) co_return;
    a->SetBool("CustomExitBikeNow", stateOfBool);
    a->ResetTrigger("GetOut");
    // Started with true, the parameter goes on at 1.1 s and off at 2.2 s. GetOut is reset at both
    // points, but GetIn only in the closing run.
    if (stateOfBool) StartCoroutine(DelayedBikeExitAnimatorParameterChange(false));
    else a->ResetTrigger("GetIn");
}

engine::Routine PlayerInteractionsManager::DelayedHelicopterParameterDisable() {
    co_await engine::WaitForSeconds{3.8f};
    if (engine::Animator* a = PlayerAnimator(*this)) a->ResetTrigger("GetOut");
}

bool PlayerInteractionsManager::IsPlayerInMetro() const {
    IMetroState* metro = Services::Current().metro.Get();
    // Without a metro service the player counts as not being in the metro.
    return metro && metro->PlayerInMetro();
}
