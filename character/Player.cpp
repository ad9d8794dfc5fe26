/*
 * Runs the player's body: each physics step turns input, stamina and surroundings into one
 * movement order for the animation controller. Initialization must come first, since it finds the
 * components, fills the stats and hooks the controller's jump and landing callbacks. PlayerStep
 * then applies height and water damage, reads the input, lets stamina and the walk to a vehicle
 * alter it, settles attack and move state, and hands the result to AnimationController::Move. The
 * helpers pass data through the shared fields inputs, move, attack and state, so their order
 * matters. Landings come back through a callback and end as fall damage or a blast.
 */
#include "character/Player.h"

#include <algorithm>
#include <cmath>

#include "camera/CameraManager.h"
#include "character/AnimationController.h"
#include "character/DontGoThroughThings.h"
#include "character/DriverStatus.h"
#include "character/EntityManager.h"
#include "character/PlayerDieManager.h"
#include "character/StatBar.h"
#include "character/WaterSensor.h"
#include "character/UpgradeList.h"
#include "common/Blast.h"
#include "common/Drivable.h"
#include "common/Services.h"
#include "controls/Controls.h"
#include "controls/ControlsPanelManager.h"
#include "controls/InputFilter.h"
#include "controls/InputManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collision.h"
#include "framework/BaseListScriptable.h"
#include "framework/PoolManager.h"
#include "ui/DangerIndicator.h"
#include "camera/CameraEffect.h"
#include "camera/EffectManager.h"

using engine::Vector2;
using engine::Vector3;

namespace {
int SmallDynamicLayer() {
    // The name is resolved on the first call only and kept for the whole run; Player::Awake calls
    // this just to have that done early.
    static const int layer = engine::LayerMask::NameToLayer("SmallDynamic");
    return layer;
}
IPlayerInteractions* Interactions() { return Services::Current().interactions.Get(); }
bool InVehicle() {
    const IPlayerInteractions* pim = Interactions();
    return pim && pim->InVehicle();
}
}  // namespace

Player::Player() : velocityFilter_(std::make_unique<InputFilter>(10, 1.0f)) {}
// The stats are cloned, not shared, so spending stamina on one body leaves the other's alone. The
// filter starts fresh, without the samples of the copied body. Fields not listed here, such as the
// component references, keep their defaults until Initialization finds them.
Player::Player(const Player& other)
    : Human(other),
      DebugLog(other.DebugLog),
      stats(std::make_shared<StatsManager>(*other.stats)),
      WalkByDefault(other.WalkByDefault),
      BlockedLayerMask(other.BlockedLayerMask),
      StaminaPerSprint(other.StaminaPerSprint),
      StaminaPerFlySprint(other.StaminaPerFlySprint),
      StaminaPerSwim(other.StaminaPerSwim),
      StaminaPerJump(other.StaminaPerJump),
      UseSuperLandingExplosion(other.UseSuperLandingExplosion),
      LandingExplosionPrefab(other.LandingExplosionPrefab),
      LandingExplosionOffset(other.LandingExplosionOffset),
      TriggerSpeed(other.TriggerSpeed),
      TriggerSpeedMults(other.TriggerSpeedMults),
      ExplosionOffset(other.ExplosionOffset),
      DriverStatusPrefab(other.DriverStatusPrefab),
      velocityFilter_(std::make_unique<InputFilter>(10, 1.0f)) {}
Player::~Player() = default;

AnimationController* Player::Controller() const { return animController.Get(); }

// The walk to a vehicle uses this height to test whether the door is blocked; 1.8 stands in while
// there is no controller or capsule.
float Player::CapsuleHeight() const {
    AnimationController* ac = Controller();
    return ac && ac->capsule ? ac->capsule->Height() : 1.8f;
}

bool Player::ToHighToFly() const {
    AnimationController* ac = Controller();
    return IsFlying() && ac && transform().Position().y > ac->MaxHigh;
}

