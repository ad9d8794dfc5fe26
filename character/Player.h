#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "character/Human.h"
#include "character/StatsManager.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

class AnimationController;
class DontGoThroughThings;
class IDrivable;
class DriverStatus;
class SurfaceSensor;
class CameraMode;
class InputManager;
class InputFilter;
class Weapon;

// The player's move state, recomputed every physics step.
enum class MoveState : int32_t { Default = 0, Aim = 1, Crouch = 2, Sprint = 3, Fly = 4, FlySprint = 5, FlyAim = 6 };

// The body the user steers: reads the input once per physics step, chooses a move state, spends
// and refills stamina, takes fall, height and drowning damage, and hands the move to its
// animation controller. Getting into and out of vehicles, death and resurrection are here too.
class Player : public Human, public IAnimatedPlayer {
public:
    struct Inputs {
        bool crouch = false;
        engine::Vector2 moveInput;
        bool sprint = false, reset = false, jump = false, shootRope = false, fly = false;
    };

    static constexpr float FallVelocityTreshhold = 10;
    static constexpr float MoveToCarTimeout = 10;
    static constexpr float BlocketMoveToCarSpeed = 7;
    static constexpr float StaminaRefillDelayTimeout = 1.5f;
    static constexpr float RangeToStop = 15;
    static constexpr float DistanceForDoor = 0.5f;
    static constexpr const char* UpgradeListPath = "Lists/UpgradeList";

    Player();
    Player(const Player& other);
    ~Player() override;

    // ---- configuration
    bool DebugLog = false;
    std::shared_ptr<StatsManager> stats = std::make_shared<StatsManager>();
    bool WalkByDefault = false;
    uint32_t BlockedLayerMask = 0;
    // Below this share of his health the player is offered a heal.
    float LowHealthShare = 0.25f;
    float StaminaPerSprint = 0.4f, StaminaPerFlySprint = 0.4f, StaminaPerSwim = 0.4f, StaminaPerJump = 5;
    float StaminaRefillDelay = 1.5f;
    bool UseSuperLandingExplosion = false;
    engine::Ref<engine::GameObject> LandingExplosionPrefab;
    engine::Vector3 LandingExplosionOffset{0, 0.03f, 0};
    float TriggerSpeed = 5;
    engine::Vector3 TriggerSpeedMults{0, 1, 0};
    engine::Vector3 ExplosionOffset{0, -0.1f, 0};
    engine::Ref<engine::GameObject> DriverStatusPrefab;

    // ---- links
    engine::Ref<engine::Collider> collider;
    engine::Ref<engine::Rigidbody> rigidbody;
    engine::Ref<SurfaceSensor> CharacterSensor;
    engine::Ref<engine::Transform> cam;
    engine::Ref<DontGoThroughThings> dontGoThroughThings;
    engine::Ref<AnimationController> animController;

    // ---- per-step state
    Inputs inputs;
    // The step's attack summary as the player hands it to the controller (the body's, then the
    // move state's aim and the clearing while walking to a car, driving or swimming).
    AttackState attack;
    engine::Vector3 lookPos, camForward, move;
    MoveState state = MoveState::Default;
    MoveState defMoveState = MoveState::Default;
    float moveStateSwitchTime = -1e9f;
    bool needToSwitchDefMoveState = false;
    bool nearWalls = false;
    void FollowFlightNearWalls();
    bool FlyingSound = false;
    bool MoveToCar = false;
    engine::Vector3 CarToMove;
    float MoveToCarTimer = 0;
    bool OverHighIndicator = false;  // the on-screen danger indicator's state

    // ---- vehicles
    engine::Ref<DriverStatus> InitiatedDriverStatus;
    engine::Ref<engine::GameObject> initiatedDriverStatusGO;

    // ---- events
    engine::Event<> PlayerEnableEvent, PlayerDisableEvent;
    engine::Event<bool> PlayerGetInOutVehicleEvent;

    // ---- derived values
    bool IsFlying() const override { return defMoveState == MoveState::Fly; }
    bool IsSprinting() const { return state == MoveState::Sprint || state == MoveState::FlySprint; }
    bool ToHighToFly() const;
    engine::Vector3 LookVector() const;
    AnimationController* Controller() const;
    float CapsuleHeight() const;

