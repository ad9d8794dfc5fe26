#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

// Two forward probes of a climbing body: both on the wall means hanging on it; only the lower one
// means the upper has passed the top edge. A short loss of both is bridged by a few grace checks.
class ClimbingSensors : public engine::Behaviour {
public:
    float RaycastLength = 1;
    bool DrawDebug = false;
    engine::Ref<engine::Transform> TopPoint, BottomPoint;
    engine::Ref<engine::Transform> playerTransform;  // whose forward axis the probes use
    uint32_t HookLayerMask = 0;
    int maxNoWallTick = 10;
    float disableTime = 1;

    // Finds the probe points among the children when scene data left them unset.
    void Awake() override;
    void CheckWall(bool& hasWall, bool& shouldClimbToTop);
    // After a jump off the wall: no wall for disableTime, so the body does not catch it again at once.
    void DisableSensorsForJumpOffTheWall();
    void EnableSensors() { disabled = false; }
    bool Disabled() const { return disabled; }
    int GraceTicks() const { return timer; }

    const engine::MessageTable* Messages() const override;

private:
    bool Probe(const engine::Ref<engine::Transform>& from) const;
    bool prevHasWall = false;
    int timer = 0;
    bool disabled = false;
    float lastCheckTime = -1e9f;
};
