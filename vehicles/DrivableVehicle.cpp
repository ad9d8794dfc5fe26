/*
 * Carries a vehicle from setup through parking, driving and release back to the pool. Init picks
 * the colour and mass settings; Drive takes a pooled controller and swaps the parking substrate
 * for wheels; GetOut lets the controller go through a callback that may come later, and
 * releasePending bars a new Drive until then. DeInit forces that release to end first. Alongside,
 * physics steps refresh the water and ground state, and collisions turn into damage, sound and
 * particles.
 */
#include "vehicles/DrivableVehicle.h"

#include <array>
#include <cmath>

#include "common/IEvent.h"
#include "common/Services.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/Physics.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Material.h"
#include "framework/PoolManager.h"
#include "framework/SectorManager.h"
#include "framework/SoundManager.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "vehicles/VehicleSpecific.h"
#include "vehicles/VehicleController.h"
#include "vehicles/VehicleStatus.h"

using namespace engine;

namespace {
// The quest hub hears vehicle events when the scene has one.
IEvent* Hub() { return Services::GameEvents(); }
}  // namespace

// These numbers are shared by all vehicles and looked up in Awake. 0 marks one not yet looked up,
// so a layer that really is 0 is looked up again by each vehicle, with the same result.
int DrivableVehicle::terrainLayerNumber = 0;
int DrivableVehicle::chatacterLayerNumber = 0;
int DrivableVehicle::staticObjectLayerNumber = 0;
int DrivableVehicle::smallDynamicLayerNumber = 0;
int DrivableVehicle::complexStaticObjectLayerNumber = 0;
int DrivableVehicle::bigDynamicLayerNumber = 0;
int DrivableVehicle::defaultLayerNumber = 0;

BoxCollider* VehicleSource::SourceCollider() {
    if (!sourceCollider) sourceCollider = GetComponent<BoxCollider>();
    return sourceCollider.Get();
}

DrivableVehicle* VehicleSource::RootVehicle() {
    // Awake of the vehicle sets owner directly; this search serves calls made before that, and it
    // includes inactive parents.
    if (!owner) owner = GetComponentInParent<DrivableVehicle>(true);
    return owner.Get();
}

void OnCollisionEnterRerouting::OnCollisionEnter(const Collision& collision) {
    if (Reciever) Reciever->HandleCollision(collision);
}

// Copies the template's settings only. Driver, controller, water and release state are left to
// their initializers, so a copy does not share a controller with its source; the colour index is
// not copied either, as Init picks a new one.
DrivableVehicle::DrivableVehicle(const DrivableVehicle& o)
    : Behaviour(o),
      m_vType(o.m_vType),
      VehicleSubstrateColider(o.VehicleSubstrateColider),
      Wheels(o.Wheels),
      VehicleControllerPrefab(o.VehicleControllerPrefab),
      VehicleSpecificPrefab(o.VehicleSpecificPrefab),
      SoundsPrefab(o.SoundsPrefab),
      SimpleModel(o.SimpleModel),
      m_Renderers(o.m_Renderers),
      m_Colors(o.m_Colors),
      Tuning(o.Tuning),
      Acceleration(o.Acceleration),
      MaxSpeed(o.MaxSpeed),
      DamagePerSpeed(o.DamagePerSpeed),
      SpeedForImpact(o.SpeedForImpact),
      DamagingFromCollision(o.DamagingFromCollision),
      VehiclePoints(o.VehiclePoints),
      MaxAcceptableWaterHigh(o.MaxAcceptableWaterHigh),
      ToSitPositionLerpTic(o.ToSitPositionLerpTic),
      ExitRightMinDistance(o.ExitRightMinDistance),
      ExitLeftMinDistance(o.ExitLeftMinDistance),
      ExitUpMinDistance(o.ExitUpMinDistance) {}

