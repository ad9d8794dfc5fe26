/*
 * Turns shots into cast results and moves the crosshair. The shooting methods only work out a ray;
 * CastWithRay then finds what it strikes, classifies it and overwrites the shared castResult.
 * Beside this, a coroutine looks for an auto-aim target at the crosshair's resting point, and
 * Update eases the crosshair image towards it. The two halves meet in CurrCrosshairPosition:
 * player shots aim through the image where it is drawn, so a crosshair moved by auto-aim also
 * moves the shots. Awake has to run before the first cast, because it looks up the character layer
 * used for shots through vehicles.
 */
#include "weapons/TargetManager.h"

#include <algorithm>

#include "character/HitEntity.h"
#include "city/FactionsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "framework/BaseProfile.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "vehicles/VehicleStatus.h"
#include "weapons/RangedWeapon.h"
#include "weapons/WeaponController.h"

using engine::Vector3;

namespace {
// Looks at the struck object alone, not at its parents, so a collider on a child without its own
// HitEntity counts as scenery.
HitEntity* EntityOf(const engine::RaycastHit& hit) {
    engine::GameObject* go = hit.gameObject();
    return go ? go->GetComponent<HitEntity>() : nullptr;
}

// The entity counts as a target of the owner: not the owner, alive, and not a friend.
bool IsEnemyOf(const HitEntity* owner, const HitEntity* entity) {
    if (!entity || entity == owner || entity->IsDead()) return false;
    // Only Friendly is ruled out; every other relation makes an enemy. Without an owner or a
    // factions manager the relation is not asked for, and any other living entity counts.
    if (owner && FactionsManager::IsInitialized() &&
        FactionsManager::Instance().GetRelations(owner->Faction, entity->Faction) == Relations::Friendly)
        return false;
    return true;
}
// A trigger volume nobody can hurt (a quest marker, a car's entry box, an NPC's sensor) neither
// stops a shot nor takes the aim; a trigger that is a hit box (a seated driver's) does.
bool PassesThrough(const engine::RaycastHit& hit) {
    const engine::Collider* c = hit.collider.Get();
    return c && c->IsTrigger() && !c->gameObject().GetComponent<HitEntity>();
}
// The nearest hit that is not the body `skipped`: a camera behind the player looks through him, and
// aiming at his own back would turn his shots around and make him his own auto-aim target.
bool NearestHitPast(const engine::Ray& ray, float distance, uint32_t mask, const HitEntity* skipped, engine::RaycastHit& out) {
    // The result does not depend on the order of the hits. With distances 12, 5 and 9, the 12 is
    // stored, the 5 replaces it and the 9 is dropped. When nothing qualifies, out keeps its old
    // contents.
    bool found = false;
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(ray, distance, mask)) {
        engine::GameObject* go = hit.gameObject();
        if (!go || (found && hit.distance >= out.distance) || PassesThrough(hit)) continue;
        // The search goes up through the parents, so colliders on child objects of the skipped
        // body are skipped as well.
        if (skipped && go->GetComponentInParent<HitEntity>(true) == skipped) continue;
        out = hit;
        found = true;
    }
    return found;
}
}  // namespace

void TargetManager::Awake() {
    RegisterInstance();
    // CastWithRay builds its character mask from this number, which is -1 until now.
    chatacterLayerNumber = engine::LayerMask::NameToLayer("Character");
    camera::AutoAim::SetSource(this);
}

engine::Camera* TargetManager::CameraOrNull() const {
    // An assigned camera wins over the main one. The result can be null, and callers have to
    // handle that.
    if (engine::Camera* c = Camera.Get()) return c;
    return engine::Camera::Main();
}

float TargetManager::FarClip() const {
    engine::Camera* c = CameraOrNull();
    return c ? c->FarClipPlane() : 1000.0f;
}

Vector3 TargetManager::CrosshairRestPoint() const {
    if (engine::Transform* start = CrosshairStart.Get()) {
        // A HUD point: its rectangle's centre, which lays the canvas out for the current screen
        // first (its plain position would be last frame's layout right after a resize).
        if (auto* rect = start->gameObject().GetComponent<engine::RectTransform>()) {
            // Corners 0 and 2 are diagonal opposites, so their average is the centre wherever the
            // pivot lies: (100, 100) and (140, 160) give (120, 130).
            auto c = rect->GetWorldCorners();
            return (c[0] + c[2]) * 0.5f;
        }
        return start->Position();
    }
    engine::Camera* c = CameraOrNull();
    engine::Vector2 size = c ? c->ScreenSize() : engine::Vector2(0, 0);
    return Vector3(size.x * 0.5f, size.y * 0.5f, 0);
}

