/*
 * Turns damage into smoke, then fire, then a pooled wreck with a blast. A hit enters through
 * OnHit, which refreshes shared health, lets HitEntity handle the hit and then updates the smoke;
 * at Critical a coroutine starts that feeds more hits into the same OnHit. OnDie kills the driver,
 * places the wreck and the blast, and ends in DeInitOnExplosion, which releases the vehicle to the
 * pool. The callback registered in OnEnable resets the status on that return. DestroyedCar works
 * on the wreck alone and must have its wheels back before the wreck is pooled.
 */
#include "vehicles/VehicleStatus.h"

#include <cmath>

#include "camera/CameraCollision.h"
#include "character/DriverStatus.h"
#include "common/Blast.h"
#include "common/Services.h"
#include "engine/math/Random.h"
#include "framework/PoolManager.h"
#include "vehicles/DrivableVehicle.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "vehicles/VehicleController.h"

using namespace engine;

VehicleStatus::VehicleStatus() { HitEffect = HitEffectType::Sparks; }

// Copies the template settings only. The cached vehicle, the fire, the current smoke and the
// shared health owner start empty, so a copy never holds another vehicle's live objects.
VehicleStatus::VehicleStatus(const VehicleStatus& o)
    : HitEntity(o),
      IsArmored(o.IsArmored),
      AdditionalColliders(o.AdditionalColliders),
      DestroyReplace(o.DestroyReplace),
      DestroyOffset(o.DestroyOffset),
      SmokePoint(o.SmokePoint),
      CarSmokes(o.CarSmokes),
      Explosion(o.Explosion),
      ReplacementDestroyTime(o.ReplacementDestroyTime) {}

float VehicleStatus::HealthProcent() const {
    if (Health.Max <= 0) return 0;
    // The rounding moves the smoke limits: 26 of 100 gives 0.3 and is still Medium, while 25 of
    // 100 is 2.5, rounds to 2 and gives 0.2, which is Critical.
    return std::nearbyint(Health.Current / Health.Max * 10.0f) / 10.0f;  // the default mode rounds halves to even
}

DrivableVehicle* VehicleStatus::RootVehicle() {
    // Cached after the first success; a status with no vehicle above it searches again on each
    // call.
    if (!rootDrivableVehicle) rootDrivableVehicle = GetComponentInParent<DrivableVehicle>(true);
    return rootDrivableVehicle.Get();
}

HitEntity* VehicleStatus::GetVehicleDriver() {
    DrivableVehicle* v = RootVehicle();
    return v ? v->CurrentDriver.Get() : nullptr;
}

VehicleStatus::SmokeState VehicleStatus::CalculateSmokeState(float share) const {
    // The first limit exceeded wins, so the table must run from high to low. A share of 0 exceeds
    // none and keeps the current state; 4 of 100 rounds to 0 and does the same.
    for (const auto& [above, state] : SmokeRates)
        if (share > above) return state;
    return currentSmokeState;
}

GameObject* VehicleStatus::GetCurrentSmoke(SmokeState state) const {
    for (const Smoke& s : CarSmokes)
        if (s.State == state) return s.SmokeParticle.Get();
    return nullptr;
}

void VehicleStatus::ReturnSmoke() {
    if (currentSmoke && PoolManager::IsInitialized()) (void)PoolManager::Instance().ReturnToPool(currentSmoke.Get());
    currentSmoke = nullptr;
}

void VehicleStatus::UpdateSmokeState() {
    if (!SmokePoint) return;
    const SmokeState next = CalculateSmokeState(HealthProcent());
    if (next == currentSmokeState) return;
    // Stored before the particle is fetched, so a level without a smoke template still counts, and
    // Critical can still start the fire.
    currentSmokeState = next;
    ReturnSmoke();
    GameObject* templ = GetCurrentSmoke(next);
    if (!templ || !PoolManager::IsInitialized()) return;
    GameObject* smoke = PoolManager::Instance().GetFromPool(templ);
    if (!smoke) return;
    smoke->transform().SetParent(&SmokePoint->transform(), false);
    smoke->transform().SetLocalPosition(Vector3::Zero());
    smoke->transform().SetLocalRotation(Quaternion::Identity());
    currentSmoke = smoke;
}

