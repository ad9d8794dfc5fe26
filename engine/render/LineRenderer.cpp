/*
 * Keeps the points of lines and trails and derives their bounds from those points and the wider
 * end's width. A line's changes to points, space or widths raise edits_, which LocalBoundsKey
 * returns, and call LocalBoundsChanged. A trail works in LateUpdate: it drops expired points, may
 * add one at the object's position, then checks for autodestruction. A copied trail takes the
 * settings but starts without points.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {
Bounds BoundsOf(const std::vector<Vector3>& points, float halfWidth) {
    if (points.empty()) return {};
    Vector3 lo = points[0], hi = points[0];
    for (const Vector3& p : points) {
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
    Bounds b = Bounds::FromMinMax(lo, hi);
    // Callers pass half the wider end, so this hands Expand the full width: widths 1 and 0 give a
    // halfWidth of 0.5 and Expand(1).
    b.Expand(halfWidth * 2.0f);
    return b;
}

bool Width(float w) { return std::isfinite(w) && w >= 0.0f; }
}  // namespace

void LineRenderer::SetPositionCount(int count) {
    count = std::max(count, 0);
    // Growing points A, B to a count of 4 gives A, B, B, B, so the new segments have no length
    // until the points are set.
    positions_.resize(static_cast<size_t>(count), positions_.empty() ? Vector3::Zero() : positions_.back());
    ++edits_;
    LocalBoundsChanged();
}

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < PositionCount() ? positions_[static_cast<size_t>(index)] : Vector3::Zero();
}

void LineRenderer::SetPosition(int index, const Vector3& p) {
    if (index < 0 || index >= PositionCount()) {
        Log::Error("LineRenderer '" + Name() + "': point " + std::to_string(index) + " is outside its " +
                   std::to_string(PositionCount()) + " points; ignored");
        return;
    }
    positions_[static_cast<size_t>(index)] = p;
    ++edits_;
    LocalBoundsChanged();
}

void LineRenderer::SetPositions(std::vector<Vector3> positions) {
    positions_ = std::move(positions);
    ++edits_;
    LocalBoundsChanged();
}

void LineRenderer::SetUseWorldSpace(bool on) {
    useWorldSpace_ = on;
    ++edits_;
    LocalBoundsChanged();
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
    if (useWorldSpace_) return positions_;
    std::vector<Vector3> out;
    out.reserve(positions_.size());
    for (const Vector3& p : positions_) out.push_back(transform().TransformPoint(p));
    return out;
}

void LineRenderer::SetWidths(float start, float end) {
    // Both widths are checked before either is stored, so one bad value keeps the old pair.
    if (!Width(start) || !Width(end)) {
        Log::Error("LineRenderer '" + Name() + "': widths must be numbers of at least 0; kept");
        return;
    }
    startWidth_ = start;
    endWidth_ = end;
    ++edits_;
    LocalBoundsChanged();
}

Bounds LineRenderer::LocalBounds() const { return BoundsOf(positions_, std::max(startWidth_, endWidth_) * 0.5f); }

// Null stands for points already in world space, which the object's transform must not move again.
const Transform* LineRenderer::BoundsTransform() const { return useWorldSpace_ ? nullptr : &transform(); }

// ---------------------------------------------------------------------------------------------

TrailRenderer::TrailRenderer(const TrailRenderer& o)
    : Renderer(o), time_(o.time_), emitting_(o.emitting_), minVertexDistance_(o.minVertexDistance_),
      startWidth_(o.startWidth_), endWidth_(o.endWidth_), startColor_(o.startColor_), endColor_(o.endColor_),
      autodestruct_(o.autodestruct_) {}

bool TrailRenderer::SetTime(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        Log::Error("TrailRenderer '" + Name() + "': time " + std::to_string(seconds) + " refused; kept " + std::to_string(time_));
        return false;
    }
    time_ = seconds;
    return true;
}

void TrailRenderer::SetWidths(float start, float end) {
    if (!Width(start) || !Width(end)) {
        Log::Error("TrailRenderer '" + Name() + "': widths must be numbers of at least 0; kept");
        return;
    }
    startWidth_ = start;
    endWidth_ = end;
}

std::vector<Vector3> TrailRenderer::Positions() const {
    std::vector<Vector3> out;
    out.reserve(points_.size());
    for (const Point& p : points_) out.push_back(p.position);
    return out;
}

void TrailRenderer::LateUpdate() {
    const double now = Time::GameTimeDouble();
    const size_t before = points_.size();
    // The comparison is strict: with a time of 5, a point born at 2 stays at 7 and goes once the
    // clock is past it.
    std::erase_if(points_, [&](const Point& p) { return now - p.born > time_; });
    bool changed = points_.size() != before;
    if (emitting_) {
        const Vector3 here = transform().Position();
        // Distance is measured from the last kept point, not from last frame's position, so slow
        // movement adds up: at 0.04 a frame with a minimum of 0.1, the third frame (0.12) adds a
        // point.
        if (points_.empty() || Vector3::Distance(points_.back().position, here) >= minVertexDistance_) {
            points_.push_back({here, now});
            changed = true;
        }
    }
    if (changed) {
        ++edits_;
        LocalBoundsChanged();
    }
    // Tested after expiry, so the object goes in the same frame as its last point. While the trail
    // is emitting, it is not destroyed.
    if (autodestruct_ && points_.empty() && !emitting_) Destroy(&gameObject());
}

void TrailRenderer::OnDisable() {
    // Without this, a trail enabled again elsewhere would join its old points to the new place.
    points_.clear();
    Renderer::OnDisable();
}

Bounds TrailRenderer::LocalBounds() const { return BoundsOf(Positions(), std::max(startWidth_, endWidth_) * 0.5f); }

const Transform* TrailRenderer::BoundsTransform() const { return nullptr; }

}  // namespace engine