Vector3 TargetManager::CurrCrosshairPosition() const {
    // The image's live position, which auto-aim may have moved away from the resting point.
    if (engine::Image* image = CrosshairImage.Get()) return image->transform().Position();
    return CrosshairRestPoint();
}

engine::Ray TargetManager::GetCameraScreenPointToRay() const {
    engine::Camera* c = CameraOrNull();
    if (!c) return engine::Ray(Vector3::Zero(), Vector3::Forward());
    // Uses the resting point and not the moved image. Otherwise a crosshair drawn to a target
    // would keep finding that same target after the player had turned away.
    return c->ScreenPointToRay(CrosshairRestPoint());
}

Vector3 TargetManager::TargetLocalOffset() const {
    engine::Transform* target = AutoAimTargetRef.Get();
    if (!target) return Vector3::Zero();
    // The offset is given along the target's own axes, so the aimed spot turns with the body.
    return target->Right() * autoAimOffset.x + target->Up() * autoAimOffset.y + target->Forward() * autoAimOffset.z;
}

CastResult TargetManager::CastWithRay(HitEntity* owner, const engine::Ray& ray, float maxDistance) {
    // A distance of 0 or less means that no limit was given.
    if (maxDistance <= 0) maxDistance = FarClip();
    // The result of a miss is filled in first: no target, and a hit position at the far end of the
    // ray. Each return below therefore leaves a complete result.
    castResult = CastResult{};
    castResult.HitVector = ray.direction;
    castResult.RayLength = maxDistance;
    castResult.HitPosition = ray.GetPoint(maxDistance);
    engine::RaycastHit hit;
    // No body is skipped here, so the owner can be struck by his own ray; that ends as a Default
    // hit without an entity.
    if (!NearestHitPast(ray, maxDistance, ShootingLayerMask, nullptr, hit)) return castResult;
    castResult.TargetObject = engine::Ref<engine::GameObject>(hit.gameObject());
    castResult.TargetType = TargetType::Default;
    castResult.HitPosition = hit.point;
    castResult.RayLength = (hit.point - ray.origin).Magnitude();
    HitEntity* entity = EntityOf(hit);
    if (!entity || entity == owner) return castResult;
    // Stored before the checks for death and friendship: a corpse or a friend is reported as the
    // entity struck, but the type stays Default.
    castResult.HitEntity = engine::Ref<HitEntity>(entity);
    if (entity->IsDead()) return castResult;
    if (!IsEnemyOf(owner, entity)) return castResult;
    castResult.TargetType = TargetType::Enemy;
    if (dynamic_cast<VehicleStatus*>(entity)) {
        // A shot passes through a vehicle to a character close behind it, under the same rules.
        engine::RaycastHit behind;
        // Only the character layer is searched, so objects on other layers do not stop this second
        // cast.
        uint32_t characters = engine::LayerMask::Bit(chatacterLayerNumber);
        if (engine::Physics::Raycast(hit.point, ray.direction, behind, VehiclePierceRange, characters)) {
            HitEntity* pierced = EntityOf(behind);
            if (pierced && IsEnemyOf(owner, pierced)) {
                // With a range of 4, a vehicle struck at 30 and a character at 33 along the ray
                // make the character the victim; one at 35 is out of reach. TargetObject and
                // RayLength still describe the vehicle.
                castResult.HitPosition = behind.point;
                castResult.HitEntity = engine::Ref<HitEntity>(pierced);
            }
        }
    }
    return castResult;
}

CastResult TargetManager::ShootFromCamera(HitEntity* owner, const Vector3& scatterVector, RangedWeapon* customWeapon) {
    Vector3 discarded;
    RangedWeapon* weapon = customWeapon;
    if (!weapon)
        if (WeaponController* wc = WeaponController::PlayerController()) weapon = dynamic_cast<RangedWeapon*>(wc->CurrentWeapon());
    // A weapon without a distance, or no weapon at all, passes 0, which the longer overload turns
    // into the far clip distance.
    return ShootFromCamera(owner, scatterVector, discarded, weapon ? weapon->AttackDistance : 0, customWeapon, false);
}

