/*
 * Decides whether a screen point hits a graphic and passes its size changes on to the layout. The
 * hit test measures the rectangle first, then climbs the parents, where any filter can refuse the
 * point.
 */
#include "engine/ui/Graphic.h"

#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ICanvasRaycastFilter.h"
#include "engine/ui/LayoutTracker.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

void Graphic::SetRendererAlpha(float alpha) { rendererAlpha_ = Mathf::Clamp01(alpha); }

RectTransform& Graphic::GetRectTransform() const { return RectTransform::Require(gameObject()); }

Canvas* Graphic::GetCanvas() const { return gameObject().GetComponentInParent<Canvas>(true); }

void Graphic::Awake() { RectTransform::Require(gameObject()); }

void Graphic::LayoutChanged() const {
    // The game object is asked for only once the graphic is attached to one.
    if (IsAttached()) LayoutTracker::MarkForRebuild(gameObject());
}

bool Graphic::Raycast(const Vector2& screenPoint) const {
    if (!RectTransformUtility::RectangleContainsScreenPoint(GetRectTransform(), screenPoint)) return false;
    bool parentGroupsIgnored = false;
    for (const Transform* t = &transform(); t; t = t->Parent()) {
        const GameObject& go = t->gameObject();
        bool stop = false;
        for (size_t i = 0; i < go.ComponentCount(); ++i) {
            Component* c = go.ComponentAt(i);
            // Only noted here: the remaining filters on this canvas's object are still asked
            // before the climb ends.
            if (auto* canvas = dynamic_cast<Canvas*>(c); canvas && canvas->OverrideSorting()) stop = true;
            auto* filter = dynamic_cast<ICanvasRaycastFilter*>(c);
            if (!filter) continue;
            if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
                if (!group->Enabled() || parentGroupsIgnored) continue;
                // Set after the check above, so this group still has its say and the groups met
                // later are skipped.
                if (group->IgnoreParentGroups()) parentGroupsIgnored = true;
            }
            if (!filter->IsRaycastLocationValid(screenPoint)) return false;
        }
        if (stop) break;
    }
    return true;
}

}  // namespace engine
