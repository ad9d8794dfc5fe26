#pragma once
#include <functional>
#include <string>
#include <vector>

#include "character/HitEntity.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneInstance.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/Image.h"
#include "engine/math/Vector3.h"
#include "framework/SlowUpdateProc.h"
#include "vehicles/DrivableVehicle.h"

class AnimationController;
class Player;

// Icons of the Get-In button per vehicle kind (sprite names).
struct SpritesForGetInButton {
    std::string Car = "GetInCar", Motorbike = "GetInMotorbike", Bicycle = "GetInBicycle", Tank = "GetInTank",
                Copter = "GetInCopter", Mech = "GetInMech", Boat = "GetInBoat";
};

// Stands between the player on foot and the drivable vehicles: which vehicle the Get-In button
// offers, the walk to its door and the snap onto the entry point, the seat (the character's bones
// blended onto the vehicle's seat skeleton), getting out again, death at the wheel, instant entry
// and exit, teleports and the ad-unlocked vehicles. The per-kind halves of entering and leaving
// are GetInOutSequences. The game asks it where the player is and what he drives.
class PlayerInteractionsManager
    : public engine::Behaviour,
      public engine::SceneInstance<PlayerInteractionsManager, engine::Registration::FirstWins,
                                   engine::WhenMissing::FindInScene> {
public:
    static constexpr float NearestVehicleDistance = 6;
    static constexpr float ButtonDelay = 5;
    static constexpr const char* GetInOutButtonName = "GetInOut";  // the key map's enter / leave button

    // ---- configuration
    float MovePlayerToVehicleSpeed = 10;
    float RotatePlayerToVehicleSpeed = 1;
    float TweakingTic = 0.2f, defoultTic = 0.2f;
    engine::Vector3 posOffset{-0.85f, 0, 0.04f}, rotOffset{0, 2.8f, -10.71f};
    engine::Vector3 bikePosOffset, bikeRotOffset;

    // ---- scene links
    engine::Ref<engine::GameObject> GetInVehicleButton, GetOutVehicleButton, GetInMetroButton;
    SpritesForGetInButton GetInSprites;
    engine::Ref<engine::Image> m_EnterButtonIcon;
    engine::Ref<engine::GameObject> disableFlightBtn, speedEffectCanvas;
    engine::Ref<engine::Behaviour> ThugPlayer;  // the two-wheelers' hand placement, on while seated
    // Button groups of the car control panel, shown and hidden per vehicle kind.
    engine::Ref<engine::GameObject> carButtons, bikeButtons, carMobile;

    // ---- state
    // The current player character, also while he drives; none until the player is set up.
    engine::Ref<HitEntity> Player;
    // The vehicle last offered by the Get-In button, then the one entered, driven or just left.
    engine::Ref<DrivableVehicle> LastDrivableVehicle;
    bool PlayerIsTransformer = false;
    bool IsAllowedInteraction = true;  // off: nothing is entered (the game's own lock)
    bool MovePlayerToVehicle = false;
    engine::Ref<engine::Transform> skeletonOfCharacter, characterHips, skeletonInVehicle, driverHips;
    float tweakTimer = 0, tweakTimeOut = 0;
    bool forceEnter = false;
    std::vector<engine::Ref<DrivableVehicle>> vehiclesWithObstacles;
    std::vector<engine::Ref<DrivableVehicle>> nearestVehicles;
    bool outFromCar = false;
    bool firstVehicleCheck = false, secondVehicleCheck = false;
    bool currentStateForGetInButton = false;
    bool inVehicle = false;     // in, or entering, a vehicle
    bool sitInVehicle = false;  // the seat blend has placed him (never on two-wheelers)
    bool doOnce = false, alsoOnce = true;
    engine::Vector3 origPos;
    engine::Quaternion origRot;
    int count = 0;
    engine::RoutineHandle m_TeleportCoroutine;

    // ---- derived
    ::Player* PlayerBody() const;
    AnimationController* animationController() const;
    // The player rides the metro (false without one).
    bool IsPlayerInMetro() const;
    // False while a massacre task runs, the player's weapon reloads, or the game locks interactions.
    bool InteractionsAllowed() const;

    // ---- the buttons and the sensor
    void GetIntoVehicle();
    void GetOutFromVehicle(bool isRaggdol);
    bool IsAbleToInteractWithVehicle();
    bool IsPossibleGetOut() const;
    bool IsDrivingAVehicle() const;
    engine::Vector3 GetPlayerPosition() const;
    void AddObstacle(DrivableVehicle* vehicle);
    void NewNearestVehicle(DrivableVehicle* vehicle);
    void RemoveObstacles();
    void ClearNearestVehicle() { nearestVehicles.clear(); }
    // Every 0.1 s on foot: offers the nearest enterable vehicle (see the .cpp for the pick).
    void NearestVehicleCheck();
    void SwitchInOutVehicleButtons(bool vehicleIn, bool vehicleOut, bool wait);
    void ResetGetInOutButtons();

    // ---- seating
    // Seats the player in LastDrivableVehicle (the walk to the door has arrived, or at once).
    void InteractionWithVehicle();
    void ResetCharacterHipsPlace();
    void SwitchSkeletons(bool on, bool isAnimatorRebind);
    void MoveCharacterToSitPosition(engine::Transform* character, engine::Transform* sample, float tic);
    void TweakingSkeleton(engine::Transform* character, engine::Transform* sample, float tic);
    void StopTweakingSkeleton();
    // The seat pose at once, as the seat blend ends it: for an entry the get-in animation did not
    // play (the vehicle's AnimateGetInOut is off) and the vehicle does not pose the player itself.
    void SeatAtOnce(DrivableVehicle& vehicle);
    // The default figure is drawn by its model, not by the rig's bones: it is put where the seat's
    // hips are (two-wheelers pose the rider themselves), and back over the body's feet on leaving.
    void PlaceFigureOnSeat();
    void ResetFigurePlace();

    // ---- forced ways in and out
    // The player died at the wheel (or his driver hit box did).
    void DieInCar();
    void InstantEnterVehicle(DrivableVehicle* vehicle, bool isTransformer);
    // Leaves at once without animation; gives the vehicle left (null when there is none).
    DrivableVehicle* InstantExitVehicle(bool isTransformer);
    bool TeleportPlayerToPosition(const engine::Vector3& position, const engine::Quaternion& rotation);
    bool TeleportPlayerToPosition(const engine::Vector3& position);
    bool TeleportPlayerToPosition(const engine::Transform& target);

    // ---- the rewarded vehicles (VehicleReward zones): a rewarded video, else a rewarded
    // interstitial; once watched, the zone's offer goes and the player is seated in its vehicle
    void WatchRewardedVideo();
    void WatchRewardedVideoCar();
    void WatchRewardedVideoCar4();
    void WatchRewardedVideoCar5();
    void RewardedVideoSuccessCallback();
    void RewardedVideoSuccessCallbackCar();
    void RewardedVideoSuccessCallbackCar4();
    void RewardedVideoSuccessCallbackCar5();
    void StablizeVehicle(engine::GameObject* vehicle);

    // ---- the per-kind halves (GetInOutSequences)
    void GetInOutCar(bool isIn);
    void GetInOutMoto(bool isIn, bool isRagdoll);
    void GetInOutBike(bool isIn);
    void GetInOutTank(bool isIn);
    void GetInOutHelicopter(bool isIn);
    void GetInOutMech(bool isIn);
    engine::Routine DelayedBikeEnterAnimatorParameterChange(bool stateOfBool);
    engine::Routine DelayedBikeExitAnimatorParameterChange(bool stateOfBool);
    engine::Routine DelayedHelicopterParameterDisable();

    // Whether the buttons are on screen (their panel shown too); false when the button is missing.
    bool GetInButtonShown() const { return GetInVehicleButton && GetInVehicleButton->ActiveInHierarchy(); }
    bool GetOutButtonShown() const { return GetOutVehicleButton && GetOutVehicleButton->ActiveInHierarchy(); }
    bool ButtonChangePending() const { return static_cast<bool>(pendingButtons_); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;

private:
    void WatchRewardedFor(int family);
    void RewardedSuccessFor(int family);
    bool GetInAllowedByTag(const DrivableVehicle& vehicle) const;
    void ApplyGetIn(bool vehicleIn);
    void SetGetInIcon(VehicleType type);
    void FinalMoveStep();
    void SeatBlendStep();
    void BodyModelPlacementStep();
    void FindSeatSkeleton(DrivableVehicle& vehicle);
    void LeaveCommon(DrivableVehicle& vehicle, bool isRaggdol);
    engine::Routine DelayedButtons();
    engine::Routine Teleport(engine::Vector3 position, engine::Quaternion rotation);
    engine::Routine Stabilize(engine::Ref<engine::GameObject> vehicle);

    SlowUpdateProc slowUpdateProc;
    engine::RoutineHandle pendingButtons_;
    bool pendingGetOut_ = false;
    bool warnedButtons_ = false;
    engine::Vector3 hipsLocalPos_;
    engine::Quaternion hipsLocalRot_;
};