void DrivableVehicle::Awake() {
    auto resolve = [](int& slot, const char* name) {
        if (slot == 0) slot = LayerMask::NameToLayer(name);
    };
    resolve(terrainLayerNumber, "Terrain");
    resolve(chatacterLayerNumber, "Character");
    resolve(staticObjectLayerNumber, "SimpleStaticObject");
    resolve(smallDynamicLayerNumber, "SmallDynamic");
    resolve(complexStaticObjectLayerNumber, "ComplexStaticObject");
    resolve(bigDynamicLayerNumber, "BigDynamic");
    resolve(defaultLayerNumber, "Default");
    AnimateGetInOut = true;
    if (auto* source = GetComponentInChildren<VehicleSource>(true)) {
        vehicleSource = source;
        boxSource = source->SourceCollider();
        source->owner = this;
    }
    verySlowUpdateProc = SlowUpdateProc([this] { VerySlowUpdate(); }, 10);
}

void DrivableVehicle::OnEnable() {
    StopVehicle();
    StartCoroutine(CheckingIsOnWater());
}

Rigidbody* DrivableVehicle::MainRigidbody() {
    if (!mainRigidbody) mainRigidbody = GetComponent<Rigidbody>();
    return mainRigidbody.Get();
}

VehicleStatus* DrivableVehicle::GetVehicleStatus() const {
    if (!vehStatus) vehStatus = GetComponentInChildren<VehicleStatus>(true);
    return vehStatus.Get();
}

std::optional<Color> DrivableVehicle::GetVehicleColor() const {
    if (m_Colors.empty()) return std::nullopt;
    // An index beyond the list falls back to the first colour. A negative one does too, since the
    // cast turns it into a huge number.
    const size_t i = static_cast<size_t>(m_ColorIndex) < m_Colors.size() ? static_cast<size_t>(m_ColorIndex) : 0;
    return m_Colors[i];
}

float DrivableVehicle::Speed() {
    Rigidbody* rb = MainRigidbody();
    // Only motion along the forward axis counts, turned from m/s into km/h: 10 m/s straight
    // backwards reads -36, and a pure sideways slide reads 0.
    return rb ? Vector3::Dot(rb->Velocity(), transform().Forward()) * 3.6f : 0.0f;
}

bool DrivableVehicle::IsAbleToEnter() {
    Rigidbody* rb = MainRigidbody();
    // Unlike Speed(), this is the full length of the velocity in m/s, so sliding and falling count
    // too; the limit of 20 equals 72 km/h.
    const float speed = rb ? rb->Velocity().Magnitude() : 0.0f;
    return speed < 20 && !isTransformer;
}

bool DrivableVehicle::PointOnTheLeft(const Vector3& point) {
    Rigidbody* rb = MainRigidbody();
    const Transform& t = rb ? rb->transform() : transform();
    return Vector3::Distance(point, t.Position() + t.Right()) < Vector3::Distance(point, t.Position() - t.Right());
}

