/*
 * Measures elapsed game time by polling: a late call yields one tick, however many intervals have
 * passed.
 */
#include "framework/Ticker.h"

#include "engine/core/Time.h"

Ticker::Ticker(float interval) : interval(interval), lastTickTime(engine::Time::GameTimeDouble()) {}

bool Ticker::ProcessReady() {
    const double now = engine::Time::GameTimeDouble();
    if (now - lastTickTime < interval) return false;
    lastTickTime = now;
    return true;
}