namespace {
// The player hits with his body, or through the driver seat of the vehicle he drives.
bool IsPlayer(const HitEntity* who) {
    if (!who) return false;
    if (const auto* seat = dynamic_cast<const DriverStatus*>(who); seat && seat->IsPlayer) return true;
    auto* pim = PlayerInteractionsManager::Instance();
    return pim && pim->Player.Get() == who;
}

ICrimeReports* Crimes() { return Services::Current().crimes.Get(); }
}  // namespace

void VehicleStatus::WorsenRelations() {
    HitEntity* driver = GetVehicleDriver();
    if (!driver || driver == this) return;
    if (ICrimeReports* crimes = Crimes()) crimes->PlayerAttackHuman(driver);
}

bool VehicleStatus::IsPlayersVehicle() {
    auto* pim = PlayerInteractionsManager::Instance();
    return pim && pim->inVehicle && RootVehicle() && pim->LastDrivableVehicle.Get() == RootVehicle();
}

void VehicleStatus::OnHit(DamageType type, HitEntity* owner, float damage, const Vector3& hitPos, const Vector3& hitVector,
                          float defenceReduction) {
    // Read before the base call, because a death during it can clear inVehicle through
    // DeInitOnExplosion.
    const bool own = IsPlayersVehicle();
    FollowSharedHealth();
    HitEntity::OnHit(type, owner, damage, hitPos, hitVector, defenceReduction);
    // The police hear of it even when the hit wrecked the car: its driver was attacked.
    if (!own && IsPlayer(owner)) WorsenRelations();
    // A dead vehicle has already given its smoke back; going on could attach new smoke to a pooled
    // body.
    if (Dead) return;
    auto* pim = PlayerInteractionsManager::Instance();
    const bool transformer = own && pim && pim->PlayerIsTransformer;
    if (transformer) return;
    UpdateSmokeState();
    if (currentSmokeState == SmokeState::Critical) IgniteCar();
}

void VehicleStatus::IgniteCar() {
    if (!gameObject().ActiveInHierarchy() || burned) return;
    // Set before the coroutine starts, since its loop runs only while this is true. It also stops
    // the burning hits, which come back here through OnHit, from starting a second fire.
    burned = true;
    if (DrivableVehicle* v = RootVehicle())
        if (v->controller) v->controller->DisableEngine();
    burning = StartCoroutine(CarBurned());
}

Routine VehicleStatus::CarBurned() {
    while (!Dead && burned) {
        // The first hit lands before the first wait. With 25 health and no damage reduction, three
        // hits are needed, so the vehicle dies about two seconds after catching fire. The null
        // owner means nobody is blamed for the burning.
        OnHit(DamageType::Instant, nullptr, 10, transform().Position(), transform().Up(), 0);
        co_await WaitForSeconds{1};
    }
}

void VehicleStatus::ShareHealth(HitEntity* healthOwner) {
    if (healthOwner == healthOwner_.Get()) return;
    // Saved only when sharing begins. Going straight from one owner to another keeps the first
    // copy, because Health holds the owner's numbers by then.
    if (!healthOwner_) ownHealth_ = Health;
    healthOwner_ = healthOwner;
    if (healthOwner) {
        FollowSharedHealth();
        return;
    }
    Health = ownHealth_;
    // The saved stat comes back full: one saved at 80 of 200 returns as 200 of 200.
    Health.Current = Health.Max;
}

void VehicleStatus::FollowSharedHealth() {
    if (HitEntity* o = healthOwner_.Get()) {
        Health.Max = o->Health.Max;
        Health.Current = o->Health.Current;
    }
}

void VehicleStatus::ApplyHitToHealth(float amount) {
    HitEntity* o = healthOwner_.Get();
    if (!o) return Health.Change(amount);
    // The owner's stat first: it is the one stat, and a death this hit causes reads it.
    o->Health.Change(amount);
    FollowSharedHealth();
}

void VehicleStatus::Repair(float amount) {
    FollowSharedHealth();
    ApplyHitToHealth(amount);
    UpdateSmokeState();
    // Any repair puts the fire out, however small. If the smoke level is still Critical
    // afterwards, a later hit can light it again.
    if (burned) {
        if (DrivableVehicle* v = RootVehicle())
            if (v->controller) v->controller->EnableEngine();
        StopCoroutine(burning);
        burned = false;
    }
}