void DrivableVehicle::Drive(HitEntity* driver) {
    // A vehicle already driven is left as it is, so a second call cannot take another controller
    // from the pool.
    if (!VehicleControllerPrefab || controller) return;
    // A car still handing back its previous controller is not driven again until that ends.
    if (releasePending) return;
    ChangeSubstrate(false);
    VehicleStatus* status = GetVehicleStatus();
    if (status) {
        status->Initialization(true, true);
        status->SetCameraIgnoreCollision();
        if (driver) status->Faction = driver->Faction;
    }
    CurrentDriver = driver;
    // Entry is allowed at up to 20 m/s, so a car still rolling has its speed dropped here before
    // the new controller takes over.
    if (Rigidbody* rb = MainRigidbody()) rb->SetVelocity(Vector3::Zero());
    PoolManager& pool = PoolManager::Instance();
    GameObject* object = pool.GetFromPool(VehicleControllerPrefab.Get());
    auto* c = object ? object->GetComponent<VehicleController>() : nullptr;
    if (!c) {
        Log::Error(gameObject().Name() + " DrivableVehicle: the controller template has no VehicleController");
        if (object) (void)pool.ReturnToPool(object);
        return;
    }
    // The event captures the model alone, not the vehicle. It runs when the controller object goes
    // back to the pool, through GetOut or DeInit alike, so the parked look returns on both paths.
    Ref<GameObject> simple = SimpleModel;
    pool.AddBeforeReturnEvent(object, [simple](GameObject*) {
        if (simple) simple->SetActive(true);
    });
    object->transform().SetParent(&transform(), false);
    object->transform().SetLocalPosition(Vector3::Zero());
    object->transform().SetLocalRotation(Quaternion::Identity());
    // Set before Init, so that anything Init calls back on the vehicle already finds it driven.
    controller = c;
    c->Init(*this);
    if (SimpleModel) SimpleModel->SetActive(false);
    // A traffic car taken over: its driver goes back to its pool (weakly held: handing over may
    // return it and its siblings).
    std::vector<Ref<Behaviour>> keepers;
    for (VehicleKeeper* k : gameObject().GetComponentsInChildren<VehicleKeeper>())
        if (auto* b = dynamic_cast<Behaviour*>(k)) keepers.emplace_back(b);
    for (const Ref<Behaviour>& k : keepers)
        if (auto* keeper = dynamic_cast<VehicleKeeper*>(k.Get())) keeper->HandOverToPlayer();
    if (IEvent* hub = Hub()) hub->GetIntoVehicleEvent(this);
    AnimateGetInOut = true;
}

void DrivableVehicle::GetOut() {
    CurrentDriver = nullptr;
    if (controller) {
        // The vehicle counts as undriven from here on, while oldController still winds down. All
        // of this state is set before DeInit is called, because the callback may run inside that
        // call as well as later.
        oldController = controller;
        controller = nullptr;
        releasePending = true;
        Ref<DrivableVehicle> self(this);
        Ref<VehicleController> released = oldController;
        oldController->DeInit([self, released] {
            if (!self) return;
            DrivableVehicle& v = *self;
            // FinishRelease may have given this release up, or a newer one may have begun; a late
            // callback must not then park a vehicle that is in use again.
            if (v.oldController.Get() != released.Get()) return;  // a stale release
            // The release is closed and the body parked before the controller goes back and the
            // hub is told, so a listener finds a vehicle that can be driven again.
            v.releasePending = false;
            v.oldController = nullptr;
            v.ChangeSubstrate(true);
            if (released && PoolManager::IsInitialized()) (void)PoolManager::Instance().ReturnToPool(&released->gameObject());
            if (IEvent* hub = Hub()) hub->GetOutVehicleEvent(&v);
        });
    }
    // This does not wait for the controller: camera collision and faction are reset at the moment
    // of getting out, even if the release takes longer.
    if (VehicleStatus* status = GetVehicleStatus()) {
        status->RemoveCameraIgnoreCollision();
        status->Faction = Faction::NoneFaction;
    }
}

void DrivableVehicle::FinishRelease() {
    if (!releasePending) return;
    // If this runs the callback given in GetOut, releasePending is false by the next test and the
    // fallback below is skipped.
    if (oldController) oldController->CompleteDeInit();
    // A controller already gone: nothing to hand back, the body is parked again.
    if (releasePending) {
        releasePending = false;
        oldController = nullptr;
        ChangeSubstrate(true);
    }
}

void DrivableVehicle::StopVehicle() {
    // Only the brakes are set, so a rolling vehicle slows down instead of stopping dead. Inactive
    // wheels are included, which means a parked vehicle has its brakes on when its wheels are
    // switched in.
    for (WheelCollider* w : GetComponentsInChildren<WheelCollider>(true)) w->brakeTorque = 10;
}

engine::Transform* DrivableVehicle::EnterFromPosition() const {
    return VehiclePoints.EnterFromPositions.empty() ? nullptr : VehiclePoints.EnterFromPositions[0].Get();
}