Vector3 Player::LookVector() const {
    const Vector3 bodyForward = transform().Forward();
    if (!cam) return bodyForward;
    Vector3 look = cam->Forward();
    const float d = Vector3::Dot(look, bodyForward);
    // With d = -0.6 the vector gains 1.2 times the body's forward, and its dot with that forward
    // becomes +0.6. The look point therefore stays in front of the body even when the camera faces
    // its front.
    if (d < 0) look -= bodyForward * (2 * d);  // mirrored across the plane across the body's forward
    return look;
}

// ---------------------------------------------------------------------------------------------
// Set-up

void Player::Awake() {
    Human::Awake();
    SmallDynamicLayer();
}

engine::GameObject* Player::SpecificRagdollFor(DamageType type) {
    PlayerDieManager* die = PlayerDieManager::Instance();
    return die ? die->GetSpecificRagdoll(type) : nullptr;
}

float Player::MoveAmount() const {
    AnimationController* ac = Controller();
    return ac ? std::max(std::fabs(ac->GetForwardAmount()), std::fabs(ac->GetStrafeAmount())) : 0.0f;
}

void Player::OnWokeUp() {
    ResetRotation();
    if (AnimationController* ac = Controller()) ac->SetEnabled(true);
}

void Player::Start() {}

void Player::Initialization(bool setUpHealth, bool reg) {
    Human::Initialization(setUpHealth, reg);
    // This and the lookups below fill only empty references, so a repeated Initialization keeps
    // what is already set. The controller comes first because UpdateStats, UpdateOnFallImpact and
    // the jump hook further down all use it.
    if (!animController) animController = engine::Ref<AnimationController>(gameObject().GetComponent<AnimationController>());
    // The upgrade rows have to be in place before Init and UpdateStats, which reads the player's
    // stats.
    if (!stats->upgradeValues) stats->upgradeValues = ListAssets::Load<UpgradeList>(UpgradeListPath);
    stats->Init();
    UpdateStats(true);
    EntityManager::Instance().RegisterPlayer(this);
    velocityFilter_ = std::make_unique<InputFilter>(10, 1.0f);
    engine::GameObject& go = gameObject();
    if (!collider) collider = engine::Ref<engine::Collider>(go.GetComponent<engine::Collider>());
    if (!MainCollider) MainCollider = collider;
    if (!rigidbody) rigidbody = engine::Ref<engine::Rigidbody>(go.GetComponent<engine::Rigidbody>());
    if (!CharacterSensor) CharacterSensor = engine::Ref<SurfaceSensor>(go.GetComponentInChildren<SurfaceSensor>());
    if (!dontGoThroughThings) dontGoThroughThings = engine::Ref<DontGoThroughThings>(go.GetComponent<DontGoThroughThings>());
    // The agent stays off in normal play; only MoveToCarFunction switches it on, for the walk to a
    // vehicle.
    if (auto* agent = go.GetComponent<engine::NavMeshAgent>()) agent->SetEnabled(false);
    else engine::Log::Error("Can't find agent");
    if (CameraManager* cm = CameraManager::Instance(); cm && cm->UnityCamera)
        cam = engine::Ref<engine::Transform>(&cm->UnityCamera->transform());
    UpdateOnFallImpact();
    state = MoveState::Default;
    if (AnimationController* ac = Controller()) {
        // Removing this body's earlier handler first keeps a second Initialization from charging
        // stamina twice for one jump.
        ac->JumpEvent.RemoveOwner(*this);
        ac->JumpEvent.Add(*this, [this] { ChangeStaminaForJump(); });
    }
}

