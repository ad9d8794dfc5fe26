/*
 * Simulates vehicle wheels as rays cast from a rigid body. StepWheels rolls over the
 * grounded-wheel counts and then runs Simulate on each registered wheel, which finds the ground,
 * applies the suspension force, works out the tyre forces within the grip and updates the spin.
 * Slip, compression and spin carry over from one step to the next, so a wheel's result depends on
 * its previous step. OnEnable and OnDisable register and remove the wheel, and engineIndex records
 * its slot in the list.
 */
#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsInternal.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

namespace engine {
namespace {
using namespace physics_detail;

// One turn is 2 pi radians, so 10 radians per second is about 95.5 turns per minute.
constexpr float kRadToRpm = 60.0f / (2.0f * 3.14159265f);

// The nearest solid the wheel may stand on: not its own body, no trigger, no layer the collision
// matrix keeps apart from the wheel's.
struct WheelRay : btCollisionWorld::ClosestRayResultCallback {
    WheelRay(const btVector3& from, const btVector3& to, const btCollisionObject* self, const uint32_t* ignore, int layer)
        : ClosestRayResultCallback(from, to), self(self), ignore(ignore), layer(layer) {
        // The subsimplex cast loses centimetres against the city's kilometre-wide boxes.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    // Replaces Bullet's own group and mask test, so these rules alone decide what the ray can
    // meet.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self) return false;
        const ObjInfo* info = Info(o);
        if (!info || info->kind == Kind::Trigger) return false;
        if (info->kind == Kind::Body && !info->solid) return false;
        return (ignore[layer] & (1u << info->layer)) == 0;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const btScalar f = ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        // Remembers which part of a compound was hit, so that Simulate can name the collider; -1
        // when Bullet gives no part.
        if (m_collisionObject == r.m_collisionObject) child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return f;
    }

    const btCollisionObject* self;
    const uint32_t* ignore;
    int layer;
    int child = -1;
};

// Bullet's convex ray cast is a few millimetres to centimetres off on boxes hundreds of metres
// wide (the city's ground and streets): a box is met again exactly, by slabs in its own frame.
void RefineOnBox(const btVector3& from, const btVector3& to, WheelRay& ray) {
    // Clips the ray a + t * d, with t from 0 to 1, against the box's three pairs of faces. t0 is
    // the latest entry and t1 the earliest exit. Each early return leaves Bullet's hit as it was.
    const btCollisionObject* o = ray.m_collisionObject;
    if (!o || o->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return;
    const auto* box = static_cast<const btBoxShape*>(o->getCollisionShape());
    const btVector3 half = box->getHalfExtentsWithMargin();
    const btTransform inv = o->getWorldTransform().inverse();
    const btVector3 a = inv * from;
    const btVector3 d = inv * to - a;
    float t0 = 0, t1 = 1;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-9f) {
            // The ray runs parallel to these faces, so dividing by d[i] is avoided: it is either
            // between them for its whole length or misses.
            if (std::abs(a[i]) > half[i]) return;
            continue;
        }
        // With half 0.5, a 1 and d -1, ta is 1.5 and tb is 0.5. They are swapped, so the ray
        // enters at 0.5 through the positive face and s is 1.
        float ta = (-half[i] - a[i]) / d[i], tb = (half[i] - a[i]) / d[i];
        float s = -1;
        if (ta > tb) {
            std::swap(ta, tb);
            s = 1;
        }
        if (ta > t0) {
            t0 = ta;
            axis = i;
            sign = s;
        }
        t1 = std::min(t1, tb);
        if (t0 > t1) return;
    }
    if (axis < 0) return;  // starts inside: keep Bullet's answer
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    ray.m_closestHitFraction = t0;
    ray.m_hitPointWorld = from.lerp(to, t0);
    ray.m_hitNormalWorld = o->getWorldTransform().getBasis() * n;
}

// Mass the contact point of the body presents along `dir`.
float EffectiveMass(const btRigidBody& body, const btVector3& rel, const btVector3& dir) {
    // The inverse of the speed change a unit impulse along dir causes at the point, from both
    // pushing and turning the body. A force through the centre of mass meets the full mass;
    // off-centre it meets less. An immovable body gives 0.
    const btVector3 rxd = rel.cross(dir);
    const float k = body.getInvMass() + rxd.dot(body.getInvInertiaTensorWorld() * rxd);
    return k > 1e-9f ? 1.0f / k : 0.0f;
}

}  // namespace