CastResult TargetManager::ShootFromCamera(HitEntity* owner, const Vector3& scatterVector, Vector3& shotDirVector,
                                          float maxShotDistance, RangedWeapon* customWeapon, bool humanoidShoot) {
    float far = FarClip();
    if (maxShotDistance <= 0) maxShotDistance = far;
    RangedWeapon* weapon = customWeapon;
    if (!weapon)
        if (WeaponController* wc = WeaponController::PlayerController()) weapon = dynamic_cast<RangedWeapon*>(wc->CurrentWeapon());
    engine::Camera* cam = CameraOrNull();
    Vector3 aimPoint;
    if (cam) {
        engine::Ray camRay = cam->ScreenPointToRay(CurrCrosshairPosition());
        engine::RaycastHit hit;
        // The owner is skipped because the camera may stand behind him. If the ray meets nothing,
        // the shot aims at the far end of it.
        aimPoint = NearestHitPast(camRay, far, ShootingLayerMask, owner, hit) ? hit.point : camRay.GetPoint(far);
    }
    // The muzzle, else the weapon, else the owner: a shot always has an origin.
    engine::Transform* muzzle = weapon ? &weapon->ShotOrigin() : (owner ? &owner->transform() : &transform());
    Vector3 origin = muzzle->Position();
    if (humanoidShoot && owner) {
        // Keeps the muzzle's sideways offset but takes the height from the hold position and drops
        // the forward part, so a muzzle poking past a near obstacle does not start the shot beyond
        // it. Local (0.3, 1.4, 0.8) with a hold height of 1 becomes (0.3, 1, 0).
        Vector3 local = owner->transform().InverseTransformPoint(origin);
        origin = owner->transform().TransformPoint(Vector3(local.x, HumanoidWeaponHoldPosition.y, 0));
    }
    Vector3 direction = cam ? (aimPoint - origin).Normalized() : muzzle->Forward();
    bool ignoreMuzzle = weapon && weapon->IgnoreMuzzleDirection;
    // A negative dot product means the aim point lies behind the muzzle, as when the camera ray
    // meets something between camera and player. The shot then follows the camera instead of
    // flying backwards. Weapons with IgnoreMuzzleDirection keep the direction to the aim point.
    if (!ignoreMuzzle && cam && Vector3::Dot(direction, muzzle->Forward()) < 0) direction = cam->transform().Forward();
    // Scatter is added to a vector of length 1, so its size sets the angle: 0.1 sideways turns the
    // shot by about 5.7 degrees. The caller receives this final direction.
    shotDirVector = (scatterVector + direction).Normalized();
    return CastWithRay(owner, engine::Ray(origin, shotDirVector), maxShotDistance);
}

CastResult TargetManager::ShootAt(HitEntity* owner, const Vector3& direction, float maxShootDistance) {
    // The hold position is added along world axes and does not turn with the owner.
    Vector3 from = (owner ? owner->transform().Position() : Vector3::Zero()) + HumanoidWeaponHoldPosition;
    return CastWithRay(owner, engine::Ray(from, direction), maxShootDistance);
}

CastResult TargetManager::ShootFromAt(HitEntity* owner, const Vector3& fromPos, const Vector3& direction,
                                      float maxShootDistance) {
    return CastWithRay(owner, engine::Ray(fromPos, direction), maxShootDistance);
}

// ---- crosshair and auto-aim ----

void TargetManager::Start() {
    if (PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance()) player = interactions->Player;
    if (!Camera) Camera = engine::Ref<engine::Camera>(engine::Camera::Main());
    if (!CrosshairImage) engine::Log::Warning("Crosshair Image is not set!");
    if (CrosshairImage && CrosshairStart) {
        // All three start together, because Update shifts the first two by the change in the
        // third.
        crosshairImagePosition = CrosshairStart->Position();
        ropeAimPosition = crosshairImagePosition;
        lastRestPoint_ = crosshairImagePosition;
        StartCoroutine(AutoAimLoop());
        LoadAutoAim();
    } else {
        // Without both the image and its start point no search runs and the saved setting is not
        // read.
        UseAutoAimFlag = false;
    }
}

