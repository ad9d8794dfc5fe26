#include "character/DPSMeter.h"

#include <charconv>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace {

std::string ShortFloat(float value) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

}  // namespace

void DPSMeter::OnHit(DamageType /*damageType*/, HitEntity* /*owner*/, float damage, const engine::Vector3& /*hitPos*/,
                     const engine::Vector3& /*hitVector*/, float /*defenceReduction*/) {
    curDmg += damage;
    if (!timerRunning) {
        timerRunning = true;
        timer = 0;
    }
}

void DPSMeter::FixedUpdate() {
    if (!timerRunning) return;
    timer += engine::Time::FixedDeltaTime();
    if (timer < time) return;
    engine::Log::Info("Total damage: " + ShortFloat(curDmg) + " DPS: " + ShortFloat(curDmg / time));
    curDmg = 0;
    // The window is over; one that went on would report each step's damage as a rate.
    timerRunning = false;
}
