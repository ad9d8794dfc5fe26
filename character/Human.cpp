/*
 * Adds ragdolls, collisions, water, footsteps and attack state to HitEntity for a humanoid body. A
 * fall or a death ends in ReplaceOnRagdoll, which poses a ragdoll like the model, switches the
 * body off and, when the body can get up again, sets up a wake-up component. FixedUpdate drives
 * the speed check, the water flag and the timed clearing of the ragdoll. The ragdoll lying is
 * either specific to the damage type or the body's own cached one, and ClearCurrentRagdoll treats
 * the two differently.
 */
#include "character/Human.h"
#include "character/Transformer.h"

#include <algorithm>
#include <cmath>

#include "camera/CameraManager.h"
#include "camera/CameraMode.h"
#include "character/EntityManager.h"
#include "character/Ragdoll.h"
#include "character/WaterSensor.h"
#include "common/Drivable.h"
#include "common/Services.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "framework/PoolManager.h"

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

int Human::CharacterLayerNumber = -1;
int Human::BigDynamicLayerNumber = -1;

namespace {
// Null while no pool is initialized, so each caller has to test the result.
PoolManager* Pool() { return PoolManager::IsInitialized() ? &PoolManager::Instance() : nullptr; }

// True while the object lies under the pool's hierarchy (vacant or being taken back).
bool InsidePool(const GameObject& object) {
    PoolManager* pool = Pool();
    return pool && object.transform().IsChildOf(pool->transform());
}

// Leaves the horizontal part, so that dropping or climbing does not count as speed in
// VelocityCheck.
Vector3 Flat(Vector3 v) {
    v.y = 0;
    return v;
}
}  // namespace

// Runtime state such as currentRagdoll, ownRagdoll, mainRigidbody and the timers is left out, as
// two bodies sharing them would work on the same ragdoll and rigidbody.
Human::Human(const Human& other)
    : HitEntity(other),
      specificRagdoll(other.specificRagdoll),
      Remote(other.Remote),
      AudioSource(other.AudioSource),
      footsteps(other.footsteps),
      SwimSplashes(other.SwimSplashes),
      SwimOffset(other.SwimOffset),
      SwimLerpMult(other.SwimLerpMult),
      DamagePerDrow(other.DamagePerDrow),
      Ragdoll(other.Ragdoll),
      RagdollWakeUper(other.RagdollWakeUper),
      DestroyTime(other.DestroyTime),
      LayerNumber(other.LayerNumber),
      rootModel(other.rootModel),
      IsTransformer(other.IsTransformer),
      OnCollisionKnockingTreshold(other.OnCollisionKnockingTreshold),
      waterSensor(other.waterSensor),
      surfaceSensor(other.surfaceSensor) {}

void Human::Initialization(bool setUpHealth, bool /*reg*/) {
    // Registration is forced: a human joins the living set whatever the caller asked for.
    HitEntity::Initialization(setUpHealth, true);
    if (!rootModel) {
        // The model is the object of the last animator among the children that is not our own.
        GameObject* found = nullptr;
        for (engine::Animator* a : gameObject().GetComponentsInChildren<engine::Animator>(true))
            if (&a->gameObject() != &gameObject()) found = &a->gameObject();
        // Without an animator on another object the body serves as its own model, so rootModel is
        // set from here on.
        rootModel = found ? found : &gameObject();
    }
    if (!AudioSource) {
        AudioSource = GetComponent<engine::AudioSource>();
        if (!AudioSource) AudioSource = gameObject().AddComponent<engine::AudioSource>();
    }
}

void Human::Drowning(float /*waterHight*/, float drowningDamageMult) {
    if (Dead) return;
    // The damage is a rate scaled by frame time: DamagePerDrow 10 with a multiplier of 2 costs 0.4
    // over a 0.02 s frame, before defence. With no owner, the hit raises no alarm.
    OnHit(DamageType::Water, nullptr, DamagePerDrow * drowningDamageMult * engine::Time::DeltaTime(), Vector3::Zero(),
          Vector3::Zero(), 0);
}

// The alarm follows the base step whether or not health went down, so an Immortal body also calls
// for help. Both handles are tested because the listeners of the hit may have ended either entity.
void Human::OnHit(DamageType damageType, HitEntity* owner, float damage, const Vector3& hitPos,
                  const Vector3& hitVector, float defenceReduction) {
    engine::Ref<Human> self(this);
    engine::Ref<HitEntity> attacker(owner);
    HitEntity::OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
    if (self && attacker)
        EntityManager::Instance().OverallAlarm(attacker.Get(), this, transform().Position(), AlarmShoutRange);
}