engine::Routine TargetManager::AutoAimLoop() {
    while (true) {
        AutoAimSearch();
        // The lower bound keeps a rate of 0 from searching without pause; it allows about 50
        // searches a second.
        co_await engine::WaitForSeconds{std::max(aimingUpdateRate, 0.02f)};
    }
}

void TargetManager::AutoAimSearch() {
    // Cleared first, so every early return below means no target.
    AutoAimTargetRef = {};
    if (!IsEnabled()) return;
    engine::Camera* cam = CameraOrNull();
    if (!cam) return;
    engine::RaycastHit hit;
    PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
    HitEntity* self = interactions ? interactions->Player.Get() : nullptr;
    // Only the nearest hit is examined, so a wall in front of an entity hides it.
    if (!NearestHitPast(GetCameraScreenPointToRay(), FarClip(), AimingLayerMask, self, hit)) return;
    HitEntity* entity = EntityOf(hit);
    // Factions are not consulted here: any living entity except the player becomes the target.
    if (!entity || entity->IsDead()) return;
    AutoAimTargetRef = engine::Ref<engine::Transform>(&entity->transform());
    autoAimOffset = entity->NpcShootVectorOffset;
}

void TargetManager::Update() {
    const Vector3 rest = CrosshairRestPoint();
    // Non-zero when the resting point has moved. Both the goal and the smoothed position shift by
    // it, which keeps the gap between them unchanged.
    const Vector3 moved = rest - lastRestPoint_;
    ropeAimPosition = ropeAimPosition + moved;
    crosshairImagePosition = crosshairImagePosition + moved;
    lastRestPoint_ = rest;
    // The share of the remaining gap closed in this frame: speed 1 at 0.02 s closes 2 percent. The
    // clamp stops a long frame from overshooting the goal.
    float t = std::clamp(autoAimPositioningSpeed * engine::Time::DeltaTime(), 0.0f, 1.0f);
    ropeAimPosition = ropeAimPosition + (crosshairImagePosition - ropeAimPosition) * t;
    engine::Image* image = CrosshairImage.Get();
    if (UseAutoAimFlag && image) image->transform().SetPosition(ropeAimPosition);
    // Runs after the smoothing, so the goal set here is first followed in the next frame.
    UpdateCrosshair();
}

void TargetManager::UpdateCrosshair() {
    engine::Image* image = CrosshairImage.Get();
    if (HideCrosshair) {
        if (image) image->SetEnabled(false);
        return;
    }
    if (image) image->SetEnabled(true);
    engine::Transform* target = AutoAimTargetRef.Get();
    engine::Camera* cam = CameraOrNull();
    if (target && MoveCrosshair && cam) {
        Vector3 screen = cam->WorldToScreenPoint(target->Position() + TargetLocalOffset());
        // The depth is dropped, as the image lies flat on the screen.
        crosshairImagePosition = Vector3(screen.x, screen.y, 0);
    } else {
        crosshairImagePosition = CrosshairRestPoint();
    }
    // Red needs a target and both settings; otherwise the configured colour returns.
    if (image) image->SetColor(target && ColorCrosshair && UseAutoAimFlag ? engine::Color(1, 0, 0, 1) : CrosshairColor);
}

void TargetManager::LoadAutoAim() {
    UseAutoAimFlag = BaseProfile::ResolveValue<bool>(AutoAimKey, true);
    // Set without notifying, so that showing the value does not run the toggle's change handlers.
    if (engine::Toggle* toggle = AutoAimToggle.Get()) toggle->SetIsOnWithoutNotify(UseAutoAimFlag);
}

void TargetManager::SaveAutoAim() { BaseProfile::StoreValue(UseAutoAimFlag, AutoAimKey); }

void TargetManager::ChangeAutoAim() {
    UseAutoAimFlag = !UseAutoAimFlag;
    if (engine::Toggle* toggle = AutoAimToggle.Get()) toggle->SetIsOnWithoutNotify(UseAutoAimFlag);
    // Update stops placing the image once auto-aim is off, so it has to be put back at rest here.
    if (engine::Image* image = CrosshairImage.Get()) image->transform().SetPosition(CrosshairRestPoint());
    SaveAutoAim();
}
