/*
 * Computes a UI element's rectangle from its parent's and keeps the Transform's local x and y in
 * step with it. Setters that change the shape refuse non-finite input, call Sync to take in
 * outside moves under the old settings, change the fields, then call Apply to re-place the element
 * and its descendants. Getters of the position sync too, which is why the synced state is mutable.
 * Sizes are not stored but worked out by climbing the parents.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/CastCache.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutTracker.h"

namespace engine {

// A refused value leaves the element as it was; once stored, a NaN would spread through the
// rectangles of all descendants.
bool RectTransform::Finite(const Vector2& v, const char* what) const {
    if (std::isfinite(v.x) && std::isfinite(v.y)) return true;
    Log::Error(std::string("RectTransform of '") + gameObject().Name() + "': " + what +
               " is not a number; the value is ignored");
    return false;
}

RectTransform* RectTransform::Of(const GameObject& go) {
    for (size_t i = 0; i < go.ComponentCount(); ++i)
        if (RectTransform* rt = CachedCast<RectTransform>(go.ComponentAt(i))) return rt;
    return nullptr;
}

// Without a parent rectangle the anchors have nothing to stretch over, so the size delta alone
// gives the size.
Rect RectTransform::ParentRectOf(const Transform* parent) {
    if (!parent) return Rect{};
    const RectTransform* rt = Of(parent->gameObject());
    return rt ? rt->GetRect() : Rect{};
}

// The pivot picks the point between the two anchors. For a parent spanning -100 to 100, anchors
// 0.2 and 0.6 and pivot 0.5, the fraction is 0.4 and the point -100 + 200 * 0.4 = -20.
Vector2 RectTransform::AnchorReference(const Rect& parentRect) const {
    Vector2 t{Mathf::LerpUnclamped(anchorMin_.x, anchorMax_.x, pivot_.x),
              Mathf::LerpUnclamped(anchorMin_.y, anchorMax_.y, pivot_.y)};
    return parentRect.Min() + Vector2::Scale(parentRect.Size(), t);
}

void RectTransform::Sync() const { SyncUnder(ParentRectOf(transform().Parent())); }

void RectTransform::SyncUnder(const Rect& parentRect) const {
    auto& t = const_cast<Transform&>(transform());
    Transform* parent = t.Parent();
    Vector2 local = t.LocalPosition();
    if (!synced_) {
        // On the first sync the Transform's present place is taken as it is, so gaining this
        // component does not move the object.
        anchored_ = local - AnchorReference(parentRect);
    } else if (syncedParent_.Get() != parent) {
        // Keeping the world placement rewrote the local position for the new parent, so it is
        // measured there. Otherwise only a move made before the re-parenting is read back, under
        // the old parent's rectangle.
        if (t.ParentChangeKeptWorld()) anchored_ = local - AnchorReference(parentRect);
        else if (!local.Equals(syncedLocal_)) anchored_ = local - AnchorReference(syncedParentRect_);
    } else if (!local.Equals(syncedLocal_)) {
        // Moved through the Transform since we last looked: that placement was made under the
        // parent rectangle of that time.
        anchored_ = local - AnchorReference(syncedParentRect_);
    }
    // With no outside move, this is where a changed parent shows: if its right edge goes from 100
    // to 150, an element anchored there at -10 moves from 90 to 140.
    Vector2 wanted = AnchorReference(parentRect) + anchored_;
    if (!wanted.Equals(local)) t.SetLocalPosition({wanted.x, wanted.y, t.LocalPosition().z});
    synced_ = true;
    // Remembered so that the next call can tell a move made through the Transform from its own
    // write.
    syncedLocal_ = wanted;
    syncedParent_.Reset(parent);
    syncedParentRect_ = parentRect;
}

void RectTransform::SyncChildren() const { SyncChildrenIn(GetRect()); }

// Each level's rectangle is worked out once and handed down: asking every child for its parent's
// rectangle climbed to the root again for each of them.
void RectTransform::SyncChildrenIn(const Rect& ownRect) const {
    const Transform& t = transform();
    for (int i = 0; i < t.ChildCount(); ++i) {
        const RectTransform* child = Of(t.GetChild(i)->gameObject());
        // Descendants below a child without a RectTransform are not visited.
        if (!child) continue;
        child->SyncUnder(ownRect);
        if (child->transform().ChildCount() > 0) child->SyncChildrenIn(child->RectIn(ownRect));
    }
}

void RectTransform::Apply() {
    Sync();
    SyncChildren();
    LayoutTracker::MarkForRebuild(*this);
}

void RectTransform::SetAnchorMin(const Vector2& v) { SetAnchors(v, anchorMax_); }
void RectTransform::SetAnchorMax(const Vector2& v) { SetAnchors(anchorMin_, v); }

void RectTransform::SetAnchors(const Vector2& min, const Vector2& max) {
    if (!Finite(min, "anchor min") || !Finite(max, "anchor max")) return;
    // Must come before the new anchors are stored: a pending outside move would otherwise be
    // measured from the wrong anchor point.
    Sync();
    anchorMin_ = min;
    anchorMax_ = max;
    Apply();
}

void RectTransform::SetPivot(const Vector2& v) {
    if (!Finite(v, "pivot")) return;
    // The pivot also shifts the anchor point when the anchors are apart, so pending moves are read
    // first. The anchored position is kept, so the rectangle shifts around its pivot.
    Sync();
    pivot_ = v;
    Apply();
}

void RectTransform::SetSizeDelta(const Vector2& v) {
    if (!Finite(v, "size delta")) return;
    Sync();
    sizeDelta_ = v;
    Apply();
}

Vector2 RectTransform::AnchoredPosition() const {
    Sync();
    return anchored_;
}

// The children's places are relative to this rectangle's size and pivot, which a move leaves as
// they are: only this element is re-placed.
void RectTransform::SetAnchoredPosition(const Vector2& v) {
    if (!Finite(v, "anchored position")) return;
    Sync();
    if (anchored_.Equals(v)) return;
    anchored_ = v;
    Sync();
    LayoutTracker::MarkForRebuild(*this);
}

Vector2 RectTransform::OffsetMin() const { return AnchoredPosition() - Vector2::Scale(sizeDelta_, pivot_); }
Vector2 RectTransform::OffsetMax() const {
    return AnchoredPosition() + Vector2::Scale(sizeDelta_, Vector2::One() - pivot_);
}

// Moves the lower-left corner and holds the upper-right one. With size 100, pivot 0.5 and position
// 0, setting -30 is a change of 20: size 80, position 10, and the far corner stays at 50.
void RectTransform::SetOffsetMin(const Vector2& v) {
    if (!Finite(v, "offset min")) return;
    Vector2 change = v - OffsetMin();
    Sync();
    sizeDelta_ -= change;
    anchored_ += Vector2::Scale(change, Vector2::One() - pivot_);
    Apply();
}

// The mirror case: from the same start, setting 70 gives size 120 and position 10, and the
// lower-left corner stays at -50.
void RectTransform::SetOffsetMax(const Vector2& v) {
    if (!Finite(v, "offset max")) return;
    Vector2 change = v - OffsetMax();
    Sync();
    sizeDelta_ += change;
    anchored_ += Vector2::Scale(change, pivot_);
    Apply();
}

Vector2 RectTransform::Size() const { return SizeIn(ParentRectOf(transform().Parent())); }

Vector2 RectTransform::SizeIn(const Rect& parentRect) const {
    // A parent 200 wide with anchors 0 and 1 and a size delta of -20 gives 180.
    return Vector2::Scale(parentRect.Size(), anchorMax_ - anchorMin_) + sizeDelta_;
}

Rect RectTransform::RectIn(const Rect& parentRect) const {
    Vector2 size = SizeIn(parentRect);
    // The pivot is the local origin: size 100 with pivot 0.25 spans -25 to 75.
    return Rect(-Vector2::Scale(pivot_, size), size);
}

Rect RectTransform::GetRect() const { return RectIn(ParentRectOf(transform().Parent())); }

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    if (!std::isfinite(size)) {
        Log::Error("RectTransform of '" + gameObject().Name() + "': size is not a number; ignored");
        return;
    }
    int i = axis == Axis::Horizontal ? 0 : 1;
    Vector2 parentSize = ParentRectOf(transform().Parent()).Size();
    Vector2 delta = sizeDelta_;
    // Solves SizeIn for the delta. For a wanted size of 150 under a parent of 200 with anchors 0
    // and 0.5, the anchors give 100 and the delta is 50.
    delta[i] = size - parentSize[i] * (anchorMax_[i] - anchorMin_[i]);
    SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    if (!std::isfinite(inset) || !std::isfinite(size)) {
        Log::Error("RectTransform of '" + gameObject().Name() + "': inset or size is not a number; ignored");
        return;
    }
    int i = edge == Edge::Top || edge == Edge::Bottom ? 1 : 0;
    bool fromEnd = edge == Edge::Top || edge == Edge::Right;
    Sync();
    float anchor = fromEnd ? 1.0f : 0.0f;
    anchorMin_[i] = anchor;
    anchorMax_[i] = anchor;
    sizeDelta_[i] = size;
    // The position is that of the pivot, not of the edge. From the right edge, inset 10, size 50
    // and pivot 0.5 give -35, so the element spans -60 to -10 from that edge.
    anchored_[i] = fromEnd ? -inset - size * (1 - pivot_[i]) : inset + size * pivot_[i];
    Apply();
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    Rect r = GetRect();
    return {Vector3(r.XMin(), r.YMin(), 0), Vector3(r.XMin(), r.YMax(), 0), Vector3(r.XMax(), r.YMax(), 0),
            Vector3(r.XMax(), r.YMin(), 0)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    // The screen may have changed since the canvas last laid itself out.
    if (Canvas* canvas = gameObject().GetComponentInParent<Canvas>(true)) {
        if (Canvas* root = canvas->RootCanvas()) root->Refresh();
    }
    Sync();
    auto corners = GetLocalCorners();
    for (auto& c : corners) c = transform().TransformPoint(c);
    return corners;
}

RectTransform& RectTransform::Require(GameObject& go) {
    if (RectTransform* rt = Of(go)) return *rt;
    return *go.AddComponent<RectTransform>();
}

void RectTransform::Awake() { Sync(); }

void RectTransform::OnTransformParentChanged() {
    // The stored parent is still the old one here, which is how the Sync inside Apply recognises
    // the re-parenting.
    LayoutTracker::HierarchyChanged();
    Apply();
}

GameObject* CreateUIObject(std::string name, Transform* parent) {
    GameObject* go = GameObject::Create(std::move(name), parent);
    go->AddComponent<RectTransform>();
    return go;
}

}  // namespace engine