void Player::UpdateStats(bool resetCurrent) {
    // Without the upgrade rows (a broken list) the body keeps its own maximum rather than 0.
    const float stat = stats->GetPlayerStat(StatsList::Health);
    const float health = stat > 0 ? stat : Health.Max;
    // With a maximum of 150 and 80 health left, a reset gives 150 of 150, otherwise 80 of 150.
    Health.Setup(resetCurrent ? health : Health.Current, health);
    Health.RegenPerSecond = stats->GetPlayerStat(StatsList::HealthRegeneration);
    // A cost of zero or less leaves StaminaPerFlySprint at the value it had.
    if (float cost = stats->GetPlayerStat(StatsList::SuperFlySprintStaminaCost); cost > 0) StaminaPerFlySprint = cost;
    Defence.SetValue(DamageType::Bullet, stats->GetPlayerStat(StatsList::BulletsDefence));
    Defence.SetValue(DamageType::Energy, stats->GetPlayerStat(StatsList::EnergyDefence));
    Defence.SetValue(DamageType::Explosion, stats->GetPlayerStat(StatsList::ExplosionsDefence));
    stats->UpdateStats(resetCurrent);
    if (AnimationController* ac = Controller()) ac->UpdatePlayerStats();
}

// The landing style is picked here and not at the moment of impact, so a change of
// useSuperheroLandings takes effect only after another call. The callbacks hold a Ref and test it,
// so they do nothing once it is empty.
void Player::UpdateOnFallImpact() {
    AnimationController* ac = Controller();
    if (!ac) return;
    engine::Ref<Player> self(this);
    if (ac->useSuperheroLandings)
        ac->OnFallImpactCallback = [self](const Vector3& v) { if (self) self->OnFallImpactSuperhero(v); };
    else
        ac->OnFallImpactCallback = [self](const Vector3& v) { if (self) self->OnFallImpact(v); };
}

// Runs from the controller's JumpEvent, so a jump is paid for when the controller reports it and
// not when the button is pressed. The delay then holds back the refill in ProceedStamina.
void Player::ChangeStaminaForJump() {
    stats->stamina.Change(-StaminaPerJump);
    StaminaRefillDelay = StaminaRefillDelayTimeout;
}

// Only the default state changes here; state itself follows when ChooseMoveState next falls
// through to its last branch. The drag goes back to the controller's default, or stays as it is
// without a controller.
void Player::ResetMoveState() {
    defMoveState = MoveState::Default;
    if (rigidbody) rigidbody->SetDrag(Controller() ? Controller()->defaultDrag : rigidbody->Drag());
}

void Player::OnEnable() {
    Human::OnEnable();
    PlayerEnableEvent.Raise();
    // Keeps the heading and drops pitch and roll, so the body is upright when it is switched on
    // again.
    if (AnimationController* ac = Controller()) ac->transform().SetRotation(engine::Quaternion::Euler(0, ac->transform().EulerAngles().y, 0));
}

void Player::OnDisable() { PlayerDisableEvent.Raise(); }

void Player::ShowCharacterSubPanel(int index) {
    if (ControlsPanelManager::IsInitialized()) Controls::SetControlsSubPanel(ControlsType::Character, index);
}

// ---------------------------------------------------------------------------------------------
// One physics step

void Player::FixedUpdate() {
    Human::FixedUpdate();  // the speed-check ticker, whether the body is in water, the ragdoll clean-up
    // Comes after the base step because CheckSwiming relies on the water state refreshed there.
    // The heal offer comes last and so sees the health left after this step's damage and
    // regeneration.
    PlayerStep();
    OfferHealWhenLow();
}

// Asked each step while low; the help manager's cool-down spaces the offers out.
void Player::OfferHealWhenLow() {
    if (Dead || Remote || Health.Current <= 0 || Health.Current >= Health.Max * LowHealthShare) return;
    if (IAssistanceOffer* offer = Services::Current().assistance.Get()) offer->OfferAssistance(HelpfullAdsType::Heal, {});
}

// For damage that no other entity deals: the owner is null and no defence reduction is passed, so
// the body's defence counts in full.
void Player::TakeHit(DamageType type, float damage, const Vector3& position, const Vector3& direction) {
    OnHit(type, nullptr, damage, position, direction, 0);
}