Vector3 DrivableVehicle::PlayerDriverStatusPosition() const {
    return VehicleSpecificPrefab ? VehicleSpecificPrefab->PlayerDriverStatusPosition : Vector3::Zero();
}

Vector3 DrivableVehicle::GetExitPosition(bool toLeft) const {
    // Slot 1 serves the left exit; slot 0, which EnterFromPosition also hands out, serves the
    // right. A missing or empty slot gives the vehicle's own position, so the caller may get a
    // point inside the body.
    const size_t i = toLeft ? 1 : 0;
    if (i < VehiclePoints.EnterFromPositions.size() && VehiclePoints.EnterFromPositions[i])
        return VehiclePoints.EnterFromPositions[i]->Position();
    return transform().Position();
}

namespace {
// Something solid within `distance`: a trigger (a pickup, a zone) stands in no one's way.
bool SolidHit(const Vector3& origin, const Vector3& direction, float distance, uint32_t mask) {
    // All hits are read, not just the nearest, because a trigger in front would otherwise hide a
    // wall behind it.
    for (const engine::RaycastHit& hit : Physics::RaycastAll(engine::Ray(origin, direction), distance, mask))
        if (hit.collider && !hit.collider->IsTrigger()) return true;
    return false;
}
}  // namespace

// Tries the left side, then the right, and takes the way up untested if both are blocked. The
// result tells only whether the left was refused; offset is filled in every case, so true still
// comes with a way out.
bool DrivableVehicle::IsDoorBlockedOffset(uint32_t mask, Transform& driver, float capsuleHeight, Vector3& offset,
                                          bool horizontalCheckOnly) {
    const Transform& t = transform();
    const float height = VehicleSpecificPrefab ? VehicleSpecificPrefab->MaxHeight : 2.0f;
    const Vector3 origin = t.Position() + t.Up() * height * 0.5f;
    const Vector3 top = driver.Position() + driver.Up() * capsuleHeight * 0.5f;
    const bool leftHit = SolidHit(origin, -t.Right(), ExitLeftMinDistance, mask);
    // The ray starts half a capsule above the driver's position and runs down 0.8 of the height:
    // for a capsule of 2 it goes from 1 above to 0.6 below. A solid hit on it rules out the left
    // exit.
    const bool floorFree = horizontalCheckOnly || !SolidHit(top, -driver.Up(), 0.8f * capsuleHeight, mask);
    if (!leftHit && floorFree) {
        offset = -t.Right() * ExitLeftMinDistance;
        return false;
    }
    if (SolidHit(origin, t.Right(), ExitRightMinDistance, mask)) offset = Vector3::Up() * ExitUpMinDistance;
    else offset = t.Right() * ExitRightMinDistance;
    return true;
}

bool DrivableVehicle::AddObstacle() {
    // A false result means an obstacle is already there, so repeated calls do not stack
    // components.
    if (obstacle) return false;
    auto* o = gameObject().AddComponent<NavMeshObstacle>();
    if (boxSource) {
        o->size = boxSource->Size();
        o->center = boxSource->Center();
    }
    // Carving cuts the vehicle's shape out of the navigation mesh, so paths lead around it; with
    // carveOnlyStationary off this also holds while it moves.
    o->carving = true;
    o->carveOnlyStationary = false;
    obstacle = o;
    return true;
}

void DrivableVehicle::RemoveObstacle() {
    if (obstacle) Destroy(obstacle.Get());
    // Cleared by hand so that AddObstacle works again at once, whenever the engine carries out the
    // Destroy.
    obstacle = nullptr;
}

