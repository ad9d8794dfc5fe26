/*
 * Casts one ray from each probe point and turns the pair of results into wall contact and top
 * edge. CheckWall carries the previous contact, the grace counter and the time of the last check
 * from call to call, so it is meant to be called regularly during a climb.
 */
#include "character/ClimbingSensors.h"

#include "engine/core/GameObject.h"
#include "engine/core/Messages.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

void ClimbingSensors::Awake() {
    if (!TopPoint)
        if (auto* t = transform().Find("TopPoint")) TopPoint = engine::Ref<engine::Transform>(t);
    if (!BottomPoint)
        if (auto* t = transform().Find("BottomPoint")) BottomPoint = engine::Ref<engine::Transform>(t);
    if (!playerTransform && transform().Parent())
        playerTransform = engine::Ref<engine::Transform>(transform().Parent());
}

bool ClimbingSensors::Probe(const engine::Ref<engine::Transform>& from) const {
    const engine::Transform* body = playerTransform ? playerTransform.Get() : &transform();
    if (!from) return false;
    return engine::Physics::Raycast(from->Position(), body->Forward(), RaycastLength, HookLayerMask);
}

void ClimbingSensors::CheckWall(bool& hasWall, bool& shouldClimbToTop) {
    const float now = engine::Time::GameTime();
    // Checks more than half a second apart are not one contact, so an old one cannot earn grace.
    if (now - lastCheckTime > 0.5f) prevHasWall = false;
    if (disabled) {
        hasWall = shouldClimbToTop = false;
        // Forgetting the contact means that no grace is granted on the first check after the
        // sensors come back.
        prevHasWall = false;
        return;
    }
    const bool top = Probe(TopPoint), bottom = Probe(BottomPoint);
    hasWall = top && bottom;
    shouldClimbToTop = bottom && !top;
    // With maxNoWallTick at 10, ten misses still report a wall; the eleventh reports none and
    // clears the counter. Grace also covers a lost upper probe, so hasWall and shouldClimbToTop
    // can both be true.
    if (!hasWall && prevHasWall) {
        // The counter is reset only when it runs out: the grace is spent over the whole contact.
        if (timer < maxNoWallTick) {
            ++timer;
            hasWall = true;
        } else {
            timer = 0;
        }
    }
    prevHasWall = hasWall;
    lastCheckTime = now;
}

void ClimbingSensors::DisableSensorsForJumpOffTheWall() {
    disabled = true;
    Invoke("EnableSensors", disableTime);
}

const engine::MessageTable* ClimbingSensors::Messages() const {
    static const auto table =
        engine::MessageTable::Of<ClimbingSensors>({{"EnableSensors", &ClimbingSensors::EnableSensors}}, Behaviour::Messages());
    return &table;
}
