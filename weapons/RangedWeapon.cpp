/*
 * Turns an attack request into shots and keeps the ammunition behind them. Each Attack ends in
 * PrepareAttack, which asks GetRangedAttackState for permission and spends one round; the
 * targeting service then casts each pellet and HandleShot deals with the result. An empty
 * cartridge leads from the state query through CheckRecharge into the Recharge routine, which
 * waits and then moves rounds from the reserve to the cartridge. The player's energy weapons are
 * paid from stamina instead, so the same count and spend methods branch on isPlayerWeapon and
 * EnergyCost.
 */
#include "weapons/RangedWeapon.h"

#include <algorithm>
#include <cmath>

#include "character/CastResult.h"
#include "character/EntityManager.h"
#include "character/HitEntity.h"
#include "character/StatsManager.h"
#include "weapons/TargetManager.h"
#include "city/FactionsManager.h"
#include "common/Services.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "weapons/AmmoManager.h"
#include "weapons/WeaponController.h"
#include "weapons/WeaponManager.h"

using engine::Vector3;

namespace {
int CharacterLayerMask() { return static_cast<int>(engine::LayerMask::GetMask({"Character"})); }

// Without a stats service this is 0, so an energy weapon of the player counts as empty.
float PlayerStamina() {
    StatsManager* stats = StatsManager::Instance();
    return stats ? stats->stamina.Current : 0;
}
}  // namespace

bool RangedWeapon::IsPlayerEntity(const HitEntity* entity) { return entity && WeaponController::IsThePlayer(entity); }

void RangedWeapon::OnStartUp() {
    Archetype = WeaponArchetype::Ranged;
    Weapon::OnStartUp();
    ScatterAngle = std::clamp(ScatterAngle, 0.0f, MaxScatterAngle);
    // The tangent turns the angle into a sideways offset for a direction of length 1: 45 degrees
    // gives 1. The clamp above must come first, since the tangent grows without bound towards 90
    // degrees.
    maxScatterRadius = std::tan(ScatterAngle * engine::Mathf::Deg2Rad);
    if (!Muzzle) {
        for (engine::Transform* child : transform().GetComponentsInChildren<engine::Transform>(true))
            if (child->gameObject().Name() == MuzzleName) Muzzle = engine::Ref<engine::Transform>(child);
        if (!Muzzle) engine::Log::Error("Can't find Muzzle");
    }
    // With no separate models listed, the weapon's own object stands in; ShowWeaponObjects skips
    // it, so the weapon does not switch itself off.
    if (WeaponObjects.empty()) WeaponObjects.emplace_back(&gameObject());
}

void RangedWeapon::Init() {
    Weapon::Init();
    HitEntity* owner = WeaponOwner.Get();
    isPlayerWeapon = IsPlayerEntity(owner);
    if (isPlayerWeapon) {
        AmmoManager* ammo = AmmoManager::Instance();
        AmmoContainer = engine::Ref<JointAmmoContainer>(ammo ? ammo->GetContainer(AmmoType) : nullptr);
    }
    // An empty weapon is loaded at once, without the reload delay. This must follow the container
    // lookup, or the rounds would come from the weapon's own reserve.
    if (AmmoInCartridgeCount() <= 0) RechargeFinish();
}

void RangedWeapon::DeInit() {
    AmmoChangedEvent = nullptr;
    RechargeStartedEvent = nullptr;
    // Unloads the cartridge into the reserve, so rounds still loaded are not lost when the weapon
    // is put away.
    Discharge();
    Weapon::DeInit();
}

int32_t RangedWeapon::Reserve() const {
    if (JointAmmoContainer* c = AmmoContainer.Get()) return c->GetAmmoCount();
    return AmmoOutOfCartridgeCount;
}

engine::Transform& RangedWeapon::ShotOrigin() const {
    if (engine::Transform* m = Muzzle.Get()) return *m;
    return transform();
}

int32_t RangedWeapon::GetAmmoInCartrige() const {
    // Counts the whole shots the stamina can pay for: 25 stamina at a cost of 10 gives 2.
    if (isPlayerWeapon && EnergyCost > 0) return static_cast<int32_t>(PlayerStamina() / EnergyCost);
    return ammoInCartridgeCount;
}

std::string RangedWeapon::AmmoCountText() const {
    std::string text = std::to_string(ammoInCartridgeCount);
    if (IsFiniteAmmo) text += " / " + std::to_string(Reserve());
    return text;
}

