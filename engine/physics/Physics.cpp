/*
 * Answers ray, sphere sweep and overlap queries against the Bullet world, and holds the gravity
 * and layer settings. A query first goes through Ready, which syncs the world, then runs a Bullet
 * test whose callback filters by layer and maps Bullet objects back to colliders. Casts pass their
 * hits to a HitCollector, which keeps the nearest or one per collider; overlaps gather colliders
 * with a per-query mark. The settings functions write to Impl and wake bodies so that the change
 * takes effect.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {
namespace {
using namespace physics_detail;

// Hits closer to the start than this count as starting inside the collider: not reported.
constexpr float kStartInside = 1e-4f;

Impl& Ready() {
    Impl& impl = Current();
    impl.SyncIfNeeded();
    return impl;
}

bool LayerIn(uint32_t mask, const ColliderState* cs) { return (mask & (1u << cs->collider->gameObject().Layer())) != 0; }

// A coarse filter run before the shape tests. A body passes whatever its layer, since its
// colliders may sit on different layers; the hit handlers then test the collider actually struck.
// Objects without info are skipped.
bool ObjectMayMatch(const btCollisionObject* obj, uint32_t mask) {
    const ObjInfo* info = Info(obj);
    if (!info) return false;
    if (info->kind != Kind::Body) return LayerIn(mask, info->collider);
    return true;  // a body's children are tested one by one
}

// A ray end that stays inside the world's bounds, so an unlimited ray keeps its precision.
float ClipLength(Impl& impl, const btVector3& from, float maxDistance) {
    // Short casts skip the bounds lookup and keep their exact length.
    if (maxDistance <= 10000.0f) return maxDistance;
    btVector3 mn, mx;
    impl.broadphase.getBroadphaseAabb(mn, mx);
    // Takes the farther bound on each axis, so the diagonal reaches past every corner. From the
    // centre of bounds of +-100 that is about 173.2, plus 1 for margin. An infinite distance thus
    // becomes finite, which the fraction arithmetic needs.
    const btVector3 far(std::max(std::abs(from.x() - mn.x()), std::abs(from.x() - mx.x())),
                        std::max(std::abs(from.y() - mn.y()), std::abs(from.y() - mx.y())),
                        std::max(std::abs(from.z() - mn.z()), std::abs(from.z() - mx.z())));
    return std::min(maxDistance, far.length() + 1.0f);
}

RaycastHit MakeHit(ColliderState* cs, const btVector3& point, const btVector3& normal, float distance, int triangle) {
    RaycastHit h;
    h.point = En(point);
    // A zero normal is passed through, since normalizing it would divide by zero.
    h.normal = En(normal.length2() > 0 ? normal.normalized() : normal);
    h.distance = distance;
    h.triangleIndex = triangle;
    h.collider = cs->collider;
    // Without an owning body the hit's rigidbody keeps its default.
    if (cs->owner) h.rigidbody = cs->owner->rb;
    return h;
}

// Collects the nearest hit, or every hit (one per collider, the nearest of each).
class HitCollector {
public:
    HitCollector(bool all, size_t limit, uint32_t mask) : all_(all), limit_(limit), mask_(mask) {}

    // Returns the fraction Bullet should clip further tests to.
    float Offer(ColliderState* cs, float fraction, float current, const btVector3& point, const btVector3& normal, float length,
                int triangle) {
        // Returning current means the hit is ignored and the search isn't shortened.
        if (!cs || !LayerIn(mask_, cs)) return current;
        if (fraction * length <= kStartInside) return current;
        const float distance = fraction * length;
        if (!all_) {
            // The first hit is taken even when its fraction equals current, so a hit at the very
            // end of the range, fraction 1, still counts.
            if (fraction >= current && best_.collider) return current;
            best_ = MakeHit(cs, point, normal, distance, triangle);
            // Shortens the search to this hit, so Bullet can skip what lies behind it.
            return fraction;
        }
        // A mesh can report many triangles, so a collider already listed only has its entry
        // replaced by a nearer hit. The unchanged fraction keeps colliders farther along in reach.
        for (RaycastHit& h : hits_)
            if (h.collider.Get() == cs->collider) {
                if (distance < h.distance) h = MakeHit(cs, point, normal, distance, triangle);
                return current;
            }
        // Once full, new colliders are dropped, so a capped query keeps the first ones met, which
        // need not be the nearest. The list is in no distance order.
        if (hits_.size() < limit_) hits_.push_back(MakeHit(cs, point, normal, distance, triangle));
        return current;
    }

    bool HasBest() const { return static_cast<bool>(best_.collider); }
    RaycastHit& Best() { return best_; }
    std::vector<RaycastHit>& Hits() { return hits_; }

private:
    bool all_;
    size_t limit_;
    uint32_t mask_;
    RaycastHit best_;
    std::vector<RaycastHit> hits_;
};

// Translates Bullet's ray results into calls to Offer. The length must be that of the segment from
// start to end, because Offer multiplies fractions by it to get distances.
struct RayCallback : btCollisionWorld::RayResultCallback {
    RayCallback(HitCollector& c, uint32_t mask, const btVector3& from, const btVector3& to, float length)
        : collector(c), mask(mask), from(from), to(to), length(length) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectMayMatch(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const ObjInfo* info = Info(r.m_collisionObject);
        // Shapes without parts give no shape info, hence -1. For a body's compound shape Bullet
        // puts the child's index in this field, and ColliderOf uses it to find the collider.
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        // A local normal needs only the object's rotation, not its position.
        const btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        const btVector3 point = from.lerp(to, r.m_hitFraction);
        // On a body the index names a child, so it isn't reported as a triangle.
        const int triangle = info && info->kind != Kind::Body ? index : -1;
        const float next = collector.Offer(ColliderOf(info, index), r.m_hitFraction, m_closestHitFraction, point, normal, length, triangle);
        // In collect-all mode Offer returns the fraction unchanged, so this branch is taken only
        // by nearest-hit queries.
        if (next < m_closestHitFraction) {
            m_closestHitFraction = next;
            m_collisionObject = r.m_collisionObject;
        }
        return m_closestHitFraction;
    }

    HitCollector& collector;
    uint32_t mask;
    btVector3 from, to;
    float length;
};

// The sweep's counterpart of RayCallback. Fractions measure the travel of the sphere's centre, so
// the reported distance is how far the sphere moved, not how far away the contact point is.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    SweepCallback(HitCollector& c, uint32_t mask, float length) : collector(c), mask(mask), length(length) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectMayMatch(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const ObjInfo* info = Info(r.m_hitCollisionObject);
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const btVector3 normal =
            normalInWorldSpace ? r.m_hitNormalLocal : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        const int triangle = info && info->kind != Kind::Body ? index : -1;
        // Despite its name, m_hitPointLocal is in world space for Bullet's convex sweeps, so it
        // needs no conversion.
        m_closestHitFraction = collector.Offer(ColliderOf(info, index), r.m_hitFraction, m_closestHitFraction, r.m_hitPointLocal,
                                               normal, length, triangle);
        return m_closestHitFraction;
    }

    HitCollector& collector;
    uint32_t mask;
    float length;
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const btCollisionObject* self, uint32_t mask, uint32_t mark) : self(self), mask(mask), mark(mark) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return obj != self && ObjectMayMatch(obj, mask);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0, const btCollisionObjectWrapper* w1, int,
                             int i1) override {
        // Bullet also reports pairs that are close but still apart; a positive distance is a gap,
        // while touching at 0 counts.
        if (cp.getDistance() > 0) return 0;
        // The probe can arrive on either side, and the child index must be taken from the other
        // object's side.
        const bool selfFirst = w0->getCollisionObject() == self;
        const btCollisionObjectWrapper* other = selfFirst ? w1 : w0;
        ColliderState* cs = ColliderOf(Info(other->getCollisionObject()), selfFirst ? i1 : i0);
        // One collider can yield several contact points. The mark stamped on it below lets it into
        // the list once per query without a search.
        if (!cs || !LayerIn(mask, cs) || cs->queryMark == mark) return 0;
        cs->queryMark = mark;
        found.push_back(cs->collider);
        return 0;
    }

    const btCollisionObject* self;
    uint32_t mask;
    uint32_t mark;
    std::vector<Collider*> found;
};

// Returns whether the cast ran, not whether it hit; callers ask the collector for that. A zero
// direction is refused, and the negated comparison also turns away a NaN distance.
bool RayQuery(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t mask, HitCollector& collector) {
    const Vector3 dir = direction.Normalized();
    if (dir.SqrMagnitude() == 0 || !(maxDistance > 0)) return false;
    Impl& impl = Ready();
    const btVector3 from = Bt(origin);
    const float length = ClipLength(impl, from, maxDistance);
    // The direction has unit length, so a hit at fraction f lies f * length from the origin.
    const btVector3 to = from + Bt(dir) * length;
    RayCallback cb(collector, mask, from, to, length);
    impl.world.rayTest(from, to, cb);
    return true;
}

bool SweepQuery(const Vector3& origin, float radius, const Vector3& direction, float maxDistance, uint32_t mask, HitCollector& collector) {
    const Vector3 dir = direction.Normalized();
    if (dir.SqrMagnitude() == 0 || !(maxDistance > 0) || !(radius > 0)) return false;
    Impl& impl = Ready();
    const btVector3 from = Bt(origin);
    // The radius is added because the sphere's centre may have to pass the bounds by that much.
    // The minimum below keeps the caller's limit: distance 5 with radius 1 gives length 6 but
    // travel 5.
    const float length = ClipLength(impl, from, maxDistance) + radius;
    const float travel = std::min(maxDistance, length);
    btSphereShape sphere(radius);
    const btTransform start(btQuaternion::getIdentity(), from);
    const btTransform end(btQuaternion::getIdentity(), from + Bt(dir) * travel);
    // Gets the travel rather than the length, since fractions refer to the swept path.
    SweepCallback cb(collector, mask, travel);
    impl.world.convexSweepTest(&sphere, start, end, cb, 0.0f);
    return true;
}

// The probe is never added to the world; contactTest checks it against the objects there. The
// shape is borrowed, so it must live until this returns.
std::vector<Collider*> Overlap(btCollisionShape& shape, const btTransform& pose, uint32_t mask) {
    Impl& impl = Ready();
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    // A fresh mark per query makes the stamps left on colliders by earlier queries stale.
    OverlapCallback cb(&probe, mask, ++impl.queryMark);
    impl.world.contactTest(&probe, cb);
    return std::move(cb.found);
}

}  // namespace

Vector3 Physics::Gravity() { return Current().gravity; }

void Physics::SetGravity(const Vector3& g) {
    Impl& impl = Current();
    impl.gravity = g;
    impl.world.setGravity(Bt(g));
    // Bullet's world setter passes over sleeping bodies, so each body using gravity is given the
    // value here. Waking the non-kinematic ones stops them from resting on under the old gravity.
    for (auto& b : impl.bodies) {
        if (!b->body || !b->rb->UseGravity()) continue;
        b->body->setGravity(Bt(g));
        if (!b->rb->IsKinematic()) b->body->activate(true);
    }
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= LayerMask::kCount || b < 0 || b >= LayerMask::kCount) {
        Log::Error("IgnoreLayerCollision: layer numbers must be between 0 and 31");
        return;
    }
    Impl& impl = Current();
    if (ignore) {
        // Both rows are written so that the table stays symmetric: for layers 3 and 5, row 3 gets
        // bit 5 and row 5 gets bit 3.
        impl.ignore[a] |= 1u << b;
        impl.ignore[b] |= 1u << a;
    } else {
        impl.ignore[a] &= ~(1u << b);
        impl.ignore[b] &= ~(1u << a);
    }
    // Bodies at rest next to each other must look again.
    for (auto& body : impl.bodies)
        if (body->body && !body->rb->IsKinematic()) body->body->activate(true);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    // Layers out of range count as not ignored, with no error logged, unlike in the setter.
    if (a < 0 || a >= LayerMask::kCount || b < 0 || b >= LayerMask::kCount) return false;
    return (Current().ignore[a] & (1u << b)) != 0;
}

void Physics::SyncTransforms() { Ready(); }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
    HitCollector c(false, 1, layerMask);
    // On a miss the caller's hit is left as it was.
    if (!RayQuery(origin, direction, maxDistance, layerMask, c) || !c.HasBest()) return false;
    hit = c.Best();
    return true;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask) {
    // The largest size_t stands for no limit on the number of hits.
    HitCollector c(true, static_cast<size_t>(-1), layerMask);
    RayQuery(ray.origin, ray.direction, maxDistance, layerMask, c);
    return std::move(c.Hits());
}

int Physics::RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance, uint32_t layerMask) {
    if (results.empty()) return 0;
    HitCollector c(true, results.size(), layerMask);
    RayQuery(ray.origin, ray.direction, maxDistance, layerMask, c);
    const auto& hits = c.Hits();
    // The collector was capped at the span's size, so the copy can't run past its end.
    std::copy(hits.begin(), hits.end(), results.begin());
    return static_cast<int>(hits.size());
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, uint32_t layerMask) {
    const Vector3 d = end - start;
    // The vector serves as direction and its length as range, so identical end points give no hit.
    return Raycast(start, d, hit, d.Magnitude(), layerMask);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, uint32_t layerMask) {
    RaycastHit hit;
    return Linecast(start, end, hit, layerMask);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit, float maxDistance,
                         uint32_t layerMask) {
    HitCollector c(false, 1, layerMask);
    if (!SweepQuery(origin, radius, direction, maxDistance, layerMask, c) || !c.HasBest()) return false;
    hit = c.Best();
    return true;
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
    return SphereCast(ray.origin, radius, ray.direction, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Ray& ray, float radius, float maxDistance, uint32_t layerMask) {
    HitCollector c(true, static_cast<size_t>(-1), layerMask);
    SweepQuery(ray.origin, radius, ray.direction, maxDistance, layerMask, c);
    return std::move(c.Hits());
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, uint32_t layerMask) {
    // Written this way to refuse NaN as well as negative radii. Zero is allowed and becomes a tiny
    // sphere, in effect a point test.
    if (!(radius >= 0)) return {};
    btSphereShape shape(std::max(radius, 1e-4f));
    return Overlap(shape, btTransform(btQuaternion::getIdentity(), Bt(position)), layerMask);
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                                           uint32_t layerMask) {
    const Vector3 h{std::abs(halfExtents.x), std::abs(halfExtents.y), std::abs(halfExtents.z)};
    btBoxShape shape(Bt(Vector3::Max(h, Vector3(1e-4f, 1e-4f, 1e-4f))));
    // The margin is at most 0.04, or half the smallest half extent if that is less: a half extent
    // of 0.05 gives 0.025. A margin thicker than the box would distort a thin one.
    shape.setMargin(std::min(0.04f, std::min(h.x, std::min(h.y, h.z)) * 0.5f));
    return Overlap(shape, Bt(center, orientation.Normalized()), layerMask);
}

std::vector<Collider*> Physics::OverlapCapsule(const Vector3& point0, const Vector3& point1, float radius, uint32_t layerMask) {
    if (!(radius >= 0)) return {};
    const Vector3 d = point1 - point0;
    const float length = d.Magnitude();
    const Vector3 mid = (point0 + point1) * 0.5f;
    // Points this close together give no usable direction for the rotation below, and the capsule
    // is practically a sphere.
    if (length < 1e-5f) return OverlapSphere(mid, radius, layerMask);
    // Bullet's capsule height is the distance between the cap centres, so the length goes in
    // without the radius. The shape runs along y, hence the rotation from up to d. Points (0,0,0)
    // and (0,0,4) give a centre at (0,0,2) and height 4.
    btCapsuleShape shape(std::max(radius, 1e-4f), length);
    return Overlap(shape, Bt(mid, Quaternion::FromToRotation(Vector3::Up(), d)), layerMask);
}

bool Physics::CheckSphere(const Vector3& position, float radius, uint32_t layerMask) {
    // Gathers the full list of overlaps before testing it, so it costs as much as OverlapSphere.
    return !OverlapSphere(position, radius, layerMask).empty();
}

}  // namespace engine
