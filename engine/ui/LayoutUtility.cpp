/*
 * Answers how large an element wants to be, and runs the layout controllers over a tree of
 * elements. A size query scans the object's components for enabled layout elements and lets the
 * highest priority decide. A rebuild walks the whole tree for widths and then again for heights,
 * so a height that depends on a width finds it already set. Nothing is kept between calls.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>
#include <vector>

#include "engine/core/CastCache.h"
#include "engine/core/GameObject.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// GetComponent<T>() with the cast's answer cached per type: the pass asks it of every object of
// every canvas twice a frame.
template <class T>
T* FirstOf(const GameObject& go) {
    for (size_t i = 0; i < go.ComponentCount(); ++i)
        if (T* c = CachedCast<T>(go.ComponentAt(i))) return c;
    return nullptr;
}

// A negative answer means no opinion and is skipped; among equal priorities the larger value wins.
// With answers 50 and 80 at priority 0 and -1 at priority 1, the result is 80.
template <class Get>
float LayoutProperty(const RectTransform& rect, Get get, float fallback) {
    const GameObject& go = rect.gameObject();
    float value = fallback;
    int priority = -1000000;
    for (size_t i = 0; i < go.ComponentCount(); ++i) {
        Component* c = go.ComponentAt(i);
        auto* e = CachedCast<ILayoutElement>(c);
        if (!e || !c->IsEnabled() || c->IsDestroying()) continue;
        float v = get(*e);
        if (v < 0) continue;
        int p = e->LayoutPriority();
        if (p > priority) {
            priority = p;
            value = v;
        } else if (p == priority && v > value) {
            value = v;
        }
    }
    return value;
}

void Pass(RectTransform& rect, bool horizontal) {
    GameObject& go = rect.gameObject();
    // An inactive object ends the walk for its whole subtree.
    if (!go.ActiveInHierarchy()) return;
    std::vector<ILayoutController*> controllers;
    for (size_t i = 0; i < go.ComponentCount(); ++i) {
        Component* c = go.ComponentAt(i);
        auto* lc = CachedCast<ILayoutController>(c);
        if (lc && c->IsEnabled() && !c->IsDestroying()) controllers.push_back(lc);
    }
    // Controllers that size their own object run first, so those that arrange children find its
    // size settled. The stable partition keeps component order within both halves.
    std::stable_partition(controllers.begin(), controllers.end(), [](ILayoutController* c) { return c->ControlsSelf(); });
    for (ILayoutController* c : controllers) {
        if (horizontal) c->SetLayoutHorizontal();
        else c->SetLayoutVertical();
    }
    // Children come after the parent's controllers, which may have sized them. A child without a
    // RectTransform is passed over together with everything below it.
    Transform& t = go.transform();
    for (int i = 0; i < t.ChildCount(); ++i)
        if (RectTransform* child = FirstOf<RectTransform>(t.GetChild(i)->gameObject())) Pass(*child, horizontal);
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
    if (axis == 0) return LayoutProperty(rect, [](const ILayoutElement& e) { return e.MinWidth(); }, 0);
    return LayoutProperty(rect, [](const ILayoutElement& e) { return e.MinHeight(); }, 0);
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
    float preferred = axis == 0 ? LayoutProperty(rect, [](const ILayoutElement& e) { return e.PreferredWidth(); }, 0)
                                : LayoutProperty(rect, [](const ILayoutElement& e) { return e.PreferredHeight(); }, 0);
    // The two sizes may come from different components: preferred 40 from one and minimum 60 from
    // another give 60.
    float min = GetMinSize(rect, axis);
    return preferred > min ? preferred : min;
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
    if (axis == 0) return LayoutProperty(rect, [](const ILayoutElement& e) { return e.FlexibleWidth(); }, 0);
    return LayoutProperty(rect, [](const ILayoutElement& e) { return e.FlexibleHeight(); }, 0);
}

bool LayoutUtility::IgnoresLayout(const GameObject& go) {
    for (size_t i = 0; i < go.ComponentCount(); ++i)
        if (LayoutElement* e = CachedCast<LayoutElement>(go.ComponentAt(i)); e && e->Enabled() && e->ignoreLayout) return true;
    return false;
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
    Pass(root, true);
    Pass(root, false);
}

}  // namespace engine