bool RangedWeapon::AimsAtFriend() const {
    HitEntity* owner = WeaponOwner.Get();
    if (!owner) return false;
    engine::Ray ray;
    TargetManager* targeting = TargetManager::Instance();
    // The player's test ray follows the camera, as the player's shots in Attack(owner) do. Other
    // owners use the direction they face.
    if (isPlayerWeapon && targeting && targeting->CameraOrNull()) {
        ray = targeting->GetCameraScreenPointToRay();
    } else {
        // Without a muzzle the ray leaves from the weapon, along the owner's forward.
        ray = engine::Ray(ShotOrigin().Position(), owner->transform().Forward().Normalized());
    }
    engine::RaycastHit hit;
    // Only the Character layer is tested, so scenery in between does not hide a friend. A ray
    // without direction counts as no friend.
    if (ray.direction.SqrMagnitude() <= 0 ||
        !engine::Physics::Raycast(ray, hit, AttackDistance, static_cast<uint32_t>(CharacterLayerMask())))
        return false;
    engine::GameObject* go = hit.gameObject();
    HitEntity* entity = go ? go->GetComponent<HitEntity>() : nullptr;
    FactionsManager* factions = FactionsManager::IsInitialized() ? &FactionsManager::Instance() : nullptr;
    return entity && entity != owner && factions &&
           factions->GetRelations(owner->Faction, entity->Faction) == Relations::Friendly;
}

RangedAttackState RangedWeapon::GetRangedAttackState() {
    // Stamped on every query, whatever the answer; Update uses it to keep a big gun's models
    // visible.
    LastGetStateTime = engine::Time::GameTime();
    // The order decides which answer wins: a friend in the line of fire is reported even during
    // cooldown or reload, and a reload is started only when none of the earlier states apply.
    if (AimsAtFriend()) return RangedAttackState::ShootInFriendly;
    if (IsOnCooldown()) return RangedAttackState::Idle;
    if (IsRecharging) return RangedAttackState::Recharge;
    if (AmmoInCartridgeCount() > 0) return RangedAttackState::Shoot;
    CheckRecharge();
    // Recharge is reported only if the reload is already marked as running; weapons with an energy
    // cost report Idle here.
    return IsRecharging && EnergyCost == 0 ? RangedAttackState::Recharge : RangedAttackState::Idle;
}

bool RangedWeapon::PrepareAttack() {
    if (GetRangedAttackState() != RangedAttackState::Shoot) return false;
    lastAttackTime = engine::Time::GameTime();
    // Spent before the event is raised, so its listeners see the reduced count. A shotgun blast
    // also costs one round, since the pellets are counted later.
    ChangeAmmo(-1);
    if (PerformAttackEvent) PerformAttackEvent(*this);
    return true;
}

void RangedWeapon::HandleShot(HitEntity* owner, const CastResult& result, const Vector3& direction) {
    HitEntity* victim = result.HitEntity.Get();
    // Damage and hit sound need a victim that the cast marked as an enemy. The tracer, last-hit
    // data, event and alarm below follow for every pellet, misses included.
    if (result.TargetType == TargetType::Enemy && victim) {
        if (InflictDamageEvent) InflictDamageEvent(*this, owner, victim, result.HitPosition, result.HitVector, DefenceIgnorence);
        PlayHitSound(result.HitPosition);
    }
    MakeShootTrace(direction, result.RayLength);
    LastHitDirectionVector = direction;
    LastHitPosition = result.HitPosition;
    if (AfterAttackEvent) AfterAttackEvent(*this);
    OnShootAlarm(owner, result.HitEntity.Get());
}

void RangedWeapon::Attack(HitEntity* owner) {
    // The service is checked first: without it no shot could land, so none is spent.
    if (!TargetManager::Instance()) return;
    if (!PrepareAttack()) return;
    int pellets = RangedWeaponType == RangedWeaponType::Shotgun ? ShotgunBulletsCount : 1;
    for (int i = 0; i < pellets; ++i) {
        // Fetched again for each pellet, because HandleShot runs event listeners in between.
        TargetManager* targeting = TargetManager::Instance();
        if (!targeting) return;
        Vector3 direction;
        // The cast fills in direction, which HandleShot then uses for the tracer.
        CastResult result = targeting->ShootFromCamera(owner, GetScatterVector(), direction, AttackDistance, this, true);
        HandleShot(owner, result, direction);
    }
}