void Human::OnDie() {
    // The base version has the same guard but returns without saying so. Without this test a
    // second call would drop pickups and run OnDieSpecific again.
    if (Dead) return;
    engine::Ref<Human> self(this);
    HitEntity::OnDie();
    // A listener of the death may already have returned the body to the pool; it then gets neither
    // pickups nor a ragdoll.
    if (!self || InsidePool(gameObject())) return;
    DropPickup();
    if (self) OnDieSpecific();
}

// A lighter reset than Initialization: LastDamageType, rootModel and AudioSource stay as they are.
void Human::Init() {
    Health.Setup();
    Dead = false;
    DiedEvent.Clear();
    EntityManager::Instance().Register(this);
}

void Human::DeInit() { ClearCurrentRagdoll(); }

engine::Rigidbody* Human::MainRigidbody() {
    if (!mainRigidbody) mainRigidbody = GetComponent<engine::Rigidbody>();
    return mainRigidbody.Get();
}

// Falling switches the body off, so the puller gets the first rigidbody of the ragdoll to pull on.
// Null when no ragdoll is lying or it has no rigidbody.
engine::Rigidbody* Human::FallForRopePull(HitEntity* /*puller*/) {
    ReplaceOnRagdoll(true, false);
    engine::GameObject* ragdoll = GetCurrentRagdoll();
    if (!ragdoll) return nullptr;
    auto bodies = ragdoll->GetComponentsInChildren<engine::Rigidbody>();
    return bodies.empty() ? nullptr : bodies.front();
}

void Human::Awake() {
    HitEntity::Awake();
    slowUpdateProc = SlowUpdateProc([this] { VelocityCheck(); }, 1.0f);
    lastPosition = transform().Position();
    // The layer numbers are shared by all humans, and -1 means not looked up yet, so later bodies
    // reuse the first successful lookup.
    if (CharacterLayerNumber == -1) CharacterLayerNumber = engine::LayerMask::NameToLayer("Character");
    if (BigDynamicLayerNumber == -1) BigDynamicLayerNumber = engine::LayerMask::NameToLayer("BigDynamic");
    if (RagdollWakeUper)
        if (PoolManager* pool = Pool()) pool->InitPoolingPrefab(RagdollWakeUper.Get(), 2);
    if (!waterSensor) waterSensor = GetComponentInChildren<::WaterSensor>(true);
    if (!surfaceSensor) surfaceSensor = GetComponentInChildren<::SurfaceSensor>(true);
}

// A body that reappears elsewhere would otherwise read as one huge jump in VelocityCheck. The
// timer also holds off speed falls for a while after enabling.
void Human::OnEnable() {
    lastPosition = transform().Position();
    checkSpeedTimer = CheckSpeedTime;
}

void Human::FixedUpdate() {
    slowUpdateProc.ProceedOnFixedUpdate();
    if (waterSensor) IsInWater = waterSensor->InWater();
    // Zero means that no clearing is booked; ReplaceOnRagdoll books one for a fall without
    // wake-up.
    if (destroyRagdollTime != 0 && engine::Time::GameTimeDouble() >= destroyRagdollTime) {
        ClearCurrentRagdoll();
        destroyRagdollTime = 0;
    }
}

void Human::VelocityCheck() {
    const Vector3 position = transform().Position();
    const float elapsed = slowUpdateProc.DeltaTime();
    // Average horizontal speed since the last check: 6 along x and 8 along z in 0.5 s is a
    // distance of 10, so 20 per second. With no time elapsed the speed is 0 and nothing is
    // divided.
    const float speed = elapsed > 0 ? Flat(position - lastPosition).Magnitude() / elapsed : 0.0f;
    // Stored before the early return below, so the first check after the waiting time measures its
    // own interval only.
    lastPosition = position;
    if (checkSpeedTimer > 0) {
        checkSpeedTimer -= elapsed;
        return;
    }
    if (speed > MinVelocityToFall && !RDCollInvul()) ReplaceOnRagdoll(true, false);
}

