/*
 * Moves an agent over the navigation mesh with a Detour path corridor. SetDestination, SetPath and
 * the re-plans in Advance go through Plan, which fills the corridor. Advance then re-places the
 * agent if needed, steers at the next corner, limits the change of velocity, moves the corridor
 * and hands the result to WriteBack. The methods share one AgentState, whose polygon reference has
 * meaning only together with the mesh id stored beside it. The simulated position lives there too,
 * apart from the transform, and lastWritten tells Advance whether other code moved the object.
 */
#include "engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/nav/NavInternal.h"

namespace engine {

using nav_detail::F;
using nav_detail::MeshState;
using nav_detail::V;

namespace {

// Horizontal distance beyond which an object moved by other code is re-planned from, rather than
// slid along the corridor.
constexpr float kReplanJump = 0.5f;

// Searches a box of size m.reach around p. Detour also reports success when the box holds no
// polygon, so the reference is tested too; on 0 `nearest` is left untouched.
dtPolyRef NearestPoly(MeshState& m, const Vector3& p, const dtQueryFilter& f, Vector3& nearest) {
    dtPolyRef ref = 0;
    float pt[3];
    if (dtStatusFailed(m.query->findNearestPoly(F(p), m.reach, &f, &ref, pt)) || !ref) return 0;
    nearest = V(pt);
    return ref;
}

float HorizontalDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

// init allocates the corridor's polygon buffer and must run before any reset or setCorridor.
NavMeshAgent::NavMeshAgent() : state_(std::make_unique<nav_detail::AgentState>()) { state_->corridor.init(nav_detail::kMaxPathPolys); }

// Copies the settings but not the state: the copy starts without path, polygon or stopped flag,
// and its corridor needs its own init.
NavMeshAgent::NavMeshAgent(const NavMeshAgent& other)
    : Behaviour(other), speed(other.speed), angularSpeed(other.angularSpeed), acceleration(other.acceleration),
      stoppingDistance(other.stoppingDistance), autoBraking(other.autoBraking), updatePosition(other.updatePosition),
      updateRotation(other.updateRotation), areaMask(other.areaMask), state_(std::make_unique<nav_detail::AgentState>()) {
    state_->corridor.init(nav_detail::kMaxPathPolys);
}

NavMeshAgent::~NavMeshAgent() = default;

// Clearing haveLastWritten makes the next Advance place the agent from the transform, and clearing
// poly forces a new search here even if the mesh is the same.
void NavMeshAgent::OnEnable() {
    NavMeshWorld::Current().AddAgent(*this);
    state_->haveLastWritten = false;
    state_->poly = 0;
    // Without any mesh yet (the scene builds it later) there is nothing to complain about.
    EnsureOnMesh(nav_detail::CurrentMesh() != nullptr);
}

// ResetPath comes first because it needs poly to shrink the corridor; the velocity is cleared
// separately since ResetPath keeps it.
void NavMeshAgent::OnDisable() {
    ResetPath();
    state_->velocity = {};
    state_->onMesh = false;
    state_->poly = 0;
}

// Keeps the current polygon if it is still good, otherwise searches around the transform, not
// around the old simulated position. loggedOff holds the error to one until the agent is placed
// again.
bool NavMeshAgent::EnsureOnMesh(bool logIfOff) {
    auto& s = *state_;
    MeshState* m = nav_detail::CurrentMesh();
    if (!m) {
        s.onMesh = false;
        s.poly = 0;
        return false;
    }
    // The id is compared first because a reference from another mesh could pass as valid in this
    // one. isValidPolyRef then catches polygons that were replaced within the same mesh.
    if (s.meshId == m->id && s.poly && m->mesh->isValidPolyRef(s.poly)) return s.onMesh = true;
    dtQueryFilter f;
    nav_detail::MakeFilter(areaMask, f);
    Vector3 nearest;
    s.poly = NearestPoly(*m, transform().Position(), f, nearest);
    s.meshId = m->id;
    s.onMesh = s.poly != 0;
    if (s.onMesh) {
        s.position = nearest;
        s.loggedOff = false;
        // With a path the corridor is left alone, as a reset would throw its polygons away.
        if (!s.hasPath) s.corridor.reset(s.poly, F(s.position));
    } else if (logIfOff && !s.loggedOff) {
        s.loggedOff = true;
        Log::Error("NavMeshAgent on \"" + Name() + "\" is not close enough to the navigation mesh at " + transform().Position().ToString());
    }
    return s.onMesh;
}

// Finds a polygon path from the simulated position and loads it into the corridor. Any failure
// drops the old path as well. Advance calls this with logErrors off, so a re-plan that fails just
// leaves the agent without a path.
bool NavMeshAgent::Plan(const Vector3& target, bool logErrors) {
    auto& s = *state_;
    if (!EnsureOnMesh(false)) {
        if (logErrors)
            Log::Error("SetDestination failed: NavMeshAgent on \"" + Name() + "\" is not on the navigation mesh");
        ResetPath();
        return false;
    }
    MeshState& m = *nav_detail::CurrentMesh();
    dtQueryFilter f;
    nav_detail::MakeFilter(areaMask, f);
    Vector3 end;
    const dtPolyRef endRef = NearestPoly(m, target, f, end);
    if (!endRef) {
        if (logErrors)
            Log::Error("SetDestination failed: destination " + target.ToString() + " of \"" + Name() + "\" is not on the navigation mesh");
        ResetPath();
        return false;
    }
    Vector3 reached;
    bool partial = false;
    if (!nav_detail::FindPolyPath(m, f, s.poly, s.position, end, endRef, m.pathScratch, reached, partial)) {
        if (logErrors) Log::Error("SetDestination failed: no path for \"" + Name() + "\" to " + target.ToString());
        ResetPath();
        return false;
    }
    // reset sets the corridor's start position, setCorridor its polygons and end, so both are
    // needed in this order.
    s.corridor.reset(s.poly, F(s.position));
    s.corridor.setCorridor(F(reached), m.pathScratch.data(), static_cast<int>(m.pathScratch.size()));
    s.hasPath = true;
    s.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    // Keeps the point that was asked for beside the one reached, so a later re-plan aims at the
    // original again and may get closer after the mesh changes.
    s.destination = target;
    s.target = reached;
    s.meshVersion = NavMeshWorld::Current().MeshVersion();
    return true;
}

// An inactive agent is refused before Plan and keeps its state, while a failure inside Plan clears
// the path.
bool NavMeshAgent::SetDestination(const Vector3& target) {
    if (!IsActiveAndEnabled()) {
        Log::Error("SetDestination failed: NavMeshAgent on \"" + Name() + "\" is not active");
        return false;
    }
    return Plan(target, true);
}

// The reference points into the agent's state, so its value can change with later calls; copy it
// to keep it.
const Vector3& NavMeshAgent::destination() const { return state_->hasPath ? state_->destination : state_->position; }

// Takes just the last corner as the destination and plans anew, so the route may differ from the
// given corners.
bool NavMeshAgent::SetPath(const NavMeshPath& path) {
    if (path.status() == NavMeshPathStatus::PathInvalid || path.corners().empty()) {
        ResetPath();
        return false;
    }
    return SetDestination(path.corners().back());
}

// Starts from the simulated position and leaves the agent's own path as it is.
bool NavMeshAgent::CalculatePath(const Vector3& target, NavMeshPath& path) {
    if (!EnsureOnMesh(false)) {
        path.ClearCorners();
        return false;
    }
    return NavMesh::CalculatePath(state_->position, target, areaMask, path);
}

// Shrinks the corridor to the current polygon. Velocity stays, so an agent that was moving slows
// down through Advance instead of halting at once.
void NavMeshAgent::ResetPath() {
    auto& s = *state_;
    s.hasPath = false;
    s.status = NavMeshPathStatus::PathInvalid;
    s.desiredVelocity = {};
    if (s.poly) s.corridor.reset(s.poly, F(s.position));
}

// The path is dropped before the search, so a failed warp loses it too, though the agent stays
// where it was. The transform is written even with updatePosition off.
bool NavMeshAgent::Warp(const Vector3& position) {
    auto& s = *state_;
    ResetPath();
    MeshState* m = nav_detail::CurrentMesh();
    Vector3 nearest;
    dtQueryFilter f;
    nav_detail::MakeFilter(areaMask, f);
    const dtPolyRef ref = m ? NearestPoly(*m, position, f, nearest) : 0;
    if (!ref) {
        Log::Error("Warp failed: " + position.ToString() + " is not on the navigation mesh (\"" + Name() + "\")");
        return false;
    }
    s.poly = ref;
    // A non-zero ref implies that m is not null.
    s.meshId = m->id;
    s.onMesh = true;
    s.position = nearest;
    s.velocity = {};
    s.corridor.reset(ref, F(nearest));
    transform().SetPosition(nearest);
    // Without this the next Advance would take the warp for a move by other code.
    s.lastWritten = nearest;
    s.haveLastWritten = true;
    return true;
}

// Slides the agent along the mesh surface by the offset; the corridor stops at mesh edges, so the
// result can fall short of `want`. An existing path is kept, with its start moved along.
void NavMeshAgent::Move(const Vector3& offset) {
    auto& s = *state_;
    if (!EnsureOnMesh(false)) return;
    MeshState& m = *nav_detail::CurrentMesh();
    dtQueryFilter f;
    nav_detail::MakeFilter(areaMask, f);
    const Vector3 want = s.position + offset;
    if (!s.hasPath) s.corridor.reset(s.poly, F(s.position));
    s.corridor.movePosition(F(want), m.query.get(), &f);
    s.position = V(s.corridor.getPos());
    s.poly = s.corridor.getFirstPoly();
    float h = s.position.y;
    // If the height query fails, h still holds the corridor's height.
    if (dtStatusSucceed(m.query->getPolyHeight(s.poly, F(s.position), &h))) s.position.y = h;
    if (updatePosition) {
        transform().SetPosition(s.position);
        s.lastWritten = s.position;
        s.haveLastWritten = true;
    }
}

bool NavMeshAgent::hasPath() const { return state_->hasPath; }
NavMeshPathStatus NavMeshAgent::pathStatus() const { return state_->status; }
Vector3 NavMeshAgent::desiredVelocity() const { return state_->desiredVelocity; }
Vector3 NavMeshAgent::velocity() const { return state_->velocity; }
// Off the mesh the simulated position is out of date, so the object's own is given.
Vector3 NavMeshAgent::nextPosition() const { return state_->onMesh ? state_->position : transform().Position(); }
// The id check turns this false as soon as another mesh is loaded, until the agent is placed on
// it.
bool NavMeshAgent::isOnNavMesh() const {
    MeshState* m = nav_detail::CurrentMesh();
    return state_->onMesh && m && m->id == state_->meshId;
}
bool NavMeshAgent::isStopped() const { return state_->stopped; }
void NavMeshAgent::SetIsStopped(bool stopped) { state_->stopped = stopped; }

// Builds the corners from the corridor on demand: the agent's position first, then at most
// kMaxCorners corners.
NavMeshPath NavMeshAgent::path() const {
    NavMeshPath p;
    auto& s = *state_;
    MeshState* m = nav_detail::CurrentMesh();
    if (!s.hasPath || !m) return p;
    dtQueryFilter f;
    nav_detail::MakeFilter(areaMask, f);
    float pts[nav_detail::kMaxCorners * 3];
    unsigned char flags[nav_detail::kMaxCorners];
    dtPolyRef refs[nav_detail::kMaxCorners];
    const int n = s.corridor.findCorners(pts, flags, refs, nav_detail::kMaxCorners, m->query.get(), &f);
    p.MutableCorners().push_back(s.position);
    for (int i = 0; i < n; ++i) p.MutableCorners().push_back(V(&pts[i * 3]));
    p.SetStatus(s.status);
    return p;
}

// Sums the legs of path(), height included: from (0,0,0) over (3,0,0) to (3,0,4) gives 3 + 4 = 7.
// It is also 0 without a path, so check hasPath before reading 0 as arrival. Each call searches
// the corners again.
float NavMeshAgent::remainingDistance() const {
    if (!state_->hasPath) return 0;
    const NavMeshPath p = path();
    float d = 0;
    for (size_t i = 1; i < p.corners().size(); ++i) d += Vector3::Distance(p.corners()[i - 1], p.corners()[i]);
    return d;
}

Vector3 NavMeshAgent::steeringTarget() const {
    auto& s = *state_;
    MeshState* m = nav_detail::CurrentMesh();
    if (!s.hasPath || !m) return nextPosition();
    dtQueryFilter f;
    nav_detail::MakeFilter(areaMask, f);
    float pts[3 * 3];
    unsigned char flags[3];
    dtPolyRef refs[3];
    const int n = s.corridor.findCorners(pts, flags, refs, 3, m->query.get(), &f);
    // No corner can come back when the agent is practically at the end, so the end itself is used.
    return n > 0 ? V(pts) : s.target;
}

// Walks the straightened path and returns true when it meets an area outside `mask` or runs out of
// path, false when maxDistance is reached first. Area crossings are requested as extra points, so
// the area of a segment's first polygon holds for the whole segment.
bool NavMeshAgent::SamplePathPosition(int mask, float maxDistance, NavMeshHit& hit) const {
    hit = {};
    auto& s = *state_;
    MeshState* m = nav_detail::CurrentMesh();
    hit.position = nextPosition();
    if (!s.hasPath || !m) return true;
    float pts[nav_detail::kMaxCorners * 3];
    unsigned char flags[nav_detail::kMaxCorners];
    dtPolyRef refs[nav_detail::kMaxCorners];
    int n = 0;
    m->query->findStraightPath(F(s.position), F(s.target), s.corridor.getPath(), s.corridor.getPathCount(), pts, flags, refs, &n,
                               nav_detail::kMaxCorners, DT_STRAIGHTPATH_AREA_CROSSINGS);
    // Area 3 gives bit 8. An unreadable polygon gives 0, which no mask matches, so the walk stops
    // there.
    auto areaBit = [&](dtPolyRef r) {
        unsigned char a = 0;
        return dtStatusSucceed(m->mesh->getPolyArea(r, &a)) ? 1 << a : 0;
    };
    float travelled = 0;
    for (int i = 0; i + 1 < n; ++i) {
        const Vector3 a = V(&pts[i * 3]), b = V(&pts[(i + 1) * 3]);
        const int bit = areaBit(refs[i]);
        hit.mask = bit;
        if (!(bit & mask)) {
            hit.position = a;
            hit.distance = travelled;
            hit.hit = true;
            return true;
        }
        const float len = Vector3::Distance(a, b);
        if (travelled + len >= maxDistance) {
            // With 4 travelled, a segment of 5 and maxDistance 6 the factor is (6 - 4) / 5 = 0.4.
            // The test on len avoids dividing by zero when two points coincide.
            hit.position = Vector3::Lerp(a, b, len > 0 ? (maxDistance - travelled) / len : 0);
            hit.distance = maxDistance;
            return false;
        }
        travelled += len;
    }
    if (n > 0) {
        hit.position = V(&pts[(n - 1) * 3]);
        hit.mask = areaBit(refs[n - 1]);
    }
    hit.distance = travelled;
    hit.hit = true;
    return true;
}

// One simulation step. Placement and re-planning must come before steering, which reads corners
// from the corridor.
void NavMeshAgent::Advance(float dt) {
    auto& s = *state_;
    MeshState* m = nav_detail::CurrentMesh();
    if (!m) {
        s.onMesh = false;
        s.velocity = s.desiredVelocity = {};
        return;
    }
    dtQueryFilter f;
    nav_detail::MakeFilter(areaMask, f);
    const Vector3 objPos = transform().Position();
    // The limit is on the squared distance, so a shift above 0.0001 counts as a move by others.
    const bool movedByOthers = !s.haveLastWritten || (objPos - s.lastWritten).SqrMagnitude() > 1e-8f;
    const bool meshSwapped = s.meshId != m->id;
    if (meshSwapped) s.poly = 0;
    if (movedByOthers || !updatePosition || !s.poly) {
        // Follow the object: it was moved by root motion, physics or game code.
        Vector3 nearest;
        const dtPolyRef ref = NearestPoly(*m, objPos, f, nearest);
        s.meshId = m->id;
        if (!ref) {
            s.onMesh = false;
            // A zero polygon makes the next Advance search again even if the object stays still.
            // The path is kept, so the agent can go on once it is back on the mesh.
            s.poly = 0;
            s.velocity = s.desiredVelocity = {};
            s.lastWritten = objPos;
            s.haveLastWritten = true;
            return;
        }
        s.onMesh = true;
        bool replan = !s.hasPath || meshSwapped || !m->mesh->isValidPolyRef(s.corridor.getFirstPoly());
        if (!replan) {
            s.corridor.movePosition(F(nearest), m->query.get(), &f);
            // The corridor cannot cross mesh edges. If the object was put behind a wall, the
            // corridor stops at the wall, and a gap above 0.5 to the object's point calls for a
            // new plan.
            replan = HorizontalDistance(V(s.corridor.getPos()), nearest) > kReplanJump;
        }
        s.poly = replan ? ref : s.corridor.getFirstPoly();
        s.position = replan ? nearest : V(s.corridor.getPos());
        s.position.y = nearest.y;
        if (replan) {
            // poly and meshId are current here, so EnsureOnMesh inside Plan accepts them and
            // planning starts from this position.
            s.corridor.reset(s.poly, F(s.position));
            if (s.hasPath) Plan(s.destination, false);
        }
    }
    // Carving changes polygons without changing the mesh id, hence the version check. A successful
    // plan above has already stored the current version, so it is not repeated.
    if (s.hasPath && s.meshVersion != NavMeshWorld::Current().MeshVersion()) Plan(s.destination, false);

    // Steer toward the next corner.
    Vector3 desired;
    float remaining = 0;
    // If no corner is found, these defaults describe an agent standing at the end, and the landing
    // step below becomes zero.
    Vector3 corner = s.position;
    bool cornerIsEnd = true;
    if (s.hasPath) {
        float pts[3 * 3];
        unsigned char flags[3];
        dtPolyRef refs[3];
        const int n = s.corridor.findCorners(pts, flags, refs, 3, m->query.get(), &f);
        if (n > 0) {
            corner = V(pts);
            cornerIsEnd = (flags[0] & DT_STRAIGHTPATH_END) != 0;
        }
        remaining = remainingDistance();
        // The small floor lets the agent come to rest even with a stoppingDistance of 0.
        if (!s.stopped && remaining > std::max(stoppingDistance, 1e-3f)) {
            const Vector3 dir = (corner - s.position).Normalized();
            float wanted = speed;
            if (autoBraking && acceleration > 0) {
                // Distance needed to stop from full speed. Speed 4 and acceleration 8 give 1; with
                // 0.25 remaining the wanted speed is 4 * sqrt(0.25) = 2, from which the same
                // deceleration stops in just 0.25.
                const float brake = speed * speed / (2 * acceleration);
                if (remaining < brake) wanted = speed * std::sqrt(remaining / brake);
            }
            desired = dir * wanted;
        }
    }
    s.desiredVelocity = desired;
    // Speeding up, braking and turning share this limit: acceleration 8 and dt 0.02 change the
    // velocity by at most 0.16.
    s.velocity = Vector3::MoveTowards(s.velocity, desired, acceleration * dt);
    if (s.velocity.SqrMagnitude() <= 1e-10f) {
        // Even at rest, the write-back keeps lastWritten in step with the transform.
        WriteBack(s.position, dt);
        return;
    }
    Vector3 step = s.velocity * dt;
    // Land on the end instead of passing it.
    if (s.hasPath && cornerIsEnd && step.Magnitude() >= Vector3::Distance(s.position, corner)) {
        step = corner - s.position;
        // Velocity is matched to the shortened step: at speed 3 and dt 0.1, an end 0.2 away cuts
        // the step from 0.3 to 0.2 and the speed to 2.
        s.velocity = dt > 0 ? step / dt : Vector3{};
        if (desired.SqrMagnitude() == 0) s.velocity = {};
    }
    s.corridor.movePosition(F(s.position + step), m->query.get(), &f);
    s.poly = s.corridor.getFirstPoly();
    Vector3 next = V(s.corridor.getPos());
    float h = next.y;
    if (dtStatusSucceed(m->query->getPolyHeight(s.poly, F(next), &h))) next.y = h;
    WriteBack(next, dt);
}

// Stores the new position and turns the object toward s.velocity, which must be final before the
// call.
void NavMeshAgent::WriteBack(const Vector3& pos, float dt) {
    auto& s = *state_;
    s.position = pos;
    if (updatePosition) {
        transform().SetPosition(pos);
        s.lastWritten = pos;
    } else {
        // The object is moved elsewhere, so its actual position is recorded instead of the
        // simulated one.
        s.lastWritten = transform().Position();
    }
    s.haveLastWritten = true;
    // Dropping the vertical part keeps the agent upright on slopes, and the length test keeps a
    // near-zero direction out of LookRotation.
    const Vector3 flat{s.velocity.x, 0, s.velocity.z};
    if (updateRotation && flat.SqrMagnitude() > 1e-6f) {
        const Quaternion want = Quaternion::LookRotation(flat.Normalized());
        transform().SetRotation(Quaternion::RotateTowards(transform().Rotation(), want, angularSpeed * dt));
    }
}

}  // namespace engine
