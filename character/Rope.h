#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"

namespace RopeNamespace {

// A point in cylinder coordinates round the rope's axis (z along the rope).
struct CPoint {
    float z = 0, r = 0, phi = 0;
    engine::Vector3 ToVector3() const;
    void SetR(float value) { r = value > 0 ? value : 0; }
    CPoint decreaseR(float progress) const { return CPoint{z, r * (1 - progress), phi}; }
};

// The rope's spiral: turns of phiSpeed per dz along the axis, the radius shrinking linearly from
// its widest at the hand to nothing after maxL, then straight to the target.
class RopePointsMaker {
public:
    RopePointsMaker(float phiSpeed, float maxR, float maxL, float dz) : phiSpeed(phiSpeed), maxR(maxR), maxL(maxL), dz(dz) {}

    float phiSpeed, maxR, maxL, dz;
    float curR = 0, curPhi = 0, curZ = 0;
    std::vector<CPoint> cpoints;
    std::vector<engine::Vector3> points;

    const std::vector<engine::Vector3>& CreateCurve(float distance);
    // Every point of the last curve with its radius scaled by (1 - progress).
    std::vector<engine::Vector3> straighteningPoints(float progress) const;
};

// The drawn rope: a line in the rope object's own axes from the hand to the target. It unrolls
// (the material's "_Progress" reveals it), straightens as the spiral's radius shrinks, then is held
// straight to the target, or fades out after a miss or a pull.
class Rope : public engine::Behaviour {
public:
    enum class State { disabled = 0, increasing = 1, straightening = 2, decreasing = 3, dragDecreasing = 4, fail = 5 };
    static constexpr const char* ProgressProperty = "_Progress";
    static constexpr float MinTargetDistance = 1.0f;

    engine::Ref<engine::Transform> HookPlaceholder;
    State state = State::disabled;
    float StartDelay = 0;
    float increasingTime = 0.5f, straighteningTime = 0.5f, dragDecreasingTime = 0.1f;
    float startTime = 0;
    bool failShoot = false;
    engine::Vector3 staticTarget;
    engine::Ref<engine::Transform> movingTarget;
    engine::Vector3 offset;
    std::shared_ptr<engine::Material> mat;
    engine::Ref<engine::LineRenderer> lr;
    RopePointsMaker maker{0.6283185f, 0.1f, 20, 0.1f};
    float t = 0;

    engine::Vector3 target() const;
    void ShootTarget(const engine::Vector3& point, float incTime, float strTime, bool useDelay);
    void ShootMovingTarget(engine::Transform* moving, const engine::Vector3& movingOffset, float incTime, float strTime,
                           bool useDelay);
    void ShootFail(const engine::Vector3& direction, float maxDistance, float incTime, float strTime, bool useDelay);
    void Disable();
    void Decrease();
    bool RopeEnabled() const { return lr && lr->Enabled(); }
    float Progress() const { return mat ? mat->GetFloat(ProgressProperty) : 0; }

    void Awake() override;
    void LateUpdate() override;

private:
    void SetUp();
    void Begin(float incTime, float strTime);
    void FollowHand();
    void SetProgress(float value) {
        if (mat) mat->SetFloat(ProgressProperty, value);
    }
};

}  // namespace RopeNamespace