void Human::OnCollisionEnter(const engine::Collision& col) {
    if (!RagdollWakeUper || IsInWater || col.contacts.empty()) return;
    const engine::ContactPoint& contact = col.contacts.front();
    // Takes only the part of the relative velocity along the contact normal, so a grazing touch
    // counts little even at high speed. The sign depends on direction, hence the absolute values
    // below.
    float impact = Vector3::Dot(col.relativeVelocity, contact.normal);
    const bool player = !Remote;
    if (!player && col.Layer() == BigDynamicLayerNumber) impact *= OnBigDynamicCollisionForceCounter;
    // This compares directions only: above 0.2 the relative velocity lies within about 78 degrees
    // of the body's facing.
    if (Vector3::Dot(transform().Forward(), col.relativeVelocity.Normalized()) > 0.2f)
        impact *= OnBackCollisionRelativeForceCouter;
    // The scaled impact serves both for this threshold and as the damage, so the factors above
    // change how easily a body falls and how much it is hurt.
    if (std::fabs(impact) < OnCollisionKnockingTreshold) return;
    // The driver of the vehicle that struck becomes the owner of the hit, so a kill is credited to
    // him and the alarm names him. Other objects leave it null.
    HitEntity* driver = nullptr;
    if (engine::Collider* other = col.collider.Get())
        if (IDrivable* vehicle = other->GetComponentInParent<IDrivable>()) driver = vehicle->Driver();
    engine::Ref<Human> self(this);
    OnHit(DamageType::Collision, driver, std::fabs(impact), contact.point, contact.normal.Normalized(), 0);
    if (self) OnCollisionSpecific(col);
}

void Human::OnCollisionSpecific(const engine::Collision& /*col*/) {
    // A killing hit has already gone through OnDie, so only a survivor falls here, with the chance
    // to get up.
    if (!Dead && !RDCollInvul()) ReplaceOnRagdoll(true, false);
}

void Human::Swim() {
    if (!waterSensor) return;
    Vector3 p = transform().Position();
    const float target = waterSensor->CurrWaterSurfaceHeight() + SwimOffset;
    // Closes a share of the gap per call: a gap of 2 with SwimLerpMult 3 and a 0.1 s frame moves
    // the body 0.6. The clamp keeps a long frame from overshooting the surface.
    p.y += (target - p.y) * std::clamp(SwimLerpMult * engine::Time::DeltaTime(), 0.0f, 1.0f);
    transform().SetPosition(p);
    IWeaponHolder* weapons = Weapons();
    if (!weapons || !weapons->HoldsFists()) ActivateFists();
}

void Human::Footsteps() {
    const bool inWater = waterSensor && waterSensor->InWater();
    const bool onGround = surfaceSensor && surfaceSensor->AboveGround();
    engine::AudioSource* source = AudioSource.Get();
    if ((!onGround && !inWater) || !source) return;
    float rate = 2 * MoveAmount();
    // A low rate is rescaled before the 0.1 cut-off is applied, so the cut-off judges the rescaled
    // value.
    if (rate <= 0.6f) rate /= lowInputMultiplier;
    if (rate <= 0.1f) return;
    const auto& clips = inWater ? SwimSplashes : footsteps;
    if (clips.empty()) return;
    const size_t index = inWater ? SplashIndex : footstepIndex;
    // A silent source is started with the current clip and the indices stay put. While it plays,
    // the following steps are laid over it as one-shots.
    if (!source->IsPlaying()) {
        source->SetClip(clips[index % clips.size()]);
        timeToClipEnd = source->Clip() ? source->Clip()->Length() : 0;
        source->Play();
        return;
    }
    // The countdown runs faster with the rate, so quicker movement steps more often: at rate 2 a
    // clip of 1 s is used up in 0.5 s.
    timeToClipEnd -= rate * engine::Time::DeltaTime();
    if (timeToClipEnd > 0) return;
    // Both indices advance whichever list is sounding, and wrap to 0 at the end: three clips run
    // 0, 1, 2, 0. An empty list keeps its index at 0.
    footstepIndex = footsteps.empty() || footstepIndex + 1 >= footsteps.size() ? 0 : footstepIndex + 1;
    SplashIndex = SwimSplashes.empty() || SplashIndex + 1 >= SwimSplashes.size() ? 0 : SplashIndex + 1;
    timeToClipEnd = source->Clip() ? source->Clip()->Length() : 0;
    source->PlayOneShot(clips[(inWater ? SplashIndex : footstepIndex) % clips.size()]);
}

void Human::OnDieSpecific() {
    // The ragdoll copies position and pose from the body, so it has to be in place before the body
    // goes back to the pool. One that is already lying is kept.
    if (!CurrentRagdoll()) ReplaceOnRagdoll(false, IsInWater);
    if (PoolManager* pool = Pool()) (void)pool->ReturnToPool(&gameObject());  // not pooled: it stays
}