void DrivableVehicle::ChangeColor(const std::vector<Ref<Renderer>>& renderers) {
    if (!Tuning) return;
    const std::optional<Color> color = GetVehicleColor();
    if (!color) return;  // no colours on the template: keep the materials' own
    for (const Ref<Renderer>& r : renderers) {
        if (!r) continue;
        MaterialPropertyBlock block;
        // The block is read first to keep other overrides on the renderer. The tint goes into the
        // block and not the material, so vehicles sharing a material can differ in colour.
        r->GetPropertyBlock(block);
        block.SetColor("_ColorTint", *color);
        r->SetPropertyBlock(block);
    }
}

void DrivableVehicle::ChangeSubstrate(bool isSubstrate) {
    // Wheels and substrate take turns carrying the body. With either one missing nothing is
    // switched, since turning off the only support would leave the vehicle nothing to stand on.
    if (!Wheels || !VehicleSubstrateColider) return;
    Wheels->SetActive(!isSubstrate);
    VehicleSubstrateColider->SetActive(isSubstrate);
}

void DrivableVehicle::ApplyCenterOfMass(Transform* t) {
    Rigidbody* rb = MainRigidbody();
    if (!rb || !t) return;
    // The scale is applied by hand: a marker at local y -0.5 on a vehicle scaled by 2 gives -1.
    // The marker must be a direct child, as LocalPosition is relative to its own parent.
    rb->SetCenterOfMass(Vector3::Scale(t->LocalPosition(), transform().LocalScale()));
    CalculateInertiaTensor();
}

void DrivableVehicle::CalculateInertiaTensor() {
    Rigidbody* rb = MainRigidbody();
    VehicleStatus* status = GetVehicleStatus();
    Collider* box = status ? status->GetComponent<Collider>() : nullptr;
    if (!rb || !box) return;
    const Quaternion rotation = transform().Rotation();
    // Bounds are aligned to the world axes, so the vehicle is turned upright and straight while it
    // is measured; a 2 by 4 box standing at 45 degrees would measure about 4.24 both ways. The
    // saved rotation is put back at the end.
    transform().SetRotation(Quaternion::Identity());
    const Vector3 size = box->GetBounds().Size();
    const float m = rb->Mass();
    rb->SetInertiaTensorRotation(Quaternion::Identity());
    // The inertia of a solid box, with 0.083 for 1/12. For 1200 kg and a size of 2 x 1 x 4 the
    // factor is 99.6, which gives about 1693 around x, 1992 around y and 498 around z.
    rb->SetInertiaTensor(Vector3(size.y * size.y + size.z * size.z, size.x * size.x + size.z * size.z,
                                 size.x * size.x + size.y * size.y) * (0.083f * m));
    rb->SetAngularVelocity(Vector3::Zero());
    transform().SetRotation(rotation);
}

void DrivableVehicle::ResetDriver() {
    CurrentDriver = nullptr;
    if (VehicleStatus* status = GetVehicleStatus()) status->Faction = Faction::NoneFaction;
}

void DrivableVehicle::DestroyVehicle() {
    for (VehicleKeeper* keeper : gameObject().GetComponentsInChildren<VehicleKeeper>())
        if (keeper->DestroyKeptVehicle()) return;
    ReturnOrDestroy();
}

void DrivableVehicle::SetDummyDriver(SeatedDriver* driver) {
    if (!driver) return;
    DummyDriver = Ref<SeatedDriver>(driver);
    CurrentDriver = Ref<HitEntity>(driver->SeatHitBox());
    if (!PoolManager::IsInitialized()) return;
    Ref<DrivableVehicle> self(this);
    Ref<SeatedDriver> seated(driver);
    PoolManager::Instance().AddBeforeReturnEvent(&driver->gameObject(), [self, seated](GameObject*) {
        DrivableVehicle* v = self.Get();
        if (!v || v->DummyDriver.Get() != seated.Get()) return;  // seated elsewhere since
        v->DummyDriver = {};
        PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
        // CurrentDriver stays if this is the vehicle the player used last, because by then it may
        // refer to the player and not to the driver who is leaving.
        if (!pim || pim->LastDrivableVehicle.Get() != v) v->ResetDriver();
    });
}