float WheelFrictionCurve::Evaluate(float slip) const {
    slip = std::abs(slip);
    float v;
    // With the default forward curve, slip 0.1 gives 0.5, slip 0.5 gives 0.875 and slip 0.8 or
    // more gives 0.75. The order of the tests keeps both divisions away from zero, even when the
    // two slips are equal.
    if (slip <= extremumSlip) v = extremumSlip > 0 ? extremumValue * slip / extremumSlip : extremumValue;
    else if (slip >= asymptoteSlip) v = asymptoteValue;
    else v = extremumValue + (asymptoteValue - extremumValue) * (slip - extremumSlip) / (asymptoteSlip - extremumSlip);
    return std::max(0.0f, v * stiffness);
}

// engineIndex keeps its default of -1, so the copy is not in the wheel list until it is enabled
// itself.
WheelCollider::WheelCollider(const WheelCollider& o)
    : Behaviour(o),
      center(o.center),
      radius(o.radius),
      mass(o.mass),
      suspensionDistance(o.suspensionDistance),
      suspensionSpring(o.suspensionSpring),
      forwardFriction(o.forwardFriction),
      sidewaysFriction(o.sidewaysFriction),
      motorTorque(o.motorTorque),
      brakeTorque(o.brakeTorque),
      steerAngle(o.steerAngle) {}

WheelCollider::~WheelCollider() {
    // A wheel still in the list must leave it here, or StepWheels would call a dead pointer.
    if (engineIndex != static_cast<size_t>(-1))
        if (Impl* impl = Find()) impl->RemoveWheel(*this);
}

// spinAngle_ is left alone, so the wheel keeps its visible turn across a disable and enable.
void WheelCollider::Reset() {
    grounded_ = false;
    hadContact_ = false;
    angularVelocity_ = 0;
    compression_ = 0;
    extension_ = -1;
    slipRatio_ = slipAngle_ = 0;
    hit_ = WheelHit{};
}

void WheelCollider::OnEnable() {
    Reset();
    Current().AddWheel(*this);
}

void WheelCollider::OnDisable() {
    if (Impl* impl = Find()) impl->RemoveWheel(*this);
    Reset();
}

float WheelCollider::rpm() const { return angularVelocity_ * kRadToRpm; }

Rigidbody* WheelCollider::attachedRigidbody() const { return GetComponentInParent<Rigidbody>(); }

