/*
 * Shows the feedback of a shot: a flash effect emitted at the muzzle and a tracer line drawn along
 * the shot. The two expire separately, each in its own Update: the tracer at a fixed game time,
 * the flash by counting frame time down. A new shot restarts both instead of adding effects.
 */
#include "weapons/WeaponManager.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "ui/GameplayUtils.h"

void TraceSFX::Emit(const engine::Vector3& pos, const engine::Vector3& direction, float length) {
    transform().SetPosition(pos);
    // A zero direction has no forward, so the old orientation is kept.
    if (direction.SqrMagnitude() > 0) transform().SetForward(direction);
    ++emitted;
    engine::LineRenderer* line = Line.Get();
    if (!line || length <= 0 || direction.SqrMagnitude() <= 0) return;
    line->SetUseWorldSpace(true);
    // From (0,0,0) along (0,0,2) with length 5 the line ends at (0,0,5), as the direction's own
    // size is normalised away.
    line->SetPositions({pos, pos + direction.Normalized() * length});
    line->SetEnabled(true);
    hideAt_ = engine::Time::GameTime() + ShowTime;
}

void TraceSFX::Update() {
    // A negative time means no line is waiting to be hidden. A shot at 10.00 with ShowTime 0.06
    // hides at 10.06; another at 10.04 moves that to 10.10.
    if (hideAt_ < 0 || engine::Time::GameTime() < hideAt_) return;
    hideAt_ = -1;
    if (engine::LineRenderer* line = Line.Get()) line->SetEnabled(false);
}

GunSFX* WeaponManager::GetShotSFX(ShotSFXType type) const {
    switch (type) {
        case ShotSFXType::AlternativeLaser: return AlternativeLaserShotSfx.Get();
        case ShotSFXType::Laser: return LaserShotSfx.Get();
        default: return GunShotSfx.Get();
    }
}

void WeaponManager::StartShootSFX(engine::Transform* parent, ShotSFXType type) {
    flashTimeout = FlashDuration;
    isFlashing = true;
    if (GunSFX* sfx = GetShotSFX(type); sfx && parent) sfx->Emit(parent->Position(), parent->Forward());
}

void WeaponManager::StartTraceSfx(engine::Transform* parent, engine::GameObject*, const engine::Vector3& shootDirection,
                                  float length) {
    if (TraceSFX* trace = TraceSFX::Instance(); trace && parent) trace->Emit(parent->Position(), shootDirection, length);
}

void WeaponManager::ResetShootSFX() {
    isFlashing = false;
    for (GunSFX* sfx : {GunShotSfx.Get(), LaserShotSfx.Get(), AlternativeLaserShotSfx.Get()})
        if (sfx) sfx->transform().SetParent(&transform(), true);
}

void WeaponManager::CloseWeaponPanel() {
    // The panel paused the game when it opened; with no open panel there is no pause of its own
    // to end (a slot button on an always-shown bar must not resume a pause held by a dialog).
    engine::GameObject* panel = chooseWeaponPanel.Get();
    if (!panel || !panel->ActiveSelf()) return;
    panel->SetActive(false);
    GameplayUtils::ResumeGame();
}

void WeaponManager::Update() {
    // With DoFlash off the countdown stands still, and isFlashing lasts until StopShootSFX or
    // ResetShootSFX. From 0.1 with frames of 0.04 the flash ends on the third, at -0.02.
    if (!DoFlash || !isFlashing) return;
    flashTimeout -= engine::Time::DeltaTime();
    if (flashTimeout < 0) isFlashing = false;
}