void DrivableVehicle::DrowningDummyDriver() {
    SeatedDriver* seated = DummyDriver.Get();
    if (!DeepInWater || !seated || !seated->IsSeated()) return;
    seated->DropRagdoll(nullptr, Vector3::Zero(), false, true, waterDepth);
    ResetDriver();
}

void DrivableVehicle::ReturnOrDestroy() {
    // Destroy is the fallback when there is no pool or the pool does not take the object back.
    if (PoolManager::IsInitialized() && PoolManager::Instance().ReturnToPool(&gameObject())) return;
    Destroy(&gameObject());
}

// Without the sector grid every place counts as active.
void DrivableVehicle::VerySlowUpdate() {
    // A vehicle with a keeper is left to that keeper and is not cleared away here, however far off
    // it is.
    if (gameObject().GetComponentInChildren<VehicleKeeper>()) return;
    // A car still at the place it was handed out to belongs to that place (the parking places
    // are filled once per scene); one driven away and left far from the player goes.
    if ((transform().Position() - handedOutAt).SqrMagnitude() < 1) return;
    if (SectorManager::IsInitialized() && !SectorManager::Instance().IsInActiveSector(transform().Position())) DestroyVehicle();
}

std::string DrivableVehicle::ModelName() const {
    static constexpr std::array<const char*, 30> kNames = {
        "None", "F80Guard", "Pregunta", "Alpine", "SteelSnake", "ZBird", "Arancione", "SkyRay", "Cervo", "Bike",
        "MamasCar", "Jeep", "Van", "Universal", "Ambulance", "Police", "Helicopter", "MotoCrosser", "ShadowFighter",
        "RateSpacer", "Avalanche", "Longcarr", "Hammster", "Taxi", "Bigfoot", "Spider", "Steam", "Skull",
        "NimbusOver9K", "HoneyBadger",
    };
    // The enum value is used directly as the index, so the table must keep the order of
    // VehicleList and grow with it. A value outside the table, negative ones included, reads as
    // "None".
    const auto model = static_cast<size_t>(VehicleSpecificPrefab ? VehicleSpecificPrefab->Name : VehicleList::None);
    return model < kNames.size() ? kNames[model] : "None";
}

void DrivableVehicle::HandleCollision(const Collision& c) {
    if (c.contacts.empty()) return;
    const ContactPoint& contact = c.contacts[0];
    // The closing speed along the normal; its size is what hurts, whichever way the normal points.
    const float impact = std::abs(Vector3::Dot(c.relativeVelocity, contact.normal));
    // Effects come before the threshold, so a touch too light to hurt can still be heard. Damage
    // starts at SpeedForImpact and grows from the full impact, not the excess: 12 at a
    // DamagePerSpeed of 5 gives 60.
    Effects(c, impact);
    if (impact < SpeedForImpact) return;
    const float damage = impact * DamagePerSpeed;
    const int layer = c.Layer();
    GameObject* other = c.gameObject();
    HitEntity* owner = CurrentDriver.Get();
    if (other && layer == bigDynamicLayerNumber) {
        // The collider that was hit may sit above or below the status in the hierarchy, so both
        // ways are searched; finding this vehicle's own status is ruled out.
        VehicleStatus* target = other->GetComponentInChildren<VehicleStatus>();
        if (!target) target = other->GetComponentInParent<VehicleStatus>();
        if (target && target != GetVehicleStatus()) {
            const Vector3 dir = (contact.point - transform().Position()).Normalized();
            target->OnHit(DamageType::Collision, owner, damage, contact.point, dir, 0);
        }
    }
    // The vehicle hurts itself only on static objects and terrain. In a crash between two vehicles
    // each one damages the other from its own collision call.
    if (DamagingFromCollision && (layer == complexStaticObjectLayerNumber || layer == staticObjectLayerNumber ||
                                  layer == terrainLayerNumber)) {
        if (VehicleStatus* own = GetVehicleStatus())
            own->OnHit(DamageType::Collision, owner, damage, contact.point, contact.normal.Normalized(), 0);
    }
    OnCollisionSpecific(c);
}

