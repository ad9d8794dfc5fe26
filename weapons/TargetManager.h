#pragma once
#include <cstdint>

#include "camera/AutoAim.h"
#include "character/CastResult.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneInstance.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "common/WeaponEnumerations.h"

class HitEntity;
class RangedWeapon;
namespace engine {
class Camera;
class Image;
class Toggle;
}  // namespace engine

// Decides what a shot hits, and keeps the crosshair. Player shots go from the camera through the
// crosshair into the world, then from the muzzle to that point; NPC shots from a point along a
// direction. One ray cast resolves them all, classes the target and lets a shot pass through a
// vehicle to a character close behind it. Screen points are pixels (the HUD is a screen overlay).
class TargetManager : public engine::Behaviour,
                      public camera::IAutoAimSource,
                      public engine::SceneInstance<TargetManager, engine::Registration::LastWins,
                                                   engine::WhenMissing::ReturnNull> {
public:
    static constexpr float VehiclePierceRange = 4.0f;
    static constexpr const char* AutoAimKey = "AutoAim";
    static inline int chatacterLayerNumber = -1;

    uint32_t AimingLayerMask = 0xFFFFFFFFu;
    uint32_t ShootingLayerMask = 0xFFFFFFFFu;
    WeaponNameList weaponsWithoutAim = WeaponNameList::None;
    bool HideCrosshair = false;
    CastResult castResult;
    engine::Ref<engine::Image> CrosshairImage;
    engine::Color CrosshairColor{1, 1, 1, 1};
    engine::Ref<engine::Transform> CrosshairStart;
    float autoAimPositioningSpeed = 1.0f;
    float aimingUpdateRate = 0.5f;
    engine::Vector3 crosshairImagePosition;
    bool UseAutoAimFlag = false;
    engine::Ref<engine::Toggle> AutoAimToggle;
    bool MoveCrosshair = true;
    bool ColorCrosshair = true;
    engine::Ref<engine::Transform> AutoAimTargetRef;
    engine::Ref<engine::Camera> Camera;
    engine::Vector3 HumanoidWeaponHoldPosition{0, 1, 0};
    engine::Vector3 ropeAimPosition;
    engine::Ref<HitEntity> player;
    engine::Vector3 autoAimOffset;

    TargetManager() = default;
    TargetManager(const TargetManager&) = delete;
    TargetManager& operator=(const TargetManager&) = delete;

    CastResult ShootFromCamera(HitEntity* owner, const engine::Vector3& scatterVector, RangedWeapon* customWeapon);
    CastResult ShootFromCamera(HitEntity* owner, const engine::Vector3& scatterVector, engine::Vector3& shotDirVector,
                               float maxShotDistance, RangedWeapon* customWeapon, bool humanoidShoot);
    CastResult ShootAt(HitEntity* owner, const engine::Vector3& direction, float maxShootDistance);
    CastResult ShootFromAt(HitEntity* owner, const engine::Vector3& fromPos, const engine::Vector3& direction,
                           float maxShootDistance);
    CastResult CastWithRay(HitEntity* owner, const engine::Ray& ray, float maxDistance);
    // The camera ray through the crosshair's resting point (the screen centre without one).
    engine::Ray GetCameraScreenPointToRay() const;
    engine::Camera* CameraOrNull() const;

    engine::Vector3 RopeAimPosition() const { return ropeAimPosition; }
    engine::Vector3 CurrCrosshairPosition() const;

    void LoadAutoAim();
    void SaveAutoAim();
    void ChangeAutoAim();
    void AutoAimSearch();

    // camera::IAutoAimSource
    bool UseAutoAim() const override { return UseAutoAimFlag; }
    engine::Transform* AutoAimTarget() const override { return AutoAimTargetRef.Get(); }
    engine::Vector3 TargetLocalOffset() const override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override { UnregisterInstance(); }

private:
    // Where the rest point was last frame: when it moves (the screen changed size) the smoothed
    // aim moves with it at once, so the crosshair never crawls towards a new screen centre.
    engine::Vector3 lastRestPoint_;
    engine::Vector3 CrosshairRestPoint() const;
    float FarClip() const;
    void UpdateCrosshair();
    engine::Routine AutoAimLoop();
};
