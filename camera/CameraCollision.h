#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "camera/CameraConfigs.h"
#include "camera/Modes2.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"

// Marker on a collider's object: the camera looks through it. With modes listed, only while the
// current camera mode is one of them (vehicles mark their own colliders while driven).
class IgnoreCollision : public engine::Behaviour {
public:
    std::vector<Modes2::Type> NeededCameraMods;
    bool IsWorkingForCurrentCamera() const;
};

// Marker on a collider's object: the camera looks through it and fades it.
class TransparentCollision : public engine::Behaviour {};

// The collision configuration's values as the casts use them, read again only when the frame or
// the physics step has changed (the configuration blends once a frame), so a step does not look
// its parameters up by name for every cast.
struct CollisionParams {
    float minDistance = 0, raycastTolerance = 0, sphereCastRadius = 0, sphereCastTolerance = 0;
    float targetSphereRadius = 0, coneSegments = 0;
    engine::Vector2 coneRadius;
    std::string ignoreTag, transparentTag, algorithm;

    const CollisionParams& Refresh(const CollisionConfig* config);

private:
    long long frame_ = -1, step_ = -1;
};

// One view-collision algorithm: how far behind `cameraTarget` along -dir the camera may stand.
class ViewCollision {
public:
    enum class CollisionClass { Collision = 0, Trigger = 1, Ignore = 2, IgnoreTransparent = 3 };
    static constexpr int kMaxHits = 10;

    explicit ViewCollision(CollisionConfig& config) : config(&config) {}
    virtual ~ViewCollision() = default;
    ViewCollision(const ViewCollision&) = delete;
    ViewCollision& operator=(const ViewCollision&) = delete;

    virtual float Process(const engine::Vector3& cameraTarget, const engine::Vector3& dir, float distance) = 0;

    static CollisionClass GetCollisionClass(const engine::Collider& collider, const std::string& ignoreTag,
                                            const std::string& transparentTag);
    // Reports the collider's object to the see-through fade.
    static void UpdateTransparency(const engine::Collider& collider);

    // Layers the casts pass through (set through CameraCollision::SetIgnoredLayers).
    uint32_t ignoredLayers = 0;

protected:
    // The shared result rule: the nearest Collision hit at h gives h - margin; see-through hits are
    // reported; the result is limited to ["MinDistance", distance]. Sorts `hits`.
    float Resolve(std::vector<engine::RaycastHit>& hits, float margin, float distance) const;

    const CollisionParams& P() const { return params_.Refresh(config.Get()); }
    uint32_t CastLayers() const;

    engine::Ref<CollisionConfig> config;

private:
    mutable CollisionParams params_;
};

class SimpleCollision : public ViewCollision {
public:
    using ViewCollision::ViewCollision;
    float Process(const engine::Vector3& start, const engine::Vector3& dir, float distance) override;
    size_t LastHitCount() const { return hits.size(); }

private:
    engine::Ray ray;
    std::vector<engine::RaycastHit> hits;
};

class SphericalCollision : public ViewCollision {
public:
    using ViewCollision::ViewCollision;
    float Process(const engine::Vector3& start, const engine::Vector3& dir, float distance) override;

private:
    engine::Ray ray;
    std::vector<engine::RaycastHit> hits;
};

// A cone of rays from around the look-at point to around the camera.
class VolumetricCollision : public ViewCollision {
public:
    static constexpr float offset = -0.5f;
    static constexpr int maxRays = 10;

    explicit VolumetricCollision(CollisionConfig& config);
    float Process(const engine::Vector3& start, const engine::Vector3& dir, float distance) override;
    const std::array<engine::Ray, maxRays>& Rays() const { return rays; }

private:
    std::vector<engine::RaycastHit> hits;  // reused, capacity 40
    std::array<engine::Ray, maxRays> rays;  // rays 4..9 keep their zero direction
    std::array<engine::RaycastHit, kMaxHits> currentHits;
};

// The share of the head-to-look-at line that is free, 0..1.
class TargetCollision {
public:
    explicit TargetCollision(CollisionConfig& config) : config(&config) { hits.reserve(ViewCollision::kMaxHits); }
    float CalculateTarget(const engine::Vector3& targetHead, const engine::Vector3& cameraTarget);
    size_t LastHitCount() const { return hits.size(); }
    uint32_t ignoredLayers = 0;  // as ViewCollision's

private:
    std::vector<engine::RaycastHit> hits;
    std::array<engine::RaycastHit, ViewCollision::kMaxHits> currentHits;
    engine::Ref<CollisionConfig> config;
    CollisionParams params_;
};

// Keeps the camera out of walls and the followed character visible; one per scene, with its
// CollisionConfig on the same object (added before this component).
class CameraCollision : public engine::Behaviour,
                        public engine::SceneInstance<CameraCollision, engine::Registration::LastWins, engine::WhenMissing::Locate> {
public:
    static constexpr float DistanceToSwitchNearClipPlanes = 2.0f;
    static constexpr float LowDistanceNearClipPlanes = 0.07f;

    CameraCollision() = default;
    CameraCollision(const CameraCollision&) = delete;
    CameraCollision& operator=(const CameraCollision&) = delete;

    // Instance() without a registered component: the scene's (a switched-off one too), registered.
    // May be null.
    static CameraCollision* LocateInstance();

    void ProcessCollision(const engine::Vector3& cameraTarget, const engine::Vector3& targetHead,
                          const engine::Vector3& dir, float distance, float& collisionTarget, float& collisionDistance);
    void SetCollisionConfig(const std::string& modeName);
    void Enable(bool status) { Enabled = status; }
    // Layers the camera passes through, for every algorithm and the head-to-target test: colliders
    // that no character or vehicle meets (the traffic lights' invisible stop lines) are no walls.
    void SetIgnoredLayers(uint32_t mask);
    float GetRaycastTolerance() const { return Get("RaycastTolerance"); }
    float GetClipSpeed() const { return Get("ClipSpeed"); }
    float GetTargetClipSpeed() const { return Get("TargetClipSpeed"); }
    float GetReturnSpeed() const { return Get("ReturnSpeed"); }
    float GetReturnTargetSpeed() const { return Get("ReturnTargetSpeed"); }
    float GetHeadOffset() const { return Get("HeadOffset"); }
    ViewCollision::CollisionClass GetCollisionClass(const engine::Collider& collider) const;
    ViewCollision* GetCollisionAlgorithm(const std::string& name);
    CollisionConfig* Config() const { return config.Get(); }
    const TargetCollision* Target() const { return targetCollision.get(); }

    engine::Ref<engine::Camera> unityCamera;
    bool Enabled = true;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    float Get(const char* key) const { return config ? config->GetFloat(key) : 0.0f; }
    engine::Camera* Cam();
    void UpdateNearClipPlane(float collisionDistance);

    engine::Ref<CollisionConfig> config;
    CollisionParams params_;
    std::unique_ptr<TargetCollision> targetCollision;
    std::unique_ptr<SimpleCollision> simpleCollision;
    std::unique_ptr<VolumetricCollision> volumetricCollision;
    std::unique_ptr<SphericalCollision> sphericalCollision;
    float standartNeapClipPlane = 0.01f;
    float cameraNearClipPlanes = -1.0f;
    uint32_t ignoredLayers_ = 0;
};