void VehicleStatus::SetCameraIgnoreCollision() {
    // Each added component is remembered, so the removal destroys just these and leaves others on
    // the same objects alone.
    ignoreCollisionsInstance.emplace_back(gameObject().AddComponent<IgnoreCollision>());
    for (const Ref<Collider>& c : AdditionalColliders)
        if (c) ignoreCollisionsInstance.emplace_back(c->gameObject().AddComponent<IgnoreCollision>());
    if (DrivableVehicle* v = RootVehicle(); v && PoolManager::IsInitialized()) {
        Ref<VehicleStatus> self(this);
        PoolManager::Instance().AddBeforeReturnEvent(&v->gameObject(), [self](GameObject*) {
            if (self) self->RemoveCameraIgnoreCollision();
        });
    }
}

void VehicleStatus::RemoveCameraIgnoreCollision() {
    for (const Ref<Component>& c : ignoreCollisionsInstance)
        if (c) Destroy(c.Get());
    ignoreCollisionsInstance.clear();
}

void VehicleStatus::OnEnable() {
    RootVehicle();
    if (DrivableVehicle* v = RootVehicle(); v && PoolManager::IsInitialized()) {
        Ref<VehicleStatus> self(this);
        PoolManager::Instance().AddBeforeReturnEvent(&v->gameObject(), [self](GameObject*) {
            if (!self) return;
            // Every vehicle leaves the pool again whole: full health, no fire, no smoke.
            self->Dead = false;
            // Clearing the flag alone would leave the coroutine in its one-second wait; a new fire
            // within that time would then burn twice as fast, so the coroutine is stopped as well.
            self->burned = false;
            self->StopCoroutine(self->burning);
            self->Health.Current = self->Health.Max;
            self->ReturnSmoke();
            self->currentSmokeState = SmokeState::None;
        });
    }
}

// Passing false skips the refill below, so health set before Start is kept.
void VehicleStatus::Start() { Initialization(false, true); }

void VehicleStatus::Initialization(bool setUpHealth, bool registerInManager) {
    (void)registerInManager;
    HitEntity::Initialization(setUpHealth, true);
    if (setUpHealth) {
        Health.Current = Health.Max;
        UpdateSmokeState();
    }
    Dead = false;
    if (!MainCollider) MainCollider = GetComponent<Collider>();
}

void VehicleStatus::OnDie() {
    // Taken before the driver's death lets go of it: the blast spares the body whose death this is.
    engine::Ref<HitEntity> sharedOwner = healthOwner_;
    if (HitEntity* driver = GetVehicleDriver(); driver && driver != this) {
        // Handed over before Die, so the driver's death is credited to whoever wrecked the
        // vehicle.
        driver->LastHitOwner = LastHitOwner;
        if (IsPlayer(LastHitOwner.Get()))
            if (ICrimeReports* crimes = Crimes()) crimes->CommitedACrime();
        driver->Die(LastHitOwner.Get());
    }
    HitEntity::OnDie();
    burned = false;
    // Both templates and a pool are needed from here on; without them this method neither replaces
    // nor releases the vehicle.
    if (!DestroyReplace || !Explosion || !PoolManager::IsInitialized()) return;
    PoolManager& pool = PoolManager::Instance();
    DrivableVehicle* v = RootVehicle();
    const Transform& body = v ? v->transform() : transform();
    // The offset is added along the world axes, not turned with the body: (0, 1, 0) lifts the
    // wreck by one even when the car lies on its side.
    if (GameObject* wreck = pool.GetFromPool(DestroyReplace.Get(), body.Position() + DestroyOffset, body.Rotation())) {
        if (auto* rb = wreck->GetComponent<Rigidbody>()) {
            rb->AddForce(Vector3::Up() * 250000);
            // The hit vector is scaled by the damage, so a stronger last hit shoves the wreck
            // harder.
            rb->AddForce(LastHitVector * LastDamage);
            rb->AddTorque({Random::Range(-250000.0f, 250000.0f), Random::Range(-250000.0f, 250000.0f),
                           Random::Range(-250000.0f, 250000.0f)});
        }
        destroyedObject = wreck;
        // A wreck with loose wheels must gather them before it is pooled, so it runs its own
        // delay; a plain one can use the pool's.
        if (auto* d = wreck->GetComponent<DestroyedCar>()) {
            d->Init();
            d->DeInitWithDelay(ReplacementDestroyTime);
        } else {
            (void)pool.ReturnToPoolWithDelay(wreck, ReplacementDestroyTime);
        }
    }
    // Started at once, the blast goes back to its pool itself; a template without one is never taken.
    if (IBlast* blast = pool.GetFromPool<IBlast>(Explosion.Get(), body.Position(), Quaternion::Identity())) {
        // The dying vehicle is still in place when the blast starts, so it has to be listed here.
        std::vector<GameObject*> spared = {v ? &v->gameObject() : &gameObject()};
        if (GameObject* wreck = destroyedObject.Get()) spared.push_back(wreck);
        if (HitEntity* owner = sharedOwner.Get()) spared.push_back(&owner->gameObject());
        blast->StartBlast(LastHitOwner.Get(), spared);
    }
    // Comes last because the wreck and the blast above read the body's position, which the pool
    // may reuse after the release.
    DeInitOnExplosion();
}