void Human::DropPickup() {
    // Where a death drops its pickups (Services::pickupDrops); without one nothing drops.
    IPickupDrops* drops = Services::Current().pickupDrops.Get();
    if (!drops) return;
    const Transform& t = transform();
    engine::Ref<Human> self(this);
    drops->DropPickupAt(PickupKind::Money, t.Position() - t.Forward(), *this);
    if (!self) return;
    // At most one more pickup follows the money. The player's health decides, not the victim's: a
    // health pack when it is low, otherwise ammo if this body held a ranged weapon.
    HitEntity* player = EntityManager::Instance().Player();
    const Vector3 front = transform().Position() + transform().Forward();
    if (player && player->Health.Current <= MinPlayerHealthToHealthPack)
        drops->DropPickupAt(PickupKind::HealthPack, front, *this);
    else if (CurrentWeaponState().archetype == WeaponArchetype::Ranged && CurrentWeaponState().hasWeapon)
        drops->DropPickupAt(PickupKind::Ammo, front, *this);
}

bool Human::InCarForm() const {
    const auto* transformer = gameObject().GetComponent<Transformer>();
    return transformer && transformer->InCarForm();
}

void Human::ReplaceOnRagdoll(bool canWakeUp, bool isDrowning) {
    // In this overload a body with IsTransformer set refuses each fall it could get up from, and
    // while in car form the final one too.
    if (IsTransformer && (canWakeUp || InCarForm())) return;
    engine::GameObject* ragdoll = nullptr;
    ReplaceOnRagdoll(canWakeUp, ragdoll, isDrowning);
}

void Human::ReplaceOnRagdoll(bool canWakeUp, const Vector3& forceVector, bool isDrowning) {
    if (IsTransformer && canWakeUp) return;
    engine::GameObject* ragdoll = nullptr;
    ReplaceOnRagdoll(canWakeUp, ragdoll, isDrowning);
    if (!ragdoll) return;
    // The hips may sit directly under the ragdoll or under "metarig", so both paths are tried.
    // Without a rigidbody on them the push is dropped.
    Transform* hipsBone = ragdoll->transform().Find("hips");
    if (!hipsBone) hipsBone = ragdoll->transform().Find("metarig/hips");
    if (engine::Rigidbody* body = hipsBone ? hipsBone->gameObject().GetComponent<engine::Rigidbody>() : nullptr)
        body->AddForce(forceVector, engine::ForceMode::Impulse);
}

// Keeps one ragdoll for repeated falls. A cached one that went back to the pool may be given to
// another body, so it is forgotten and a new one made. The new one starts inactive, to be posed
// before it appears.
engine::GameObject* Human::OwnRagdoll() {
    if (ownRagdoll && !InsidePool(*ownRagdoll)) return ownRagdoll.Get();
    ownRagdoll = nullptr;
    if (!Ragdoll) return nullptr;
    PoolManager* pool = Pool();
    GameObject* made = pool ? pool->GetFromPool(Ragdoll.Get()) : engine::Instantiate(*Ragdoll);
    if (made) made->SetActive(false);
    ownRagdoll = made;
    return made;
}

