/*
 * Stamps one time shared by every area while the player stays in a trigger, and answers from that
 * stamp whether the last stay is recent.
 */
#include "city/FastSpawnArea.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"

namespace {
float lastTimeTriggerStay = 0;
const bool kReset = engine::ProcessState::OnReset([] { lastTimeTriggerStay = 0; });
}  // namespace

bool FastSpawnArea::PlayerInArea() {
    // Zero stands for never, so the first second of game time does not count as a stay.
    return lastTimeTriggerStay != 0 && engine::Time::GameTime() - lastTimeTriggerStay < 1;
}

float FastSpawnArea::LastTimeTriggerStay() { return lastTimeTriggerStay; }

void FastSpawnArea::OnTriggerStay(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    lastTimeTriggerStay = engine::Time::GameTime();
    if (!DebugLog) return;
    engine::Log::Info(other.gameObject().Name());
    engine::Log::Info("Игрок в зоне.");
}
