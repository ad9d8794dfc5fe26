#pragma once
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

namespace engine {

// A strip through points, in world space or in the object's space. Width and colour run from
// the start to the end of the line.
class LineRenderer : public Renderer {
public:
    LineRenderer() = default;
    LineRenderer(const LineRenderer&) = default;

    int PositionCount() const { return static_cast<int>(positions_.size()); }
    // Grows with copies of the last point (or the origin), shrinks from the end.
    void SetPositionCount(int count);
    Vector3 GetPosition(int index) const;
    // Out-of-range indices are ignored (logged).
    void SetPosition(int index, const Vector3& p);
    const std::vector<Vector3>& Positions() const { return positions_; }
    void SetPositions(std::vector<Vector3> positions);
    bool UseWorldSpace() const { return useWorldSpace_; }
    void SetUseWorldSpace(bool on);
    // Points in world space whichever space they are kept in (what the back end draws).
    std::vector<Vector3> WorldPositions() const;

    float StartWidth() const { return startWidth_; }
    float EndWidth() const { return endWidth_; }
    void SetWidths(float start, float end);
    const Color& StartColor() const { return startColor_; }
    const Color& EndColor() const { return endColor_; }
    void SetColors(const Color& start, const Color& end) { startColor_ = start, endColor_ = end; }
    bool Loop() const { return loop_; }
    void SetLoop(bool on) { loop_ = on; }

    Bounds LocalBounds() const override;

protected:
    uint64_t LocalBoundsKey() const override { return edits_; }
    const Transform* BoundsTransform() const override;

private:
    std::vector<Vector3> positions_;
    bool useWorldSpace_ = true;
    float startWidth_ = 1.0f, endWidth_ = 1.0f;
    Color startColor_ = Color::White(), endColor_ = Color::White();
    bool loop_ = false;
    uint64_t edits_ = 0;
};

// Leaves a fading line behind its moving object: a point is added each frame the object moved at
// least `MinVertexDistance`, and points older than `Time` seconds drop off.
class TrailRenderer : public Renderer {
public:
    TrailRenderer() = default;
    TrailRenderer(const TrailRenderer& other);

    float Time() const { return time_; }
    bool SetTime(float seconds);  // refused (logged) when negative or not a number
    bool Emitting() const { return emitting_; }
    void SetEmitting(bool on) { emitting_ = on; }
    float MinVertexDistance() const { return minVertexDistance_; }
    void SetMinVertexDistance(float d) { minVertexDistance_ = d > 0 ? d : 0.0f; }
    float StartWidth() const { return startWidth_; }
    float EndWidth() const { return endWidth_; }
    void SetWidths(float start, float end);
    const Color& StartColor() const { return startColor_; }
    const Color& EndColor() const { return endColor_; }
    void SetColors(const Color& start, const Color& end) { startColor_ = start, endColor_ = end; }
    bool Autodestruct() const { return autodestruct_; }
    void SetAutodestruct(bool on) { autodestruct_ = on; }

    int PositionCount() const { return static_cast<int>(points_.size()); }
    // World points, oldest first.
    std::vector<Vector3> Positions() const;
    void Clear() { points_.clear(), LocalBoundsChanged(); }

    Bounds LocalBounds() const override;
    void LateUpdate() override;
    void OnDisable() override;

protected:
    uint64_t LocalBoundsKey() const override { return edits_; }
    const Transform* BoundsTransform() const override;

private:
    struct Point {
        Vector3 position;
        double born;
    };
    std::vector<Point> points_;
    float time_ = 5.0f;
    bool emitting_ = true;
    float minVertexDistance_ = 0.1f;
    float startWidth_ = 1.0f, endWidth_ = 0.0f;
    Color startColor_ = Color::White(), endColor_ = Color(1, 1, 1, 0);
    bool autodestruct_ = false;
    uint64_t edits_ = 0;
};

}  // namespace engine
