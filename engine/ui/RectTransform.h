#pragma once
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// The rectangle of a UI element, placed in its parent's rectangle by anchors (fractions of the
// parent rectangle), a pivot (fraction of its own), a size delta and an anchored position (the
// pivot's offset from the anchor point).
//
// Every GameObject already has its Transform, so this component sits beside it and drives the
// Transform's local x and y: local = anchor point in the parent rectangle + anchored position.
// Rotation, scale and local z stay the Transform's. Code that moves the Transform directly (a
// stick thumb following a finger) is read back into the anchored position on the next access.
// When the parent rectangle changes size or pivot, children keep their anchored positions.
// Re-parenting follows SetParent's flag: worldPositionStays keeps the screen placement (the
// anchored position is recomputed), otherwise the anchors, size and anchored position are kept.
class RectTransform : public Component {
public:
    enum class Axis { Horizontal, Vertical };
    enum class Edge { Left, Right, Top, Bottom };

    RectTransform() = default;

    Vector2 AnchorMin() const { return anchorMin_; }
    Vector2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMin(const Vector2& v);
    void SetAnchorMax(const Vector2& v);
    void SetAnchors(const Vector2& min, const Vector2& max);
    Vector2 Pivot() const { return pivot_; }
    void SetPivot(const Vector2& v);
    Vector2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(const Vector2& v);
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(const Vector2& v);
    // The lower-left and upper-right corners relative to the anchors.
    Vector2 OffsetMin() const;
    Vector2 OffsetMax() const;
    void SetOffsetMin(const Vector2& v);
    void SetOffsetMax(const Vector2& v);

    // The rectangle in local space: (-pivot * size, size).
    Rect GetRect() const;
    Vector2 Size() const;
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors the element to one parent edge, `inset` from it, with `size` along that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Corners in the order lower-left, upper-left, upper-right, lower-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    // World corners; under a screen-space canvas these are screen pixels.
    std::array<Vector3, 4> GetWorldCorners() const;

    // The RectTransform of `go`, added when missing (UI components call it when they wake).
    static RectTransform& Require(GameObject& go);
    // The RectTransform of `go`, or null (the per-frame passes' lookup: no type-name compares).
    static RectTransform* Of(const GameObject& go);

    void Awake() override;
    void OnTransformParentChanged() override;

private:
    friend class Canvas;
    // Brings the stored anchored position and the Transform in line (see the class comment).
    void Sync() const;
    void SyncUnder(const Rect& parentRect) const;
    // Re-places this element under its current parent and every descendant rectangle.
    void Apply();
    void SyncChildren() const;
    void SyncChildrenIn(const Rect& ownRect) const;
    Vector2 SizeIn(const Rect& parentRect) const;
    Rect RectIn(const Rect& parentRect) const;
    Vector2 AnchorReference(const Rect& parentRect) const;
    static Rect ParentRectOf(const Transform* parent);
    bool Finite(const Vector2& v, const char* what) const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};

    mutable Vector2 anchored_;
    mutable bool synced_ = false;
    mutable Vector2 syncedLocal_;        // the Transform's local x, y as last written or read
    mutable Ref<Transform> syncedParent_;
    mutable Rect syncedParentRect_;
};

// A new object with a RectTransform (the usual way to make a UI element in code).
GameObject* CreateUIObject(std::string name, Transform* parent = nullptr);

}  // namespace engine