void Player::PlayerStep() {
    AnimationController* ac = Controller();
    const float dt = engine::Time::DeltaTime();
    const bool wasTooHigh = OverHighIndicator;
    if (ToHighToFly()) {
        // ac needs no test here, since ToHighToFly is true only with a controller. The damage is
        // scaled by the step's length, which makes the configured value a rate per second.
        TakeHit(DamageType::Instant, ac->OverHighDamagePerTic * dt, Vector3::Zero(), Vector3::Zero());
        OverHighIndicator = true;
    } else {
        OverHighIndicator = false;
    }
    // Only on a change: a sinking vehicle's controller shows the same overlay while seated.
    if (OverHighIndicator != wasTooHigh)
        if (DangerIndicator* danger = DangerIndicator::Instance()) OverHighIndicator ? danger->Activate() : danger->Deactivate();
    // Swimming is settled first because CheckDrowning reads IsSwiming. Both run before the return
    // below, so a remote body or one without a controller still drowns.
    IsSwiming = CheckSwiming();
    IsDrowning = CheckDrowning();
    if (Remote || !ac) return;

    InputManager* im = InputManager::Instance();
    inputs.crouch = im->GetInput<bool>(InputType::Crouch, false);
    inputs.moveInput = im->GetInput<Vector2>(InputType::Move, Vector2());
    inputs.sprint = im->GetInput<bool>(InputType::Sprint, false);
    inputs.reset = im->GetInput<bool>(InputType::Reset, false);
    inputs.jump = im->GetInput<bool>(InputType::Jump, false);
    inputs.shootRope = im->GetInput<bool>(InputType::ShootRope, false);
    inputs.fly = im->GetInput<bool>(InputType::Fly, false);

    // Must precede MoveToCarFunction and ChooseMoveState: it can cancel the sprint, and a sprint
    // that goes on forces the forward input to 1. That forced input also counts as steering, so
    // sprinting breaks off a walk to a vehicle.
    ProceedStamina();
    Health.DoFixedUpdate();
    MoveToCarFunction(inputs.moveInput);
    Footsteps();

    // Diagonal input of (1, 1) gives a length of about 1.41 and is cut to 1, while smaller input
    // keeps its length. The walk factor then halves it, so a full diagonal walk ends at 0.5.
    if (move.Magnitude() > 1) move = move.Normalized();
    const bool walkHeld = im->GetInput<bool>(InputType::Walk, false);
    move *= WalkByDefault ? (walkHeld ? 1.0f : 0.5f) : (walkHeld ? 0.5f : 1.0f);

    CameraManager* cm = CameraManager::Instance();
    if (Dead && cm && cm->Modes().count(Modes2::Type::Dead)) cm->SetMode(Modes2::Type::Dead, false);
    // Resurrect runs before fire, aim and in.die are worked out, so these see the value of Dead
    // that it leaves behind.
    if (inputs.reset) {
        if (cm) cm->ResetCameraMode();
        Resurrect(true);
    }
    const bool fire = im->GetInput<bool>(InputType::Fire, false) && !Dead && ac->CanShootInCurrentState();
    const bool aim = im->GetInput<bool>(InputType::Aim, false) && !Dead && !inputs.shootRope &&
                     (ac->AnimOnGround || IsFlying()) && GetRangedWeaponType() != RangedWeaponType::None;
    if (IAimTarget* targeting = Services::Current().aim.Get()) targeting->FollowAutoAim(fire);
    // The new attack state must be there before ChooseMoveState, which enters an aim state for
    // attack.Aim as well as for the aim button.
    attack = UpdateAttackState(fire);
    if (attack.CanAttack) Attack();  // the shooting or swing state of the animator carries it out

    const MoveState old = state;
    ChooseMoveState(old, aim);
    // Camera configuration, control panel and sprint shake are set on a change of state only;
    // otherwise each step of a sprint would create another shake.
    if (state != old) ApplyStateEffects(old);
    FollowFlightNearWalls();
    // From here on attack.Aim follows the chosen state, so a sprint or crouch that won over aiming
    // also lowers the weapon.
    attack.Aim = state == MoveState::Aim || state == MoveState::FlyAim;
    Aim(attack.Aim);
    lookPos = transform().Position() + LookVector() * 100;
    // The controller is told of no attack or aim while the body walks to a vehicle, sits in one or
    // swims. The clearing lasts for this step, as UpdateAttackState fills attack anew in the next.
    if (MoveToCar || InVehicle() || IsSwiming) {
        attack.Aim = attack.CanAttack = false;
        attack.MeleeAttackState = MeleeAttackState::None;
        attack.RangedAttackState = RangedAttackState::None;
    }

    AnimationController::Input in;
    in.camMove = move;
    in.inputMove = Vector3(inputs.moveInput.x, inputs.moveInput.y, 0);
    in.lookPos = lookPos;
    in.crouch = state == MoveState::Crouch;
    in.jump = inputs.jump && !MoveToCar;
    in.die = Dead;
    in.reset = inputs.reset;
    in.sprint = inputs.sprint && !MoveToCar;
    in.shootRope = inputs.shootRope;
    in.fly = IsFlying();
    in.AttackState = attack;
    ac->Move(in);
}