void Human::ReplaceOnRagdoll(bool canWakeUp, engine::GameObject*& initRagdoll, bool isDrowning) {
    initRagdoll = nullptr;
    // The choice runs in order: the ragdoll already lying, the one specific to the damage type,
    // then the body's own. A fall with wake-up selects no new specific one.
    if (!canWakeUp && !IsTransformer) specificRagdoll = SpecificRagdollFor(LastDamageType);
    GameObject* ragdoll = CurrentRagdoll();
    if (!ragdoll && specificRagdoll) {
        PoolManager* pool = Pool();
        ragdoll = pool ? pool->GetFromPool(specificRagdoll.Get()) : nullptr;
    }
    if (!ragdoll) ragdoll = OwnRagdoll();
    // Leaves before the body is switched off, so a missing ragdoll does not make the character
    // vanish.
    if (!ragdoll) {
        engine::Log::Error("Human '" + gameObject().Name() + "' has no ragdoll to fall into");
        return;
    }
    currentRagdoll = ragdoll;
    ragdoll->transform().SetPositionAndRotation(transform().Position(), transform().Rotation());

    // The cap limits how hard a heavy hit throws the ragdoll. If VelocityTreshold were 50 and
    // VelocityReduction 10, damage 80 would be cut to 50 and the velocity would be LastHitVector
    // times 5. It must be set before CopyTransformRecurse, which hands it to the rigidbodies.
    LastDamage = std::min(LastDamage, VelocityTreshold);
    velocityDamage = LastHitVector * (LastDamage / VelocityReduction);

    // Kept inactive while it is posed and moved to its new parent, so it does not simulate in a
    // half-copied pose.
    ragdoll->SetActive(false);
    const GameObject* model = rootModel ? rootModel.Get() : &gameObject();
    CopyTransformRecurse(model->transform(), *ragdoll);
    // Puts the ragdoll beside the body in the scene. One left under the pool would read as absent
    // in CurrentRagdoll().
    ragdoll->transform().SetParent(transform().Parent(), true);
    ragdoll->SetActive(true);
    initRagdoll = ragdoll;
    engine::Ref<GameObject> ragdollRef(ragdoll);

    gameObject().SetActive(false);
    if (mainRigidbody) mainRigidbody->SetVelocity(Vector3::Zero());
    ResetAnimator();

    if (isDrowning && waterSensor) {
        Transform* hipsBone = ragdoll->transform().Find("metarig/hips");
        if (!hipsBone) hipsBone = ragdoll->transform().Find("hips");
        if (hipsBone) {
            // The ragdoll may be used again, so a handle to the added component is kept and
            // ClearCurrentRagdoll can remove it.
            auto* drowning = ragdoll->AddComponent<RagdollDrowning>();
            drowning->Init(hipsBone->gameObject().GetComponent<engine::Rigidbody>(), waterSensor->CurrWaterSurfaceHeight());
            ragdollDrowning = drowning;
        }
    }
    if (!ragdollRef) return;

    CameraOnRagdoll(canWakeUp);
    if (!canWakeUp) {
        // A fall at 100 s with a DestroyTime of 5 is cleared by the first FixedUpdate at or after
        // 105 s. A DestroyTime of zero or less books nothing.
        if (DestroyTime > 0) destroyRagdollTime = engine::Time::GameTimeDouble() + DestroyTime;
        return;
    }
    if (!RagdollWakeUper) return;
    ::RagdollWakeUper* wakeUper = ragdoll->GetComponentInChildren<::RagdollWakeUper>();
    // A ragdoll with its own wake-up component uses that one. Otherwise one is taken from the pool
    // and hung on the hips with no offset, so that it moves along with them; failing that, the
    // ragdoll stays down.
    if (!wakeUper) {
        PoolManager* pool = Pool();
        GameObject* made = pool ? pool->GetFromPool(RagdollWakeUper.Get()) : nullptr;
        wakeUper = made ? made->GetComponent<::RagdollWakeUper>() : nullptr;
        if (!wakeUper) return;
        Transform* hipsBone = GetHipsTransform(ragdoll);
        made->transform().SetParent(hipsBone ? hipsBone : &ragdoll->transform(), false);
        made->transform().SetLocalPosition(Vector3::Zero());
    }
    wakeUper->Init(&gameObject(), Health.Max, Health.Current, this, Faction);
}

void Human::CameraOnRagdoll(bool canWakeUp) {
    // Only a local body may steer the camera; a remote one that falls must leave the view alone.
    if (Remote) return;
    CameraManager* camera = CameraManager::Instance();
    if (!camera) return;
    Transform* target = GetRagdollHips();
    camera->SetCameraTarget(target ? target : &currentRagdoll->transform());
    if (!canWakeUp) {
        if (camera->Modes().count(Modes2::Type::Dead)) camera->SetMode(Modes2::Type::Dead, false);  // the lookup throws when absent
    } else if (CameraMode* mode = camera->GetCurrentCameraMode()) {
        mode->SetCameraConfigMode("Ragdoll");
    }
}

// Takes back what CameraOnRagdoll did. The mode is reset first, because the "Default"
// configuration has to go to the mode that is current afterwards. OnWokeUp runs for remote bodies
// too.
void Human::WakeUpHandOff() {
    if (!Remote)
        if (CameraManager* camera = CameraManager::Instance()) {
            if (camera->GetCurrentCameraMode() != camera->ActivateModeOnStart.Get()) camera->ResetCameraMode();
            camera->SetCameraTarget(&transform());
            if (CameraMode* mode = camera->GetCurrentCameraMode()) mode->SetCameraConfigMode("Default");
        }
    OnWokeUp();
}