    // ---- the player as his animation controller reads him
    engine::Ref<Player> PlayerRef() override { return engine::Ref<Player>(this); }
    HitEntity* PlayerEntity() override { return this; }
    bool IsSwimming() const override { return IsSwiming; }
    StatsManager* PlayerStats() const override { return stats.get(); }
    void SetPlayerEnabled(bool on) override { SetEnabled(on); }
    engine::Collider* PlayerCollider() const override { return MainCollider.Get(); }
    bool IsTransformerBody() const override { return IsTransformer; }

    // The on-foot control sub-panel (0 on foot, 1 flying); nothing while the HUD has no panels.
    static void ShowCharacterSubPanel(int index);

    // ---- set-up
    void Initialization(bool setUpHealth, bool reg) override;
    void UpdateStats(bool resetCurrent);
    void UpdateOnFallImpact();
    void ChangeStaminaForJump();
    void ResetMoveState();
    void Swim() override;
    void Footsteps() override;

    // ---- landing
    void OnFallImpact(const engine::Vector3& velocity);
    void OnFallImpactSuperhero(const engine::Vector3& velocity);
    void LandingExplosion();

    // ---- one physics step (also callable directly by tests)
    void PlayerStep();
    bool CheckSwiming();
    bool CheckDrowning();
    void ProceedStamina();
    void MoveToCarFunction(const engine::Vector2& moveInput);

    // ---- vehicles, death and life
    void GetInOutVehicle(bool isInOut, bool force, IDrivable* vehicle, bool crash);
    void EnterToVehicleInstantly(IDrivable* vehicle);
    void ForcedOutOfTheVehicle(const engine::Vector3& offset, IDrivable* vehicle);
    void ApplyOffset(const engine::Vector3& offset);
    void JumpOutFromVehicle(bool canWakeUp, float animationTimeLength, bool isReplaceOnRagdoll, bool lookOnVehicleFirst,
                            bool jumpInAir, bool revertYRotateOnFinish, IDrivable* vehicle);
    void ProceedDriverStatus(IDrivable* vehicle, bool isGettingIn, float delayedActivateTime);
    void DelayedDriverStatusActivator();
    void ResetRotation() override;
    void OnDie() override;
    void OnDieAction(bool notDie);
    void OnDieSpecific() override;
    using Human::ReplaceOnRagdoll;
    void ReplaceOnRagdoll(bool canWakeUp, engine::GameObject*& initRagdoll, bool isDrowning) override;
    void DropPickup() override {}
    void Resurrect(bool reg) override;
    void ResetRagdoll();
    void LostCurrentWeapon();
    void ShowWeapon() override;
    void HideWeapon();
    // The ammunition offer: one stack of the current weapon's ammunition.
    void AddAmmoForCurrentWeapon();
    // Whether the weapon belongs to this body's weapon controller.
    bool CheckIsPlayerWeapon(const Weapon* weapon) const;
    // The walk and run clips' step events (the foot: 0 left, 1 right); the sounds join the humanoid's.
    void FootStep(int foot) { lastFootstep = foot; }
    int lastFootstep = -1;
    void AddHealth(float amount);
    void OnCollisionSpecific(const engine::Collision& col) override;
    void VelocityCheck() override;
    // The humanoid body's hooks.
    engine::GameObject* SpecificRagdollFor(DamageType type) override;
    float MoveAmount() const override;
    void OnWokeUp() override;
    // Times the death sequence was asked for (the death path runs once per death).
    int DeathSequenceRequests() const { return deathRequests_; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    const engine::MessageTable* Messages() const override;

private:
    engine::Routine JumpOut(bool canWakeUp, float animationTimeLength, bool isReplaceOnRagdoll, bool jumpInAir,
                            bool revertYRotateOnFinish);
    engine::Routine ApplyOffsetRoutine(engine::Vector3 offset);
    void ChooseMoveState(MoveState old, bool aim);
    void ApplyStateEffects(MoveState old);
    void SetCameraConfiguration(const std::string& name);
    void PlayFallEffect(float impactVelocity);
    void OfferHealWhenLow();
    void TakeHit(DamageType type, float damage, const engine::Vector3& position, const engine::Vector3& direction);

    std::unique_ptr<InputFilter> velocityFilter_;
    float staminaRefillTimer_ = 0;
    int deathRequests_ = 0;
    bool staminaWarning_ = false;
};