// The first matching branch wins: sprint, aim, crouch, the flight switch, then the default state.
// After a switch, needToSwitchDefMoveState shuts out the first three until the last branch has
// run, so the new default state is entered before anything can override it.
void Player::ChooseMoveState(MoveState old, bool aim) {
    AnimationController* ac = Controller();
    const bool superFly = ac->UseSuperFly;
    if (inputs.sprint && !inputs.fly && !needToSwitchDefMoveState) {
        state = IsFlying() ? MoveState::FlySprint : ac->AnimOnGround ? MoveState::Sprint : MoveState::Default;
    } else if ((attack.Aim || aim) && !needToSwitchDefMoveState) {
        state = IsFlying() ? MoveState::FlyAim : MoveState::Aim;
    } else if (inputs.crouch && !needToSwitchDefMoveState) {
        state = MoveState::Crouch;
    } else if (superFly && inputs.fly && ac->CanStartSuperFly()) {
        const float now = engine::Time::GameTime();
        // The time is renewed on each step the button is held, so one press switches once. Pressed
        // at 10.00 it switches; at 10.02 the gap is 0.02 and nothing happens, however long it is
        // held. The state stays as it was until release, when the last branch adopts defMoveState.
        if (now - moveStateSwitchTime > 0.3f) {
            if (defMoveState == MoveState::Fly) ResetMoveState();
            else defMoveState = MoveState::Fly;
            needToSwitchDefMoveState = true;
        }
        moveStateSwitchTime = now;
        state = old;
    } else {
        needToSwitchDefMoveState = false;
        state = defMoveState;
    }
}

void Player::SetCameraConfiguration(const std::string& name) {
    CameraManager* cm = CameraManager::Instance();
    if (CameraMode* mode = cm ? cm->GetCurrentCameraMode() : nullptr) mode->SetCameraConfigMode(name);
}

// Near a wall in flight the camera looks up and down less, so it stays out of the wall.
void Player::FollowFlightNearWalls() {
    if (!IsFlying()) {  // the controller's report is left over from the last flight
        nearWalls = false;
        return;
    }
    const bool near = Controller()->FlyNearWalls();
    // Acts only when the report changes, with nearWalls as the memory, so the configuration isn't
    // set again each step along a wall.
    if (near && !nearWalls) {
        SetCameraConfiguration("SuperFlyNearWalls");
        nearWalls = true;
    } else if (!near && nearWalls) {
        SetCameraConfiguration(state == MoveState::FlySprint ? "SuperFlySprint" : "SuperFly");
        nearWalls = false;
    }
}