// Pairs bones by name and not by index, so the two hierarchies may differ in order or number; an
// unmatched ragdoll child is left as it is, with everything below it. A parent is placed before
// its children, since moving it later would carry them along.
void Human::CopyTransformRecurse(const Transform& model, GameObject& ragdoll) {
    Transform& t = ragdoll.transform();
    t.SetPositionAndRotation(model.Position(), model.Rotation());
    t.SetLocalScale(model.LocalScale());
    ragdoll.SetLayer(LayerNumber);
    // Each matched rigidbody gets the same velocity, so the ragdoll sets off as a whole.
    if (auto* body = ragdoll.GetComponent<engine::Rigidbody>()) body->SetVelocity(velocityDamage);
    for (int i = 0; i < t.ChildCount(); ++i) {
        Transform* child = t.GetChild(i);
        for (int j = 0; j < model.ChildCount(); ++j) {
            Transform* same = model.GetChild(j);
            if (same->gameObject().Name() == child->gameObject().Name()) {
                CopyTransformRecurse(*same, child->gameObject());
                break;
            }
        }
    }
}

// The handle can outlive the fall, since a pooled object still exists after its return. The test
// for the pool keeps this body from touching a ragdoll it no longer holds.
GameObject* Human::CurrentRagdoll() const {
    GameObject* ragdoll = currentRagdoll.Get();
    return ragdoll && !InsidePool(*ragdoll) ? ragdoll : nullptr;
}

void Human::ClearCurrentRagdoll() {
    GameObject* ragdoll = CurrentRagdoll();
    // Removed first, so a reused ragdoll does not go on drowning in its next fall.
    if (RagdollDrowning* drowning = ragdollDrowning.Get()) engine::Destroy(drowning);
    ragdollDrowning = nullptr;
    if (!ragdoll) {
        currentRagdoll = nullptr;
        specificRagdoll = nullptr;
        return;
    }
    // specificRagdoll tells which kind is lying, so it is cleared only after this test. A specific
    // one goes back to the pool; the body's own is just hidden and stays in ownRagdoll for the
    // next fall.
    if (specificRagdoll) {
        if (PoolManager* pool = Pool()) (void)pool->ReturnToPool(ragdoll);  // not pooled: it stays
        specificRagdoll = nullptr;
    } else {
        ragdoll->SetActive(false);
    }
    currentRagdoll = nullptr;
}

// The bone is kept after the first find and searched for again while it is missing or after it was
// destroyed. GetMetarig works the same way.
Transform* Human::GetHips() {
    if (!hips && rootModel) hips = rootModel->transform().Find("metarig/hips");
    return hips.Get();
}

Transform* Human::GetMetarig() {
    if (!metarig && rootModel) metarig = rootModel->transform().Find("metarig");
    return metarig.Get();
}

Transform* Human::GetRagdollHips() const {
    GameObject* ragdoll = CurrentRagdoll();
    return ragdoll ? GetHipsTransform(ragdoll) : nullptr;
}

Transform* Human::GetHipsTransform(GameObject* model) { return model ? model->transform().Find("metarig/hips") : nullptr; }

const AttackState& Human::UpdateAttackState(bool attack) {
    // Starting from a blank state leaves nothing over from the previous call. The returned
    // reference is to this member, so the next call overwrites what the caller sees.
    attackState = AttackState{};
    const HumanWeaponState weapon = CurrentWeaponState();
    const bool ranged = weapon.hasWeapon && weapon.archetype == WeaponArchetype::Ranged;
    // The ranged type is reported even without an attack, while the melee type is filled in only
    // during one.
    if (ranged) attackState.RangedWeaponType = weapon.rangedType;
    if (!attack) return attackState;
    if (ranged) {
        attackState.Aim = true;
        attackState.RangedAttackState = weapon.rangedState;
        // The body aims as long as the attack is asked for, but may attack only while the weapon's
        // state is Shoot.
        attackState.CanAttack = weapon.rangedState == ::RangedAttackState::Shoot;
        return attackState;
    }
    attackState.MeleeWeaponType = weapon.meleeType;
    // During the cooldown the body keeps aiming, and CanAttack stays false from the reset above.
    if (weapon.meleeOnCooldown) {
        attackState.MeleeAttackState = ::MeleeAttackState::Idle;
        attackState.Aim = true;
        return attackState;
    }
    attackState.MeleeAttackState = weapon.nextMeleeState;
    // None and Idle are no blows, so with them Aim and CanAttack both stay false.
    if (weapon.nextMeleeState != ::MeleeAttackState::None && weapon.nextMeleeState != ::MeleeAttackState::Idle) {
        attackState.Aim = true;
        attackState.CanAttack = true;
    }
    return attackState;
}