void WheelCollider::GetWorldPose(Vector3& pos, Quaternion& quat) const {
    const Transform& t = transform();
    const float travel = std::max(0.0f, suspensionDistance);
    const float x = extension_ < 0 ? travel : std::min(extension_, travel);
    pos = t.TransformPoint(center) - t.Up() * x;
    // Read from right to left: spin about the axle, then steer about the up axis, then the
    // object's own rotation.
    quat = t.Rotation() * Quaternion::AngleAxis(steerAngle, Vector3::Up()) * Quaternion::AngleAxis(spinAngle_, Vector3::Right());
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

// Needs dt above zero, since speeds and stopping forces are divided by it. Forces are only added
// to the body here; the solver turns them into motion later in the step.
void WheelCollider::Simulate(Impl& impl, float dt) {
    Rigidbody* rb = attachedRigidbody();
    BodyState* bs = rb ? rb->State() : nullptr;
    const float r = std::max(1e-3f, radius);
    const float travel = std::max(0.0f, suspensionDistance);
    // The inertia of a solid disc, half m r squared: 20 kg at 0.35 m gives 1.225. The floors on
    // this and on r keep later divisions finite.
    const float inertia = std::max(1e-4f, 0.5f * std::max(0.0f, mass) * r * r);
    const float brake = std::max(0.0f, brakeTorque);
    // Free spin: the wheel's own torques alone, with the brake stopping it without reversing.
    auto spinFree = [&](float groundTorque) {
        angularVelocity_ += (motorTorque - groundTorque) / inertia * dt;
        // The most speed the brake can remove in this step: torque 49 on inertia 1.225 over 0.02 s
        // gives 0.8 radians per second.
        const float b = brake / inertia * dt;
        angularVelocity_ = std::abs(angularVelocity_) <= b ? 0.0f : angularVelocity_ - std::copysign(b, angularVelocity_);
    };
    if (!bs || !bs->body || !bs->inWorld || rb->IsKinematic()) {
        grounded_ = hadContact_ = false;
        extension_ = -1;
        return;
    }
    btRigidBody& body = *bs->body;
    if (!body.isActive()) {
        // A resting body stays asleep until its wheels are asked to drive.
        if (motorTorque == 0) return;
        body.activate();
    }

    const Transform& t = transform();
    const Vector3 up = t.Up();
    const Vector3 origin = t.TransformPoint(center);
    // Reaches the bottom of the tyre at full extension.
    const float length = travel + r;
    const btVector3 from = Bt(origin);
    const btVector3 to = Bt(origin - up * length);
    WheelRay ray(from, to, &body, impl.ignore, gameObject().Layer());
    impl.world.rayTest(from, to, ray);
    if (ray.hasHit()) RefineOnBox(from, to, ray);
    if (!ray.hasHit()) {
        grounded_ = hadContact_ = false;
        extension_ = -1;
        compression_ = 0;
        spinFree(0);
        spinAngle_ = std::fmod(spinAngle_ + angularVelocity_ * dt * Mathf::Rad2Deg, 360.0f);
        return;
    }

    // With travel 0.3 and r 0.35 the ray is 0.65 long. A hit at fraction 0.8 lies 0.52 away, so
    // the extension is 0.17 and the compression 0.13, worth 4550 newtons from the default spring.
    // A hit closer than r counts as fully compressed.
    const float distance = ray.m_closestHitFraction * length;
    extension_ = std::clamp(distance - r, 0.0f, travel);
    const float c = travel - extension_;
    // On first contact there is no earlier compression to compare with; using the stored 0 would
    // give a large false damper force on landing.
    const float cSpeed = hadContact_ ? (c - compression_) / dt : 0.0f;
    compression_ = c;
    hadContact_ = true;
    grounded_ = true;
    // Counted for the next step, so that wheels of one body share the same total whatever order
    // they run in.
    ++bs->wheelsGroundedNext;
    const float fz = std::max(0.0f, suspensionSpring.spring * c + suspensionSpring.damper * cSpeed);

    const btVector3 point = ray.m_hitPointWorld;
    btVector3 normal = ray.m_hitNormalWorld;
    // A zero normal cannot be normalised, so the wheel's up axis stands in.
    if (normal.length2() < 1e-12f) normal = Bt(up);
    normal.normalize();
    const btVector3 rel = point - body.getCenterOfMassPosition();
    body.applyForce(Bt(up * fz), rel);

    // The tyre's frame on the ground.
    const Quaternion steer = t.Rotation() * Quaternion::AngleAxis(steerAngle, Vector3::Up());
    btVector3 fwd = Bt(steer * Vector3::Forward());
    btVector3 side = Bt(steer * Vector3::Right());
    // Removing the part along the normal lays both axes on the ground. If either nearly vanishes,
    // the wheel is lying flat to it and the tyre forces are skipped.
    fwd -= normal * fwd.dot(normal);
    side -= normal * side.dot(normal);
    const bool frame = fwd.length2() > 1e-8f && side.length2() > 1e-8f;
    if (frame) {
        fwd.normalize();
        side.normalize();
    }
    btVector3 v = body.getVelocityInLocalPoint(rel);
    const btRigidBody* ground = btRigidBody::upcast(ray.m_collisionObject);
    // Slip is measured against the ground's own motion, so a wheel on a moving platform sees only
    // the difference.
    if (ground) v -= ground->getVelocityInLocalPoint(point - ground->getCenterOfMassPosition());

    float fx = 0, fy = 0;
    if (frame) {
        // Each wheel answers for its part of the mass: 1200 kg over four grounded wheels is 300
        // each. Otherwise together they would overcorrect the same motion. The count is the
        // previous step's and may be 0, hence the minimum of 1.
        const float share = static_cast<float>(std::max(1, bs->wheelsGrounded));
        const float vLong = v.dot(fwd);
        const float vLat = v.dot(side);
        const float mLong = EffectiveMass(body, rel, fwd) / share;
        const float mLat = EffectiveMass(body, rel, side) / share;
        // Rolling: the motor pushes; the brake holds the rolling back up to its torque.
        const float motorForce = motorTorque / r;
        // The force that would bring the rolling speed to zero in one step. At 1 m/s, 300 kg and
        // 0.02 s it is -15000 newtons; without motor torque, a brake of 350 on a 0.35 m wheel
        // limits it to -1000. With no brake, fx is just the motor force.
        const float stop = -vLong * mLong / dt;
        fx = motorForce + std::clamp(stop - motorForce, -brake / r, brake / r);
        // Would cancel all sideways speed in one step; the grip limit below decides how much of it
        // is kept.
        fy = -vLat * mLat / dt;
        // A rolling tyre holds up to the curve's peak; a slipping one gets the curve at its slip.
        const float gripX = forwardFriction.Evaluate(std::max(std::abs(slipRatio_), forwardFriction.extremumSlip)) * fz;
        const float gripY = sidewaysFriction.Evaluate(std::max(slipAngle_, sidewaysFriction.extremumSlip)) * fz;
        // Both directions share one grip ellipse.
        const float ex = gripX > 0 ? fx / gripX : (fx != 0 ? 1e9f : 0.0f);
        const float ey = gripY > 0 ? fy / gripY : (fy != 0 ? 1e9f : 0.0f);
        const float e = std::sqrt(ex * ex + ey * ey);
        const bool saturatedX = std::abs(ex) > 1.0f;
        // Scales both forces alike, keeping their direction in the ellipse: ratios 0.6 and 1.2
        // give e of about 1.34, so both forces shrink by that factor.
        if (e > 1.0f) {
            fx /= e;
            fy /= e;
        }
        if (!saturatedX && e <= 1.0f) {
            // Matches the ground speed expected after this step's force, not the speed before it.
            angularVelocity_ = (vLong + fx / std::max(mLong, 1e-6f) * dt) / r;  // rolls with the ground
        } else {
            spinFree(fx * r);  // spins up or locks against the ground's pull
        }
        const float surface = angularVelocity_ * r;
        // The floors under the speeds keep slip from blowing up near standstill: a sideways drift
        // of 0.1 m/s with no rolling reads as about 0.2 radians.
        slipRatio_ = (surface - vLong) / std::max(std::abs(vLong), 1.0f);
        slipAngle_ = std::atan2(std::abs(vLat), std::max(std::abs(vLong), 0.5f));
        body.applyForce(fwd * fx + side * fy, rel);
        if (ground && !ground->isStaticOrKinematicObject()) {
            auto* g = const_cast<btRigidBody*>(ground);
            // A dynamic body underneath takes the equal and opposite force, and must be awake to
            // respond to it.
            g->activate();
            g->applyForce(-(Bt(up * fz) + fwd * fx + side * fy), point - g->getCenterOfMassPosition());
        }
    }
    // Wrapping keeps the angle small, so float precision does not fade on a long drive.
    spinAngle_ = std::fmod(spinAngle_ + angularVelocity_ * dt * Mathf::Rad2Deg, 360.0f);

    hit_.point = En(point);
    hit_.normal = En(normal);
    hit_.forwardDir = En(fwd);
    hit_.sidewaysDir = En(side);
    hit_.force = fz;
    hit_.forwardSlip = slipRatio_;
    hit_.sidewaysSlip = slipAngle_;
    hit_.collider = nullptr;
    if (ColliderState* cs = ColliderOf(Info(ray.m_collisionObject), ray.child)) hit_.collider = cs->collider;
}

namespace physics_detail {

void Impl::AddWheel(WheelCollider& w) {
    // Adding a wheel that already has a slot does nothing.
    if (w.engineIndex != static_cast<size_t>(-1)) return;
    w.engineIndex = wheels.size();
    wheels.push_back(&w);
}

void Impl::RemoveWheel(WheelCollider& w) {
    const size_t i = w.engineIndex;
    if (i == static_cast<size_t>(-1) || i >= wheels.size() || wheels[i] != &w) return;
    // The last wheel fills the gap, so removal takes constant time but changes the running order.
    // Removing slot 1 of 4 moves the wheel in slot 3 there, and its engineIndex must follow.
    if (i + 1 != wheels.size()) {
        wheels[i] = wheels.back();
        wheels[i]->engineIndex = i;
    }
    wheels.pop_back();
    w.engineIndex = static_cast<size_t>(-1);
}

void Impl::StepWheels(float dt) {
    if (wheels.empty()) return;
    for (auto& b : bodies) {
        // Must run before any wheel is simulated, since Simulate reads wheelsGrounded and adds to
        // wheelsGroundedNext.
        b->wheelsGrounded = b->wheelsGroundedNext;
        b->wheelsGroundedNext = 0;
    }
    for (size_t i = 0; i < wheels.size(); ++i) wheels[i]->Simulate(*this, dt);
}

}  // namespace physics_detail
}  // namespace engine