void Player::ApplyStateEffects(MoveState old) {
    if (state == MoveState::Fly) ShowCharacterSubPanel(1);
    if (state == MoveState::Default) ShowCharacterSubPanel(0);
    switch (state) {
        case MoveState::Default: SetCameraConfiguration("Default"); break;
        case MoveState::Crouch: SetCameraConfiguration("Crouch"); break;
        case MoveState::Sprint: SetCameraConfiguration("Sprint"); break;
        case MoveState::Fly: SetCameraConfiguration("SuperFly"); break;
        case MoveState::FlySprint: SetCameraConfiguration("SuperFlySprint"); break;
        case MoveState::Aim:
        case MoveState::FlyAim:
            // Aiming with neither a ranged nor a melee attack state leaves the camera in the
            // configuration it had.
            if (attack.RangedAttackState != RangedAttackState::None) SetCameraConfiguration("Aim");
            else if (attack.MeleeAttackState != MeleeAttackState::None) SetCameraConfiguration("MeleeAim");
            break;
    }
    EffectManager* effects = EffectManager::Instance();
    if (!effects) return;
    if (state == MoveState::Sprint) {
        SprintShake* shake = effects->Create<SprintShake>();
        // The shake loops without an end of its own; the branch below stops it on the first change
        // away from Sprint.
        shake->Loop = true;
        shake->Play();
    } else if (old == MoveState::Sprint) {
        if (auto* shake = effects->GetComponent<SprintShake>()) shake->Stop();
    }
}

void Player::PlayFallEffect(float impactVelocity) {
    EffectManager* effects = EffectManager::Instance();
    if (!effects) return;
    Fall* fall = effects->Create<Fall>();
    fall->ImpactVelocity = impactVelocity;
    fall->Play();
}

void Player::ProceedStamina() {
    CharacterStat& stamina = stats->stamina;
    AnimationController* ac = Controller();
    const float dt = engine::Time::DeltaTime();
    const float forward = ac ? ac->GetForwardAmount() : 0.0f;
    const float cost = IsFlying() ? StaminaPerFlySprint : StaminaPerSprint;
    StaminaRefillDelay -= dt;
    // Stamina comes back only when the delay has run out and the body is neither sprinting,
    // jumping nor swimming, with forward movement under half. The sprint button blocks the refill
    // even when stamina is too low to sprint, because this test comes before the cancelling below.
    if (StaminaRefillDelay <= 0 && !inputs.sprint && !inputs.jump && forward < 0.5f && !IsSwiming) stamina.DoFixedUpdate();
    if (IsSwiming) stamina.Change(-StaminaPerSwim * dt);
    // The cost is per second, so a sprint needs a full second's worth in reserve: at a cost of 10
    // it ends when stamina falls below 10, not at 0.
    if (inputs.sprint && stamina.Current < cost) inputs.sprint = false;
    if (inputs.sprint) {
        // Only actual forward movement is charged and restarts the refill delay; holding the
        // button against no movement costs nothing.
        if (forward > 0) {
            stamina.Change(-cost * dt);
            StaminaRefillDelay = StaminaRefillDelayTimeout;
        }
        inputs.moveInput.y = 1;
    }
    // The offer comes whenever stamina is short of a jump; the help manager spaces the offers out.
    if (IAssistanceOffer* offer = Services::Current().assistance.Get(); offer && stamina.Current < StaminaPerJump)
        offer->OfferAssistance(HelpfullAdsType::Stamina, {});
    // With a maximum of 100 the bar blinks below 15. A display that is not a StatBar is passed
    // over by the cast.
    staminaWarning_ = stamina.Current < stamina.Max * 0.15f;
    if (auto* bar = staminaWarning_ ? dynamic_cast<StatBar*>(stamina.StatDisplay.Get()) : nullptr) bar->Blink(bar->BarColor);
}

