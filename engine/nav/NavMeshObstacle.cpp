/*
 * Keeps one obstacle's hole in the current navigation mesh in step with its transform. Sync times
 * stillness against the previous call's pose, weighs a new cut against the carved pose, then takes
 * out the old hole before asking the tile cache for the next. A hole is known by its ref together
 * with the id of the mesh that issued it.
 */
#include "engine/nav/NavMeshObstacle.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/nav/NavInternal.h"

namespace engine {

NavMeshObstacle::~NavMeshObstacle() = default;

void NavMeshObstacle::OnEnable() {
    NavMeshWorld::Current().AddObstacle(*this);
    lastPos_ = transform().Position();
    lastRot_ = transform().Rotation();
    stillTime_ = 0;
}

void NavMeshObstacle::OnDisable() {
    // The hole closes at once, so a path asked for right after the removal already goes through.
    if (Uncarve()) {
        if (auto* m = nav_detail::CurrentMesh()) m->Flush();
        NavMeshWorld::Current().MeshChanged();
    }
}

// True only when the current mesh held the hole. With another mesh or none the ref is just
// dropped, since the same number could name a different obstacle there.
bool NavMeshObstacle::Uncarve() {
    if (!carvedRef_) return false;
    nav_detail::MeshState* m = nav_detail::CurrentMesh();
    const bool same = m && m->id == carvedMesh_;
    if (same) {
        // The request queue may be full: drain it and ask again.
        if (dtStatusFailed(m->cache->removeObstacle(carvedRef_))) {
            m->Flush();
            m->cache->removeObstacle(carvedRef_);
        }
    }
    Forget();
    return same;
}

bool NavMeshObstacle::Sync(float dt) {
    nav_detail::MeshState* m = nav_detail::CurrentMesh();
    const Vector3 pos = transform().Position();
    const Quaternion rot = transform().Rotation();
    if ((pos - lastPos_).SqrMagnitude() > 1e-8f || Quaternion::Angle(rot, lastRot_) > 0.01f) stillTime_ = 0;
    else stillTime_ += dt;
    lastPos_ = pos;
    lastRot_ = rot;
    if (carvedRef_ && (!m || m->id != carvedMesh_)) Forget();

    const bool want = carving && m && (!carveOnlyStationary || stillTime_ >= carvingTimeToStationary);
    if (!want) return Uncarve();
    // Measured from the carved pose, so small steps add up: with carveOnlyStationary off and a
    // threshold of 0.1, steps of 0.04 re-carve on the third.
    if (carvedRef_ && Vector3::Distance(pos, carvedPos_) <= moveThreshold && Quaternion::Angle(rot, carvedRot_) < 1.0f) return false;
    bool changed = Uncarve();

    // Widened by the agent radius so agents keep clear of it as they do of walls.
    const float grow = m->settings.agentRadius;
    const Vector3 scale = transform().LossyScale();
    const Vector3 c = transform().TransformPoint(center);
    dtObstacleRef ref = 0;
    auto add = [&]() -> dtStatus {
        if (shape == NavMeshObstacleShape::Capsule) {
            const float r = radius * std::max(std::abs(scale.x), std::abs(scale.z)) + grow;
            const float h = height * std::abs(scale.y);
            // The cylinder is placed by its base: centre y 1 and height 2 give a foot at y 0.
            const Vector3 foot{c.x, c.y - h * 0.5f, c.z};
            return m->cache->addObstacle(nav_detail::F(foot), r, h, &ref);
        }
        const Vector3 half{std::abs(size.x * scale.x) * 0.5f + grow, std::abs(size.y * scale.y) * 0.5f, std::abs(size.z * scale.z) * 0.5f + grow};
        const Vector3 up = rot * Vector3::Up();
        if (up.y > 0.999f) {
            // Upright: an oriented box about the vertical axis.
            const Vector3 fwd = rot * Vector3::Forward();
            const float yaw = std::atan2(fwd.x, fwd.z);
            return m->cache->addBoxObstacle(nav_detail::F(c), nav_detail::F(half), yaw, &ref);
        }
        // Tilted: the world box around it.
        const Vector3 ax = rot * Vector3{half.x, 0, 0}, ay = rot * Vector3{0, half.y, 0}, az = rot * Vector3{0, 0, half.z};
        // Summed absolute components bound all eight corners: half extents 1 and 1 rolled 45
        // degrees about z reach about 1.41 in x and y.
        const Vector3 ext{std::abs(ax.x) + std::abs(ay.x) + std::abs(az.x), std::abs(ax.y) + std::abs(ay.y) + std::abs(az.y),
                          std::abs(ax.z) + std::abs(ay.z) + std::abs(az.z)};
        const Vector3 lo = c - ext, hi = c + ext;
        return m->cache->addBoxObstacle(nav_detail::F(lo), nav_detail::F(hi), &ref);
    };
    dtStatus st = add();
    // A full request queue is the one failure worth a retry, as flushing empties it.
    if (dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) {
        m->Flush();
        st = add();
    }
    if (dtStatusFailed(st)) {
        Log::Error("NavMeshObstacle on \"" + Name() + "\" could not carve: more obstacles than the mesh's maxObstacles");
        // The old hole may already be gone, which callers must still hear about; with no ref kept,
        // the next wanted Sync tries again.
        return changed;
    }
    carvedRef_ = ref;
    carvedMesh_ = m->id;
    carvedPos_ = pos;
    carvedRot_ = rot;
    return true;
}

}  // namespace engine
