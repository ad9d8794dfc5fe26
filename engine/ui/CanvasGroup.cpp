/*
 * Works out whether an object may be interacted with and how opaque it is from the enabled groups
 * on it and above it. Both queries use ForEachGroup with their own visitor: a visitor that returns
 * false ends the walk at once, while a group that ignores its parents ends it after its own
 * object.
 */
#include "engine/ui/CanvasGroup.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

namespace engine {
namespace {

// Calls visit(group) for each enabled group from `go` upward, as far as the groups reach.
template <class F>
void ForEachGroup(const GameObject& go, F&& visit) {
    for (const Transform* t = &go.transform(); t; t = t->Parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!g->Enabled()) continue;
            if (!visit(*g)) return;
            // Only noted here, so the remaining groups on the same object still count.
            if (g->IgnoreParentGroups()) stop = true;
        }
        if (stop) return;
    }
}

}  // namespace

void CanvasGroup::SetAlpha(float alpha) {
    if (std::isnan(alpha)) {
        Log::Error("CanvasGroup alpha of '" + gameObject().Name() + "' is not a number; ignored");
        return;
    }
    alpha_ = Mathf::Clamp01(alpha);
}

bool CanvasGroup::IsRaycastLocationValid(const Vector2& /*screenPoint*/) const { return blocksRaycasts_; }

bool CanvasGroup::GroupsAllowInteraction(const GameObject& go) {
    bool allowed = true;
    ForEachGroup(go, [&](const CanvasGroup& g) {
        if (!g.Interactable()) allowed = false;
        // The first group that is not interactable settles the answer and ends the walk.
        return allowed;
    });
    return allowed;
}

float CanvasGroup::EffectiveAlpha(const GameObject& go) {
    float alpha = 1;
    ForEachGroup(go, [&](const CanvasGroup& g) {
        // A group at 0.5 inside another at 0.5 gives 0.25.
        alpha *= g.Alpha();
        return true;
    });
    return alpha;
}

}  // namespace engine