bool Player::CheckSwiming() {
    if (IsFlying() || IsTransformer) return false;
    // SwimOffset is negative by default, hence the absolute value. At 1.6, a surface at 11 makes a
    // body at 9.0 swim (2.0 deep) but not one at 9.5 (1.5 deep).
    if (IsInWater && CharacterSensor && CharacterSensor->CurrWaterSurfaceHeight() - transform().Position().y > std::fabs(SwimOffset)) {
        // The call names Human on purpose: the virtual Swim is overridden below and leads back to
        // CheckSwiming, which would recurse without end.
        Human::Swim();
        return true;
    }
    return false;
}

void Player::Swim() { IsSwiming = CheckSwiming(); }

bool Player::CheckDrowning() {
    if (!CharacterSensor || !CharacterSensor->InWater() || IsFlying()) return false;
    // A transformer or a seated player drowns as soon as the sensor is in water; a swimmer only
    // once stamina is used up.
    const bool drowns = IsTransformer || InVehicle() || (IsSwiming && stats->stamina.Current <= 0);
    if (!drowns) return false;
    // DamagePerDrow is a divisor, so a larger value drowns more slowly. At 10 and a maximum of 100
    // health this is 10 damage per second before defence.
    TakeHit(DamageType::Water, Health.Max / DamagePerDrow * engine::Time::DeltaTime(), Vector3::Zero(), Vector3::Zero());
    return true;
}

void Player::Footsteps() {
    if (IsFlying()) {
        FlyingSound = true;
        return;
    }
    FlyingSound = false;
    Human::Footsteps();
}

void Player::MoveToCarFunction(const Vector2& moveInput) {
    auto* agent = gameObject().GetComponent<engine::NavMeshAgent>();
    auto cameraAxes = [&](Vector3& forward, Vector3& right) {
        forward = cam ? cam->Forward() : transform().Forward();
        right = cam ? cam->Right() : transform().Right();
        // On foot the camera's pitch is removed, so looking down doesn't slow the walk. In flight
        // it is kept, and the body climbs or dives where the camera points.
        if (!IsFlying()) {
            forward.y = 0;
            forward = forward.Normalized();
        }
    };
    if (!MoveToCar) {
        Vector3 right;
        cameraAxes(camForward, right);
        move = camForward * moveInput.y + right * moveInput.x;
        MoveToCarTimer = 0;
        if (agent) agent->SetEnabled(false);
        return;
    }
    IPlayerInteractions* pim = Interactions();
    IDrivable* vehicle = pim ? pim->LastVehicle() : nullptr;
    move = Vector3::Zero();
    MoveToCarTimer += engine::Time::DeltaTime();
    // The speed is turned from km/h into m/s before the comparison: 36 becomes 10. A vehicle above
    // the limit keeps the timer at zero; otherwise the timeout lets the player in without having
    // reached the door.
    if (vehicle && std::fabs(vehicle->Speed()) / 3.6f > BlocketMoveToCarSpeed) MoveToCarTimer = 0;  // km/h
    else if (MoveToCarTimer >= MoveToCarTimeout && pim && pim->IsAbleToInteractWithVehicle()) {
        MoveToCar = false;
        pim->InteractionWithVehicle();
        return;
    }
    // The walk is given up when the vehicle is gone or out of range. move is already zero, so the
    // body gets no movement in this step, and camera-based steering returns in the next.
    if (!vehicle || Vector3::Distance(transform().Position(), vehicle->VehicleTransform().Position()) > RangeToStop) {
        MoveToCar = false;
        if (agent) agent->SetEnabled(false);
        return;
    }
    if (moveInput != Vector2()) {
        MoveToCar = false;
        if (agent) agent->SetEnabled(false);
        return;
    }
    // The agent is enabled before it is asked whether it stands on the mesh.
    if (agent) agent->SetEnabled(true);
    // Off the navigation mesh (a city without one) the walk heads straight for the door.
    if (agent && !agent->isOnNavMesh()) agent = nullptr;
    if (agent) agent->SetDestination(CarToMove);
    Vector3 offset;
    // DistanceForDoor is held against a squared distance, so a value of 4 means within 2 units.
    // pim needs no test, because a vehicle can only have come from it.
    if ((transform().Position() - CarToMove).SqrMagnitude() <= DistanceForDoor && pim->IsAbleToInteractWithVehicle() &&
        !vehicle->IsDoorBlockedOffset(BlockedLayerMask, transform(), CapsuleHeight(), offset, true)) {
        MoveToCar = false;
        pim->InteractionWithVehicle();
        return;
    }
    // The agent serves as a path finder: its next corner gives the direction, and the body still
    // moves through the controller. Height is dropped, the filter smooths turns at corners, and
    // normalizing keeps the pace the same however near the target is.
    Vector3 toward = (agent ? agent->steeringTarget() : CarToMove) - transform().Position();
    velocityFilter_->AddSample(Vector2(toward.x, toward.z));
    Vector2 f = velocityFilter_->GetValue();
    move = Vector3(f.x, 0, f.y).Normalized();
}

