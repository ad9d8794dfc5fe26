/*
 * Fills in a weapon's missing values, finds its owner and times its attacks. Start and Init both
 * lead to StartUp, and whichever comes first does the work.
 */
#include "weapons/Weapon.h"

#include "character/HitEntity.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

void Weapon::StartUp() {
    if (started_) return;
    started_ = true;
    OnStartUp();
}

void Weapon::OnStartUp() {
    if (AttackDistance <= 0) {
        if (Archetype == WeaponArchetype::Melee) {
            AttackDistance = 1;
        } else {
            // The far plane stands in for unlimited reach, with 1000 when there is no camera.
            engine::Camera* camera = engine::Camera::Main();
            AttackDistance = camera ? camera->FarClipPlane() : 1000.0f;
        }
    }
    if (Damage <= 0) Damage = 1;
    if (AttackDelay <= 0) AttackDelay = 1;
}

void Weapon::Init() {
    StartUp();
    WeaponOwner = engine::Ref<HitEntity>(GetComponentInParent<HitEntity>(true));
}

void Weapon::SetWeaponOwner(HitEntity* newOwner) { WeaponOwner = engine::Ref<HitEntity>(newOwner); }

// With a delay of 0.5 and an attack at 10.0, the weapon is ready again from 10.5 on.
bool Weapon::IsOnCooldown() const { return engine::Time::GameTime() - lastAttackTime < AttackDelay; }

void Weapon::PlaySound(engine::AudioSource* source, const std::shared_ptr<engine::AudioClip>& clip) {
    if (source && clip) source->PlayOneShot(clip);
}

void Weapon::PlayHitSound(const engine::Vector3& position) const {
    if (SoundHit) engine::AudioSource::PlayClipAtPoint(SoundHit, position);
}
