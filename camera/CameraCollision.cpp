/*
 * Shortens the third-person camera's distance so that scenery does not come between it and the
 * character. ProcessCollision first pulls the look-at point towards the head when something blocks
 * that short line, then sends the chosen algorithm backwards from there to find how far the camera
 * may stand, and finally picks a near clip plane for that distance. The algorithms differ only in
 * how they gather hits; they share one classification of colliders and one rule for turning hits
 * into a distance. Settings come from the CollisionConfig through small per-frame caches, and
 * Awake must have built the algorithms before any of them can run.
 */
#include "camera/CameraCollision.h"

#include <algorithm>
#include <span>

#include "camera/CameraManager.h"
#include "camera/TransparencyManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

using engine::Collider;
using engine::Physics;
using engine::Quaternion;
using engine::RaycastHit;
using engine::Ref;
using engine::Vector3;

namespace {

// Nearest first: callers take the first blocking hit as the obstacle, and the volumetric algorithm
// merges the hits of several rays, which are not in order between them.
void SortByDistance(std::vector<RaycastHit>& hits) {
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

// A vector too short to have a direction gives zero instead of a division by almost nothing.
// CalculateTarget and the volumetric cast test for that zero and skip the ray.
Vector3 NormalizedOrZero(const Vector3& v) {
    const float len = v.Magnitude();
    return len > Vector3::kEpsilon ? v / len : Vector3::Zero();
}

}  // namespace

// Re-reads the settings at most once per frame and fixed step, sparing the lookups by name on
// repeated calls. A setting changed after the first call in a frame is therefore seen only when
// either counter moves on.
const CollisionParams& CollisionParams::Refresh(const CollisionConfig* config) {
    const engine::TimeState& time = engine::World::Current().Time();
    if (time.frameCount == frame_ && time.fixedStepCount == step_) return *this;
    frame_ = time.frameCount;
    step_ = time.fixedStepCount;
    if (!config) {
        *this = CollisionParams{};
        // The assignment above also overwrote the two stamps, so they are put back; otherwise the
        // cache would not count as fresh for this frame.
        frame_ = time.frameCount;
        step_ = time.fixedStepCount;
        return *this;
    }
    minDistance = config->GetFloat("MinDistance");
    raycastTolerance = config->GetFloat("RaycastTolerance");
    sphereCastRadius = config->GetFloat("SphereCastRadius");
    sphereCastTolerance = config->GetFloat("SphereCastTolerance");
    targetSphereRadius = config->GetFloat("TargetSphereRadius");
    coneSegments = config->GetFloat("ConeSegments");
    coneRadius = config->GetVector2("ConeRadius");
    ignoreTag = config->GetString("IgnoreCollisionTag");
    transparentTag = config->GetString("TransparentCollisionTag");
    algorithm = config->GetSelection("CollisionAlgorithm");
    return *this;
}

// ---- classes of colliders

bool IgnoreCollision::IsWorkingForCurrentCamera() const {
    // An empty list means every camera mode. With a non-empty list and no current mode the answer
    // is false, so the component then does not exempt its collider.
    if (NeededCameraMods.empty()) return true;
    CameraManager* manager = CameraManager::Instance();
    CameraMode* mode = manager ? manager->GetCurrentCameraMode() : nullptr;
    return mode && std::find(NeededCameraMods.begin(), NeededCameraMods.end(), mode->Type()) != NeededCameraMods.end();
}

// The order of the tests is the precedence: a trigger never blocks whatever its tags, and ignore
// wins over transparent when a collider has both. A component or a tag is enough for either class,
// and an empty tag name switches that tag test off.
ViewCollision::CollisionClass ViewCollision::GetCollisionClass(const Collider& collider, const std::string& ignoreTag,
                                                               const std::string& transparentTag) {
    if (collider.IsTrigger()) return CollisionClass::Trigger;
    const engine::GameObject& go = collider.gameObject();
    const IgnoreCollision* ignore = go.GetComponent<IgnoreCollision>();
    if ((ignore && ignore->IsWorkingForCurrentCamera()) || (!ignoreTag.empty() && go.CompareTag(ignoreTag)))
        return CollisionClass::Ignore;
    if (go.GetComponent<TransparentCollision>() || (!transparentTag.empty() && go.CompareTag(transparentTag)))
        return CollisionClass::IgnoreTransparent;
    return CollisionClass::Collision;
}

void ViewCollision::UpdateTransparency(const Collider& collider) {
    TransparencyManager::Instance()->UpdateObject(collider.gameObject());
}

// Turns the hits into a camera distance: the nearest blocking hit less the margin, or the full
// distance if nothing blocks. For example, a wall at 3 with margin 0.2 and distance 5 gives 2.8.
float ViewCollision::Resolve(std::vector<RaycastHit>& hits, float margin, float distance) const {
    SortByDistance(hits);
    float result = distance;
    const CollisionParams& p = P();
    const std::string& ignoreTag = p.ignoreTag;
    const std::string& transparentTag = p.transparentTag;
    bool blocked = false;
    // The loop goes on after the first blocking hit so that transparent colliders behind it are
    // still reported to the TransparencyManager.
    for (const RaycastHit& hit : hits) {
        const Collider* c = hit.collider.Get();
        if (!c) continue;
        switch (GetCollisionClass(*c, ignoreTag, transparentTag)) {
            case CollisionClass::Collision:
                if (!blocked) {
                    blocked = true;
                    result = hit.distance - margin;
                }
                break;
            case CollisionClass::IgnoreTransparent:
                UpdateTransparency(*c);
                break;
            default:
                break;
        }
    }
    const float minDistance = p.minDistance;
    if (result < minDistance) result = minDistance;
    // The upper limit is applied last and so wins over the minimum: with a minimum of 1 and a
    // requested distance of 0.5 the result is 0.5.
    if (result > distance) result = distance;
    return result;
}

// A bit set in ignoredLayers takes that layer out of the casts altogether, so its colliders
// neither block nor turn transparent.
uint32_t ViewCollision::CastLayers() const { return Physics::DefaultRaycastLayers & ~ignoredLayers; }

// ---- the algorithms

float SimpleCollision::Process(const Vector3& start, const Vector3& dir, float distance) {
    const float tolerance = P().raycastTolerance;
    // dir points from the camera to the target, so the ray runs along its opposite, from the
    // target out to the camera.
    ray = engine::Ray(start, NormalizedOrZero(-dir));
    hits = Physics::RaycastAll(ray, distance + tolerance, CastLayers());
    return Resolve(hits, tolerance, distance);
}

float SphericalCollision::Process(const Vector3& start, const Vector3& dir, float distance) {
    const CollisionParams& p = P();
    const float r = p.sphereCastRadius;
    const float tolerance = p.sphereCastTolerance;
    Vector3 origin = start + dir * r;
    const Vector3 back = NormalizedOrZero(-dir);
    bool inside = false;
    {
        // Only colliders of the blocking class count here. Touching a trigger, an ignored or a
        // transparent collider at the start does not switch from the sphere sweep to the thin ray.
        for (Collider* c : Physics::OverlapSphere(origin, r, CastLayers()))
            if (c && GetCollisionClass(*c, p.ignoreTag, p.transparentTag) == CollisionClass::Collision) {
                inside = true;
                break;
            }
    }
    if (inside) {
        origin = origin + dir * r;
        ray = engine::Ray(origin, back);
        hits = Physics::RaycastAll(ray, distance - r + tolerance, CastLayers());
    } else {
        ray = engine::Ray(origin, back);
        hits = Physics::SphereCastAll(ray, r, r + distance, CastLayers());
    }
    return Resolve(hits, tolerance, distance);
}

VolumetricCollision::VolumetricCollision(CollisionConfig& config) : ViewCollision(config) {
    hits.reserve(40);
    for (auto& r : rays) r = engine::Ray(Vector3::Zero(), Vector3::Zero());
}

float VolumetricCollision::Process(const Vector3& start, const Vector3& dir, float distance) {
    static const std::array<Vector3, 4> kAxes = {Vector3::Left(), Vector3::Forward(), Vector3::Right(), Vector3::Back()};
    const CollisionParams& p = P();
    const float tolerance = p.raycastTolerance;
    // Perpendicular to dir, and shorter the steeper the view: its length is 1 for a level unit dir
    // and 0 for a vertical one, where the ring of origins shrinks to the start point.
    const Vector3 c = Vector3::Cross(dir, Vector3::Up());
    const engine::Vector2 cone = p.coneRadius;
    const int segments = std::min(static_cast<int>(p.coneSegments), maxRays);
    Vector3 lastD = Vector3::Zero();
    for (int i = 0; i < segments; ++i) {
        // Spreads the segments evenly around the view line: with 8 segments, i = 2 gives 2 / 8 *
        // 360 = 90 degrees.
        const Quaternion q = Quaternion::AngleAxis(static_cast<float>(i) / static_cast<float>(segments) * 360.0f, dir);
        const Vector3 origin = start + q * (c * cone.x);
        const Vector3 end = start - dir * distance + q * (c * cone.y);
        lastD = end - origin;
        // The origin moves for every segment; only the first four get a direction (their own plus a
        // world axis), the rest keep the zero direction they were made with and find nothing.
        Vector3 direction = rays[i].direction;
        if (i < 4) direction = NormalizedOrZero(lastD + kAxes[i]);
        rays[i] = engine::Ray(origin, direction);
    }
    hits.clear();
    // The last segment's length serves for all, because turning c about dir does not change it.
    // With a level unit dir, distance 4 and cone radii 1 and 4, each is sqrt(4 * 4 + 3 * 3) = 5.
    const float length = tolerance + lastD.Magnitude();
    for (const engine::Ray& r : rays) {
        if (r.direction.SqrMagnitude() == 0.0f) continue;  // a zero direction casts nothing
        const int n = Physics::RaycastNonAlloc(r, std::span<RaycastHit>(currentHits), length, CastLayers());
        // currentHits is reused by the next ray, so its first n entries are copied out before that
        // cast overwrites them.
        hits.insert(hits.end(), currentHits.begin(), currentHits.begin() + n);
    }
    return Resolve(hits, tolerance - offset, distance);
}

float TargetCollision::CalculateTarget(const Vector3& head, const Vector3& target) {
    const CollisionParams& p = params_.Refresh(config.Get());
    const float r = p.targetSphereRadius;
    const Vector3 n = NormalizedOrZero(target - head);
    hits.clear();
    if (n.SqrMagnitude() > 0.0f) {
        // The ray is r + 1 long whatever the head-to-target distance: obstacles farther than that
        // along the line are not looked for.
        const int count = Physics::RaycastNonAlloc(engine::Ray(head, n), std::span<RaycastHit>(currentHits), r + 1.0f,
                                                   Physics::AllLayers & ~ignoredLayers);
        hits.assign(currentHits.begin(), currentHits.begin() + count);
    }
    if (hits.empty()) return 1.0f;
    SortByDistance(hits);
    const std::string& ignoreTag = p.ignoreTag;
    const std::string& transparentTag = p.transparentTag;
    for (const RaycastHit& hit : hits) {
        const Collider* c = hit.collider.Get();
        if (!c || ViewCollision::GetCollisionClass(*c, ignoreTag, transparentTag) != ViewCollision::CollisionClass::Collision)
            continue;
        const float length = Vector3::Distance(head, target);
        // The ray can reach past the target, so an obstacle behind it may give more than 1, and
        // one nearer than the radius gives less than 0; the clamp covers both.
        return length > 0.0f ? engine::Mathf::Clamp01((hit.distance - r) / length) : 0.0f;
    }
    return 1.0f;
}

// ---- the component

CameraCollision* CameraCollision::LocateInstance() {
    CameraCollision* found = engine::FindObjectOfType<CameraCollision>(true);
    if (found) found->RegisterInstance();
    return found;
}

void CameraCollision::Awake() {
    RegisterInstance();
    Enabled = true;
    config = GetComponent<CollisionConfig>();
    if (!config) {
        engine::Log::Error("CameraCollision: no CollisionConfig on " + gameObject().Name() + "; one is added");
        config = gameObject().AddComponent<CollisionConfig>();
    }
    // Each algorithm is built on the config, so this has to follow the fallback that adds a
    // missing one.
    targetCollision = std::make_unique<TargetCollision>(*config);
    simpleCollision = std::make_unique<SimpleCollision>(*config);
    sphericalCollision = std::make_unique<SphericalCollision>(*config);
    volumetricCollision = std::make_unique<VolumetricCollision>(*config);
    // Passes on a mask that was set before the algorithms existed.
    SetIgnoredLayers(ignoredLayers_);
}

void CameraCollision::Start() {
    standartNeapClipPlane = Get("NearClipPlane");
    if (engine::Camera* cam = Cam()) {
        cam->SetNearClipPlane(standartNeapClipPlane);
        cameraNearClipPlanes = standartNeapClipPlane;
    }
}

void CameraCollision::OnDestroy() { UnregisterInstance(); }

// Looks the camera up on demand and tries again on later calls while there is none, since the
// CameraManager may not be ready at first.
engine::Camera* CameraCollision::Cam() {
    if (!unityCamera)
        if (CameraManager* m = CameraManager::Instance()) unityCamera = m->UnityCamera.Get();
    return unityCamera.Get();
}

// collisionTarget is the fraction from head to camera target, collisionDistance the allowed
// distance behind the resulting point. When disabled or without a known algorithm, both come back
// as if nothing were in the way.
void CameraCollision::ProcessCollision(const Vector3& cameraTarget, const Vector3& targetHead, const Vector3& dir,
                                       float distance, float& collisionTarget, float& collisionDistance) {
    ViewCollision* algorithm = config ? GetCollisionAlgorithm(params_.Refresh(config.Get()).algorithm) : nullptr;
    if (!Enabled || !algorithm || !targetCollision) {
        collisionTarget = 1.0f;
        collisionDistance = distance;
    } else {
        collisionTarget = targetCollision->CalculateTarget(targetHead, cameraTarget);
        // The view cast must start from the shifted point, so the target is resolved first. A
        // fraction of 0.5 starts it halfway between head and camera target.
        const Vector3 p = cameraTarget * collisionTarget + targetHead * (1.0f - collisionTarget);
        collisionDistance = algorithm->Process(p, dir, distance);
    }
    // Also runs when collision is off, so that a near plane switched for a close camera returns to
    // the standard one.
    UpdateNearClipPlane(collisionDistance);
}

void CameraCollision::UpdateNearClipPlane(float collisionDistance) {
    const float wanted = collisionDistance < DistanceToSwitchNearClipPlanes ? LowDistanceNearClipPlanes : standartNeapClipPlane;
    if (wanted == cameraNearClipPlanes) return;
    if (engine::Camera* cam = Cam()) {
        cam->SetNearClipPlane(wanted);
        // Recorded only once a camera has taken the value; with no camera, the next call tries
        // again.
        cameraNearClipPlanes = wanted;
    }
}

void CameraCollision::SetIgnoredLayers(uint32_t mask) {
    ignoredLayers_ = mask;  // kept for the algorithms made later, when set before Awake
    for (ViewCollision* v : {static_cast<ViewCollision*>(simpleCollision.get()), static_cast<ViewCollision*>(sphericalCollision.get()),
                             static_cast<ViewCollision*>(volumetricCollision.get())})
        if (v) v->ignoredLayers = mask;
    if (targetCollision) targetCollision->ignoredLayers = mask;
}

// Parameters already cached in this frame stay in use until the next frame or fixed step.
void CameraCollision::SetCollisionConfig(const std::string& modeName) {
    if (config) config->SetCameraMode(modeName);
}

// Reads the tags straight from the config, not from the per-frame cache. Without a config both
// tags are empty and only the marker components decide.
ViewCollision::CollisionClass CameraCollision::GetCollisionClass(const Collider& collider) const {
    const std::string ignoreTag = config ? config->GetString("IgnoreCollisionTag") : std::string();
    const std::string transparentTag = config ? config->GetString("TransparentCollisionTag") : std::string();
    return ViewCollision::GetCollisionClass(collider, ignoreTag, transparentTag);
}

// Names are matched exactly; an unknown one gives null, which ProcessCollision treats as no
// collision.
ViewCollision* CameraCollision::GetCollisionAlgorithm(const std::string& name) {
    if (name == "Simple") return simpleCollision.get();
    if (name == "Spherical") return sphericalCollision.get();
    if (name == "Volumetric") return volumetricCollision.get();
    return nullptr;
}