// ---------------------------------------------------------------------------------------------
// Landing

void Player::OnFallImpact(const Vector3& velocity) {
    const float vy = std::fabs(velocity.y);
    if (vy > FallVelocityTreshhold && !IsInWater) {
        const float mass = rigidbody ? rigidbody->Mass() : (MainRigidbody() ? MainRigidbody()->Mass() : 1.0f);
        // Damage grows with the square of the excess speed. With a threshold of 10, landing at 16
        // with a mass of 75 gives 6 * 6 = 36, and a mass of 150 doubles that.
        const float damage = (vy - FallVelocityTreshhold) * (vy - FallVelocityTreshhold) * mass / 75.0f;
        TakeHit(DamageType::Collision, damage, transform().Position(), transform().Up());
        // Checked after the hit, which may have killed the body; only a survivor without collision
        // invulnerability goes into a ragdoll it can wake from.
        if (!Dead && !RDCollInvul()) ReplaceOnRagdoll(true, false);
    }
    if (engine::Time::TimeSinceLevelLoad() > 5) PlayFallEffect(vy);
}

void Player::OnFallImpactSuperhero(const Vector3& velocity) {
    if (engine::Time::TimeSinceLevelLoad() <= 2) return;
    // The factors weigh each axis of the landing: (3, -20, 4) with factors (0, 1, 0) counts as 20,
    // so only the fall matters. This landing style deals no fall damage here and causes no
    // ragdoll.
    const float impact = Vector3::Scale(velocity, TriggerSpeedMults).Magnitude();
    if (impact < TriggerSpeed || IsInWater) return;
    PlayFallEffect(impact);
    LandingExplosion();
}

void Player::LandingExplosion() {
    if (!UseSuperLandingExplosion || !LandingExplosionPrefab || !PoolManager::IsInitialized()) return;
    Vector3 p = transform().Position();
    float ground = CharacterSensor ? CharacterSensor->CurrGroundSurfaceHeight() : p.y;
    // The height comes from the sensed ground and not from the body, and the offset is added along
    // world axes, so the body's heading doesn't turn it.
    const Vector3 at(p.x + LandingExplosionOffset.x, ground + LandingExplosionOffset.y, p.z + LandingExplosionOffset.z);
    // Started at once, the blast goes back to its pool itself; a template without one is never taken.
    auto* blast = PoolManager::Instance().GetFromPool<IBlast>(LandingExplosionPrefab.Get(), at, engine::Quaternion::Identity());
    if (blast) blast->StartBlast(this, {&gameObject()});
    else engine::Log::Error("LandingExplosionPrefab has no Explosion");
}