void RangedWeapon::Attack(HitEntity* owner, const Vector3& direction) {
    if (!TargetManager::Instance()) return;
    if (!PrepareAttack()) return;
    int pellets = RangedWeaponType == RangedWeaponType::Shotgun ? ShotgunBulletsCount : 1;
    for (int i = 0; i < pellets; ++i) {
        TargetManager* targeting = TargetManager::Instance();
        if (!targeting) return;
        // Scatter is added as a sideways offset, so its effect depends on the length of direction:
        // an offset of 0.1 on a unit vector turns the shot by about 5.7 degrees.
        Vector3 shot = direction + GetScatterVector();
        CastResult result = Muzzle ? targeting->ShootFromAt(owner, Muzzle->Position(), shot.Normalized(), AttackDistance)
                                   : targeting->ShootAt(owner, shot, AttackDistance);
        HandleShot(owner, result, shot);
    }
}

void RangedWeapon::Attack(HitEntity* owner, HitEntity* victim) {
    if (!victim) return;
    Vector3 direction;
    // Aims from the muzzle at the victim's position plus its own aim offset; without a muzzle the
    // line runs between the two positions.
    if (engine::Transform* m = Muzzle.Get())
        direction = (victim->transform().Position() + victim->NPCShootVectorOffset() - m->Position()).Normalized();
    else
        direction = victim->transform().Position() - (owner ? owner->transform().Position() : transform().Position());
    Attack(owner, direction);
}

void RangedWeapon::ChangeAmmo(int32_t amount) {
    // The sign picks the store: zero or less is taken from the cartridge, a positive amount goes
    // to the reserve. An energy weapon of the player pays EnergyCost once per call whatever the
    // amount, and stamina stops at 0.
    if (amount <= 0) {
        StatsManager* stats = StatsManager::Instance();
        if (isPlayerWeapon && EnergyCost != 0) {
            if (stats) stats->stamina.Current = std::max(0.0f, stats->stamina.Current - EnergyCost);
        } else {
            ammoInCartridgeCount += amount;
        }
    } else if (JointAmmoContainer* c = AmmoContainer.Get()) {
        c->SetAmmoCount(c->AmmoCount() + amount);
    } else {
        AmmoOutOfCartridgeCount += amount;
    }
    if (AmmoChangedEvent) AmmoChangedEvent(*this);
}

Vector3 RangedWeapon::GetScatterVector() const {
    if (ScatterAngle == 0) return Vector3::Zero();
    float r = engine::Random::Value();
    float a = engine::Random::Range(0.0f, 360.0f) * engine::Mathf::Deg2Rad;
    // Squaring the random value gathers shots near the centre: a roll of 0.5 lands at a quarter of
    // the full radius, not half.
    float radius = r * r * maxScatterRadius;
    if (isPlayerWeapon) {
        if (StatsManager* stats = StatsManager::Instance()) radius *= stats->GetPlayerStat(StatsList::ScatterBullets);
    }
    const engine::Transform* basis = Muzzle.Get();
    if (!basis) {
        HitEntity* owner = WeaponOwner.Get();
        basis = owner ? &owner->transform() : &transform();
    }
    // The offset lies in the plane of the up and right axes, so it spreads the shot sideways
    // without adding to its forward part.
    return basis->Up() * (radius * std::sin(a)) + basis->Right() * (radius * std::cos(a));
}

void RangedWeapon::CheckRecharge() {
    int32_t reserve = Reserve();
    // Starts a reload only if none is running, there is something to load and the cartridge has
    // room. It looks at the stored cartridge count, not at the stamina-based one.
    if (!IsRecharging && (reserve > 0 || !IsFiniteAmmo) && ammoInCartridgeCount < AmmoCartridgeCapacity) RechargeCall();
    // An out-of-ammunition player may be offered more (Services::assistance).
    if (IAssistanceOffer* offer = Services::Current().assistance.Get(); reserve <= 0 && IsFiniteAmmo && isPlayerWeapon && offer)
        offer->OfferAssistance(EnergyCost != 0 ? HelpfullAdsType::Stamina : HelpfullAdsType::Ammo, {});
}

void RangedWeapon::RechargeCall() {
    // The reload is timed by a coroutine of this object, so an inactive weapon does not begin one.
    if (!gameObject().ActiveInHierarchy()) return;
    rechargeRoutine_ = StartCoroutine(Recharge());
}

engine::Routine RangedWeapon::Recharge() {
    RechargeStart();
    co_await engine::WaitForSeconds{RechargeDelay};
    // The wait is over, so the handle is dropped before RechargeFinish runs listeners.
    rechargeRoutine_ = {};
    RechargeFinish();
}

