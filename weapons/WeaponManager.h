#pragma once
#include "character/GunSFX.h"
#include "engine/render/LineRenderer.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "common/WeaponEnumerations.h"

// The scene's one reusable tracer: moved to each shot's muzzle along the shot.
class TraceSFX : public engine::Behaviour,
                 public engine::SceneInstance<TraceSFX, engine::Registration::LastWins, engine::WhenMissing::ReturnNull> {
public:
    // Places the trace at `pos` along `direction`; with a line, draws it `length` long for
    // ShowTime seconds.
    void Emit(const engine::Vector3& pos, const engine::Vector3& direction, float length = 0);
    void Update() override;
    int emitted = 0;
    float ShowTime = 0.06f;
    engine::Ref<engine::LineRenderer> Line;
    void Awake() override { RegisterInstance(); }
    void OnDestroy() override { UnregisterInstance(); }

private:
    float hideAt_ = -1;
};

// Shot feedback of the scene: the three reusable muzzle flashes, the flash timer, and the HUD's
// weapon-choice panel.
class WeaponManager : public engine::Behaviour,
                      public engine::SceneInstance<WeaponManager, engine::Registration::LastWins, engine::WhenMissing::ReturnNull> {
public:
    static constexpr float TracerDestroyTime = 1;

    engine::Ref<GunSFX> GunShotSfx, LaserShotSfx, AlternativeLaserShotSfx;
    bool DoFlash = true;
    float FlashDuration = 0.1f;
    engine::Ref<engine::GameObject> chooseWeaponPanel;
    float flashTimeout = 0;
    bool isFlashing = false;

    WeaponManager() = default;
    WeaponManager(const WeaponManager&) = delete;
    WeaponManager& operator=(const WeaponManager&) = delete;

    void StartShootSFX(engine::Transform* parent, ShotSFXType type);
    void StopShootSFX() { isFlashing = false; }
    GunSFX* GetShotSFX(ShotSFXType type) const;
    // Every gun shares the one tracer: the template and length are not used.
    void StartTraceSfx(engine::Transform* parent, engine::GameObject* traceSfx, const engine::Vector3& shootDirection,
                       float traceLength);
    void ResetShootSFX();
    // Hides the weapon-choice panel and resumes the game.
    void CloseWeaponPanel();

    void Awake() override { RegisterInstance(); }
    void OnDestroy() override { UnregisterInstance(); }
    void Update() override;
};
