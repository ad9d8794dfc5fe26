#pragma once
#include "character/HitEntity.h"

// A test target that sums the damage it receives and reports it: from the first hit it counts
// `time` seconds of physics steps, then logs "Total damage: <sum> DPS: <sum / time>" and starts
// over at the next hit. Hits only count; they change no health and play no effect.
class DPSMeter : public HitEntity {
public:
    float time = 10;
    float curDmg = 0;

    void OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vector3& hitPos,
               const engine::Vector3& hitVector, float defenceReduction) override;
    void FixedUpdate() override;

    bool TimerRunning() const { return timerRunning; }

private:
    bool timerRunning = false;
    float timer = 0;
};