void RangedWeapon::RechargeStart() {
    IsRecharging = true;
    rechargeStartTime = engine::Time::GameTime();
    if (RechargeStartedEvent) RechargeStartedEvent(*this);
    // Shows the models at once, because Update leaves them alone during a reload.
    if (BigGun) ShowWeaponObjects(true);
}

void RangedWeapon::RechargeFinish() {
    // Cleared before the events below, so that a listener which disables the weapon does not make
    // OnDisable finish the reload a second time.
    IsRecharging = false;
    if (IsFiniteAmmo) {
        int32_t reserve = Reserve();
        // Moves what fits or what is left, whichever is less. With capacity 12, 5 loaded and 4 in
        // reserve, 4 move, giving 9 and 0. The outer max keeps an overfull cartridge from pushing
        // rounds back.
        int32_t moved = reserve < 0 ? 0 : std::max(0, std::min(AmmoCartridgeCapacity - ammoInCartridgeCount, reserve));
        ammoInCartridgeCount += moved;
        if (JointAmmoContainer* c = AmmoContainer.Get()) c->SetAmmoCount(c->AmmoCount() - moved);
        else AmmoOutOfCartridgeCount -= moved;
    } else {
        ammoInCartridgeCount = AmmoCartridgeCapacity;
    }
    if (AmmoChangedEvent) AmmoChangedEvent(*this);
    if (RechargeSuccessfullEvent) RechargeSuccessfullEvent(*this);
    if (isPlayerWeapon && EnergyCost <= 0)
        if (JointAmmoContainer* c = AmmoContainer.Get()) c->SaveAmmo();
}

void RangedWeapon::Discharge() {
    // Returns the loaded rounds to where the reserve is kept: 5 loaded and 20 in reserve become 0
    // and 25. This must happen before the count is zeroed, and before SaveAmmo, so that the saved
    // total includes them.
    if (IsFiniteAmmo && ammoInCartridgeCount > 0) {
        if (JointAmmoContainer* c = AmmoContainer.Get()) c->SetAmmoCount(c->AmmoCount() + ammoInCartridgeCount);
        else AmmoOutOfCartridgeCount += ammoInCartridgeCount;
    }
    if (IsFiniteAmmo && isPlayerWeapon && EnergyCost <= 0)
        if (JointAmmoContainer* c = AmmoContainer.Get()) c->SaveAmmo();
    ammoInCartridgeCount = 0;
}

float RangedWeapon::GetRechargeStatus() const {
    // The share of the delay that has passed: started at 10 with a delay of 2, it is 0.5 at time
    // 11. It is not clamped and keeps growing after the reload, so it is meaningful only while
    // IsRecharging is true.
    return RechargeDelay > 0 ? (engine::Time::GameTime() - rechargeStartTime) / RechargeDelay : 1.0f;
}

void RangedWeapon::MakeShootTrace(const Vector3& direction, float length) {
    if (!Tracer) return;
    if (WeaponManager* manager = WeaponManager::Instance())
        manager->StartTraceSfx(&ShotOrigin(), Tracer.Get(), direction, length);
}

void RangedWeapon::OnShootAlarm(HitEntity* owner, HitEntity* victim) {
    // Only the player's shots raise an alarm, and a range of 0 or less turns it off.
    if (!isPlayerWeapon || ShootAlarmRange <= 0 || !owner) return;
    EntityManager::Instance().OverallAlarm(WeaponOwner.Get(), victim, ShotOrigin().Position(), ShootAlarmRange);
}

void RangedWeapon::ShowWeaponObjects(bool shown) {
    for (auto& ref : WeaponObjects)
        if (engine::GameObject* go = ref.Get(); go && go != &gameObject()) go->SetActive(shown);
}

void RangedWeapon::Update() {
    if (!BigGun || IsRecharging) return;
    // A big gun's models stay visible for one second after the last state query. LastGetStateTime
    // starts far in the past, so they are hidden until the weapon is first used.
    ShowWeaponObjects(engine::Time::GameTime() - LastGetStateTime <= TimeToDisableBigGunModel);
}

void RangedWeapon::OnDisable() {
    // The timed reload stops with the object: finish it now so the cartridge is not lost.
    if (IsRecharging) {
        // The routine is stopped first, so it cannot wake later and finish the same reload again.
        if (rechargeRoutine_) StopCoroutine(rechargeRoutine_);
        rechargeRoutine_ = {};
        RechargeFinish();
    }
}