void DrivableVehicle::Effects(const Collision& c, float impact) {
    // Terrain contacts make no effects, as rolling wheels and landings would set them off all the
    // time. The limits of 7 and 2 below drop light touches of characters, big bodies and small
    // props; static objects have no lower limit, so there 12 gives CarHit and 30 gives
    // StrongCarHit.
    const int layer = c.Layer();
    if (layer == terrainLayerNumber || c.contacts.empty()) return;
    auto hardOrStrong = [impact] { return impact >= 30 ? TypeOfSound::StrongCarHit : TypeOfSound::CarHit; };
    auto carOrStrong = [impact] { return impact >= 30 ? TypeOfSound::StrongCarHit : TypeOfSound::CarHitCar; };
    TypeOfSound sound = TypeOfSound::None;
    bool particles = false;
    if (layer == chatacterLayerNumber && impact > 7) {
        // A transformed player is a machine: he sounds like a car.
        const GameObject* other = c.gameObject();
        auto* pim = PlayerInteractionsManager::Instance();
        const bool machine = other && other->CompareTag("Player") && pim && pim->PlayerIsTransformer;
        sound = machine ? TypeOfSound::CarHitCar : TypeOfSound::CarHitHuman;
    } else if (layer == staticObjectLayerNumber || layer == complexStaticObjectLayerNumber) {
        sound = hardOrStrong();
        particles = true;
    } else if (layer == defaultLayerNumber || (layer == bigDynamicLayerNumber && impact > 7)) {
        sound = carOrStrong();
        particles = true;
    } else if (layer == smallDynamicLayerNumber && impact > 2) {
        // A small object without a rigidbody cannot give way, so it sounds and sparks like a wall.
        // A movable one of mass 5 or more stays silent.
        if (!c.rigidbody) {
            sound = hardOrStrong();
            particles = true;
        } else if (c.rigidbody->Mass() < 5 && hitTimer < 0) {
            // Light props rattle at most twice a second.
            hitTimer = 1;
            sound = TypeOfSound::CarHitHuman;
        }
    }
    if (sound != TypeOfSound::None && PointSoundManager::IsInitialized())
        PointSoundManager::Instance()->PlaySoundAtPoint(c.contacts[0].point, sound);
    // Scratch particles belong to the controller, so a parked vehicle makes only the sound.
    if (particles && controller) controller->Particles(c);
}

void DrivableVehicle::OnTriggerEnter(Collider& other) {
    if (other.gameObject().Layer() != LayerMask::NameToLayer("Water")) return;
    waterVolume = &other;
    InWater = true;
}

void DrivableVehicle::OnTriggerExit(Collider& other) {
    // Only the volume entered last counts. After entering A and then an overlapping B, leaving A
    // changes nothing, and leaving B ends InWater.
    if (waterVolume.Get() != &other) return;
    waterVolume = nullptr;
    InWater = false;
}

Routine DrivableVehicle::CheckingIsOnWater() {
    while (true) {
        // waterDepth is the world height of the surface, not a depth. An upright body at y 10 with
        // MaxAcceptableWaterHigh 1.5 is deep once the surface is above 11.5; upside down the limit
        // drops to 8.5. The flag can lag up to half a second behind, as it is sampled twice a
        // second.
        DeepInWater = InWater && waterDepth > transform().Position().y + transform().Up().y * MaxAcceptableWaterHigh;
        co_await WaitForSeconds{0.5f};
    }
}