engine::GameObject* VehicleStatus::PooledRoot() {
    // Takes the direct parent without searching further up, so the status must sit immediately
    // below the root.
    engine::Transform* parent = transform().Parent();
    return parent ? &parent->gameObject() : nullptr;
}

void VehicleStatus::DeInitOnExplosion() {
    DrivableVehicle* v = RootVehicle();
    ReturnSmoke();
    currentSmokeState = SmokeState::None;
    if (!v) return;
    v->GetOut();
    v->FinishRelease();  // no controller waits for a door on a burnt-out car
    auto* pim = PlayerInteractionsManager::Instance();
    HitEntity* player = pim ? pim->Player.Get() : nullptr;
    // A player still parented here would go into the pool with the vehicle, so he is detached and
    // moved one unit to its left before he dies.
    if (player && player->transform().IsChildOf(v->transform())) {
        player->transform().SetParent(nullptr, true);
        player->transform().SetPosition(player->transform().Position() - v->transform().Right());
        player->Die();
        pim->inVehicle = false;
    }
    // DeInit is called directly only when the pool does not take the vehicle.
    if (PoolManager::IsInitialized() && !PoolManager::Instance().ReturnToPool(&v->gameObject())) v->DeInit();
}

void DestroyedCar::Init() {
    // Poses are recorded once, on the first use, while the wheels are still attached; later uses
    // rely on PutBack having restored them.
    if (startedTranforms.empty()) {
        auto record = [this](const std::vector<Ref<Rigidbody>>& list) {
            for (const Ref<Rigidbody>& w : list)
                if (w) startedTranforms.push_back({&w->gameObject(), w->transform().LocalPosition(), w->transform().LocalRotation()});
        };
        record(LeftWheels);
        record(RightWheels);
    }
    // The side gives the direction along the wreck's right axis: at strength 10, left wheels get
    // an impulse of -10 and right wheels +10.
    auto push = [this](const std::vector<Ref<Rigidbody>>& list, float side) {
        for (const Ref<Rigidbody>& w : list) {
            if (!w) continue;
            w->transform().SetParent(nullptr, true);
            w->AddForce(transform().Right() * (side * WheelPushStrength), ForceMode::Impulse);
        }
    };
    push(LeftWheels, -1);
    push(RightWheels, 1);
}

void DestroyedCar::DeInitWithDelay(float delay) { StartCoroutine(PutBack(delay)); }

Routine DestroyedCar::PutBack(float delay) {
    co_await WaitForSeconds{delay};
    for (const StartedTranform& s : startedTranforms) {
        if (!s.Object) continue;
        // The parent is set first because the saved pose is local to it. That pose fits only
        // wheels that hang directly under the wreck.
        s.Object->transform().SetParent(&transform(), false);
        s.Object->transform().SetLocalPosition(s.LocalPosition);
        s.Object->transform().SetLocalRotation(s.LocalRotation);
        if (auto* rb = s.Object->GetComponent<Rigidbody>()) {
            // Motion left from the last throw is cleared, or the wheels would carry it into the
            // next use.
            rb->SetVelocity(Vector3::Zero());
            rb->SetAngularVelocity(Vector3::Zero());
        }
    }
    if (PoolManager::IsInitialized()) (void)PoolManager::Instance().ReturnToPool(&gameObject());
}
