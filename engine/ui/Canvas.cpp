/*
 * Fits root screen-space canvases to the screen and finds the graphics under a screen point.
 * Refresh compares the screen size, scale and transform with what it last laid out and rewrites
 * the rectangle only on a difference; clearing laidOut_ forces that rewrite. Raycast refreshes
 * first, then walks the tree in draw order. Nested canvases take their scale from the root, and
 * their sorting order too unless a canvas on the way up overrides it.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/CastCache.h"
#include "engine/core/Log.h"
#include "engine/input/Screen.h"
#include "engine/math/Mathf.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// GetComponentInParent<Canvas>(true) from the parent up, with the cast's answer cached per type:
// the layout, the sorting and the refresh ask it of every canvas every frame.
Canvas* ParentCanvas(const Canvas& c) {
    // Starts at the parent, so a canvas is not found as its own parent.
    for (const Transform* t = c.transform().Parent(); t; t = t->Parent()) {
        const GameObject& go = t->gameObject();
        for (size_t i = 0; i < go.ComponentCount(); ++i)
            if (Canvas* found = CachedCast<Canvas>(go.ComponentAt(i))) return found;
    }
    return nullptr;
}

// Collects, in draw order, the graphics of one canvas tree that the point hits.
void Collect(const Transform& t, const Canvas& root, int sortingOrder, const Vector2& point,
             std::vector<RaycastResult>& results, int& depth) {
    const GameObject& go = t.gameObject();
    if (!go.ActiveInHierarchy()) return;
    if (const Canvas* nested = go.GetComponent<Canvas>(); nested && nested != &root) {
        if (!nested->Enabled()) return;  // a switched-off canvas draws none of its tree
        // sortingOrder is passed by value, so the override reaches this subtree and leaves the
        // siblings alone.
        if (nested->OverrideSorting()) sortingOrder = nested->SortingOrder();
    }
    for (Graphic* g : go.GetComponents<Graphic>()) {
        // Counted before the tests, so a skipped graphic still uses up a number: of three graphics
        // with the middle one not a target, the hits get depths 0 and 2.
        int d = depth++;
        if (!g->RaycastTarget() || !g->IsActiveAndEnabled()) continue;
        if (!g->Raycast(point)) continue;
        results.push_back(RaycastResult{Ref<GameObject>(const_cast<GameObject*>(&go)), sortingOrder, d, point});
    }
    // Children come after their parent's own graphics and so get greater depths, which puts them
    // on top.
    for (int i = 0; i < t.ChildCount(); ++i) Collect(*t.GetChild(i), root, sortingOrder, point, results, depth);
}

}  // namespace

void Canvas::SetRenderMode(RenderMode mode) {
    renderMode_ = mode;
    laidOut_ = false;
}

void Canvas::SetScaleMode(CanvasScaleMode mode) {
    scaleMode_ = mode;
    laidOut_ = false;
}

void Canvas::SetReferenceResolution(const Vector2& resolution) {
    // Written as !(x > 0) so that a NaN is rejected too. ComputeScaleFactor divides by both sides.
    if (!(resolution.x > 0) || !(resolution.y > 0) || !std::isfinite(resolution.x) || !std::isfinite(resolution.y)) {
        Log::Error("Canvas '" + gameObject().Name() + "': the reference resolution must be above 0 on both sides");
        return;
    }
    // laidOut_ can stay set: if the new resolution changes the scale, the next Refresh sees the
    // difference.
    referenceResolution_ = resolution;
}

void Canvas::SetMatchMode(ScreenMatchMode mode) { matchMode_ = mode; }

void Canvas::SetMatchWidthOrHeight(float value) {
    if (std::isnan(value)) {
        Log::Error("Canvas '" + gameObject().Name() + "': match value is not a number; ignored");
        return;
    }
    match_ = Mathf::Clamp01(value);
}

void Canvas::SetScaleFactor(float factor) {
    if (!(factor > 0) || !std::isfinite(factor)) {
        Log::Error("Canvas '" + gameObject().Name() + "': the scale factor must be above 0");
        return;
    }
    scaleFactor_ = factor;
}

float Canvas::ComputeScaleFactor() const {
    if (scaleMode_ == CanvasScaleMode::ConstantPixelSize) return scaleFactor_;
    // For a 1600x600 screen and an 800x600 reference, w is 2 and h is 1. Expand gives 1, Shrink
    // gives 2, and a match of 0.5 gives 2^0.5, about 1.41.
    float w = static_cast<float>(Screen::Width()) / referenceResolution_.x;
    float h = static_cast<float>(Screen::Height()) / referenceResolution_.y;
    switch (matchMode_) {
        case ScreenMatchMode::Expand: return Mathf::Min(w, h);
        case ScreenMatchMode::Shrink: return Mathf::Max(w, h);
        case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    // Blend in log space so that halving one side and doubling the other cancel out.
    float log = Mathf::LerpUnclamped(std::log2(w), std::log2(h), match_);
    return std::exp2(log);
}

float Canvas::ScaleFactor() const {
    const Canvas* root = this;
    while (const Canvas* up = ParentCanvas(*root)) root = up;
    return root->ComputeScaleFactor();
}

bool Canvas::IsRootCanvas() const { return ParentCanvas(*this) == nullptr; }

Canvas* Canvas::RootCanvas() {
    Canvas* c = this;
    while (Canvas* up = ParentCanvas(*c)) c = up;
    return c;
}

int Canvas::EffectiveSortingOrder() const {
    // The nearest overriding canvas wins, starting with this one; if none overrides, the root
    // answers.
    for (const Canvas* c = this; c; c = ParentCanvas(*c))
        if (c->overrideSorting_ || c->IsRootCanvas()) return c->sortingOrder_;
    return sortingOrder_;
}

RectTransform& Canvas::GetRectTransform() { return RectTransform::Require(gameObject()); }

void Canvas::Refresh() {
    if (!IsRootCanvas() || renderMode_ == RenderMode::WorldSpace) return;
    int w = Screen::Width(), h = Screen::Height();
    float scale = ComputeScaleFactor();
    Transform& t = transform();
    Vector3 centre(w * 0.5f, h * 0.5f, 0);
    Vector3 scale3(scale, scale, scale);
    // The transform is compared as well, so a canvas that other code moved or scaled is put back
    // even when the screen is the same.
    if (laidOut_ && w == laidWidth_ && h == laidHeight_ && scale == laidScale_ && t.Position() == centre &&
        t.LocalScale() == scale3)
        return;
    RectTransform& rt = GetRectTransform();
    rt.Sync();
    t.SetLocalScale(scale3);
    t.SetRotation(Quaternion::Identity());
    rt.anchorMin_ = Vector2::Zero();
    rt.anchorMax_ = Vector2::Zero();
    rt.pivot_ = Vector2(0.5f, 0.5f);
    // The size is in canvas units: a 1600x1200 screen at scale 2 gives 800x600, which the local
    // scale brings back to 1600x1200 pixels.
    rt.sizeDelta_ = Vector2(w / scale, h / scale);
    t.SetPosition(centre);
    rt.Apply();
    laidOut_ = true;
    laidWidth_ = w;
    laidHeight_ = h;
    laidScale_ = scale;
}

void Canvas::Raycast(const Vector2& screenPoint, std::vector<RaycastResult>& results, int& depth) {
    // Nested canvases stop here because Collect reaches them through their root; otherwise their
    // graphics would be reported twice.
    if (!IsActiveAndEnabled() || renderMode_ == RenderMode::WorldSpace || !IsRootCanvas()) return;
    // Brings the layout up to date with the current screen before points are tested against it.
    Refresh();
    Collect(transform(), *this, sortingOrder_, screenPoint, results, depth);
}

void Canvas::Awake() { RectTransform::Require(gameObject()); }

void Canvas::OnEnable() {
    EventSystem::Current().AddCanvas(*this);
    laidOut_ = false;
    Refresh();
}

void Canvas::OnDisable() {
    // Find gives null when no World exists, so a canvas disabled during teardown does not ask for
    // one.
    if (EventSystem* es = EventSystem::Find()) es->RemoveCanvas(*this);
}

void Canvas::OnTransformParentChanged() {
    // A new parent can turn a root into a nested canvas or back; Refresh does nothing for the
    // nested case.
    laidOut_ = false;
    Refresh();
}

}  // namespace engine