void DrivableVehicle::FixedUpdate() {
    verySlowUpdateProc.ProceedOnFixedUpdate();
    // Falls by 2 per second and stops just below -1, so after Effects sets it to 1 it takes half a
    // second to pass 0.
    if (hitTimer > -1) hitTimer -= Time::FixedDeltaTime() * 2;
    // A volume that vanishes with the vehicle inside may send no exit event; the empty Ref then
    // ends InWater, which also guards the access on the next line.
    if (!waterVolume) InWater = false;
    waterDepth = InWater ? waterVolume->GetBounds().Max().y : -1000.0f;
    // The hub is told on each physics step while this lasts, and before DrowningDummyDriver can
    // clear the driver, so it still finds him.
    if (InWater && DeepInWater && CurrentDriver)
        if (IEvent* hub = Hub()) hub->VehicleDrawingEvent(this);
    DrowningDummyDriver();
    CheckLocationOnGround();
}

void DrivableVehicle::Init() {
    m_ColorIndex = m_Colors.empty() ? 0 : Random::Range(0, static_cast<int>(m_Colors.size()));
    // Checked here so that a template that could not be driven fails at setup, not when someone
    // tries to get in.
    if (!VehicleControllerPrefab) throw std::runtime_error(gameObject().Name() + " DrivableVehicle is missing VehicleControllerPrefab");
    if (VehicleStatus* status = GetVehicleStatus()) status->Initialization(true, true);
    ApplyCenterOfMass(VehiclePoints.CenterOfMass.Get());
    ChangeColor(m_Renderers);
    // VerySlowUpdate measures from this point, so the vehicle must be in place before Init; moved
    // afterwards by one unit or more, it counts as driven away.
    handedOutAt = transform().Position();
}

// The pool hands a vehicle out again as its last user left it: a traffic car keeps its speed and
// stays on its wheels with the torque and steering its driver gave them, so parked as it is, it
// drives off on its own. Parked, it stands on its substrate as a new one from its template does,
// with no drive on its wheels (their brakes are left as set); whoever drives it sets it going.
// What already stands so is left alone: setting a body's speed wakes it in the physics.
void DrivableVehicle::ParkAtRest() {
    const GameObject* templ = PoolManager::IsInitialized() ? PoolManager::Instance().PrefabOf(&gameObject()) : nullptr;
    const DrivableVehicle* fresh = templ ? templ->GetComponent<DrivableVehicle>() : nullptr;
    // The template decides how a parked vehicle stands. With no pool, no template or no substrate
    // on it, the substrate is assumed.
    const bool onSubstrate = !fresh || !fresh->VehicleSubstrateColider || fresh->VehicleSubstrateColider->ActiveSelf();
    if (VehicleSubstrateColider && VehicleSubstrateColider->ActiveSelf() != onSubstrate) ChangeSubstrate(onSubstrate);
    engine::Rigidbody* body = MainRigidbody();
    if (body && !body->IsKinematic() && (body->Velocity() != Vector3::Zero() || body->AngularVelocity() != Vector3::Zero())) {
        body->SetVelocity(Vector3::Zero());
        body->SetAngularVelocity(Vector3::Zero());
    }
    for (engine::WheelCollider* w : GetComponentsInChildren<engine::WheelCollider>(true)) w->motorTorque = w->steerAngle = 0;
}

void DrivableVehicle::DeInit() {
    AnimateGetInOut = true;
    // A release still under way ends first, so its controller returns to the pool before the
    // current one is dealt with.
    FinishRelease();
    if (controller) {
        Ref<VehicleController> c = controller;
        controller = nullptr;
        // No callback is passed, because the controller goes back to the pool right below without
        // waiting for a delayed release. The local Ref keeps hold of it after the field is
        // cleared.
        c->DeInit(nullptr);
        if (PoolManager::IsInitialized()) (void)PoolManager::Instance().ReturnToPool(&c->gameObject());
    }
    RemoveObstacle();
    // The next user must not inherit water or driver state: a stale DeepInWater would bar entry to
    // a car until the next water check.
    waterVolume = nullptr;
    InWater = DeepInWater = false;
    CurrentDriver = nullptr;
    DummyDriver = {};
}
